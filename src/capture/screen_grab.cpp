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
    screen = orPrimary(screen);
    if (!screen)
        return {};
    const QRect area = grabArea(selection, screen->geometry().size());
    if (area.isEmpty())
        return {};
    QImage picture =
        screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    picture.setDevicePixelRatio(1.0);
    qCDebug(lcCapture) << "grabbed" << area << "as" << picture.size();
    return picture;
}

QImage grabWholeScreen(QScreen* screen)
{
    screen = orPrimary(screen);
    if (!screen)
        return {};
    QImage frozen = screen->grabWindow(0).toImage();
    frozen.setDevicePixelRatio(1.0);
    return frozen;
}
