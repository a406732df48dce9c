#pragma once

#include "capture/capture_failure.h"
#include "capture/screen_grab.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QVariantMap>

#include <optional>

// What the screenshot portal's Response (its code and results) means: the
// local picture file it names, or why there is none.
struct PortalScreenshotReply
{
    QString path;
    std::optional<CaptureFailure> failure;
};
PortalScreenshotReply readScreenshotResponse(uint response, const QVariantMap& results);

// Where a screen lies on the desktop, in Qt's scaled pixels, and its scale.
struct ScreenPlace
{
    QRect geometry;
    qreal ratio = 1.0;
    QRect desktop; // all screens together
};

// The portal's picture as the screen's frozen image: in the screen's device
// pixels with its ratio. A picture of the whole desktop gives the screen's
// part of it; one of another size is scaled to the screen.
QImage fitToScreen(const QImage& shot, const ScreenPlace& place);

// Loads the portal's picture file as the frozen image of `place` and deletes
// the file: it is the launcher's, left in the player's folders by the portal.
ScreenGrabResult takePortalPicture(const QString& path, const ScreenPlace& place);
