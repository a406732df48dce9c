#include "os/hotkeys/hotkey_path.h"

bool isWaylandSession(const QString& sessionType, const QString& waylandDisplay)
{
    return sessionType.compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0 ||
           !waylandDisplay.isEmpty();
}

HotkeyPath chooseHotkeyPath(const HotkeyPlatform& platform)
{
    // On an X11 session the grabs see every key; the portal is only worth its
    // round trips where X sees nothing of the native windows.
    if (platform.waylandSession && platform.portalVersion >= 1)
        return HotkeyPath::Portal;
    if (platform.xConnection)
        return HotkeyPath::XGrabs;
    return HotkeyPath::FocusedWindow;
}

const char* hotkeyPathName(HotkeyPath path)
{
    switch (path) {
    case HotkeyPath::Portal:
        return "desktop portal";
    case HotkeyPath::XGrabs:
        return "X key grabs";
    case HotkeyPath::FocusedWindow:
        return "only while a launcher window has the focus";
    }
    return "";
}
