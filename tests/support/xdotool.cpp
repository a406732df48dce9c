/*
 * Runs xdotool as a child process for at most kToolTimeoutMs, killing it on a hang, and
 * xWindowGeometry parses its shell-style geometry output into a rectangle.
 */
#include "xdotool.h"

#include <QMap>
#include <QProcess>

namespace {
constexpr int kToolTimeoutMs = 30000;
} // namespace

bool xdotool(const QStringList& arguments, QString* output)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    const bool finished = tool.waitForFinished(kToolTimeoutMs);
    if (!finished) {
        tool.kill();
        tool.waitForFinished();
    }
    // The output is read even after a kill, so a caller gets whatever the run printed before it
    // hung.
    if (output)
        *output = QString::fromUtf8(tool.readAllStandardOutput());
    return finished && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

QRect xWindowGeometry(const QString& windowId)
{
    QString shell;
    if (!xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), windowId},
                 &shell))
        return {};
    // Lines of NAME=value.
    QMap<QString, int> values;
    // "WIDTH=640" stores 640 under WIDTH; lines without a name before '=' are skipped, and any of
    // the four names that is missing reads as 0.
    for (const QString& line : shell.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0)
            values.insert(line.left(equals), line.mid(equals + 1).toInt());
    }
    return QRect(values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")),
                 values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT")));
}
