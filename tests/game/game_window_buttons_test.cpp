// The title band's window buttons clicked through the X server under a
// window manager (openbox, with a panel that keeps its strip out of the work
// area), and what the player then sees of the game window: its place and
// size, whether it is on the screen, and the states the window manager keeps
// for it, all read back from the X server.
#include "game_test_support.h"
#include "loopback_server.h"
#include "temp_home.h"
#include "window_map_recorder.h"

#include "core/settings_store.h"
#include "core/string_table.h"
#include "game/command_ids.h"
#include "game/game_commands.h"
#include "game/game_placement.h"
#include "game/game_tray_icon.h"
#include "game/game_view.h"
#include "game/game_window.h"
#include "game/more_popup.h"
#include "game/tips_schedule.h"
#include "game/tips_window.h"
#include "settings/settings_window.h"
#include "ui/image_button.h"
#include "ui/resource_ids.h"
#include "ui/resource_pictures.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>

#include "x_screen.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The game window as the X server and the window manager show it.
struct SeenWindow
{
    QRect geometry;
    bool viewable = false;
    QStringList states; // _NET_WM_STATE, without that prefix

    bool has(const char* state) const { return states.contains(QLatin1StringView(state)); }
    bool maximized() const { return has("MAXIMIZED_VERT") && has("MAXIMIZED_HORZ"); }
};

std::ostream& operator<<(std::ostream& out, const SeenWindow& seen)
{
    return out << seen.geometry << (seen.viewable ? " viewable " : " not viewable ")
               << seen.states.join(u' ');
}

QString run(const QString& program, const QStringList& arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    tool.waitForFinished(10000);
    return QString::fromUtf8(tool.readAllStandardOutput());
}

SeenWindow seen(const QWidget& window)
{
    const QString id = QString::number(window.winId());
    SeenWindow result;
    result.geometry = xWindowGeometry(id);
    result.viewable = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id})
                          .contains(QStringLiteral("Map State: IsViewable"));
    const QString states =
        run(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_STATE")});
    const qsizetype equals = states.indexOf(u'=');
    if (equals >= 0) {
        for (const QString& atom : states.mid(equals + 1).split(u',', Qt::SkipEmptyParts))
            result.states << atom.trimmed().remove(QStringLiteral("_NET_WM_STATE_"));
    }
    return result;
}

// The windows of this program that the player can see, as the X server
// tells them (decimal ids).
QStringList viewableWindowsOfOurs()
{
    QString found;
    xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
             QString::number(QCoreApplication::applicationPid())},
            &found);
    return found.split(u'\n', Qt::SkipEmptyParts);
}

// The windows with their titles, for a failure's message.
QString described(const QStringList& windows)
{
    QStringList named;
    for (const QString& id : windows) {
        QString name;
        xdotool({QStringLiteral("getwindowname"), id}, &name);
        named << id + QStringLiteral(" \"") + name.trimmed() + u'"';
    }
    return named.join(QStringLiteral(", "));
}

