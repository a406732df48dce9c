#pragma once

#include <QString>

// Which Qt platform plugin the windowed modes run on. The skinned windows
// need masks and positions the program chooses, which Wayland compositors
// do not grant a native client: with an X display at hand (XWayland on a
// Wayland session) the windows go through it. A platform the user set in
// QT_QPA_PLATFORM always wins.
struct QtPlatformChoice
{
    // The plugin to ask for; empty leaves the choice to Qt.
    QString platform;
    // Why, for the launcher's log.
    QString reason;
};

QtPlatformChoice chooseQtPlatform(const QString& userPlatform, const QString& display,
                                  const QString& waylandDisplay);

// Reads the environment, sets QT_QPA_PLATFORM when the choice asks for a
// plugin and logs the choice. Call before the application object exists.
// True when it set the variable: the caller unsets it again once the
// application object exists, so that programs the launcher starts (the
// player's browser) make their own choice.
bool applyQtPlatformChoice();
