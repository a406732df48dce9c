/*
 * Grabs the root window with ImageMagick's import into a PNG in a temporary folder, which is
 * removed on return, and loads it as RGB32. Import is killed past the timeout; a hang, crash or
 * nonzero exit gives a null picture.
 */
#include "x_screen.h"

#include <QProcess>
#include <QTemporaryDir>

namespace {
constexpr int kGrabTimeoutMs = 20000;
} // namespace

QImage xScreen()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("screen.png"));
    QProcess grab;
    grab.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                          QStringLiteral("-depth"), QStringLiteral("8"), file});
    if (!grab.waitForFinished(kGrabTimeoutMs)) {
        grab.kill();
        grab.waitForFinished();
        return {};
    }
    if (grab.exitStatus() != QProcess::NormalExit || grab.exitCode() != 0)
        return {};
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}