// The window manager's stacking of its windows, bottom first (decimal ids).
QStringList stackingOrder()
{
    const QString list =
        run(QStringLiteral("xprop"),
            {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    QStringList ids;
    const qsizetype hash = list.indexOf(u'#');
    for (const QString& hex : list.mid(hash + 1).split(u',', Qt::SkipEmptyParts))
        ids << QString::number(hex.trimmed().toULongLong(nullptr, 16));
    return ids;
}

QString focusedWindow()
{
    QString focused;
    xdotool({QStringLiteral("getwindowfocus")}, &focused);
    return focused.trimmed();
}

class GameWindowButtonsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.isRunning());
        m_server.page(QStringLiteral("/play_gamecode/kt/clientsid/kt12/"),
                      QStringLiteral("<!doctype html><html><body>game 12</body></html>"));
        const QByteArray host = m_server.url(QString()).toUtf8();
        m_server.page(QUrl(loadString(IDS_TIPS_PAGE)).path(),
                      QStringLiteral("<!doctype html><html><body><div id=\"content\">tip</div>"
                                     "</body></html>"));
        for (const char* name :
             {"KESTRANE_HOST_MAIN_WEB", "KESTRANE_HOST_STATISTICS", "KESTRANE_HOST_CLIENT_CONTENT"})
            qputenv(name, host);
        QDir().mkpath(getUserDataDir() + QStringLiteral("res"));
        writeSetting(QStringLiteral("Setting"), QStringLiteral("screentoggle"),
                     QStringLiteral("F10"));
        ASSERT_NO_FATAL_FAILURE(m_desktop.start());
        m_window = std::make_unique<GameWindow>();
        m_window->start(GameEntry{m_server.url(QStringLiteral("/play_gamecode/kt/clientsid/kt12/")),
                                  QStringLiteral("player-7"), QStringLiteral("345"),
                                  QStringLiteral("1.00")});
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        expectSeen("in the work area", [&](const SeenWindow& w) { return inWorkArea(w); });
    }

    void TearDown() override { m_window.reset(); }

    QRect workArea() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
    QRect screen() const { return QGuiApplication::primaryScreen()->geometry(); }

    bool inWorkArea(const SeenWindow& w) const
    {
        return w.viewable && w.geometry == workArea() && w.maximized() && !w.has("FULLSCREEN");
    }

    // Clicks the band's button of `command` and waits until its slot has run.
    void press(int command)
    {
        ImageButton* button = m_window->button(command);
        ASSERT_TRUE(button->isVisible()) << command;
        QSignalSpy done(m_window->commands().action(command), &QAction::triggered);
        const QPoint centre = button->mapToGlobal(button->rect().center());
        ASSERT_TRUE(
            xdotool({QStringLiteral("mousemove"), QString::number(centre.x()),
                     QString::number(centre.y()), QStringLiteral("click"), QStringLiteral("1")}));
        ASSERT_TRUE(waitFor([&] { return done.count() == 1; })) << command;
    }

    bool clickAt(const QPoint& screenPoint)
    {
        return xdotool({QStringLiteral("mousemove"), QString::number(screenPoint.x()),
                        QString::number(screenPoint.y()), QStringLiteral("click"),
                        QStringLiteral("1")});
    }

    // Waits until the player sees the window as `wanted` says.
    void expectSeen(const char* what, const std::function<bool(const SeenWindow&)>& wanted)
    {
        SeenWindow last;
        EXPECT_TRUE(waitFor(
            [&] {
                last = seen(*m_window);
                return wanted(last);
            },
            10000))
            << what << ": " << last << ", Qt's state " << int(m_window->windowState()) << "/"
            << int(m_window->windowHandle()->windowStates());
    }

    TempHome m_home;
    LoopbackServer m_server;
    DesktopWithPanel m_desktop;
    std::unique_ptr<GameWindow> m_window;
};

TEST_F(GameWindowButtonsTest, RestoreMaximizeAndFullScreenMoveTheWindowBetweenItsLayouts)
{
    // The panel's strip stays free in the work-area layout.
    ASSERT_EQ(workArea().height(), screen().height() - DesktopWithPanel::kPanelHeight);

    press(IDC_BTN_RESTORE);
    QRect restored(QPoint(0, 0), GameWindow::kRestoredSize);
    restored.moveCenter(workArea().center());
    expectSeen("restored, centred", [&](const SeenWindow& w) {
        return w.viewable && w.geometry == restored && !w.has("MAXIMIZED_VERT") &&
               !w.has("MAXIMIZED_HORZ");
    });
    EXPECT_TRUE(m_window->button(IDC_BTN_MAXIMIZE)->isVisible());
    EXPECT_FALSE(m_window->button(IDC_BTN_RESTORE)->isVisible());

    press(IDC_BTN_MAXIMIZE);
    expectSeen("back in the work area", [&](const SeenWindow& w) { return inWorkArea(w); });
    EXPECT_TRUE(m_window->button(IDC_BTN_RESTORE)->isVisible());

    press(IDC_BTN_FULL_SCREEN);
    expectSeen("full screen, over the panel", [&](const SeenWindow& w) {
        return w.viewable && w.geometry == screen() && w.has("FULLSCREEN");
    });
    EXPECT_FALSE(m_window->button(IDC_BTN_RESTORE)->isVisible());

    // Escape is the only way back, and it leads to the work area.
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    expectSeen("work area after full screen", [&](const SeenWindow& w) { return inWorkArea(w); });
}

