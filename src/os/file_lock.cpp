#include "os/file_lock.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
int flockRetrying(int fd, int operation)
{
    int result = 0;
    do
        result = ::flock(fd, operation);
    while (result != 0 && errno == EINTR);
    return result;
}

QString kindOf(mode_t mode)
{
    if (S_ISLNK(mode))
        return QStringLiteral("a link");
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("a device");
}

// Removes the entry `name` of `dir`, which is no regular file, without
// following it. A folder with content is not emptied (it is not ours to
// judge) but moved aside; returns what was done, or empty on failure.
QString removeNonRegular(int dir, const QByteArray& name, mode_t mode)
{
    if (!S_ISDIR(mode))
        return ::unlinkat(dir, name.constData(), 0) == 0 ? kindOf(mode) : QString();
    if (::unlinkat(dir, name.constData(), AT_REMOVEDIR) == 0)
        return kindOf(mode);
    if (errno != ENOTEMPTY && errno != EEXIST)
        return {};
    const QByteArray aside =
        name + ".moved." + QByteArray::number(QRandomGenerator::system()->generate64(), 36);
    if (::renameat2(dir, name.constData(), dir, aside.constData(), RENAME_NOREPLACE) != 0)
        return {};
    return kindOf(mode) + QStringLiteral(", moved to ") + QFile::decodeName(aside);
}
} // namespace

FileLock::FileLock(const QString& path, Open open)
{
    if (open == Open::CreateReplacingNonRegular) {
        openReplacingNonRegular(path);
        return;
    }
    int flags = O_RDWR | O_CLOEXEC;
    if (open != Open::ExistingOnly)
        flags |= O_CREAT;
    m_fd = ::open(QFile::encodeName(path).constData(), flags, 0600);
    if (m_fd < 0)
        m_openError = errno;
}

void FileLock::openReplacingNonRegular(const QString& path)
{
    const QFileInfo info(path);
    const int dir = ::open(QFile::encodeName(info.absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        m_openError = errno;
        return;
    }
    // Under the folder's lock no other holder is between finding an odd entry
    // and replacing it, so none removes the lock file another just made.
    flockRetrying(dir, LOCK_EX);
    const QByteArray name = QFile::encodeName(info.fileName());
    struct stat found = {};
    if (::fstatat(dir, name.constData(), &found, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISREG(found.st_mode)) {
        m_replacedEntry = removeNonRegular(dir, name, found.st_mode);
        if (m_replacedEntry.isEmpty())
            m_openError = errno;
    }
    if (m_openError == 0) {
        m_fd = ::openat(dir, name.constData(),
                        O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
        struct stat opened = {};
        if (m_fd < 0) {
            m_openError = errno;
        } else if (::fstat(m_fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            m_openError = S_ISDIR(opened.st_mode) ? EISDIR : EINVAL;
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ::close(dir); // releases the folder's lock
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
    return flockRetrying(m_fd, (mode == Mode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0;
}
