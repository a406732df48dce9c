#include "capture/screen_grab.h"

#include "capture/capture_logging.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <algorithm>

QRect grabArea(const QRect& selection, const QSize& screenSize)
{
    const int left = std::max(selection.left() + 1, 0);
    const int top = std::max(selection.top() + 1, 0);
    // The frame's right and bottom lines are the first pixels past the area.
    const int right = std::min(selection.right(), screenSize.width());
    const int bottom = std::min(selection.bottom(), screenSize.height());
    if (right <= left || bottom <= top)
        return {};
    return QRect(left, top, right - left, bottom - top);
}

namespace {
QScreen* orPrimary(QScreen* screen)
{
    return screen ? screen : QGuiApplication::primaryScreen();
}
} // namespace

QImage grabScreenRect(const QRect& selection, QScreen* screen)
{
    // The whole screen is grabbed and cut here: a part asked of QScreen is
    // given in scaled coordinates, which cannot name every device pixel.
    const QImage whole = grabWholeScreen(screen);
    const QRect area = grabArea(selection, whole.size());
    if (area.isEmpty())
        return {};
    QImage picture = whole.copy(area);
    // The player gets the pixels themselves, one for one.
    picture.setDevicePixelRatio(1.0);
    qCDebug(lcCapture) << "grabbed" << area << "as" << picture.size();
    return picture;
}

QImage grabWholeScreen(QScreen* screen)
{
    screen = orPrimary(screen);
    if (!screen)
        return {};
    // Without a size Qt grabs the screen's whole native area, one image pixel
    // per device pixel, and sets the image's ratio to the screen's.
    QImage frozen = screen->grabWindow(0).toImage();
    frozen.setDevicePixelRatio(screen->devicePixelRatio());
    return frozen;
}