TEST_F(GameWindowButtonsTest, HideAndMinimizeTakeTheWindowAwayUntilThePlayerBringsItBack)
{
    press(IDC_BTN_HIDE_GAME);
    // Hidden is not minimized: nothing of it is left for a taskbar.
    expectSeen("hidden", [](const SeenWindow& w) { return !w.viewable && !w.has("HIDDEN"); });
    QString listed;
    xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
             QStringLiteral("^%1$").arg(m_window->windowTitle())},
            &listed);
    EXPECT_TRUE(listed.trimmed().isEmpty()) << listed;
    // A left click on the tray icon brings it back as it was.
    emit m_window->trayIcon()->icon()->activated(QSystemTrayIcon::Trigger);
    expectSeen("shown from the tray", [&](const SeenWindow& w) { return inWorkArea(w); });

    press(IDC_BTN_MINIMIZE);
    expectSeen("minimized", [](const SeenWindow& w) { return !w.viewable && w.has("HIDDEN"); });
    EXPECT_TRUE(m_window->placement().minimizedByButtonFlag());
    // The taskbar's way back: activating the window through the window manager.
    ASSERT_TRUE(xdotool({QStringLiteral("windowactivate"), QString::number(m_window->winId())}));
    expectSeen("back from the taskbar, in the work area",
               [&](const SeenWindow& w) { return inWorkArea(w) && !w.has("HIDDEN"); });
}

// The player opens the more popup over a dark game page: its rounded corners
// show the page behind, not a light window background.
TEST_F(GameWindowButtonsTest, TheMorePopupsCornersShowTheDarkPageBehind)
{
    const QRgb page = qRgb(16, 20, 24);
    QWebEnginePage* game = m_window->gameView()->page();
    ASSERT_TRUE(waitFor([&] {
        return runScript(game, QStringLiteral("document.readyState + document.body.textContent"))
                   .toString() == QStringLiteral("completegame 12");
    }));
    runScript(game, QStringLiteral("document.body.style.background = 'rgb(16, 20, 24)'"));
    ImageButton* more = m_window->button(IDC_BTN_MORE);
    const QPoint centre = more->mapToGlobal(more->rect().center());
    // The page is on the screen below the button, where the popup will drop.
    ASSERT_TRUE(waitFor([&] {
        return (xScreen().pixel(centre.x(), centre.y() + 200) & 0xffffff) == (page & 0xffffff);
    }));
    ASSERT_TRUE(
        xdotool({QStringLiteral("mousemove"), QString::number(centre.x()),
                 QString::number(centre.y()), QStringLiteral("click"), QStringLiteral("1")}));
    MorePopup* popup = m_window->morePopup();
    ASSERT_TRUE(waitFor([&] { return popup->isVisible(); }, 10000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));

    // The picture's fully transparent pixels in its lower half lie over the
    // page; its side columns (no button covers them) are the popup's own.
    const QImage picture =
        loadPngImage(IDP_POPUP_BACKGROUND).convertToFormat(QImage::Format_ARGB32);
    const QRect onScreen = popup->frameGeometry();
    int wrong = 0;
    QString where;
    const bool painted = waitFor(
        [&] {
            const QImage shown = xScreen().copy(onScreen);
            wrong = 0;
            where.clear();
            for (int y = picture.height() / 2; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x) {
                    const QRgb drawn = picture.pixel(x, y);
                    const bool side = x == 0 || x == picture.width() - 1;
                    const bool checked = qAlpha(drawn) == 0 || (side && qAlpha(drawn) == 255);
                    const QRgb want = qAlpha(drawn) == 0 ? page : drawn;
                    if (checked && (shown.pixel(x, y) & 0xffffff) != (want & 0xffffff) &&
                        wrong++ < 6)
                        where += QStringLiteral(" (%1,%2)=%3")
                                     .arg(x)
                                     .arg(y)
                                     .arg(shown.pixel(x, y) & 0xffffff, 6, 16, QChar(u'0'));
                }
            return wrong == 0;
        },
        10000);
    EXPECT_TRUE(painted) << wrong << " pixels not as they should be:" << where;
}

