#include "os/stale_temporaries.h"

#include "os/locked_temporary.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool isOwnRegularFile(const struct stat& info)
{
    return S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
}

bool isSameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes `name` from the folder `dir` when it is our own regular file and
// its lock is free; the lock is held while it goes, so a writer that is just
// starting waits and then sees its file gone.
bool removeIfStale(int dir, const QByteArray& name)
{
    struct stat before = {};
    if (::fstatat(dir, name.constData(), &before, AT_SYMLINK_NOFOLLOW) != 0 ||
        !isOwnRegularFile(before))
        return false;
    const int fd =
        ::openat(dir, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool removed = false;
    struct stat opened = {};
    struct stat now = {};
    if (::fstat(fd, &opened) == 0 && isSameFile(opened, before) && isOwnRegularFile(opened) &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(dir, name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && isSameFile(now, opened))
        removed = ::unlinkat(dir, name.constData(), 0) == 0;
    ::close(fd);
    return removed;
}
} // namespace

QStringList removeStaleTemporaries(const QString& folder, const QString& prefix)
{
    QStringList removed;
    const int dir =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return removed;
    const QStringList names = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QString& name : names) {
        if (isTemporaryName(name, prefix) && removeIfStale(dir, QFile::encodeName(name)))
            removed << name;
    }
    ::close(dir);
    return removed;
}
