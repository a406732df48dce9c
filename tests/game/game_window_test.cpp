// The game window under Xvfb with a real browser engine and game pages on
// loopback: start-up, the placement states, hotkeys pressed through the X
// server, the title band's pixels, the game view's page contract, the tray
// menu and the quit.
#include "game_test_support.h"
#include "loopback_server.h"
#include "temp_home.h"

#include "capture/capture_window.h"
#include "core/settings_store.h"
#include "core/statistics.h"
#include "core/string_table.h"
#include "core/update_log.h"
#include "game/cleaning_overlay.h"
#include "game/command_ids.h"
#include "game/game_commands.h"
#include "game/game_placement.h"
#include "game/game_tray_icon.h"
#include "game/game_view.h"
#include "game/game_window.h"
#include "game/more_popup.h"
#include "game/tips_schedule.h"
#include "game/title_band.h"
#include "game/toolbar_layout.h"
#include "settings/settings_page_form.h"
#include "settings/settings_window.h"
#include "ui/image_button.h"
#include "ui/resource_ids.h"
#include "ui/resource_pictures.h"
#include "update/update_process.h"
#include "web/page_preparer.h"
#include "web/web_profile.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPaintEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolTip>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString gamePage(const QString& server)
{
    return QStringLiteral(
               "<!doctype html><html><head><title>game %1</title></head>"
               "<body style=\"margin:0;background:#203040\">"
               "<p><a id=\"link\" href=\"/trace/target\"><img id=\"pic\" width=\"20\" "
               "height=\"20\" "
               "src=\"data:image/gif;base64,R0lGODlhAQABAAAAACw=\"></a>"
               " <span id=\"plain\">plain</span> <abbr id=\"abbr\">abbr</abbr></p>"
               "<svg width=\"60\" height=\"20\"><a id=\"svglink\" href=\"/svg/target\">"
               "<text id=\"svgtext\" x=\"0\" y=\"15\">svg</text></a></svg>"
               "<p><input id=\"field\" style=\"width:300px\"></p>"
               "<script>"
               "document.addEventListener('click', function (e) { e.preventDefault(); });"
               "document.getElementById('field').addEventListener('keydown', function (e) {"
               "  if (e.key === 'Enter') document.body.dataset.enters = "
               "String(+(document.body.dataset.enters || 0) + 1);"
               "});"
               "</script></body></html>")
        .arg(server);
}

// A program that appends its arguments, one run per line, to the file
// named by KESTRANE_RECORDER_OUT: the stand-in for the update process.
QString recorderRuns(const QString& file)
{
    QFile recorded(file);
    if (!recorded.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(recorded.readAll());
}

class GameWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.isRunning());
        m_server.page(QStringLiteral("/play_gamecode/kt/clientsid/kt12/"),
                      gamePage(QStringLiteral("12")));
        m_server.page(QStringLiteral("/play_gamecode/kt/clientsid/kt7/"),
                      gamePage(QStringLiteral("7")));
        const QByteArray host = m_server.url(QString()).toUtf8();
        for (const char* name : {"KESTRANE_HOST_MAIN_WEB", "KESTRANE_HOST_ACCOUNT",
                                 "KESTRANE_HOST_STATISTICS", "KESTRANE_HOST_GAME_WEB"})
            qputenv(name, host);
        QDir().mkpath(getUserDataDir() + QStringLiteral("res"));
        writeSetting(QStringLiteral("Setting"), QStringLiteral("screenshots"),
                     QStringLiteral("Ctrl+Shift+A"));
        writeSetting(QStringLiteral("Setting"), QStringLiteral("screentoggle"),
                     QStringLiteral("F10"));
        writeSetting(QStringLiteral("Setting"), QStringLiteral("fullscreen"),
                     QStringLiteral("F11"));
        m_recorderOut = m_home.path() + QStringLiteral("/update-starts.txt");
        qputenv("KESTRANE_RECORDER_OUT", m_recorderOut.toUtf8());
        m_pings = std::make_unique<QSignalSpy>(&m_statistics, &StatisticsReporter::finished);
    }

    void TearDown() override { m_window.reset(); }

    QString gameUrl(const QString& server) const
    {
        return m_server.url(QStringLiteral("/play_gamecode/kt/clientsid/kt%1/").arg(server));
    }

    // The window after its start-up, with the login's game page loaded.
    GameWindow* start(const QString& gameUrl)
    {
        GameWindow::Services services;
        services.startUpdateProcess = [] {
            startUpdateProcessFrom(QStringLiteral(START_RECORDER));
        };
        m_window = std::make_unique<GameWindow>(services);
        m_quits = std::make_unique<QSignalSpy>(m_window.get(), &GameWindow::quitConfirmed);
        m_window->start(GameEntry{gameUrl, QStringLiteral("player-7"), QStringLiteral("345"),
                                  QStringLiteral("128.50")});
        m_completed =
            std::make_unique<QSignalSpy>(m_window->gameView(), &GameView::documentComplete);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        if (!gameUrl.isEmpty()) {
            EXPECT_TRUE(waitFor([&] { return m_completed->count() > 0; }));
        }
        return m_window.get();
    }

    // Makes the window the one that takes the keys, as a click would.
    void activate()
    {
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }

    QList<int> pingCodes() const
    {
        QList<int> codes;
        for (const QList<QVariant>& ping : *m_pings)
            codes.append(ping.at(0).toInt());
        return codes;
    }

    bool waitForPings(int count)
    {
        return waitFor([&] { return m_pings->count() >= count; });
    }

    QRect workArea() const
    {
        return QRect(QPoint(0, 0), QGuiApplication::primaryScreen()->availableGeometry().size());
    }

    void expectButtonsAt(int width)
    {
        for (const ToolbarButtonSpec& spec : toolbarButtons())
            EXPECT_EQ(m_window->button(spec.command)->geometry(), toolbarButtonRect(spec, width))
                << spec.command;
    }

    void expectWorkAreaLayout()
    {
        const QRect work = workArea();
        EXPECT_TRUE(waitFor([&] { return m_window->geometry() == work; }, 5000))
            << m_window->geometry();
        EXPECT_EQ(m_window->gameView()->geometry(), QRect(0, 31, work.width(), work.height() - 31));
        EXPECT_TRUE(m_window->placement().maximizedFlag());
        EXPECT_FALSE(m_window->button(IDC_BTN_MAXIMIZE)->isVisible());
        EXPECT_TRUE(m_window->button(IDC_BTN_RESTORE)->isVisible());
        expectButtonsAt(work.width());
    }

    void expectRestoredLayout(const QPoint& topLeft)
    {
        EXPECT_TRUE(
            waitFor([&] { return m_window->geometry() == QRect(topLeft, QSize(1000, 700)); }, 5000))
            << m_window->geometry();
        EXPECT_EQ(m_window->gameView()->geometry(), QRect(0, 31, 1000, 669));
        EXPECT_FALSE(m_window->placement().maximizedFlag());
        EXPECT_TRUE(m_window->button(IDC_BTN_MAXIMIZE)->isVisible());
        EXPECT_FALSE(m_window->button(IDC_BTN_RESTORE)->isVisible());
        expectButtonsAt(1000);
    }

    QPoint centredTopLeft() const
    {
        QRect restored(QPoint(0, 0), QSize(1000, 700));
        restored.moveCenter(QGuiApplication::primaryScreen()->availableGeometry().center());
        return restored.topLeft();
    }

    QPoint onScreen(const QPoint& clientPoint) const { return m_window->mapToGlobal(clientPoint); }

    bool clickAt(const QPoint& screenPoint, const QString& button = QStringLiteral("1"))
    {
        return xdotool({QStringLiteral("mousemove"), QString::number(screenPoint.x()),
                        QString::number(screenPoint.y()), QStringLiteral("click"), button});
    }

    // Clicks the band's button of `command` through the X server and waits
    // until its slot has run (and a window it opened has ended).
    void press(int command)
    {
        ImageButton* button = m_window->button(command);
        ASSERT_TRUE(button->isVisible()) << command;
        QSignalSpy done(m_window->commands().action(command), &QAction::triggered);
        ASSERT_TRUE(clickAt(button->mapToGlobal(button->rect().center())));
        ASSERT_TRUE(waitFor([&] { return done.count() == 1; })) << command;
    }

    // The notification area's right click on the icon, with the pointer at
    // `cursor`: the tray menu opens.
    void openTrayMenu(const QPoint& cursor = QPoint(700, 500))
    {
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(cursor.x()),
                             QString::number(cursor.y())}));
        emit m_window->trayIcon()->icon()->activated(QSystemTrayIcon::Context);
        ASSERT_TRUE(waitFor([&] { return m_window->trayIcon()->menu()->isVisible(); }, 5000));
    }

    // Opens the tray menu and clicks the item of `command`; waits until its
    // slot has run.
    void chooseTrayItem(int command)
    {
        QAction* action = m_window->commands().action(command);
        QSignalSpy done(action, &QAction::triggered);
        openTrayMenu();
        QMenu* menu = m_window->trayIcon()->menu();
        ASSERT_TRUE(clickAt(menu->mapToGlobal(menu->actionGeometry(action).center())));
        ASSERT_TRUE(waitFor([&] { return done.count() == 1; })) << command;
    }

    TempHome m_home;
    LoopbackServer m_server;
    StatisticsReporter m_statistics;
    std::unique_ptr<QSignalSpy> m_pings;
    std::unique_ptr<GameWindow> m_window;
    std::unique_ptr<QSignalSpy> m_completed;
    std::unique_ptr<QSignalSpy> m_quits;
    QString m_recorderOut;
};

