#include "core/update_log.h"

#include "core/settings_store.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

QString updateLogPath()
{
    return getUserDataDir() + QStringLiteral("res/update.log");
}

QByteArray formatUpdateLogLine(const QDateTime& localTime, const QString& text)
{
    const QDate d = localTime.date();
    const QTime t = localTime.time();
    const auto field = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char(' ')); };
    const QString line = field(d.year()) + u'-' + field(d.month()) + u'-' + field(d.day()) + u' '
                         + field(t.hour()) + u':' + field(t.minute()) + u':' + field(t.second())
                         + QStringLiteral(" : \tUpdateModule\t") + text + QStringLiteral("\r\n");
    QByteArray bytes;
    bytes.reserve(line.size() * 2);
    for (const QChar c : line) {
        bytes.append(char(c.unicode() & 0xff));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

int writeUpdateLogTo(const QString& path, const QString& text)
{
    const QByteArray line = formatUpdateLogLine(QDateTime::currentDateTime(), text);
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    // The exclusive lock keeps two processes of the chain from interleaving a line.
    int result = -1;
    if (::flock(fd, LOCK_EX) == 0) {
        qsizetype written = 0;
        while (written < line.size()) {
            const ssize_t n = ::write(fd, line.constData() + written, size_t(line.size() - written));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            written += n;
        }
        result = written == line.size() ? 0 : -1;
        ::flock(fd, LOCK_UN);
    }
    ::close(fd);
    return result;
}

int writeUpdateLog(const QString& text)
{
    return writeUpdateLogTo(updateLogPath(), text);
}

void writeExceptionToUpdateLog(const QString& step, const QString& message)
{
    writeUpdateLog(step + QStringLiteral(" Exception"));
    writeUpdateLog(message.left(255));
}
