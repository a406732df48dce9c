/*
 * Checks chooseQtPlatform against a table of the user's QT_QPA_PLATFORM, DISPLAY and
 * WAYLAND_DISPLAY, then applyQtPlatformChoice against the real environment. In the table, xcb is
 * expected only where the user chose nothing and DISPLAY is set; every other row expects an empty
 * platform, which leaves the choice to Qt. Each row must also come with a non-empty reason.
 */
#include "launcher/qt_platform.h"

#include <gtest/gtest.h>

namespace {
struct PlatformCase
{
    const char* what;
    const char* userPlatform;
    const char* display;
    const char* waylandDisplay;
    const char* expected; // "" leaves the choice to Qt
};

constexpr PlatformCase kCases[] = {
    {"Wayland session with XWayland", "", ":1", "wayland-0", "xcb"},
    {"X11 session", "", ":0", "", "xcb"},
    {"Wayland session without XWayland", "", "", "wayland-0", ""},
    {"the user's wayland wins over XWayland", "wayland", ":1", "wayland-0", ""},
    {"the user's xcb is kept as it is", "xcb", ":1", "wayland-0", ""},
    {"the user's offscreen without any display", "offscreen", "", "", ""},
    {"no display at all", "", "", "", ""},
};
} // namespace

TEST(QtPlatformChoice, XWaylandUnlessTheUserChoseAPlatform)
{
    for (const PlatformCase& c : kCases) {
        const QtPlatformChoice choice =
            chooseQtPlatform(QString::fromLatin1(c.userPlatform), QString::fromLatin1(c.display),
                             QString::fromLatin1(c.waylandDisplay));
        EXPECT_EQ(choice.platform.toStdString(), c.expected) << c.what;
        EXPECT_FALSE(choice.reason.isEmpty()) << c.what;
    }
}

TEST(QtPlatformChoice, AppliedBeforeTheApplicationAndLeavesTheUsersChoice)
{
    // Both displays are set and no platform is chosen: the XWayland case, so the variable must
    // come out as xcb.
    qputenv("DISPLAY", ":7");
    qputenv("WAYLAND_DISPLAY", "wayland-3");
    qunsetenv("QT_QPA_PLATFORM");
    EXPECT_TRUE(applyQtPlatformChoice());
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), "xcb");

    // A platform already in the variable makes the call return false and leaves that value
    // untouched.
    qputenv("QT_QPA_PLATFORM", "wayland");
    EXPECT_FALSE(applyQtPlatformChoice());
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), "wayland");
}
