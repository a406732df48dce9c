#include "capture/screen_grab.h"

#include "capture/capture_logging.h"
#include "capture/screen_grab_platform.h"

#include <QGuiApplication>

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

ScreenSource screenSourceOf(const QProcessEnvironment& environment, const QString& platformName)
{
    // Through XWayland the program is an X client too, yet the X root window
    // there is black: the session, not the plugin, decides.
    const bool wayland =
        environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QLatin1String("wayland") ||
        !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty() ||
        platformName.startsWith(QLatin1String("wayland"));
    return wayland ? ScreenSource::Portal : ScreenSource::XServer;
}

ScreenSource currentScreenSource()
{
    return screenSourceOf(QProcessEnvironment::systemEnvironment(),
                          QGuiApplication::platformName());
}

void grabWholeScreen(QScreen* screen, ScreenSource source, QObject* context,
                     std::function<void(const ScreenGrabResult&)> done)
{
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    qCDebug(lcCapture) << "grabbing the screen from"
                       << (source == ScreenSource::Portal ? "the portal" : "the X server");
    if (source == ScreenSource::Portal) {
        grabFromPortal(screen, context, std::move(done));
        return;
    }
    done(grabFromXServer(screen));
}
