#include "capture/capture_logging.h"
#include "capture/screen_grab.h"
#include "capture/screen_grab_platform.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

ScreenGrabResult grabFromXServer(QScreen* screen)
{
    if (!screen)
        return {{}, CaptureFailure::EmptyPicture};
    // Without a size Qt grabs the screen's whole native area, one image pixel
    // per device pixel, and sets the image's ratio to the screen's.
    QImage frozen = screen->grabWindow(0).toImage();
    if (frozen.isNull() || frozen.size().isEmpty())
        return {{}, CaptureFailure::EmptyPicture};
    frozen.setDevicePixelRatio(screen->devicePixelRatio());
    return {frozen, std::nullopt};
}

QImage grabScreenRect(const QRect& selection, QScreen* screen)
{
    // The whole screen is grabbed and cut here: a part asked of QScreen is
    // given in scaled coordinates, which cannot name every device pixel.
    const QImage whole =
        grabFromXServer(screen ? screen : QGuiApplication::primaryScreen()).picture;
    const QRect area = grabArea(selection, whole.size());
    if (area.isEmpty())
        return {};
    QImage picture = whole.copy(area);
    // The player gets the pixels themselves, one for one.
    picture.setDevicePixelRatio(1.0);
    qCDebug(lcCapture) << "grabbed" << area << "as" << picture.size();
    return picture;
}
