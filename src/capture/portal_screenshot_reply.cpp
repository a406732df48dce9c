/*
 * Turns the screenshot portal's Response into a local picture path or a failure, then loads that
 * file, removes it and fits it to one screen. readScreenshotResponse only decides which file is
 * meant; takePortalPicture reads and deletes it and hands the image to fitToScreen, which keeps,
 * cuts or stretches it to the screen's device pixels.
 */
#include "capture/portal_screenshot_reply.h"

#include "capture/capture_logging.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>

#include <cmath>

PortalScreenshotReply readScreenshotResponse(uint response, const QVariantMap& results)
{
    // Code 0 is success and 1 the player's refusal; every other code counts as a portal error.
    switch (response) {
    case 0:
        break;
    case 1:
        return {{}, CaptureFailure::Refused};
    default:
        return {{}, CaptureFailure::PortalError};
    }
    const QUrl uri(results.value(QStringLiteral("uri")).toString());
    // A uri of another scheme, or one with no local path, names nothing this process can open.
    if (!uri.isValid() || !uri.isLocalFile() || uri.toLocalFile().isEmpty())
        return {{}, CaptureFailure::NoFile};
    return {uri.toLocalFile(), std::nullopt};
}

namespace {
QSize devicePixels(const QSize& scaled, qreal ratio)
{
    // Rounded to the nearest pixel: 1366 wide at ratio 1.25 is 1707.5, which gives 1708.
    return {int(std::lround(scaled.width() * ratio)), int(std::lround(scaled.height() * ratio))};
}
} // namespace

QImage fitToScreen(const QImage& shot, const ScreenPlace& place)
{
    // A ratio of zero or below would give an empty size, so it counts as 1.
    const qreal ratio = place.ratio > 0 ? place.ratio : 1.0;
    const QSize screenSize = devicePixels(place.geometry.size(), ratio);
    QImage frozen;
    // A screen of 1280×720 at ratio 1.5 needs 1920×1080; a shot of exactly that size is used
    // unchanged.
    if (shot.size() == screenSize) {
        frozen = shot;
    } else if (place.desktop != place.geometry &&
               shot.size() == devicePixels(place.desktop.size(), ratio)) {
        // Portals take every monitor at once; the capture covers one of them.
        const QPoint offset = place.geometry.topLeft() - place.desktop.topLeft();
        // With the desktop at x 0 and the screen at x 1920, ratio 1, the copy starts at device x
        // 1920.
        frozen = shot.copy(QRect(
            QPoint(int(std::lround(offset.x() * ratio)), int(std::lround(offset.y() * ratio))),
            screenSize));
    } else {
        // Any other size is stretched to the screen, its aspect ignored.
        frozen = shot.scaled(screenSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // The ratio lets the window paint the image over the screen's scaled pixels one device pixel
    // per image pixel.
    frozen.setDevicePixelRatio(ratio);
    return frozen;
}

ScreenGrabResult takePortalPicture(const QString& path, const ScreenPlace& place)
{
    QImage shot;
    const QFileInfo file(path);
    // Only a plain file is read and removed: the name came from another program.
    if (file.isFile() && !file.isSymLink()) {
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        shot = reader.read();
        if (shot.isNull())
            qCWarning(lcCapture).noquote()
                << "portal picture unreadable:" << path << reader.errorString();
        // The file is removed even when it could not be read, so no unread picture stays behind.
        if (!QFile::remove(path))
            qCWarning(lcCapture).noquote() << "portal picture not removed:" << path;
    }
    if (shot.isNull())
        return {{}, CaptureFailure::UnreadableFile};
    qCDebug(lcCapture) << "portal picture" << shot.size() << "for a screen of"
                       << place.geometry.size() << "at" << place.ratio;
    return {fitToScreen(shot, place), std::nullopt};
}
