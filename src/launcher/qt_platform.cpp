/*
 * Decides the Qt platform plugin from the user's setting and the X and Wayland display variables,
 * and applies it through the environment.
 */
#include "launcher/qt_platform.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcPlatform, "kestrane.launcher", QtInfoMsg)
} // namespace

QtPlatformChoice chooseQtPlatform(const QString& userPlatform, const QString& display,
                                  const QString& waylandDisplay)
{
    // An empty platform here means nothing is set, and Qt reads the user's own QT_QPA_PLATFORM.
    if (!userPlatform.isEmpty())
        return {{}, QStringLiteral("platform %1, as QT_QPA_PLATFORM asks").arg(userPlatform)};
    // Any X display wins over Wayland, so a Wayland session with XWayland still runs on xcb.
    if (!display.isEmpty())
        return {QStringLiteral("xcb"),
                waylandDisplay.isEmpty()
                    ? QStringLiteral("platform xcb on X display %1").arg(display)
                    : QStringLiteral("platform xcb through XWayland (X display %1, Wayland "
                                     "display %2)")
                          .arg(display, waylandDisplay)};
    return {{},
            waylandDisplay.isEmpty()
                ? QStringLiteral("no X or Wayland display: platform left to Qt")
                : QStringLiteral("no X display: native Wayland (display %1); window shapes "
                                 "and positions are the compositor's")
                      .arg(waylandDisplay)};
}

bool applyQtPlatformChoice()
{
    const QtPlatformChoice choice =
        chooseQtPlatform(qEnvironmentVariable("QT_QPA_PLATFORM"), qEnvironmentVariable("DISPLAY"),
                         qEnvironmentVariable("WAYLAND_DISPLAY"));
    qCInfo(lcPlatform).noquote() << choice.reason;
    // Only the reason is logged when Qt keeps its own choice.
    if (choice.platform.isEmpty())
        return false;
    // This must happen before the application object reads the variable.
    qputenv("QT_QPA_PLATFORM", choice.platform.toLatin1());
    return true;
}