TEST_F(GameWindowTest, StartUpShowsTheGameInTheWorkAreaWithThePlayersTitle)
{
    LogCapture log;
    GameWindow* window = start(gameUrl(QStringLiteral("12")));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kestrane极速登录器"));
    expectWorkAreaLayout();
    EXPECT_EQ(window->restoredGeometry(), QRect(centredTopLeft(), QSize(1000, 700)));
    EXPECT_EQ(window->titleBand()->serverNumber(), QStringLiteral("12"));
    EXPECT_EQ(window->titleBand()->userCode(), QStringLiteral("player-7"));
    EXPECT_EQ(window->titleBand()->balance(), QStringLiteral("128.50"));
    EXPECT_TRUE(window->trayIcon()->isAdded());
    EXPECT_EQ(window->button(IDC_BTN_FULL_SCREEN)->toolTipText(),
              QStringLiteral("全屏/取消全屏（快捷键F11）"));
    EXPECT_TRUE(window->button(IDC_BTN_FULL_SCREEN)->isToolTipActive());
    // Every hotkey of the settings file was registered.
    for (const char* id : {"4", "2", "3"})
        EXPECT_TRUE(log.lines().contains(
            QStringLiteral("hotkey %1 registered").arg(QLatin1StringView(id))));

    // The game page sees the launcher through window.external, synchronously.
    QWebEnginePage* page = window->gameView()->page();
    EXPECT_EQ(runScript(page, QStringLiteral("window.external.GetVersion()")).toInt(), 1);
    EXPECT_EQ(runScript(page, QStringLiteral("window.external.IsUserLoginClient()")),
              QVariant(true));
    // The view shares the launcher's one profile with the login.
    EXPECT_EQ(page->profile(), sharedWebProfile());
    EXPECT_EQ(page->profile()->storageName(), QStringLiteral("kestrane"));
    // The rounded window region.
    EXPECT_FALSE(window->mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(window->mask().contains(QPoint(8, 8)));
}

TEST_F(GameWindowTest, WithoutAGameAddressTheViewStaysBlankAndTheTitleHasNoServer)
{
    GameWindow* window = start(QString());
    EXPECT_TRUE(window->titleBand()->serverNumber().isEmpty());
    EXPECT_TRUE(window->gameView()->url().isEmpty());
    expectWorkAreaLayout();
}

TEST_F(GameWindowTest, RestoreMaximizeAndDoubleClickMoveBetweenTheTwoLayouts)
{
    GameWindow* window = start(gameUrl(QStringLiteral("12")));
    press(IDC_BTN_RESTORE);
    expectRestoredLayout(centredTopLeft());
    EXPECT_TRUE(window->mask().contains(QPoint(500, 350)));
    EXPECT_FALSE(window->mask().contains(QPoint(999, 699)));

    press(IDC_BTN_MAXIMIZE);
    expectWorkAreaLayout();
    EXPECT_TRUE(m_pings->isEmpty()); // neither pings

    // A double click on the band (away from the buttons and texts).
    const QPoint band = onScreen(QPoint(600, 28));
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(band.x()),
                         QString::number(band.y()), QStringLiteral("click"),
                         QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")}));
    expectRestoredLayout(centredTopLeft());
    const QPoint bandAgain = onScreen(QPoint(600, 28));
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(bandAgain.x()),
                         QString::number(bandAgain.y()), QStringLiteral("click"),
                         QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")}));
    expectWorkAreaLayout();
}

TEST_F(GameWindowTest, TheBandDragsTheWindowOnlyInTheRestoredLayout)
{
    GameWindow* window = start(gameUrl(QStringLiteral("12")));
    const auto drag = [&](const QPoint& from, const QPoint& by) {
        const QPoint to = from + by;
        return xdotool({QStringLiteral("mousemove"), QString::number(from.x()),
                        QString::number(from.y()), QStringLiteral("mousedown"), QStringLiteral("1"),
                        QStringLiteral("mousemove"), QString::number(from.x() + by.x() / 2),
                        QString::number(from.y() + by.y() / 2), QStringLiteral("mousemove"),
                        QString::number(to.x()), QString::number(to.y()), QStringLiteral("mouseup"),
                        QStringLiteral("1")});
    };
    // Work-area layout: the window stays.
    ReleaseCounter released;
    window->installEventFilter(&released);
    ASSERT_TRUE(drag(onScreen(QPoint(600, 28)), QPoint(40, 30)));
    ASSERT_TRUE(waitFor([&] { return released.releases == 1; }, 5000));
    EXPECT_EQ(window->geometry(), workArea());

    press(IDC_BTN_RESTORE);
    expectRestoredLayout(centredTopLeft());
    ASSERT_TRUE(drag(onScreen(QPoint(600, 28)), QPoint(40, 30)));
    const QPoint moved = centredTopLeft() + QPoint(40, 30);
    EXPECT_TRUE(waitFor([&] { return window->pos() == moved; }, 5000)) << window->pos();
    // Restored again later, it comes back where the player left it.
    press(IDC_BTN_MAXIMIZE);
    expectWorkAreaLayout();
    press(IDC_BTN_RESTORE);
    expectRestoredLayout(moved);
}

TEST_F(GameWindowTest, FullScreenByKeyAndButtonAndEscapeOnlyLeavesIt)
{
    LogCapture log;
    GameWindow* window = start(gameUrl(QStringLiteral("12")));
    activate();
    // Escape outside full screen changes nothing.
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    press(IDC_BTN_RESTORE);
    expectRestoredLayout(centredTopLeft());
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    ASSERT_TRUE(
        waitFor([&] { return log.lines().count(QStringLiteral("command: 2")) == 2; }, 5000));
    expectRestoredLayout(centredTopLeft());

    // F11 from the restored layout, with the window in the foreground.
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("F11")}));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    ASSERT_TRUE(waitFor([&] { return window->placement().fullScreenFlag(); }, 5000));
    EXPECT_TRUE(waitFor([&] { return window->geometry() == screen; }, 5000)) << window->geometry();
    EXPECT_EQ(window->gameView()->geometry(), QRect(QPoint(0, 0), screen.size()));
    for (const ToolbarButtonSpec& spec : toolbarButtons())
        EXPECT_FALSE(window->button(spec.command)->isVisible()) << spec.command;
    EXPECT_TRUE(window->mask().isEmpty() ||
                window->mask().contains(QPoint(0, 0))); // plain rectangle
    EXPECT_EQ(pingCodes().value(0, STAT_FULL_SCREEN), STAT_FULL_SCREEN);

    // Escape leaves it, into the work area whatever the layout was before.
    activate();
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    ASSERT_TRUE(waitFor([&] { return !window->placement().fullScreenFlag(); }, 5000));
    expectWorkAreaLayout();
    for (const ToolbarButtonSpec& spec : toolbarButtons())
        EXPECT_EQ(window->button(spec.command)->isVisible(), spec.command != IDC_BTN_MAXIMIZE)
            << spec.command;

    // The button, then F11 again to leave.
    press(IDC_BTN_FULL_SCREEN);
    EXPECT_TRUE(window->placement().fullScreenFlag());
    activate();
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("F11")}));
    ASSERT_TRUE(waitFor([&] { return !window->placement().fullScreenFlag(); }, 5000));
    expectWorkAreaLayout();
    ASSERT_TRUE(waitForPings(2));
    EXPECT_EQ(pingCodes(), (QList<int>{STAT_FULL_SCREEN, STAT_FULL_SCREEN}));
}

