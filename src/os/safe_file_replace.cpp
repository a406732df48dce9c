/*
 * Both functions stream bytes into a LockedTemporary in the target's folder and then call commitAs
 * with a permission mode. Every failure becomes a Failure built by systemFailure from the error
 * number and its strerror text. copyFileSafely takes its mode from the source file.
 * writeFileSafely keeps the existing file's mode, or for a new file the mode the umask left.
 */
#include "os/safe_file_replace.h"

#include "os/locked_temporary.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
Failure systemFailure(int code)
{
    // The text is taken from strerror and converted from the local 8-bit encoding.
    return Failure{QString::fromLocal8Bit(std::strerror(code)), code};
}

// Reads `in` to its end into `out`; 0 or the system's error code.
int copyAll(int in, LockedTemporary& out)
{
    // Copies in 64 KiB chunks and stops at the first read that returns 0. A read error or a failed
    // write ends the copy with its error code.
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(in, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        if (!out.write(chunk, n))
            return out.error();
    }
}
} // namespace

Result<void> copyFileSafely(const QString& source, const QString& target)
{
    // An empty path is reported as ENOENT without touching the disk.
    if (source.isEmpty() || target.isEmpty())
        return systemFailure(ENOENT);
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return systemFailure(errno);
    const QFileInfo info(target);
    LockedTemporary out(info.absolutePath(), u'.' + info.fileName() + u'.', 0600);
    // When the temporary could not be opened, its own error becomes the result.
    int code = out.isOpen() ? copyAll(in, out) : out.error();
    struct stat sourceInfo = {};
    // The source is checked after the copy while it is still open. Its permission bits are used,
    // or 0755 if fstat fails.
    const mode_t mode = ::fstat(in, &sourceInfo) == 0 ? (sourceInfo.st_mode & 07777) : 0755;
    ::close(in);
    // The owner's read, write and execute bits are always added, so a 0644 source lands as 0744.
    if (!code && !out.commitAs(target, mode | S_IXUSR | S_IRUSR | S_IWUSR))
        code = out.error();
    if (code)
        return systemFailure(code);
    return succeeded();
}

Result<void> writeFileSafely(const QString& path, const QByteArray& bytes)
{
    if (path.isEmpty())
        return systemFailure(ENOENT);
    // Like QSaveFile: a link is kept, and the file it points at is replaced.
    const QFileInfo link(path);
    // For a link, the file it points at is the one replaced, and the link itself stays in place.
    const QFileInfo info(link.isSymLink() ? link.symLinkTarget() : path);
    struct stat existing = {};
    const bool exists =
        ::stat(QFile::encodeName(info.absoluteFilePath()).constData(), &existing) == 0;
    // An existing file's mode is set again on commit. A new file is created 0666 so the umask can
    // trim it.
    LockedTemporary out(info.absolutePath(), info.fileName() + u'.', exists ? 0600 : 0666);
    if (!out.isOpen() || !out.write(bytes.constData(), bytes.size()))
        return systemFailure(out.error());
    // A new file keeps the mode the umask left at its creation.
    struct stat created = {};
    if (!exists && ::fstat(out.descriptor(), &created) != 0)
        return systemFailure(errno);
    // With a umask of 022, a new file reads back 0644 here and is committed with that mode.
    const mode_t mode = (exists ? existing.st_mode : created.st_mode) & 07777;
    if (!out.commitAs(info.absoluteFilePath(), mode))
        return systemFailure(out.error());
    return succeeded();
}
