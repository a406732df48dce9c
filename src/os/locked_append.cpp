/*
 * Appends bytes to a file under an exclusive flock, so that concurrent appenders do not interleave
 * their writes.
 */
#include "os/locked_append.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

bool appendLocked(const QString& path, const QByteArray& bytes)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool complete = false;
    // If the lock cannot be taken, nothing is written and false is returned.
    if (::flock(fd, LOCK_EX) == 0) {
        qsizetype written = 0;
        while (written < bytes.size()) {
            const ssize_t n =
                ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
            if (n < 0 && errno == EINTR)
                continue;
            // A zero-byte write ends the loop instead of spinning forever.
            if (n <= 0)
                break;
            written += n;
        }
        // A partial write returns false, but the bytes already written stay in the file. Empty
        // input returns true once the lock was taken.
        complete = written == bytes.size();
        ::flock(fd, LOCK_UN);
    }
    ::close(fd);
    return complete;
}