TEST_F(GameWindowTest, TheFullScreenHotkeyIsIgnoredWhileAnotherWindowHasTheForeground)
{
    LogCapture log;
    GameWindow* window = start(gameUrl(QStringLiteral("12")));
    QWidget other;
    other.setWindowTitle(QStringLiteral("another program"));
    other.setGeometry(100, 100, 200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("F11")}));
    ASSERT_TRUE(log.waitForLine(QStringLiteral("hotkey pressed: 3"), "kestrane.game", 5000));
    EXPECT_FALSE(window->placement().fullScreenFlag());
    expectWorkAreaLayout();
    // The button always works.
    press(IDC_BTN_FULL_SCREEN);
    EXPECT_TRUE(window->placement().fullScreenFlag());
}

TEST_F(GameWindowTest, TheBossKeyHidesAndShowsTheWindowInItsLayout)
{
    GameWindow* window = start(gameUrl(QStringLiteral("12")));
    press(IDC_BTN_RESTORE);
    expectRestoredLayout(centredTopLeft());
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("F10")}));
    ASSERT_TRUE(waitFor([&] { return !window->isVisible(); }, 5000));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("F10")}));
    ASSERT_TRUE(waitFor([&] { return window->isVisible(); }, 5000));
    expectRestoredLayout(centredTopLeft());
    EXPECT_TRUE(m_pings->isEmpty());
}

// Hidden by the boss key, the game stops drawing (the page knows it is
// hidden, so its animation frames stop) while its timers and its session go
// on; shown again, it draws again from where its timers got to.
TEST_F(GameWindowTest, HiddenByTheBossKeyTheGameStopsDrawingButKeepsRunning)
{
    m_server.page(QStringLiteral("/play_gamecode/kt/clientsid/kt9/"),
                  QStringLiteral("<!doctype html><html><body><canvas id=c width=100 height=50>"
                                 "</canvas><script>"
                                 "window.ticks = 0; window.frames = 0;"
                                 "setInterval(function () { window.ticks++; }, 100);"
                                 "const c = document.getElementById('c').getContext('2d');"
                                 "(function draw() { window.frames++;"
                                 "  c.fillStyle = window.frames % 2 ? '#123' : '#321';"
                                 "  c.fillRect(0, 0, 100, 50); requestAnimationFrame(draw); })();"
                                 "</script></body></html>"));
    GameWindow* window = start(gameUrl(QStringLiteral("9")));
    QWebEnginePage* page = window->gameView()->page();
    const auto value = [&](const char* name) {
        return runScript(page, QStringLiteral("window.%1").arg(QLatin1String(name))).toInt();
    };
    ASSERT_TRUE(waitFor([&] { return value("frames") > 2; }));

    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("F10")}));
    ASSERT_TRUE(waitFor([&] { return !window->isVisible(); }, 5000));
    ASSERT_TRUE(waitFor(
        [&] { return runScript(page, QStringLiteral("document.visibilityState")) == "hidden"; }));
    const int framesHidden = value("frames");
    const int ticksHidden = value("ticks");
    ASSERT_TRUE(waitFor([&] { return value("ticks") >= ticksHidden + 3; }));
    // At most a frame that was already on its way.
    EXPECT_LE(value("frames"), framesHidden + 1);

    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("F10")}));
    ASSERT_TRUE(waitFor([&] { return window->isVisible(); }, 5000));
    const int ticksShown = value("ticks");
    const int framesShown = value("frames");
    EXPECT_TRUE(waitFor([&] { return value("ticks") > ticksShown + 1; }));
    EXPECT_TRUE(waitFor([&] { return value("frames") > framesShown + 1; }));
    EXPECT_EQ(runScript(page, QStringLiteral("document.visibilityState")), "visible");
    // The same document all along: nothing reloaded it.
    EXPECT_EQ(m_completed->count(), 1);
}

TEST_F(GameWindowTest, AfterTheMinimizeButtonAndATaskbarRestoreTheBossKeyShowsBeforeItHides)
{
    LogCapture log;
    GameWindow* window = start(gameUrl(QStringLiteral("12")));
    press(IDC_BTN_MINIMIZE);
    EXPECT_TRUE(window->isMinimized());
    EXPECT_TRUE(window->placement().minimizedByButtonFlag());

    // The taskbar gives it back (the window system clears the minimized
    // state), and shortly after it takes the work area again.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->setGeometry(100, 100, 640, 480); // what a window system might leave
    expectWorkAreaLayout();
    EXPECT_TRUE(window->placement().minimizedByButtonFlag());

    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("F10")}));
    ASSERT_TRUE(log.waitForLine(QStringLiteral("hotkey pressed: 2"), "kestrane.game", 5000));
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->placement().minimizedByButtonFlag());
    expectWorkAreaLayout();

    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("F10")}));
    ASSERT_TRUE(waitFor([&] { return !window->isVisible(); }, 5000));
}

TEST_F(GameWindowTest, HideGameAndTheTrayBringTheWindowBack)
{
    GameWindow* window = start(gameUrl(QStringLiteral("12")));
    press(IDC_BTN_HIDE_GAME);
    EXPECT_FALSE(window->isVisible());
    ASSERT_TRUE(waitForPings(1));
    EXPECT_EQ(pingCodes(), QList<int>{STAT_HIDE});

    // The tray menu's first item toggles without a ping.
    chooseTrayItem(ID_TRAY_TOGGLE_VISIBILITY);
    EXPECT_TRUE(window->isVisible());
    chooseTrayItem(ID_TRAY_TOGGLE_VISIBILITY);
    EXPECT_FALSE(window->isVisible());
    // A left press on the icon shows it again.
    emit window->trayIcon()->icon()->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window->isVisible());
    expectWorkAreaLayout();
    EXPECT_EQ(m_pings->count(), 1);
}

TEST_F(GameWindowTest, RefreshReloadsThePageAndPingsOnceForEachWay)
{
    GameWindow* window = start(gameUrl(QStringLiteral("12")));
    // The button and the key each reach their command through its one action.
    QSignalSpy buttonAction(window->commands().action(IDC_BTN_REFRESH), &QAction::triggered);
    QSignalSpy keyAction(window->commands().action(ID_ACCEL_REFRESH), &QAction::triggered);
    const int loads = m_completed->count();
    const QPoint refresh = onScreen(window->button(IDC_BTN_REFRESH)->geometry().center());
    ASSERT_TRUE(clickAt(refresh));
    ASSERT_TRUE(waitFor([&] { return m_completed->count() > loads; }));
    ASSERT_TRUE(waitForPings(1));
    EXPECT_EQ(pingCodes(), QList<int>{STAT_REFRESH});
    EXPECT_EQ(buttonAction.count(), 1);

    // F5 in the page.
    activate();
    window->gameView()->setFocus();
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("F5")}));
    ASSERT_TRUE(waitFor([&] { return m_completed->count() > loads + 1; }));
    ASSERT_TRUE(waitForPings(2));
    EXPECT_EQ(pingCodes(), (QList<int>{STAT_REFRESH, STAT_REFRESH}));
    EXPECT_EQ(keyAction.count(), 1);
    EXPECT_EQ(buttonAction.count(), 1);
}

TEST_F(GameWindowTest, EnterReachesThePageAndNeverClosesTheWindow)
{
    GameWindow* window = start(gameUrl(QStringLiteral("12")));
    activate();
    const QPoint field = onScreen(window->gameView()->geometry().topLeft() + QPoint(60, 60));
    QWebEnginePage* page = window->gameView()->page();
    const QVariant fieldBox = runScript(
        page,
        QStringLiteral(
            "(function(){var r=document.getElementById('field').getBoundingClientRect();return "
            "[r.left+10,r.top+5];})()"));
    const QVariantList box = fieldBox.toList();
    ASSERT_EQ(box.size(), 2);
    const QPoint inField = window->gameView()->mapToGlobal(QPoint(box[0].toInt(), box[1].toInt()));
    Q_UNUSED(field);
    ASSERT_TRUE(clickAt(inField));
    ASSERT_TRUE(waitFor(
        [&] {
            return runScript(page,
                             QStringLiteral("document.activeElement && document.activeElement.id"))
                       .toString() == QStringLiteral("field");
        },
        10000));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    EXPECT_TRUE(waitFor(
        [&] {
            return runScript(page, QStringLiteral("document.body.dataset.enters")).toString() ==
                   u"1";
        },
        10000));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(m_quits->count(), 0);
}

