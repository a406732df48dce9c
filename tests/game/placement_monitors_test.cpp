// The game window's layouts on two monitors (the ctest entry splits the Xvfb
// screen with RandR: a 1280 x 1024 monitor on the left at the origin and the
// primary 1600 x 1200 one right of it): the work area, full screen and the
// restored placement follow the monitor the window is on; the game window
// starts on the player's monitor and its popup opens on its button's.
#include "game_test_support.h"
#include "loopback_server.h"

#include "game/command_ids.h"
#include "game/game_commands.h"
#include "game/game_placement.h"
#include "game/game_window.h"
#include "game/more_popup.h"
#include "game/placement_applier.h"
#include "game/tips_window.h"
#include "game/toolbar.h"
#include "game/toolbar_layout.h"
#include "ui/image_button.h"
#include "ui/skinned_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

constexpr int kWaitMs = 20000;
const QRect kLeft(0, 0, 1280, 1024);
const QRect kRight(1280, 0, 1600, 1200);

QScreen* screenWith(const QRect& geometry)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->geometry() == geometry)
            return screen;
    return nullptr;
}

// The game window's parts that the layouts move, without its pages.
class PlacedWindow
{
public:
    PlacedWindow()
        : m_look(new SkinnedWindowLook(&m_window)), m_commands(new GameCommands(&m_window)),
          m_toolbar(new Toolbar(&m_window, *m_commands)),
          m_applier(new PlacementApplier(&m_window, m_look, m_toolbar, 31))
    {
        m_window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    }

    QWidget& window() { return m_window; }
    PlacementApplier& applier() { return *m_applier; }
    void carry(PlacementStep (GamePlacement::*step)())
    {
        m_applier->carry((m_applier->placement().*step)());
    }

    // Waits until Qt has the window on the monitor of `geometry`.
    bool onMonitor(const QRect& geometry)
    {
        return QTest::qWaitFor([&] { return m_window.screen() == screenWith(geometry); }, kWaitMs);
    }

private:
    QWidget m_window;
    SkinnedWindowLook* m_look;
    GameCommands* m_commands;
    Toolbar* m_toolbar;
    PlacementApplier* m_applier;
};

} // namespace

TEST(RestoredOnMonitor, KeepsItsPlaceOnItsMonitorOrMovesAlongWithTheWorkArea)
{
    const struct
    {
        const char* what;
        QRect restored;
        QRect from;
        QRect to;
        QRect expected;
    } cases[] = {
        {"already there", QRect(1400, 100, 1000, 700), kRight, kRight, QRect(1400, 100, 1000, 700)},
        {"same offset on the other monitor", QRect(100, 50, 1000, 700), kLeft, kRight,
         QRect(1380, 50, 1000, 700)},
        {"kept inside the smaller one", QRect(1280 + 500, 400, 1000, 700), kRight, kLeft,
         QRect(280, 324, 1000, 700)},
        {"on no monitor: centred", QRect(-3000, 0, 1000, 700), QRect(), kLeft,
         QRect(140, 162, 1000, 700)},
        {"larger than the work area: its top left stays in", QRect(1300, 0, 1000, 700), kRight,
         QRect(0, 20, 800, 600), QRect(0, 20, 1000, 700)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(restoredOnMonitor(c.restored, c.from, c.to), c.expected);
    }
}

TEST(PlacementOnMonitors, LayoutsFollowTheMonitorTheWindowIsOn)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "run with KESTRANE_MONITORS";
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), kRight);

    PlacedWindow game;
    // Started on the primary monitor, which is not at the origin.
    const QRect restored(1280 + 300, 250, 1000, 700);
    game.applier().startUp(restored);
    game.window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&game.window()));
    EXPECT_EQ(game.window().geometry(), kRight);
    ASSERT_TRUE(game.onMonitor(kRight));
    game.carry(&GamePlacement::leaveFullScreen);
    game.carry(&GamePlacement::restore);
    EXPECT_EQ(game.window().geometry(), restored);
    game.carry(&GamePlacement::maximize);
    game.applier().carry(game.applier().placement().enterFullScreen(false));
    EXPECT_EQ(game.window().geometry(), kRight);

    // The player drags the restored window onto the left monitor.
    game.carry(&GamePlacement::restore);
    game.window().move(200, 150);
    ASSERT_TRUE(game.onMonitor(kLeft));
    game.applier().windowMoved();
    game.carry(&GamePlacement::maximize);
    EXPECT_EQ(game.window().geometry(), kLeft);
    game.applier().carry(game.applier().placement().enterFullScreen(false));
    EXPECT_EQ(game.window().geometry(), kLeft);
    game.carry(&GamePlacement::leaveFullScreen);
    EXPECT_EQ(game.window().geometry(), kLeft);

    // Moved to the right monitor in the work area (as a window manager's
    // keys do): restored, it comes back there, where it was on the left one.
    game.window().setGeometry(kRight);
    ASSERT_TRUE(game.onMonitor(kRight));
    game.carry(&GamePlacement::restore);
    EXPECT_EQ(game.window().geometry(), QRect(1280 + 200, 150, 1000, 700));
}

