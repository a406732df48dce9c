#include "os/safe_file_replace.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool copyFileSafely(const QString& source, const QString& target, int* error)
{
    const auto fail = [&](int code) {
        if (error)
            *error = code;
        return false;
    };
    if (source.isEmpty() || target.isEmpty())
        return fail(ENOENT);
    const QByteArray from = QFile::encodeName(source);
    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return fail(errno);
    QByteArray temp = QFile::encodeName(QFileInfo(target).absolutePath() + QStringLiteral("/.") +
                                        QFileInfo(target).fileName() + QStringLiteral(".XXXXXX"));
    const int out = ::mkostemp(temp.data(), O_CLOEXEC);
    if (out < 0) {
        const int code = errno;
        ::close(in);
        return fail(code);
    }
    int code = 0;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(in, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            code = errno;
            break;
        }
        if (n == 0)
            break;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, chunk + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                code = w < 0 ? errno : ENOSPC;
                break;
            }
            done += w;
        }
        if (code)
            break;
    }
    struct stat info = {};
    const mode_t mode = ::fstat(in, &info) == 0 ? (info.st_mode & 07777) : 0755;
    if (!code && ::fchmod(out, mode | S_IXUSR | S_IRUSR | S_IWUSR) != 0)
        code = errno;
    if (!code && ::fsync(out) != 0)
        code = errno;
    ::close(in);
    if (::close(out) != 0 && !code)
        code = errno;
    if (!code && ::rename(temp.constData(), QFile::encodeName(target).constData()) != 0)
        code = errno;
    if (code) {
        ::unlink(temp.constData());
        return fail(code);
    }
    return true;
}