TEST_F(GameWindowTest, ClickTraceNamesTheNearestLink)
{
    LogCapture log;
    GameWindow* window = start(gameUrl(QStringLiteral("12")));
    QWebEnginePage* page = window->gameView()->page();
    const auto click = [&](const char* id) {
        runScript(page, QStringLiteral("document.getElementById('%1').dispatchEvent(new "
                                       "MouseEvent('click', {bubbles: true}))")
                            .arg(QLatin1StringView(id)));
    };
    click("pic");     // an image inside a link: the link's address
    click("plain");   // no link: nothing
    click("abbr");    // a tag that starts with "a" is not a link
    click("svgtext"); // an SVG link's tag is "a" in lower case
    click("link");
    const QStringList expected{QStringLiteral("单击事件:/trace/target"),
                               QStringLiteral("单击事件:/svg/target"),
                               QStringLiteral("单击事件:/trace/target")};
    // The last click's line comes last: every earlier one has arrived by then.
    EXPECT_TRUE(waitFor([&] { return log.lines("kestrane.game.trace").size() >= 3; }, 10000));
    EXPECT_EQ(log.lines("kestrane.game.trace"), expected);
}

TEST_F(GameWindowTest, ALeftPressInThePageReleasesTheMoreButton)
{
    GameWindow* window = start(gameUrl(QStringLiteral("12")));
    press(IDC_BTN_MORE);
    EXPECT_TRUE(window->button(IDC_BTN_MORE)->isHeldPressed());
    ASSERT_TRUE(waitForPings(1));
    EXPECT_EQ(pingCodes(), QList<int>{STAT_MORE});
    ASSERT_TRUE(clickAt(onScreen(QPoint(600, 400))));
    EXPECT_TRUE(waitFor([&] { return !window->button(IDC_BTN_MORE)->isHeldPressed(); }, 5000));
}

TEST_F(GameWindowTest, TheTitleBandIsDrawnFromItsPiecesAndTexts)
{
    GameWindow* window = start(gameUrl(QStringLiteral("12")));
    const int width = window->width();
    const QImage band =
        window->grab(QRect(0, 0, width, 31)).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(band.size(), QSize(width, 31));
    // A picture pixel over the window's own background, as the band shows it.
    const auto expectPiece = [&](int pictureId, const QPoint& inPicture, const QPoint& inBand) {
        const QImage picture = loadPngImage(pictureId).convertToFormat(QImage::Format_ARGB32);
        const QColor expected = picture.pixelColor(inPicture);
        const QColor got = band.pixelColor(inBand);
        ASSERT_EQ(expected.alpha(), 255) << pictureId;
        EXPECT_EQ(got.rgb(), expected.rgb()) << pictureId << " at " << inBand;
    };
    expectPiece(IDP_TITLE_LEFT, QPoint(10, 2), QPoint(10, 2));
    expectPiece(IDP_TITLE_NAME, QPoint(5, 2), QPoint(115 + 5, 2));
    expectPiece(IDP_TITLE_NAME, QPoint(5, 2),
                QPoint(115 + 66 + 5, 2)); // repeated from its own left edge
    expectPiece(IDP_TITLE_JOIN, QPoint(3, 2), QPoint(295 + 3, 2));
    expectPiece(IDP_TITLE_FILL, QPoint(10, 2), QPoint(338 + 10, 2));
    expectPiece(IDP_TITLE_FILL, QPoint(10, 2), QPoint(338 + 108 + 10, 2)); // tiled
    expectPiece(IDP_TITLE_RIGHT, QPoint(40, 30), QPoint(width - 49 + 40, 30));

    // The texts in their colours, each inside its own rectangle.
    const auto countNear = [&](const QRect& rect, QRgb colour) {
        int count = 0;
        for (int y = rect.top(); y <= rect.bottom() && y < 31; ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const QColor c = band.pixelColor(x, y);
                const QColor want = QColor::fromRgb(colour);
                if (qAbs(c.red() - want.red()) < 24 && qAbs(c.green() - want.green()) < 24 &&
                    qAbs(c.blue() - want.blue()) < 24)
                    ++count;
            }
        return count;
    };
    EXPECT_GT(countNear(QRect(120, 7, 250, 24), qRgb(0xFF, 0xF5, 0xBE)), 20); // title
    EXPECT_GT(countNear(QRect(325, 7, 110, 18), qRgb(0x79, 0x3B, 0x00)), 10); // user code
    EXPECT_GT(countNear(QRect(480, 7, 50, 15), qRgb(0x79, 0x3B, 0x00)), 10);  // balance
    // "Tasso:" shows whole in its 37 pixels, colon included (the colon's
    // upper dot stands where a cut label has nothing).
    const std::array<TitleBand::Text, 4> texts =
        TitleBand::layTexts(QString(), QString(), QString());
    EXPECT_EQ(TitleBand::fittedText(texts[2]), QStringLiteral("Tasso:"));
    EXPECT_GT(countNear(QRect(472, 8, 5, 5), qRgb(0x79, 0x3B, 0x00)), 0);
    // A user code too long for its place is cut with an ellipsis.
    TitleBand::Text longCode = texts[1];
    longCode.text = QStringLiteral("a-player-code-far-too-long-for-the-band");
    const QString fitted = TitleBand::fittedText(longCode);
    EXPECT_TRUE(fitted.endsWith(QChar(0x2026))) << fitted;
    EXPECT_TRUE(longCode.text.startsWith(fitted.chopped(1))) << fitted;
    // Nothing of the title is drawn above its rectangle: the picture shows there.
    const QImage name = loadPngImage(IDP_TITLE_NAME).convertToFormat(QImage::Format_ARGB32);
    const QRect selectServer = toolbarButtonRect(*findToolbarButton(IDC_BTN_SELECT_SERVER), width);
    for (int y = 0; y < 7; ++y) {
        for (int x = 120; x < 295; ++x) {
            const QRgb picture = name.pixel((x - 115) % name.width(), y);
            if (qAlpha(picture) == 255 && !selectServer.contains(x, y)) {
                ASSERT_EQ(band.pixel(x, y), picture) << QPoint(x, y);
            }
        }
    }
}

TEST_F(GameWindowTest, TheUserCodeTooltipShowsOnlyOverTheUserCode)
{
    GameWindow* window = start(gameUrl(QStringLiteral("12")));
    activate();
    // A move over the band closes the popup and lets its button go; the
    // keyboard goes back to the game window.
    press(IDC_BTN_MORE);
    ASSERT_TRUE(waitFor([&] { return window->morePopup()->isActiveWindow(); }, 5000));
    QTest::mouseMove(window, QPoint(600, 20));
    EXPECT_FALSE(window->morePopup()->isVisible());
    EXPECT_FALSE(window->button(IDC_BTN_MORE)->isHeldPressed());
    activate();
    QTest::mouseMove(window, QPoint(330, 12));
    EXPECT_TRUE(waitFor([&] { return window->titleBand()->isUserCodeTipActive(); }, 5000));
    EXPECT_TRUE(
        waitFor([&] { return QToolTip::isVisible() && QToolTip::text() == u"player-7"; }, 5000));
    // Moving over the band elsewhere hides it.
    QTest::mouseMove(window, QPoint(600, 20));
    EXPECT_TRUE(waitFor([&] { return !window->titleBand()->isUserCodeTipActive(); }, 5000));
}

// Paint regions of one widget, as they arrive.
class PaintRecorder : public QObject
{
public:
    QList<QRegion> regions;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            regions.append(static_cast<QPaintEvent*>(event)->region());
        return false;
    }
};

