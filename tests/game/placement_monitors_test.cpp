// The game window's layouts on two monitors (the ctest entry splits the Xvfb
// screen with RandR: a 1280 x 1024 monitor on the left at the origin and the
// primary 1600 x 1200 one right of it): the work area, full screen and the
// restored placement follow the monitor the window is on.
#include "game/game_commands.h"
#include "game/game_placement.h"
#include "game/placement_applier.h"
#include "game/tips_window.h"
#include "game/toolbar.h"
#include "ui/skinned_window.h"

#include <QGuiApplication>
#include <QScreen>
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
