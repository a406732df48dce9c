#pragma once

#include <QString>

// The way the program receives its hotkeys.
enum class HotkeyPath
{
    // org.freedesktop.portal.GlobalShortcuts: the compositor sees every key,
    // whatever window has the focus.
    Portal,
    // Passive grabs on the X root window: every key on an X11 desktop, and
    // under XWayland those pressed while an X window has the focus.
    XGrabs,
    // Key presses that reach one of the program's own windows.
    FocusedWindow,
};

// What the choice depends on.
struct HotkeyPlatform
{
    bool waylandSession = false;
    bool xConnection = false;
    // The portal's GlobalShortcuts version, 0 when it is not offered.
    unsigned portalVersion = 0;
};

// A Wayland session: XDG_SESSION_TYPE says so, or a Wayland display is set.
bool isWaylandSession(const QString& sessionType, const QString& waylandDisplay);

HotkeyPath chooseHotkeyPath(const HotkeyPlatform& platform);

const char* hotkeyPathName(HotkeyPath path);