TEST_F(GameWindowTest, AServerChangeShowsInTheTitleOnlyOnceTheNewPageCompletes)
{
    m_server.page(QStringLiteral("/client/version/2/gamecode/kt/list/1/"),
                  QStringLiteral("<!doctype html><html><body>"
                                 "<button id=\"closebtn\">x</button>"
                                 "<a id=\"s7\" href=\"%1\">7</a></body></html>")
                      .arg(gameUrl(QStringLiteral("7"))));
    GameWindow* window = start(gameUrl(QStringLiteral("12")));
    // Choose server 7 on the page as soon as the server window has it.
    QTimer chooser;
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->inherits("ServerWindow") && top->isVisible()) {
                auto* view = top->findChild<QWebEngineView*>();
                if (view && view->isVisible()) {
                    view->page()->runJavaScript(
                        QStringLiteral("document.getElementById('s7').click()"));
                    chooser.stop();
                }
            }
        }
    });
    chooser.start(100);
    const int completed = m_completed->count();
    press(IDC_BTN_SELECT_SERVER);
    // The server window has ended; the new page is on its way, the title waits.
    EXPECT_EQ(window->titleBand()->serverNumber(), QStringLiteral("12"));
    EXPECT_EQ(window->pendingGameUrl(), gameUrl(QStringLiteral("7")));
    PaintRecorder paints;
    window->titleBand()->installEventFilter(&paints);
    ASSERT_TRUE(waitFor([&] { return m_completed->count() > completed; }));
    EXPECT_EQ(window->titleBand()->serverNumber(), QStringLiteral("7"));
    EXPECT_TRUE(window->pendingGameUrl().isEmpty());
    ASSERT_TRUE(waitFor([&] { return !paints.regions.isEmpty(); }, 5000));
    for (const QRegion& region : paints.regions)
        EXPECT_TRUE(QRegion(TitleBand::kTitleTextArea).contains(region.boundingRect()))
            << region.boundingRect();
    window->titleBand()->removeEventFilter(&paints);

    // A reload completes again: nothing is pending, nothing changes.
    press(IDC_BTN_REFRESH);
    ASSERT_TRUE(waitFor([&] { return m_completed->count() > completed + 1; }));
    EXPECT_EQ(window->titleBand()->serverNumber(), QStringLiteral("7"));
    ASSERT_TRUE(waitForPings(2));
    EXPECT_EQ(pingCodes(), (QList<int>{STAT_SELECT_SERVER, STAT_REFRESH}));
}

// Runs `act` on the server selection window once it shows its page.
class ServerWindowDriver : public QObject
{
public:
    explicit ServerWindowDriver(std::function<void(QWidget*, QWebEnginePage*)> act)
        : m_act(std::move(act))
    {
        connect(&m_poll, &QTimer::timeout, this, [this] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (!top->inherits("ServerWindow") || !top->isVisible())
                    continue;
                auto* view = top->findChild<QWebEngineView*>();
                if (view && view->isVisible()) {
                    m_poll.stop();
                    m_act(top, view->page());
                    return;
                }
            }
        });
        m_poll.start(100);
    }

private:
    std::function<void(QWidget*, QWebEnginePage*)> m_act;
    QTimer m_poll;
};

TEST_F(GameWindowTest, TheServerWindowEndedWithoutAChoiceKeepsTheGameAndItsQuitEndsTheRun)
{
    m_server.page(QStringLiteral("/client/version/2/gamecode/kt/list/1/"),
                  QStringLiteral("<!doctype html><html><body>"
                                 "<button id=\"closebtn\">x</button></body></html>"));
    GameWindow* window = start(gameUrl(QStringLiteral("12")));
    // The list's page was made while the game played: the window shows the
    // list in it, in the renderer process that was already running.
    const auto* preparer = window->findChild<PagePreparer*>();
    ASSERT_TRUE(preparer);
    ASSERT_TRUE(waitFor([&] { return preparer->isReady(); }));
    const qint64 preparedRenderer = preparer->readyRendererPid();
    qint64 listRenderer = -1;
    {
        // The page's close button: no choice, the game stays as it is.
        ServerWindowDriver driver([&](QWidget*, QWebEnginePage* page) {
            listRenderer = page->renderProcessPid();
            page->runJavaScript(QStringLiteral("document.getElementById('closebtn').click()"));
        });
        press(IDC_BTN_SELECT_SERVER);
    }
    EXPECT_GT(preparedRenderer, 0);
    EXPECT_EQ(listRenderer, preparedRenderer);
    // The next window's page is made again once this one has gone.
    EXPECT_TRUE(waitFor([&] { return preparer->isReady(); }));
    EXPECT_EQ(m_quits->count(), 0);
    EXPECT_TRUE(window->pendingGameUrl().isEmpty());
    EXPECT_EQ(window->gameView()->url(), QUrl(gameUrl(QStringLiteral("12"))));
    EXPECT_EQ(window->titleBand()->serverNumber(), QStringLiteral("12"));

    {
        // The window system's close answered Yes ends the launcher's run at
        // once, without an update.
        ServerWindowDriver driver([](QWidget* serverWindow, QWebEnginePage*) {
            answerNextMessageBox(QMessageBox::Yes);
            serverWindow->close();
        });
        press(IDC_BTN_SELECT_SERVER);
    }
    EXPECT_EQ(m_quits->count(), 1);
    QFile log(updateLogPath());
    EXPECT_FALSE(log.exists() && log.size() > 0) << "the update log was written";
    EXPECT_TRUE(recorderRuns(m_recorderOut).isEmpty());
    ASSERT_TRUE(waitForPings(2));
    EXPECT_EQ(pingCodes(), (QList<int>{STAT_SELECT_SERVER, STAT_SELECT_SERVER}));
}

TEST_F(GameWindowTest, WhileTheServerListOpensAStillOfTheGameStandsInAndTheKeysComeBackAfter)
{
    // The list's page keeps its renderer busy for a while before it completes.
    m_server.page(QStringLiteral("/client/version/2/gamecode/kt/list/1/"),
                  QStringLiteral("<!doctype html><html><body>"
                                 "<button id=\"closebtn\">x</button>"
                                 "<script>for (var t = Date.now(); Date.now() - t < 700;) {}"
                                 "</script></body></html>"));
    GameWindow* window = start(gameUrl(QStringLiteral("12")));
    activate();
    GameView* game = window->gameView();
    QWebEnginePage* page = game->page();
    // The player clicks into the game page's field.
    const QVariantList box =
        runScript(page, QStringLiteral("(function(){var r=document.getElementById('field')"
                                       ".getBoundingClientRect();return [r.left+10,r.top+5];})()"))
            .toList();
    ASSERT_EQ(box.size(), 2);
    ASSERT_TRUE(clickAt(game->mapToGlobal(QPoint(box[0].toInt(), box[1].toInt()))));
    ASSERT_TRUE(waitFor([&] {
        return runScript(page, QStringLiteral("document.activeElement.id")).toString() == u"field";
    }));

    // What shows while the list loads, and once it has shown.
    bool sawLoading = false, gameShownWhileLoading = true, stillShownWhileLoading = false;
    QColor stillColour;
    bool sawList = false, gameShownWithList = false, stillLeftWithList = true;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->inherits("ServerWindow") || !top->isVisible())
                continue;
            auto* list = top->findChild<QWebEngineView*>();
            const auto* still = window->findChild<QLabel*>(QStringLiteral("gameStill"));
            if (list && !list->isVisible() && !sawLoading) {
                sawLoading = true;
                gameShownWhileLoading = game->isVisible();
                stillShownWhileLoading = still && still->isVisible();
                if (still)
                    stillColour = still->pixmap().toImage().pixelColor(still->width() / 2,
                                                                       still->height() - 20);
            } else if (list && list->isVisible() && !sawList) {
                sawList = true;
                gameShownWithList = game->isVisible();
                stillLeftWithList = still != nullptr;
                list->page()->runJavaScript(
                    QStringLiteral("document.getElementById('closebtn').click()"));
            }
        }
    });
    watch.start(20);
    press(IDC_BTN_SELECT_SERVER);
    watch.stop();

    ASSERT_TRUE(sawLoading);
    EXPECT_FALSE(gameShownWhileLoading) << "the game page drew on while the list loaded";
    EXPECT_TRUE(stillShownWhileLoading);
    EXPECT_EQ(stillColour, QColor(0x20, 0x30, 0x40)) << "the still is not the game's picture";
    ASSERT_TRUE(sawList);
    EXPECT_TRUE(gameShownWithList);
    EXPECT_FALSE(stillLeftWithList);
    // The keys the player types reach the game page's field again.
    ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("ab")}));
    EXPECT_TRUE(waitFor([&] {
        return runScript(page, QStringLiteral("document.getElementById('field').value"))
                   .toString() == u"ab";
    }));
}

