#pragma once

#include <QByteArrayView>
#include <QString>

// The file an update is downloaded into. It is created new and never
// through a link (a link planted at the path would let the download land
// anywhere), and it is deleted again unless the download is kept whole.
class DownloadFile
{
public:
    explicit DownloadFile(QString path);
    ~DownloadFile();
    DownloadFile(const DownloadFile&) = delete;
    DownloadFile& operator=(const DownloadFile&) = delete;

    // Creates the file; false (with error()) when anything is already at the
    // path, a link included.
    bool create();
    bool write(QByteArrayView bytes);
    // Flushes the bytes to the disk and closes the file, which then stays.
    bool keep();

    qint64 size() const { return m_size; }
    int error() const { return m_error; }

private:
    QString m_path;
    int m_fd = -1;
    qint64 m_size = 0;
    int m_error = 0;
    bool m_created = false;
    bool m_kept = false;
};

// Deletes whatever is at `path` without following a link there.
void removeWithoutFollowing(const QString& path);

// Bytes free for this user in the folder's file system; -1 when unknown.
qint64 freeBytesIn(const QString& folder);
