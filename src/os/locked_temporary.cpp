/*
 * Creates temporaries with random six-character suffixes and keeps an exclusive flock on each
 * while it exists under its name, so a sweep can tell live files from leftovers; isTemporaryName
 * recognizes the naming pattern. The constructor retries on name clashes, and on files swept
 * before they could be locked, up to kCreateAttempts times. commitAs sets the mode, syncs the file
 * and renames it over its target, and the destructor unlinks the file unless it was renamed.
 */
#include "os/locked_temporary.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr char kSuffixCharacters[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kCreateAttempts = 100;

bool isSuffixCharacter(QChar c)
{
    return c.isDigit() || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

QByteArray randomSuffix()
{
    QByteArray suffix(kTemporarySuffixLength, Qt::Uninitialized);
    for (char& c : suffix)
        c = kSuffixCharacters[QRandomGenerator::system()->bounded(
            int(sizeof kSuffixCharacters - 1))];
    return suffix;
}

int lockWaiting(int fd)
{
    int result = 0;
    do
        result = ::flock(fd, LOCK_EX);
    while (result != 0 && errno == EINTR);
    return result;
}
} // namespace

bool isTemporaryName(QStringView name, QStringView prefix)
{
    // With the prefix "x." the name must be exactly 8 characters long and begin with "x.".
    if (name.size() != prefix.size() + kTemporarySuffixLength || !name.startsWith(prefix))
        return false;
    for (QChar c : name.sliced(prefix.size()))
        if (!isSuffixCharacter(c))
            return false;
    return true;
}

LockedTemporary::LockedTemporary(const QString& folder, const QString& prefix, mode_t mode)
{
    const QByteArray stem = QFile::encodeName(folder + u'/' + prefix);
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        m_path = stem + randomSuffix();
        // O_EXCL fails if the name already exists; O_NOFOLLOW refuses a symbolic link as the last
        // path component.
        const int fd =
            ::open(m_path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        // A name clash: the loop tries a new random suffix.
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0) {
            m_error = errno;
            return;
        }
        // A sweep may have taken the new file between its creation and this
        // lock: it then has no name any more, and another one is made.
        struct stat info = {};
        if (lockWaiting(fd) != 0 || ::fstat(fd, &info) != 0) {
            m_error = errno;
            ::close(fd);
            ::unlink(m_path.constData());
            return;
        }
        // Closing also releases the lock before the next attempt.
        if (info.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        m_fd = fd;
        return;
    }
    // Every attempt hit an existing name or a swept file.
    m_error = EEXIST;
}

LockedTemporary::~LockedTemporary()
{
    if (m_fd >= 0 && !m_renamed)
        ::unlink(m_path.constData()); // while still locked: no sweep is between
    if (m_fd >= 0)
        ::close(m_fd);
}

bool LockedTemporary::fail(int code)
{
    // Only the first error is kept; later ones do not overwrite it.
    if (m_error == 0)
        m_error = code;
    return false;
}

bool LockedTemporary::write(const char* bytes, qint64 size)
{
    for (qint64 done = 0; done < size;) {
        const ssize_t n = ::write(m_fd, bytes + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A write that returns zero bytes is reported as ENOSPC.
        if (n <= 0)
            return fail(n < 0 ? errno : ENOSPC);
        done += n;
    }
    return true;
}

bool LockedTemporary::commitAs(const QString& target, mode_t mode)
{
    // When creation failed, the constructor's error is reported.
    if (m_fd < 0)
        return fail(m_error ? m_error : EBADF);
    if (::fchmod(m_fd, mode) != 0)
        return fail(errno);
    if (::fsync(m_fd) != 0)
        return fail(errno);
    // On failure m_renamed stays false, so the destructor still unlinks the temporary while it
    // holds the lock.
    if (::rename(m_path.constData(), QFile::encodeName(target).constData()) != 0)
        return fail(errno);
    m_renamed = true;
    return true;
}