TEST_F(GameWindowTest, RechargeOpensTheAddressInTheSystemBrowser)
{
    // A recording stand-in for xdg-open, first on the PATH.
    const QString bin = m_home.path() + QStringLiteral("/bin");
    QDir().mkpath(bin);
    ASSERT_TRUE(QFile::link(QStringLiteral(START_RECORDER), bin + QStringLiteral("/xdg-open")));
    qputenv("PATH", (bin + u':' + qEnvironmentVariable("PATH")).toUtf8());
    start(gameUrl(QStringLiteral("12")));
    press(IDC_BTN_CHARGE);
    EXPECT_TRUE(waitFor([&] { return !recorderRuns(m_recorderOut).isEmpty(); }, 10000));
    EXPECT_EQ(recorderRuns(m_recorderOut),
              QStringLiteral("xdg-open\t%1\n")
                  .arg(m_server.url(QStringLiteral("/pay/g/kt/s/12/u/345/"))));
    ASSERT_TRUE(waitForPings(1));
    EXPECT_EQ(pingCodes(), QList<int>{STAT_RECHARGE});
}

TEST_F(GameWindowTest, ARechargeWithoutAnyBrowserIsLoggedInTheLaunchersLog)
{
    // Nothing on the PATH but the player's own hand (xdotool).
    const QString empty = m_home.path() + QStringLiteral("/nothing");
    QDir().mkpath(empty);
    ASSERT_TRUE(QFile::link(QStandardPaths::findExecutable(QStringLiteral("xdotool")),
                            empty + QStringLiteral("/xdotool")));
    qputenv("PATH", empty.toUtf8());
    qunsetenv("BROWSER");
    qunsetenv("DEFAULT_BROWSER");
    LogCapture log;
    start(gameUrl(QStringLiteral("12")));
    press(IDC_BTN_CHARGE);
    const QString expected = QStringLiteral("opening the recharge page failed: no web browser "
                                            "could open ") +
                             m_server.url(QStringLiteral("/pay/g/kt/s/12/u/345/"));
    EXPECT_TRUE(log.waitForLine(expected)) << log.lines().join(u'\n').toStdString();
    // The updater's log stays the updater's.
    EXPECT_FALSE(QFile::exists(updateLogPath()));
}

TEST_F(GameWindowTest, TheTrayMenuOpensLeftOfThePointerWithItsThreeItems)
{
    GameWindow* window = start(gameUrl(QStringLiteral("12")));
    QMenu* menu = window->trayIcon()->menu();
    QStringList texts;
    QList<int> commands;
    for (QAction* action : menu->actions()) {
        texts << action->text();
        commands << action->data().toInt();
    }
    EXPECT_EQ(texts, (QStringList{QStringLiteral("隐藏/显示(F10)"), QStringLiteral("清理缓存"),
                                  QStringLiteral("退出")}));
    EXPECT_EQ(commands, (QList<int>{32775, 32776, 32777}));
    EXPECT_EQ(menu->actions(),
              window->commands().trayActions()); // the window's own command actions
    openTrayMenu(QPoint(700, 500));
    EXPECT_EQ(menu->pos(), QPoint(570, 500));
    menu->hide();
    // "清理缓存" pings the cache cleaning.
    chooseTrayItem(ID_TRAY_CLEAN_CACHE);
    ASSERT_TRUE(waitForPings(1));
    EXPECT_EQ(pingCodes(), QList<int>{STAT_CLEAN_CACHE});
}

TEST_F(GameWindowTest, TheTrayMenuNamesTheBossKeyOfTheSettingsFile)
{
    writeSetting(QStringLiteral("Setting"), QStringLiteral("screentoggle"),
                 QStringLiteral("Ctrl+Alt+B"));
    GameWindow* window = start(gameUrl(QStringLiteral("12")));
    const QString named = QStringLiteral("隐藏/显示(Ctrl+Alt+B)");
    EXPECT_EQ(window->trayIcon()->menu()->actions().value(0)->text(), named);
    EXPECT_EQ(window->trayIcon()->menu()->title(), named);
    // And that key is the boss key.
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+b")}));
    EXPECT_TRUE(waitFor([&] { return !window->isVisible(); }, 5000));
}

TEST_F(GameWindowTest, QuitFromTheTrayAnsweredNoChangesNothing)
{
    GameWindow* window = start(gameUrl(QStringLiteral("12")));
    QString question, caption;
    answerNextMessageBox(QMessageBox::No, &question, &caption);
    chooseTrayItem(ID_TRAY_QUIT);
    EXPECT_EQ(question, QStringLiteral("是否退出Kestrane极速登录器？"));
    EXPECT_EQ(caption, QStringLiteral("关闭提示"));
    EXPECT_TRUE(window->trayIcon()->isAdded());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(m_quits->count(), 0);
    EXPECT_TRUE(recorderRuns(m_recorderOut).isEmpty());
    ASSERT_TRUE(waitForPings(1));
    EXPECT_EQ(pingCodes(), QList<int>{STAT_QUIT});
}

TEST_F(GameWindowTest, QuitFromTheTrayAnsweredYesStartsOneUpdateProcess)
{
    // An update log past its limit is deleted before the run is logged.
    QFile big(updateLogPath());
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(kUpdateLogSizeLimit + 2));
    big.close();

    GameWindow* window = start(gameUrl(QStringLiteral("12")));
    answerNextMessageBox(QMessageBox::Yes);
    chooseTrayItem(ID_TRAY_QUIT);
    EXPECT_EQ(m_quits->count(), 1);
    EXPECT_FALSE(window->trayIcon()->isAdded());
    EXPECT_TRUE(waitFor([&] { return !recorderRuns(m_recorderOut).isEmpty(); }, 10000));
    EXPECT_EQ(recorderRuns(m_recorderOut), QStringLiteral("-d\n"));
    QFile log(updateLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_LT(log.size(), 1000);
    const QString text = QString::fromUtf16(
        reinterpret_cast<const char16_t*>(log.readAll().constData()), log.size() / 2);
    const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("\t=====================")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("\tBegin Update：-d")));
}

TEST_F(GameWindowTest, TheCloseButtonAndTheSystemCloseAskTheSameQuestion)
{
    GameWindow* window = start(gameUrl(QStringLiteral("12")));
    // The system close answered No, in full screen: it then leaves full
    // screen, like Escape, and the window stays.
    press(IDC_BTN_FULL_SCREEN);
    answerNextMessageBox(QMessageBox::No);
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->placement().fullScreenFlag());
    expectWorkAreaLayout();
    EXPECT_TRUE(recorderRuns(m_recorderOut).isEmpty());

    // The close button answered Yes.
    const int pings = m_pings->count();
    answerNextMessageBox(QMessageBox::Yes);
    press(IDC_BTN_CLOSE);
    EXPECT_EQ(m_quits->count(), 1);
    EXPECT_TRUE(waitFor([&] { return recorderRuns(m_recorderOut) == u"-d\n"; }, 10000));
    // The close button does not ping.
    EXPECT_TRUE(m_statistics.idle());
    EXPECT_EQ(m_pings->count(), pings);
}

// The capture windows open now.
QList<CaptureWindow*> openCaptureWindows()
{
    QList<CaptureWindow*> open;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* capture = qobject_cast<CaptureWindow*>(widget); capture && capture->isVisible())
            open.append(capture);
    return open;
}

