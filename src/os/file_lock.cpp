#include "os/file_lock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

FileLock::FileLock(const QString& path, Open open)
{
    int flags = O_RDWR | O_CLOEXEC;
    if (open != Open::ExistingOnly)
        flags |= O_CREAT;
    if (open == Open::CreateNotThroughLink)
        flags |= O_NOFOLLOW;
    m_fd = ::open(QFile::encodeName(path).constData(), flags, 0600);
}

FileLock::~FileLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // releases the lock
}

bool FileLock::tryLock(Mode mode)
{
    if (m_fd < 0)
        return false;
    const int operation = (mode == Mode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    int result = 0;
    do
        result = ::flock(m_fd, operation);
    while (result != 0 && errno == EINTR);
    return result == 0;
}
