// The real launcher against the demo platform: how it starts where there is
// no X server, and what a second start does while one runs, driven as a
// player drives it (keys through xdotool under the test's own display).
#include "demo_platform_harness.h"
#include "launcher_run.h"
#include "private_keyring.h"
#include "xdotool.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

const QRegularExpression kPageFilled(QStringLiteral("login page filled"));

bool isVisibleOnScreen(const QString& windowId)
{
    QString ids;
    xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
             LauncherRun::windowTitle()},
            &ids);
    return ids.split(u'\n', Qt::SkipEmptyParts).contains(windowId);
}

QString focusedWindow()
{
    QString focused;
    xdotool({QStringLiteral("getwindowfocus")}, &focused);
    return focused.trimmed();
}

class LauncherEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_platform.isRunning()) << m_platform.errorString().toStdString();
    }

    // A second start of the launcher, as a player makes it from the menu: it
    // hands over to the first and ends, with no window of its own.
    void startAgainAndExpectHandOver()
    {
        LauncherRun second(QStringLiteral(KESTRANE_EXECUTABLE), m_platform);
        ASSERT_TRUE(second.started());
        ASSERT_TRUE(second.waitForExit(60000)) << "a second launcher runs beside the first\n"
                                               << second.errorOutput().toStdString();
        EXPECT_EQ(second.exitCode(), 0) << second.errorOutput().toStdString();
        EXPECT_FALSE(second.errorOutput().contains(kPageFilled));
    }

    DemoPlatform m_platform;
};

} // namespace

// With the offscreen platform and no X server at all, the system-wide
// hotkeys are reported unavailable (they work only in the launcher's own
// windows) and the launcher goes on to its login.
TEST_F(LauncherEndToEnd, RunsWithoutAnXServerWithoutItsHotkeys)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    LauncherRun run(QStringLiteral(KESTRANE_EXECUTABLE), m_platform, environment);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.waitFor(kPageFilled, true)) << "exit code " << run.exitCode() << '\n'
                                                << run.errorOutput().toStdString();
    EXPECT_TRUE(run.errorOutput().contains(
        QStringLiteral("system-wide hotkeys unavailable: hotkeys work only while a launcher "
                       "window has the focus")))
        << run.errorOutput().toStdString();
}

// A second start while the login window waits, behind another window: the
// login window comes to the front with the keyboard, the second one ends.
TEST_F(LauncherEndToEnd, ASecondStartBringsTheLoginWindowForwardAndEnds)
{
    LauncherRun first(QStringLiteral(KESTRANE_EXECUTABLE), m_platform);
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(first.findWindow(QSize(640, 414)));
    ASSERT_TRUE(first.waitFor(kPageFilled, true)) << first.errorOutput().toStdString();
    ASSERT_TRUE(first.waitForKeyboard());

    // Another program's window takes the keyboard.
    QWidget other;
    other.setWindowTitle(QStringLiteral("another program"));
    other.setGeometry(QGuiApplication::primaryScreen()->geometry());
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return focusedWindow() != first.windowId(); }, 10000));

    ASSERT_NO_FATAL_FAILURE(startAgainAndExpectHandOver());
    EXPECT_TRUE(first.waitForKeyboard(10000));
    EXPECT_TRUE(isVisibleOnScreen(first.windowId()));
}

// A second start while the boss key hides the game: the player wants the
// game, so it shows again, in front and with the keyboard.
TEST_F(LauncherEndToEnd, ASecondStartShowsTheGameTheBossKeyHid)
{
    ASSERT_TRUE(startPrivateKeyring());
    LauncherRun first(QStringLiteral(KESTRANE_EXECUTABLE), m_platform);
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(first.findWindow(QSize(640, 414)));
    ASSERT_TRUE(first.waitFor(kPageFilled, true)) << first.errorOutput().toStdString();
    typeLogin(first, QStringLiteral("kestrane"), QStringLiteral("kt123456"));
    const QString game = m_platform.url(QStringLiteral("/play_gamecode/kt/clientsid/kt12/"));
    ASSERT_TRUE(first.waitFor(QRegularExpression(QStringLiteral("document complete: ") +
                                                 QRegularExpression::escape(game)),
                              true))
        << first.errorOutput().toStdString();
    ASSERT_TRUE(first.findWindow(QGuiApplication::primaryScreen()->availableGeometry().size()));
    const QString gameWindow = first.windowId();

    xdotool({QStringLiteral("key"), QStringLiteral("F10")}); // the boss key
    ASSERT_TRUE(QTest::qWaitFor([&] { return !isVisibleOnScreen(gameWindow); }, 10000));

    ASSERT_NO_FATAL_FAILURE(startAgainAndExpectHandOver());
    EXPECT_TRUE(QTest::qWaitFor([&] { return isVisibleOnScreen(gameWindow); }, 10000));
    EXPECT_TRUE(first.waitForKeyboard(10000));
}
