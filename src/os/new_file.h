#pragma once

#include <QByteArrayView>
#include <QString>

// A file created new for writing and never through a link (a link planted at
// the path would let the bytes land anywhere). It is deleted again when the
// object goes, unless it was kept whole; a file found at the path is never
// touched.
class NewFile
{
public:
    explicit NewFile(QString path);
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // Creates the file; false (with error()) when anything is already at the
    // path, a link included.
    bool create();
    bool write(QByteArrayView bytes);
    // Closes the file, which then stays. Its bytes are not flushed to the
    // disk: a caller whose file must survive a crash makes it durable itself.
    bool keep();

    qint64 size() const { return m_size; }
    // The system's error code of the first failure, 0 while none.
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
