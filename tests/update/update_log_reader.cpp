/*
 * Reads an update log as UTF-16 in host byte order and splits it on CR LF. It then strips the
 * fixed frame from each line, which is a blank-or-digit date and time, a tab, "UpdateModule" and a
 * tab, so tests compare only the caller texts. A missing final CR LF or a line outside the frame
 * is kept with a marker prefix.
 */
#include "update_log_reader.h"

#include "core/update_log.h"
#include "temp_home.h"

#include <QRegularExpression>

QStringList readUpdateLogTexts(const QString& path)
{
    const QByteArray bytes = readAll(path);
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    static const QRegularExpression frame(
        QStringLiteral(
            "^[ 0-9]{4}-[ 0-9]{2}-[ 0-9]{2} [ 0-9]{2}:[ 0-9]{2}:[ 0-9]{2} : \tUpdateModule\t(.*)$"),
        QRegularExpression::DotMatchesEverythingOption);
    QStringList texts;
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // Text that ends in CR LF splits with an empty last entry, which is dropped, so an empty file
    // gives an empty list; any other last entry had no terminator.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    else if (!lines.isEmpty())
        lines.last().prepend(QStringLiteral("<no CR LF> "));
    for (const QString& line : lines) {
        const auto match = frame.match(line);
        texts << (match.hasMatch() ? match.captured(1) : QStringLiteral("<malformed> ") + line);
    }
    return texts;
}

QStringList readUpdateLogTexts()
{
    return readUpdateLogTexts(updateLogPath());
}
