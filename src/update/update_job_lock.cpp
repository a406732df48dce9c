#include "update_job_lock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

UpdateJobLock::UpdateJobLock(const QString& lockFilePath)
{
    // Not through a link: the lock file is created, never written.
    m_fd = ::open(QFile::encodeName(lockFilePath).constData(),
                  O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_fd < 0)
        return;
    int result = 0;
    do
        result = ::flock(m_fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    m_held = result == 0;
}

UpdateJobLock::~UpdateJobLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // releases the lock
}