TEST_F(GameWindowButtonsTest, TheBossKeyTakesEveryWindowAwayAndBringsTheSettingsWindowBackOnTop)
{
    const QString game = QString::number(m_window->winId());
    QSignalSpy gamePressed(m_window->gameView(), &GameView::leftPressed);
    press(IDC_BTN_MORE);
    ASSERT_TRUE(waitFor([&] { return m_window->morePopup()->isActiveWindow(); }, 10000));

    // With the settings window open, the player presses the boss key twice,
    // then closes the settings window by its close button.
    QSignalSpy settingsDone(m_window->commands().popupAction(IDC_POPUP_SETTINGS),
                            &QAction::triggered);
    QStringList leftOnScreen{QStringLiteral("not pressed")};
    QStringList shownAgain, stackingAgain;
    QString settingsId, focusAgain;
    bool stillRunningWhileHidden = false;
    auto* player = new QTimer(m_window.get());
    QObject::connect(player, &QTimer::timeout, player, [&, player] {
        QPointer<SettingsWindow> settings = m_window->findChild<SettingsWindow*>();
        if (!settings || !settings->isActiveWindow())
            return;
        player->stop();
        settingsId = QString::number(settings->winId());
        xdotool({QStringLiteral("key"), QStringLiteral("F10")});
        waitFor([&] { return (leftOnScreen = viewableWindowsOfOurs()).isEmpty(); }, 10000);
        stillRunningWhileHidden = settings && settingsDone.isEmpty();

        xdotool({QStringLiteral("key"), QStringLiteral("F10")});
        waitFor(
            [&] {
                shownAgain = viewableWindowsOfOurs();
                stackingAgain = stackingOrder();
                focusAgain = focusedWindow();
                return shownAgain.contains(game) && shownAgain.contains(settingsId) &&
                       stackingAgain.indexOf(settingsId) > stackingAgain.indexOf(game) &&
                       focusAgain == settingsId;
            },
            10000);
        if (!settings)
            return;
        clickAt(settings->closeButton()->mapToGlobal(settings->closeButton()->rect().center()));
        // Only a run that buried the window gets here with it still open.
        if (!waitFor([&] { return !settings || !settings->isVisible(); }, 5000) && settings)
            settings->reject();
    });
    player->start(50);
    ImageButton* settingsButton = m_window->morePopup()->button(IDC_POPUP_SETTINGS);
    ASSERT_TRUE(clickAt(settingsButton->mapToGlobal(settingsButton->rect().center())));
    ASSERT_TRUE(waitFor([&] { return settingsDone.count() == 1; }));

    EXPECT_TRUE(leftOnScreen.isEmpty()) << described(leftOnScreen);
    EXPECT_TRUE(stillRunningWhileHidden);
    EXPECT_TRUE(shownAgain.contains(game)) << described(shownAgain);
    EXPECT_TRUE(shownAgain.contains(settingsId)) << described(shownAgain);
    EXPECT_GT(stackingAgain.indexOf(settingsId), stackingAgain.indexOf(game))
        << "settings " << settingsId << ", game " << game << ": " << stackingAgain.join(u' ');
    EXPECT_EQ(focusAgain, settingsId);

    // The settings window closed, the game takes the player's click.
    expectSeen("in the work area", [&](const SeenWindow& w) { return inWorkArea(w); });
    GameView* view = m_window->gameView();
    ASSERT_TRUE(clickAt(view->mapToGlobal(view->rect().center())));
    EXPECT_TRUE(waitFor([&] { return !gamePressed.isEmpty(); }, 10000));
}

