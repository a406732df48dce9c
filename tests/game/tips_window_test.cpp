// The floating tips under Xvfb with openbox and a bottom panel, tips pages
// on loopback: when the window slides in, where, what it shows and that the
// game keeps the keyboard.
#include "game_test_support.h"
#include "loopback_server.h"
#include "temp_home.h"

#include "core/string_table.h"
#include "game/game_window.h"
#include "game/tips_page_form.h"
#include "game/tips_schedule.h"
#include "game/tips_window.h"
#include "ui/image_button.h"

#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QUrl>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kWithContent = QStringLiteral(
    "<!doctype html><html><body style=\"margin:0\"><div id=\"content\">tip</div></body></html>");
const QString kWithoutContent = QStringLiteral(
    "<!doctype html><html><body style=\"margin:0\"><div id=\"other\">tip</div></body></html>");

class TipsWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.isRunning());
        qputenv("KESTRANE_HOST_CLIENT_CONTENT", m_server.url(QString()).toUtf8());
        m_tipsPath = QUrl(loadString(IDS_TIPS_PAGE)).path();
        ASSERT_NO_FATAL_FAILURE(m_desktop.start());
        // The game: the window that has the keyboard.
        m_game.setWindowTitle(QStringLiteral("game"));
        m_game.setGeometry(100, 100, 600, 400);
        m_game.show();
        m_game.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_game));
    }

    // Waits until the window's page has loaded and its form has looked at it.
    void waitForPageLooked(TipsWindow& tips)
    {
        QWebEnginePage* page = tips.form()->view()->page();
        ASSERT_TRUE(
            waitFor([&] { return m_server.wasRequested(m_tipsPath) && !page->isLoading(); }));
        // Calls into a page run in order: this one answers after the form's.
        runScript(page, QStringLiteral("1"));
    }

    TempHome m_home;
    LoopbackServer m_server;
    QString m_tipsPath;
    DesktopWithPanel m_desktop;
    QWidget m_game;
    TipsReadiness m_readiness;
};

TEST_F(TipsWindowTest, APageWithoutContentOrNoPageKeepsItHidden)
{
    m_server.page(m_tipsPath, kWithoutContent);
    TipsWindow tips(m_readiness);
    waitForPageLooked(tips);
    EXPECT_EQ(tips.state(), TipsWindow::State::Waiting);
    EXPECT_FALSE(tips.isVisible());
    EXPECT_FALSE(m_readiness.isReady());

    // No platform at all.
    qputenv("KESTRANE_HOST_CLIENT_CONTENT", "http://127.0.0.1:1");
    TipsWindow unreachable(m_readiness);
    QSignalSpy loaded(unreachable.form()->view()->page(), &QWebEnginePage::loadFinished);
    ASSERT_TRUE(waitFor([&] { return loaded.count() > 0; }));
    runScript(unreachable.form()->view()->page(), QStringLiteral("1"));
    EXPECT_FALSE(unreachable.isVisible());
    EXPECT_FALSE(m_readiness.isReady());
}

TEST_F(TipsWindowTest, ItSlidesInAboveThePanelOnceTheContentIsThereAndLeavesTheKeyboardToTheGame)
{
    m_server.page(m_tipsPath, kWithContent);
    TipsWindow tips(m_readiness);
    QStringList happened;
    QObject::connect(tips.form()->view()->page(), &QWebEnginePage::loadFinished,
                     [&] { happened << "loaded"; });
    QObject::connect(&tips, &TipsWindow::stateChanged, [&](TipsWindow::State state) {
        happened << QString::fromLatin1(
            QMetaEnum::fromType<TipsWindow::State>().valueToKey(int(state)));
        if (state == TipsWindow::State::Sliding) {
            // The page and the close button wait until it has slid in.
            EXPECT_FALSE(tips.closeButton()->isVisible());
            EXPECT_TRUE(tips.form()->view()->geometry().isEmpty() ||
                        !tips.form()->view()->isVisible());
        }
    });
    EXPECT_FALSE(tips.isVisible());
    ASSERT_TRUE(waitFor([&] { return tips.state() == TipsWindow::State::Shown; }));
    EXPECT_EQ(happened, (QStringList{"loaded", "Sliding", "Shown"}));

    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(
        waitFor([&] { return tips.frameGeometry().bottomRight() == work.bottomRight(); }, 5000))
        << tips.frameGeometry() << " in " << work;
    EXPECT_EQ(tips.size(), QSize(278, 262));
    EXPECT_EQ(tips.form()->view()->geometry(), QRect(6, 31, 267, 226));
    EXPECT_TRUE(tips.closeButton()->isVisible());
    EXPECT_EQ(tips.closeButton()->geometry(), QRect(254, 5, 22, 22));
    // Slid in whole: nothing of it is cut off any more.
    EXPECT_TRUE(tips.mask().contains(QRect(0, 0, 278, 262)));
    EXPECT_TRUE(m_game.isActiveWindow());
    EXPECT_FALSE(tips.isActiveWindow());

    // Activated by anything but a click into it, it asks for the game back.
    QSignalSpy handBack(&tips, &TipsWindow::focusHandBackWanted);
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("5"), QStringLiteral("5")}));
    tips.activateWindow();
    EXPECT_TRUE(waitFor([&] { return handBack.count() == 1; }, 10000));

    // The close button hides it.
    const QPoint close = tips.closeButton()->mapToGlobal(QPoint(11, 11));
    ASSERT_TRUE(
        xdotool({QStringLiteral("mousemove"), QString::number(close.x()),
                 QString::number(close.y()), QStringLiteral("click"), QStringLiteral("1")}));
    EXPECT_TRUE(waitFor(
        [&] { return !tips.isVisible() && tips.state() == TipsWindow::State::Closed; }, 10000));
    EXPECT_EQ(handBack.count(), 1);
}

TEST_F(TipsWindowTest, EachTurnOfTheGameWindowReplacesTheTipsWhichComeAtOnceAfterTheFirstContent)
{
    m_server.page(m_tipsPath, kWithContent);
    GameWindow window;
    window.start(GameEntry{});
    // The first tips come with the first turn, not at start.
    EXPECT_EQ(window.tips().current(), nullptr);
    window.tips().showNext();
    QPointer<TipsWindow> first = window.tips().current();
    ASSERT_TRUE(first);
    ASSERT_TRUE(waitFor([&] { return first->state() == TipsWindow::State::Shown; }));

    // The next page has no content, yet the tips of this run have shown.
    m_server.page(m_tipsPath, kWithoutContent);
    window.tips().showNext();
    EXPECT_TRUE(first.isNull());
    TipsWindow* second = window.tips().current();
    ASSERT_TRUE(second);
    EXPECT_TRUE(waitFor([&] { return second->state() == TipsWindow::State::Shown; }));
}

} // namespace