TEST(PlacementOnMonitors, TipsComeAtTheBottomRightOfTheGamesMonitor)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "run with KESTRANE_MONITORS";
    for (const QRect& monitor : {kLeft, kRight}) {
        SCOPED_TRACE(monitor.x());
        TipsReadiness readiness;
        TipsWindow tips(readiness, screenWith(monitor));
        const QRect work = screenWith(monitor)->availableGeometry();
        EXPECT_EQ(tips.geometry().bottomRight(), work.bottomRight());
    }
}

// The game window as the player starts it on a desk of two monitors; its
// pings go to a loopback server.
class GameOnMonitors : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::screens().size(), 2) << "run with KESTRANE_MONITORS";
        ASSERT_TRUE(m_server.isRunning());
        const QByteArray host = m_server.url(QString()).toUtf8();
        for (const char* name : {"KESTRANE_HOST_MAIN_WEB", "KESTRANE_HOST_STATISTICS"})
            qputenv(name, host);
    }

    static bool movePointer(const QPoint& to)
    {
        return xdotool(
            {QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y())});
    }

    LoopbackServer m_server;
};

// The first restored placement is centred on the monitor the player is on:
// that of the launcher's window in use (the login window), else the
// pointer's; the work-area layout it starts in is on that monitor too.
TEST_F(GameOnMonitors, TheGameStartsOnThePlayersMonitor)
{
    const struct
    {
        const char* what;
        QRect loginMonitor; // empty: no window of the launcher in use
        QRect pointerMonitor;
        QRect expected;
    } cases[] = {
        {"the login window's monitor, left of the primary", kLeft, kRight, kLeft},
        {"the login window's monitor, the primary", kRight, kLeft, kRight},
        {"no window in use: the pointer's monitor", QRect(), kLeft, kLeft},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(movePointer(c.pointerMonitor.center()));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return QGuiApplication::screenAt(QCursor::pos()) == screenWith(c.pointerMonitor);
            },
            kWaitMs));
        QWidget login;
        if (!c.loginMonitor.isEmpty()) {
            login.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
            login.setGeometry(QRect(c.loginMonitor.topLeft() + QPoint(100, 100), QSize(640, 414)));
            login.show();
            login.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&login));
        }
        GameWindow game;
        game.start(GameEntry{});
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&game));
        QRect centred(QPoint(0, 0), GameWindow::kRestoredSize);
        centred.moveCenter(screenWith(c.expected)->availableGeometry().center());
        EXPECT_EQ(game.restoredGeometry(), centred);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return game.screen() == screenWith(c.expected); }, kWaitMs));
        EXPECT_EQ(game.geometry(), c.expected);
    }
}

// The player clicks the more button of a game window on either monitor: the
// popup drops under it, on that monitor.
TEST_F(GameOnMonitors, TheMorePopupOpensOnTheMonitorOfItsButton)
{
    GameWindow game;
    game.start(GameEntry{});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&game));
    for (const QRect& monitor : {kLeft, kRight, kLeft}) {
        SCOPED_TRACE(monitor.x());
        // Restored and dragged onto the monitor, as the player does.
        game.commands().action(IDC_BTN_RESTORE)->trigger();
        game.move(monitor.topLeft() + QPoint(60, 80));
        ASSERT_TRUE(QTest::qWaitFor([&] { return game.screen() == screenWith(monitor); }, kWaitMs));
        ImageButton* more = game.button(IDC_BTN_MORE);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return more->mapToGlobal(QPoint(0, 0)) == game.geometry().topLeft() + more->pos();
            },
            kWaitMs));
        const QRect button(more->mapToGlobal(QPoint(0, 0)), more->size());
        QSignalSpy opened(game.commands().action(IDC_BTN_MORE), &QAction::triggered);
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(button.center().x()),
                             QString::number(button.center().y()), QStringLiteral("click"),
                             QStringLiteral("1")}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return opened.count() == 1; }, kWaitMs));
        MorePopup* popup = game.morePopup();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
        const QRect expected = morePopupGeometry(button);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return xWindowGeometry(QString::number(popup->winId())) == expected; }, kWaitMs))
            << "on the X screen at " << xWindowGeometry(QString::number(popup->winId()));
        EXPECT_EQ(popup->geometry(), expected);
        EXPECT_EQ(popup->screen(), screenWith(monitor));
        ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !popup->isVisible(); }, kWaitMs));
    }
}