TEST_F(GameWindowTest, TheMorePopupDropsUnderTheMoreButtonAndClosesByKeysClicksAndEachButton)
{
    const QString bin = m_home.path() + QStringLiteral("/bin");
    QDir().mkpath(bin);
    ASSERT_TRUE(QFile::link(QStringLiteral(START_RECORDER), bin + QStringLiteral("/xdg-open")));
    qputenv("PATH", (bin + u':' + qEnvironmentVariable("PATH")).toUtf8());
    GameWindow* window = start(gameUrl(QStringLiteral("12")));
    activate();
    ImageButton* more = window->button(IDC_BTN_MORE);
    MorePopup* popup = window->morePopup();
    ASSERT_TRUE(popup);
    EXPECT_FALSE(popup->isVisible());
    const auto openByClick = [&] {
        ASSERT_TRUE(clickAt(more->mapToGlobal(more->rect().center())));
        ASSERT_TRUE(waitFor([&] { return popup->isVisible() && popup->isActiveWindow(); }, 10000));
        EXPECT_TRUE(more->isHeldPressed());
    };

    // Under the button: its centre minus 53, three pixels above its bottom.
    openByClick();
    const QRect button(more->mapToGlobal(QPoint(0, 0)), more->size());
    EXPECT_EQ(popup->frameGeometry(), QRect(button.left() + button.width() / 2 - 53,
                                            button.top() + button.height() - 3, 82, 96));
    EXPECT_EQ(popup->button(IDC_POPUP_OFFICIAL_SITE)->geometry(), QRect(1, 0, 80, 26));
    EXPECT_EQ(popup->button(IDC_POPUP_SCREENSHOT)->geometry(), QRect(1, 26, 80, 23));
    EXPECT_EQ(popup->button(IDC_POPUP_CLEAN_CACHE)->geometry(), QRect(1, 49, 80, 24));
    EXPECT_EQ(popup->button(IDC_POPUP_SETTINGS)->geometry(), QRect(1, 73, 80, 22));

    // Escape, Ctrl and Alt close it and do nothing else; the more button
    // stays drawn pressed until the game window next hides the popup.
    for (const QString& key :
         {QStringLiteral("Escape"), QStringLiteral("Control_L"), QStringLiteral("Alt_L")}) {
        if (!popup->isVisible())
            openByClick();
        ASSERT_TRUE(xdotool({QStringLiteral("key"), key}));
        EXPECT_TRUE(waitFor([&] { return !popup->isVisible(); }, 5000)) << key;
        EXPECT_TRUE(more->isHeldPressed()) << key;
    }

    // A click into the game page closes it and releases the button.
    openByClick();
    ASSERT_TRUE(clickAt(onScreen(QPoint(600, 400))));
    EXPECT_TRUE(waitFor([&] { return !popup->isVisible() && !more->isHeldPressed(); }, 5000));

    // Each of its buttons closes it before its routine runs.
    const auto choose = [&](int command) {
        openByClick();
        ImageButton* item = popup->button(command);
        ASSERT_TRUE(clickAt(item->mapToGlobal(item->rect().center())));
        EXPECT_TRUE(waitFor([&] { return !popup->isVisible() && !more->isHeldPressed(); }, 5000))
            << command;
    };
    choose(IDC_POPUP_OFFICIAL_SITE);
    EXPECT_TRUE(waitFor([&] { return !recorderRuns(m_recorderOut).isEmpty(); }, 10000));
    EXPECT_EQ(recorderRuns(m_recorderOut),
              QStringLiteral("xdg-open\t%1\n").arg(m_server.url(QStringLiteral("/"))));
    // The screenshot freezes the screen until the player presses Esc.
    QTimer player;
    QObject::connect(&player, &QTimer::timeout, [&] {
        const QList<CaptureWindow*> captures = openCaptureWindows();
        if (!captures.isEmpty() && captures.constFirst()->isActiveWindow())
            xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    });
    player.start(100);
    choose(IDC_POPUP_SCREENSHOT);
    player.stop();
    choose(IDC_POPUP_CLEAN_CACHE);
    ASSERT_TRUE(waitForPings(10));
    EXPECT_EQ(pingCodes(),
              (QList<int>{STAT_MORE, STAT_MORE, STAT_MORE, STAT_MORE, STAT_MORE, STAT_OFFICIAL_SITE,
                          STAT_MORE, STAT_SCREENSHOT, STAT_MORE, STAT_CLEAN_CACHE}));
}

TEST_F(GameWindowTest, ScreenshotAndSettingsEntryPointsPingAndReleaseTheMoreButton)
{
    LogCapture log;
    GameWindow* window = start(gameUrl(QStringLiteral("12")));
    press(IDC_BTN_MORE);
    // While the screen is frozen: the more button is released already, the
    // screenshot hotkey pressed again does nothing, and Esc ends the capture.
    bool moreHeldWhileCapturing = true;
    int capturesWhileCapturing = 0;
    auto* player = new QTimer(window);
    QObject::connect(player, &QTimer::timeout, player, [&, player] {
        if (openCaptureWindows().isEmpty() || !openCaptureWindows().constFirst()->isActiveWindow())
            return;
        player->stop();
        moreHeldWhileCapturing = window->button(IDC_BTN_MORE)->isHeldPressed();
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+a")});
        EXPECT_TRUE(log.waitForLine(QStringLiteral("hotkey pressed: 4"), "kestrane.game", 5000));
        capturesWhileCapturing = int(openCaptureWindows().size());
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    });
    player->start(50);
    // The player presses the screenshot hotkey with the popup open.
    QSignalSpy screenshot(window->commands().popupAction(IDC_POPUP_SCREENSHOT),
                          &QAction::triggered);
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+a")}));
    ASSERT_TRUE(waitFor([&] { return screenshot.count() == 1; }));
    EXPECT_FALSE(player->isActive());
    EXPECT_FALSE(moreHeldWhileCapturing);
    EXPECT_EQ(capturesWhileCapturing, 1);
    EXPECT_TRUE(openCaptureWindows().isEmpty());
    EXPECT_FALSE(window->button(IDC_BTN_MORE)->isHeldPressed());
    press(IDC_BTN_MORE);
    ASSERT_TRUE(waitFor([&] { return window->morePopup()->isActiveWindow(); }, 10000));
    // The settings window runs modally; the player closes it by its close button.
    bool closeClicked = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* settings = window->findChild<SettingsWindow*>();
        if (closeClicked || !settings || !settings->isVisible() || !settings->isActiveWindow())
            return;
        closeClicked = clickAt(settings->closeButton()->mapToGlobal(QPoint(11, 11)));
    });
    poll.start(50);
    QSignalSpy settingsDone(window->commands().popupAction(IDC_POPUP_SETTINGS),
                            &QAction::triggered);
    ImageButton* settingsButton = window->morePopup()->button(IDC_POPUP_SETTINGS);
    ASSERT_TRUE(clickAt(settingsButton->mapToGlobal(settingsButton->rect().center())));
    ASSERT_TRUE(waitFor([&] { return settingsDone.count() == 1; }));
    EXPECT_TRUE(closeClicked);
    EXPECT_FALSE(window->button(IDC_BTN_MORE)->isHeldPressed());
    EXPECT_EQ(window->hotkeys().snapshots()[1], QStringLiteral("F10"));
    ASSERT_TRUE(waitForPings(4));
    EXPECT_EQ(pingCodes(), (QList<int>{STAT_MORE, STAT_SCREENSHOT, STAT_MORE, STAT_SETTINGS}));
}

} // namespace

namespace {

void writeCacheFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("stale");
}

// Counts the times a widget was shown and keeps its geometry then: a
// cleaning of a few files may be over before the test looks.
class ShowRecorder : public QObject
{
public:
    int shows = 0;
    QRect geometry;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            ++shows;
            geometry = static_cast<QWidget*>(watched)->geometry();
        }
        return false;
    }
};

} // namespace