// The floating tips go with the game, also those of a turn that comes while
// the game is hidden; they come back with it.
TEST_F(GameWindowButtonsTest, TheTipsGoAndComeBackWithTheGame)
{
    const QString game = QString::number(m_window->winId());
    const auto tipsShown = [&] {
        return waitFor([&] {
            TipsWindow* tips = m_window->tips().current();
            return tips && tips->state() == TipsWindow::State::Shown;
        });
    };
    // The tips' turns come every 15 minutes: the test takes them at once.
    m_window->tips().showNext();
    ASSERT_TRUE(tipsShown());
    const QString firstTips = QString::number(m_window->tips().current()->winId());
    ASSERT_TRUE(waitFor([&] { return viewableWindowsOfOurs().contains(firstTips); }, 10000));

    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("F10")}));
    QStringList left;
    EXPECT_TRUE(waitFor([&] { return (left = viewableWindowsOfOurs()).isEmpty(); }, 10000))
        << described(left);
    WindowMapRecorder maps;
    ASSERT_TRUE(maps.isRecording());
    m_window->tips().showNext();
    ASSERT_TRUE(tipsShown());
    const QString tips = QString::number(m_window->tips().current()->winId());
    // Its slide and its page have come and gone unseen: nothing was mapped.
    left = viewableWindowsOfOurs();
    EXPECT_TRUE(left.isEmpty()) << described(left);
    QStringList mapped;
    for (const WindowMapRecorder::Change& change : maps.changes()) {
        if (change.mapped)
            mapped << change.window;
    }
    EXPECT_TRUE(mapped.isEmpty()) << mapped.join(u' ');

    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("F10")}));
    QStringList shown;
    EXPECT_TRUE(waitFor(
        [&] {
            shown = viewableWindowsOfOurs();
            return shown.contains(game) && shown.contains(tips);
        },
        10000))
        << described(shown);
    // The keyboard is the game's, not the tips'.
    EXPECT_TRUE(waitFor([&] { return focusedWindow() == game; }, 10000)) << focusedWindow();
}

// The boss key held by another program, and no tray: nothing would bring a
// hidden game window back.
class GameWindowWithoutWayBackTest : public GameWindowButtonsTest
{
protected:
    void SetUp() override
    {
        m_holder.start(QStringLiteral(KEY_HOLDER), {QStringLiteral("F10")});
        ASSERT_TRUE(m_holder.waitForReadyRead(10000));
        ASSERT_EQ(m_holder.readLine().trimmed(), "held");
        GameWindowButtonsTest::SetUp();
    }

    void TearDown() override
    {
        GameWindowButtonsTest::TearDown();
        m_holder.closeWriteChannel();
        m_holder.waitForFinished(5000);
    }

    QProcess m_holder;
};

TEST_F(GameWindowWithoutWayBackTest, HidingMinimisesSoThatTheTaskbarFindsTheGameAgain)
{
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    // The tray names no key that is not the launcher's.
    EXPECT_EQ(m_window->commands().action(ID_TRAY_TOGGLE_VISIBILITY)->text(),
              QStringLiteral("隐藏/显示"));

    press(IDC_BTN_HIDE_GAME);
    expectSeen("minimised, not hidden",
               [](const SeenWindow& w) { return !w.viewable && w.has("HIDDEN"); });
    ASSERT_TRUE(xdotool({QStringLiteral("windowactivate"), QString::number(m_window->winId())}));
    expectSeen("back from the taskbar, in the work area",
               [&](const SeenWindow& w) { return inWorkArea(w) && !w.has("HIDDEN"); });
    // Back on the screen, the next hide minimises it again.
    press(IDC_BTN_HIDE_GAME);
    expectSeen("minimised again", [](const SeenWindow& w) { return w.has("HIDDEN"); });
}

} // namespace
