#pragma once

#include <QByteArrayView>
#include <QString>

// A file that no other process can open, rename over or change: created
// without a name in `folder` (O_TMPFILE) or, where the file system cannot do
// that, under a new random name `fallbackPrefix`XXXXXX that is unlinked at
// once. What is written, checked and started through it are therefore the
// same bytes. It goes with the object.
class PrivateFile
{
public:
    PrivateFile(QString folder, QString fallbackPrefix);
    ~PrivateFile();
    PrivateFile(const PrivateFile&) = delete;
    PrivateFile& operator=(const PrivateFile&) = delete;

    bool create();
    bool write(QByteArrayView bytes);
    // Ends the writing: the file becomes executable and is held read-only
    // from here on (a file open for writing anywhere cannot be started).
    bool finishWriting();
    // Every byte, mapped read-only once writing is finished; empty on failure.
    QByteArrayView bytes();

    qint64 size() const { return m_size; }
    // Open once created; read-only after finishWriting().
    int descriptor() const { return m_fd; }
    // The system's error code of the first failure, 0 while none.
    int error() const { return m_error; }

private:
    bool fail(int code);

    QString m_folder;
    QString m_fallbackPrefix;
    int m_fd = -1;
    qint64 m_size = 0;
    int m_error = 0;
    bool m_finished = false;
    void* m_map = nullptr;
};
