/*
 * Formats update log lines with a blank-padded timestamp and a module tag, and appends each one
 * under a lock as UTF-16LE bytes to res/update.log in the user data folder.
 */
#include "core/update_log.h"

#include "core/settings_store.h"
#include "os/locked_append.h"

#include <QFile>

QString updateLogPath()
{
    return getUserDataDir() + QStringLiteral("res/update.log");
}

QByteArray formatUpdateLogLine(const QDateTime& localTime, const QString& text)
{
    const QDate d = localTime.date();
    const QTime t = localTime.time();
    // Each field is padded to width 2 with blanks, not zeros: month 3 prints as " 3", and a
    // four-digit year keeps all its digits.
    const auto field = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char(' ')); };
    const QString line = field(d.year()) + u'-' + field(d.month()) + u'-' + field(d.day()) + u' ' +
                         field(t.hour()) + u':' + field(t.minute()) + u':' + field(t.second()) +
                         QStringLiteral(" : \tUpdateModule\t") + text + QStringLiteral("\r\n");
    QByteArray bytes;
    bytes.reserve(line.size() * 2);
    for (const QChar c : line) {
        // Each UTF-16 unit is written low byte first, then high byte: A (0x0041) becomes 41 00.
        bytes.append(char(c.unicode() & 0xff));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

int writeUpdateLogTo(const QString& path, const QString& text)
{
    // The lock keeps two processes of the chain from interleaving a line.
    return appendLocked(path, formatUpdateLogLine(QDateTime::currentDateTime(), text)) ? 0 : -1;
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