TEST_F(GameWindowTest, CleaningTheCacheCoversTheWindowInEveryLayoutUntilTheFolderIsEmpty)
{
    GameWindow* window = start(gameUrl(QStringLiteral("12")));
    CleaningOverlay* overlay = window->cleaningOverlay();
    ASSERT_TRUE(overlay);
    EXPECT_FALSE(overlay->isVisible());
    const QString cache = webProfileCachePath();
    const QString stale = cache + QStringLiteral("/stale/game.js");
    int requests = 0;
    ShowRecorder shown;
    overlay->installEventFilter(&shown);
    const auto clean = [&](const std::function<void()>& request, const char* layout) {
        writeCacheFile(stale);
        writeCacheFile(cache + QStringLiteral("/Desktop.ini"));
        const int shows = shown.shows;
        request();
        ++requests;
        EXPECT_TRUE(waitFor([&] { return shown.shows == shows + 1; }, 10000)) << layout;
        EXPECT_EQ(shown.geometry, window->frameGeometry()) << layout;
        EXPECT_TRUE(waitFor([&] { return !overlay->isVisible(); }, 10000)) << layout;
        EXPECT_FALSE(overlay->isAnimating()) << layout;
        EXPECT_FALSE(QFileInfo::exists(stale)) << layout;
        EXPECT_TRUE(QFileInfo::exists(cache + QStringLiteral("/Desktop.ini"))) << layout;
    };
    const auto fromTray = [&] { chooseTrayItem(ID_TRAY_CLEAN_CACHE); };

    clean(fromTray, "work area");
    press(IDC_BTN_RESTORE);
    expectRestoredLayout(centredTopLeft());
    clean(fromTray, "restored");
    press(IDC_BTN_FULL_SCREEN);
    ASSERT_TRUE(waitFor(
        [&] { return window->geometry() == QGuiApplication::primaryScreen()->geometry(); }, 5000));
    clean(fromTray, "full screen");
    activate();
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    ASSERT_TRUE(waitFor([&] { return !window->placement().fullScreenFlag(); }, 5000));
    expectWorkAreaLayout();

    // From the popup, by the player's clicks.
    activate();
    ImageButton* more = window->button(IDC_BTN_MORE);
    ASSERT_TRUE(clickAt(more->mapToGlobal(more->rect().center())));
    ASSERT_TRUE(waitFor([&] { return window->morePopup()->isVisible(); }, 10000));
    ImageButton* cleanButton = window->morePopup()->button(IDC_POPUP_CLEAN_CACHE);
    clean([&] { ASSERT_TRUE(clickAt(cleanButton->mapToGlobal(cleanButton->rect().center()))); },
          "popup");
    EXPECT_FALSE(window->morePopup()->isVisible());

    // A second request while the worker runs is counted but starts no second
    // worker: one cleaning-done, the overlay hidden once. The tray item's
    // action is triggered twice in a row, so that the second request surely
    // comes while the worker runs.
    LogCapture log;
    QAction* trayClean = window->commands().action(ID_TRAY_CLEAN_CACHE);
    clean(
        [&] {
            trayClean->trigger();
            trayClean->trigger();
        },
        "twice");
    ++requests;
    clean(fromTray, "after the second request");
    EXPECT_EQ(log.lines().count(QStringLiteral("cleaning done")), 2);
    // One ping per request, the full-screen and more buttons' own among them.
    ASSERT_TRUE(waitFor([&] { return pingCodes().count(STAT_CLEAN_CACHE) >= requests; }));
    EXPECT_EQ(pingCodes().count(STAT_CLEAN_CACHE), requests);
}

namespace {

// Another program holding a hotkey text's key, until it goes.
class KeyHolder
{
public:
    explicit KeyHolder(const QString& hotkey)
    {
        m_process.start(QStringLiteral(KEY_HOLDER), {hotkey});
        if (m_process.waitForReadyRead(10000))
            m_answer = QString::fromUtf8(m_process.readLine().trimmed());
    }
    ~KeyHolder() { release(); }
    // "held", or "refused" when someone else has the key.
    QString answer() const { return m_answer; }
    // Returns once the X server has let go of the key.
    void release()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        while (!m_process.canReadLine() && m_process.waitForReadyRead(5000)) {
        }
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
    QString m_answer;
};

// Clicks the settings page's element `id` as the player does; false while
// the page has no such element yet.
bool clickElement(SettingsWindow* settings, const QString& id)
{
    QWebEngineView* view = settings->form()->view();
    const QVariantList middle =
        runScript(view->page(),
                  QStringLiteral("(function () { var b = document.getElementById('%1'); if (!b) "
                                 "return []; var r = b.getBoundingClientRect();"
                                 " return [r.x + r.width / 2, r.y + r.height / 2]; })()")
                      .arg(id))
            .toList();
    if (middle.size() != 2)
        return false;
    const QPoint at = view->mapToGlobal(QPoint(middle[0].toInt(), middle[1].toInt()));
    return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                    QStringLiteral("click"), QStringLiteral("1")});
}

bool clickSave(SettingsWindow* settings)
{
    return clickElement(settings, QStringLiteral("formsave"));
}

} // namespace

// The settings file names a key that another program took first: 保存 says
// so and writes nothing; once that program has let go, 保存 saves (with a new
// boss key, which the tray menu then names) and the launcher holds the key.
TEST_F(GameWindowTest, ASavedHotkeyThatAnotherProgramHoldsIsToldToThePlayer)
{
    KeyHolder other(QStringLiteral("Ctrl+Alt+Q"));
    ASSERT_EQ(other.answer(), QStringLiteral("held"));
    writeSetting(QStringLiteral("Setting"), QStringLiteral("screenshots"),
                 QStringLiteral("Ctrl+Alt+Q"));
    m_server.page(
        QUrl(loadString(IDS_SETTINGS_PAGE)).path(),
        QStringLiteral("<!doctype html><html><body>"
                       "<input id=\"screentoggle\" readonly>"
                       "<button id=\"formsave\" style=\"width:200px;height:60px\">"
                       "save</button><script>window.received = [];"
                       "window.set_control_value = function (id, value) {"
                       " received.push(id + '=' + value); return true; };</script></body></html>"));
    GameWindow* window = start(gameUrl(QStringLiteral("12")));
    const QByteArray fileBefore = readAll(settingsFilePath());
    press(IDC_BTN_MORE);
    ASSERT_TRUE(waitFor([&] { return window->morePopup()->isActiveWindow(); }, 10000));

    QString told;
    bool stayedOpen = false;
    QByteArray fileAfterRefusal;
    auto* player = new QTimer(window);
    QObject::connect(player, &QTimer::timeout, player, [&, player] {
        QPointer<SettingsWindow> settings = window->findChild<SettingsWindow*>();
        if (!settings || !settings->isActiveWindow())
            return;
        player->stop();
        QMessageBox* box = nullptr;
        // One press, once the launcher has given the page its values (and
        // so bound its buttons).
        waitFor([&] {
            return !settings || !runScript(settings->form()->view()->page(),
                                           QStringLiteral("window.received || []"))
                                     .toList()
                                     .isEmpty();
        });
        if (settings)
            clickSave(settings);
        const bool boxShown = waitFor([&] {
            box = settings ? settings->findChild<QMessageBox*>(QStringLiteral("settingsNotSaved"))
                           : nullptr;
            return box && box->isVisible();
        });
        if (boxShown) {
            told = box->text();
            fileAfterRefusal = readAll(settingsFilePath());
            const QPoint ok = box->button(QMessageBox::Ok)->mapToGlobal(QPoint(8, 8));
            xdotool({QStringLiteral("mousemove"), QString::number(ok.x()), QString::number(ok.y()),
                     QStringLiteral("click"), QStringLiteral("1")});
            waitFor([&] { return !settings || !settings->findChild<QMessageBox*>(); }, 10000);
            stayedOpen = settings && settings->isVisible();
        }
        // The other program lets go; the player also gives the boss key F9,
        // and 保存 now saves.
        other.release();
        if (!settings)
            return;
        // What a window manager does once the box is gone: the window it
        // stood over takes the keyboard again (Xvfb alone has none).
        settings->activateWindow();
        waitFor([&] { return !settings || settings->isActiveWindow(); }, 5000);
        if (settings)
            clickElement(settings, QStringLiteral("screentoggle"));
        // Pressed again until the click has chosen the field.
        waitFor(
            [&] {
                if (!settings)
                    return true;
                xdotool({QStringLiteral("key"), QStringLiteral("F9")});
                return QTest::qWaitFor(
                    [&] {
                        return settings && runScript(settings->form()->view()->page(),
                                                     QStringLiteral("received"))
                                               .toStringList()
                                               .contains(QStringLiteral("screentoggle=F9"));
                    },
                    500);
            },
            10000);
        if (settings)
            clickSave(settings);
        if (!waitFor([&] { return !settings || !settings->isVisible(); }, 10000) && settings)
            settings->reject();
    });
    player->start(50);
    QSignalSpy settingsDone(window->commands().popupAction(IDC_POPUP_SETTINGS),
                            &QAction::triggered);
    ImageButton* settingsButton = window->morePopup()->button(IDC_POPUP_SETTINGS);
    ASSERT_TRUE(clickAt(settingsButton->mapToGlobal(settingsButton->rect().center())));
    ASSERT_TRUE(waitFor([&] { return settingsDone.count() == 1; }));

    EXPECT_EQ(told, QStringLiteral("设置未能保存：「截图」的热键 Ctrl+Alt+Q "
                                   "已被其他程序占用，请换一个热键"));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(fileAfterRefusal, fileBefore);
    // Saved unchanged, the key is tried again: now the launcher holds it.
    EXPECT_EQ(KeyHolder(QStringLiteral("Ctrl+Alt+Q")).answer(), QStringLiteral("refused"));
    // The tray names the new boss key.
    EXPECT_EQ(readSetting(QStringLiteral("Setting"), QStringLiteral("screentoggle"), QString()),
              QStringLiteral("F9"));
    EXPECT_EQ(window->trayIcon()->menu()->actions().value(0)->text(),
              QStringLiteral("隐藏/显示(F9)"));
}
