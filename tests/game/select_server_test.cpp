// The server selection window under Xvfb with a real browser engine and
// small server list pages on loopback: its skinned look, the navigations
// that choose a game (cancelled or left to load) and those that do not, the
// page's close button, Enter and Esc, and the window system's close.
#include "game_test_support.h"
#include "intruder_page.h"
#include "loopback_server.h"

#include "app/string_table.h"
#include "login/select_server.h"
#include "login/web_form_server.h"
#include "ui/resource_ids.h"
#include "ui/resource_pictures.h"
#include "web/page_problem_panel.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <memory>

namespace {

// SetUp checks that the list address the window loads resolves to this path on the loopback
// server, so serving a page here decides what every opened window shows.
const QString kListPath = QStringLiteral("/client/version/2/gamecode/kt/list/1/");
// A second list page; following a link to it is ordinary browsing inside the window, not a choice
// of game.
const QString kOtherListPath = QStringLiteral("/client/version/2/gamecode/kt/list/2/");

// A server list page: the close button at a known place, one link, a field,
// and every key the page sees.
QString ServerListPage(const QString& linkTarget)
{
    // %1 becomes the link's address. The keydown listener is registered for the capture phase, so
    // window.keys records every key the document receives, even keys that the focused field
    // handles. The tests read it back with keys.join(',').
    return QStringLiteral(R"html(<!doctype html>
<html><head><meta charset="utf-8"><title>servers</title></head>
<body style="margin:0;background:#ffffff">
<button id="closebtn" type="button" style="position:absolute;left:360px;top:10px;width:40px;height:24px">x</button>
<a id="link" href="%1" style="position:absolute;left:20px;top:60px">server</a>
<input id="field" style="position:absolute;left:20px;top:120px;width:200px">
<script>
  window.keys = [];
  document.addEventListener("keydown", function (e) { keys.push(e.key); }, true);
</script>
</body></html>)html")
        .arg(linkTarget);
}

// Counts the key presses a widget itself sees.
class KeyCounter : public QObject
{
public:
    // Counts only KeyPress events; key releases and every other event type are ignored.
    int presses = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            ++presses;
        // Returning false lets every event go on to the window, so counting never changes how the
        // window reacts to a key.
        return false;
    }
};

// Each test gets a fresh loopback server; the window is created per test or per case and is reset
// before the server goes away.
class SelectServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.IsRunning());
        // Must run before any window is built, so the list address resolves to this server's
        // origin.
        qputenv("KESTRANE_HOST_MAIN_WEB", m_server.Url(QString()).toUtf8());
        ASSERT_EQ(LoadString(IDS_SERVER_LIST_PAGE), m_server.Url(kListPath));
    }

    // Shows the window modally and waits for its page.
    void Open()
    {
        // The spy is attached before open(), so an end that happens while the page loads is still
        // recorded.
        m_window = std::make_unique<CSelectServer>();
        m_finished = std::make_unique<QSignalSpy>(m_window.get(), &QDialog::finished);
        m_window->move(200, 150);
        m_window->open();
        // ASSERTs here only return from Open, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
        // stop the test as well.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        ASSERT_TRUE(WaitFor([&] { return View()->isVisible(); }));
    }

    // Both accessors dereference m_window and are valid only while a window exists.
    QWebEngineView* View() const { return m_window->Form()->GetView(); }
    QWebEnginePage* Page() const { return m_window->Form()->GetWebBrowser(); }

    // Where an element of the page is on the screen (its middle).
    QPoint OnScreen(const QString& elementId) const
    {
        // The script returns the middle of the element's box in view coordinates. For closebtn,
        // left 360 plus half of width 40 gives 380, and top 10 plus half of height 24 gives 22.
        // mapToGlobal then turns that point into screen coordinates for xdotool.
        const QVariantList box =
            RunScript(Page(), QStringLiteral(
                                  "(function () {"
                                  "  var r = document.getElementById('%1').getBoundingClientRect();"
                                  "  return [r.left + r.width / 2, r.top + r.height / 2];"
                                  "})()")
                                  .arg(elementId))
                .toList();
        // Anything other than a two-number answer, such as a missing element, yields a null point.
        return box.size() == 2 ? View()->mapToGlobal(QPoint(box[0].toInt(), box[1].toInt()))
                               : QPoint();
    }

    bool ClickOnScreen(const QPoint& at) const
    {
        // The pointer is moved and clicked through the X server, so the page gets a real click at
        // the screen position rather than a synthesized Qt event.
        return Xdotool({QStringLiteral("mousemove"), QString::number(at.x()),
                        QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
    }

    bool WaitUntilEnded() const
    {
        // True once finished has been emitted at least once, whatever the result.
        return WaitFor([&] { return m_finished->count() > 0; });
    }

    // Every end the window made, as its results.
    QList<int> Results() const
    {
        // Lists the first argument of each finished emission, in order; a window that ends twice
        // shows two entries.
        QList<int> results;
        // Each spied emission is a list of signal arguments; its first argument is the result
        // code.
        for (const QList<QVariant>& end : *m_finished)
            results.append(end.at(0).toInt());
        return results;
    }

    LoopbackServer m_server;
    std::unique_ptr<CSelectServer> m_window;
    std::unique_ptr<QSignalSpy> m_finished;
};

TEST_F(SelectServerTest, TheSkinnedWindowShowsThePageOnceItHasLoaded)
{
    m_server.Page(kListPath, ServerListPage(QStringLiteral("#")));
    // Built but not opened, to observe the state before the page has loaded.
    m_window = std::make_unique<CSelectServer>();
    // While its page loads only the background shows.
    EXPECT_FALSE(View()->isVisible());
    // No page rectangle is known until the page has loaded.
    EXPECT_EQ(m_window->Form()->CurrentRect(), QRect());
    m_finished = std::make_unique<QSignalSpy>(m_window.get(), &QDialog::finished);
    m_window->open();
    ASSERT_TRUE(WaitFor([&] { return View()->isVisible(); }));

    CSelectServer& window = *m_window;
    EXPECT_EQ(window.size(), QSize(430, 414));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Kestrane极速登录器"));
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    // An opacity of 250/255 is compared after scaling to 0–255, because the stored value is a
    // fraction.
    EXPECT_EQ(qRound(window.windowOpacity() * 255), 250);
    // QRect with two corner points is inclusive, so this is 419 x 388 at (5, 18), the same
    // rectangle the problem panel takes later.
    EXPECT_EQ(View()->geometry(), QRect(QPoint(5, 18), QPoint(423, 405))); // (5, 18)-(424, 406)
    // The background's pure green corners are cut away; nothing else is.
    for (const QPoint corner : {QPoint(0, 0), QPoint(429, 0), QPoint(0, 413), QPoint(429, 413)})
        EXPECT_FALSE(window.mask().contains(corner)) << corner;
    for (const QPoint inside : {QPoint(4, 0), QPoint(215, 207), QPoint(425, 413)})
        EXPECT_TRUE(window.mask().contains(inside)) << inside;
    // Around the page the background is picture 258, as it stands.
    const QImage background = LoadBitmapResource(IDB_SERVER_BACKGROUND);
    ASSERT_EQ(background.size(), QSize(430, 414));
    // The grab is converted to RGB32 so its pixels compare like for like with the bitmap's pixels.
    const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (const QPoint at : {QPoint(2, 200), QPoint(215, 8), QPoint(427, 200), QPoint(215, 410)})
        EXPECT_EQ(shown.pixel(at), background.pixel(at)) << at;
    EXPECT_EQ(m_finished->count(), 0);
}

struct NavigationCase
{
    const char* name;
    const char* target;
    bool cancelled; // the page never asks the server for it
};

TEST_F(SelectServerTest, ANavigationIntoAGameIsTheChoiceAndEndsTheWindow)
{
    // The cases differ by marker. A play_gamecode address is cancelled before any request, while a
    // webgame address is still fetched.
    const NavigationCase cases[] = {
        {"a game address", "/play_gamecode/kt/clientsid/kt7/", true},
        {"the web client", "/webgame/kt/?client=pc&clientsid=kt12/", false},
        // Both markers: cancelled, and the window ends once more to no effect.
        {"a game address for the web client", "/play_gamecode/kt/clientsid/kt5/?client=pc", true},
    };
    for (const NavigationCase& navigation : cases) {
        SCOPED_TRACE(navigation.name);
        const QString target = m_server.Url(QString::fromUtf8(navigation.target));
        // Pages are served by path, so the query is cut: "/webgame/kt/?client=pc&clientsid=kt12/"
        // becomes "/webgame/kt/".
        const QString path = QString::fromUtf8(navigation.target).section(u'?', 0, 0);
        // Served so that a navigation left to load gets a real answer.
        m_server.Page(path, QStringLiteral("<!doctype html><p>game</p>"));
        m_server.Page(kListPath, ServerListPage(target));
        ASSERT_NO_FATAL_FAILURE(Open());

        // The trailing "; 0" gives the script a plain return value.
        RunScript(Page(), QStringLiteral("document.getElementById('link').click(); 0"));
        ASSERT_TRUE(WaitUntilEnded());
        EXPECT_EQ(m_window->GetGameUrl(), target);
        EXPECT_FALSE(m_window->isVisible());
        // Every recorded end must be Accepted, including the repeated end of the third case.
        for (const int result : Results())
            EXPECT_EQ(result, QDialog::Accepted);

        // The page lives on until the window goes: a cancelled address is
        // never asked for, the web client's is.
        if (navigation.cancelled) {
            // What the page asks for afterwards arrives after it would have.
            const QString after = QStringLiteral("/after") + path;
            // The fetch is a marker. Once it has arrived, a request for the game path made before
            // it would already have been seen.
            RunScript(Page(), QStringLiteral("fetch('%1'); 0").arg(after));
            ASSERT_TRUE(WaitFor([&] { return m_server.WasRequested(after); }));
            EXPECT_FALSE(m_server.WasRequested(path));
            // The cancelled navigation left the page on the list.
            EXPECT_EQ(Page()->url().path(), kListPath);
        } else {
            EXPECT_TRUE(WaitFor([&] { return m_server.WasRequested(path); }));
        }
        // Destroying the window ends its page before the next case serves different pages on the
        // same paths.
        m_window.reset();
    }
}

TEST_F(SelectServerTest, EveryPagesCloseButtonEndsTheWindowWithoutAChoice)
{
    // A link to another list page is no choice: the window stays with it.
    m_server.Page(kListPath, ServerListPage(m_server.Url(kOtherListPath)));
    m_server.Page(kOtherListPath, ServerListPage(QStringLiteral("#")));
    ASSERT_NO_FATAL_FAILURE(Open());
    // A real pointer click on the link, through the X server.
    ASSERT_TRUE(ClickOnScreen(OnScreen(QStringLiteral("link"))));
    ASSERT_TRUE(WaitFor([&] { return Page()->url().path() == kOtherListPath; }));
    // The new page must be visible and its close button must have an onclick before the close
    // button can be clicked.
    ASSERT_TRUE(WaitFor([&] {
        return View()->isVisible() &&
               RunScript(Page(), QStringLiteral("!!document.getElementById('closebtn').onclick"))
                   .toBool();
    }));
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_EQ(m_finished->count(), 0);
    EXPECT_TRUE(m_window->GetGameUrl().isEmpty());

    // The new page's close button, clicked by the player.
    ASSERT_TRUE(ClickOnScreen(OnScreen(QStringLiteral("closebtn"))));
    ASSERT_TRUE(WaitUntilEnded());
    // The close button ends the window as Accepted, but with an empty game address; only the
    // address tells it apart from a choice.
    EXPECT_EQ(Results(), QList<int>{QDialog::Accepted});
    EXPECT_TRUE(m_window->GetGameUrl().isEmpty());
    EXPECT_FALSE(m_window->isVisible());
}

TEST_F(SelectServerTest, EnterAndEscapeLeaveTheWindowOpen)
{
    m_server.Page(kListPath, ServerListPage(QStringLiteral("#")));
    ASSERT_NO_FATAL_FAILURE(Open());
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));

    // In the page: the page gets both keys, the window neither.
    ASSERT_TRUE(ClickOnScreen(OnScreen(QStringLiteral("field"))));
    ASSERT_TRUE(WaitFor([&] {
        return RunScript(Page(), QStringLiteral("document.activeElement.id")).toString() ==
               u"field";
    }));
    ASSERT_TRUE(
        Xdotool({QStringLiteral("key"), QStringLiteral("Return"), QStringLiteral("Escape")}));
    // The capture listener saw both keys, in order.
    ASSERT_TRUE(WaitFor([&] {
        return RunScript(Page(), QStringLiteral("keys.join(',')")).toString() == u"Enter,Escape";
    }));
    EXPECT_TRUE(m_window->isVisible());

    // On the window itself, away from the page.
    KeyCounter keys;
    m_window->installEventFilter(&keys);
    // Takes focus away from the page, so the next keys reach the window itself.
    m_window->setFocus();
    ASSERT_TRUE(WaitFor([&] { return m_window->hasFocus(); }, 5000));
    ASSERT_TRUE(
        Xdotool({QStringLiteral("key"), QStringLiteral("Return"), QStringLiteral("Escape")}));
    // Both presses reached the window through the filter.
    ASSERT_TRUE(WaitFor([&] { return keys.presses == 2; }, 5000));
    // Lets anything the keys queued run before checking that the window stayed open.
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_EQ(m_finished->count(), 0);
    EXPECT_TRUE(m_window->GetGameUrl().isEmpty());
}

TEST_F(SelectServerTest, TheSystemCloseAsksWhetherToQuitTheLauncher)
{
    m_server.Page(kListPath, ServerListPage(QStringLiteral("#")));
    ASSERT_NO_FATAL_FAILURE(Open());
    QString question, caption;
    // Answers the next message box with No and records its text and caption.
    AnswerNextMessageBox(QMessageBox::No, &question, &caption);
    m_window->close();
    EXPECT_EQ(question, QStringLiteral("是否退出Kestrane极速登录器？"));
    EXPECT_EQ(caption, QStringLiteral("关闭提示"));
    // No keeps the window open and ends nothing.
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_EQ(m_finished->count(), 0);

    AnswerNextMessageBox(QMessageBox::Yes);
    m_window->close();
    // Yes ends the window once, with the quit result rather than Accepted.
    EXPECT_EQ(Results(), QList<int>{CSelectServer::kQuitApplication});
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_TRUE(m_window->GetGameUrl().isEmpty());
}

TEST_F(SelectServerTest, ThePageHasTheKeyboardOnceShown)
{
    m_server.Page(kListPath, ServerListPage(QStringLiteral("#")));
    ASSERT_NO_FATAL_FAILURE(Open());
    // No window manager here: the window takes the keyboard itself.
    ASSERT_TRUE(WaitFor([&] { return m_window->isActiveWindow(); }));
    ASSERT_TRUE(
        WaitFor([&] { return RunScript(Page(), QStringLiteral("document.hasFocus()")).toBool(); }));
    // Each typed character arrives as a keydown in the page.
    ASSERT_TRUE(Xdotool({QStringLiteral("type"), QStringLiteral("ab")}));
    ASSERT_TRUE(WaitFor(
        [&] { return RunScript(Page(), QStringLiteral("keys.join(',')")).toString() == u"a,b"; }));
}

TEST_F(SelectServerTest, AFrameOnADataAddressIsNoChoice)
{
    // Each marker sits only in the frame's data content; the top page never navigates.
    for (const char* marker : {"play_gamecode/kt/clientsid/kt7/", "webgame/kt/?client=pc"}) {
        SCOPED_TRACE(marker);
        m_server.Page(kListPath, ServerListPage(QStringLiteral("#")));
        ASSERT_NO_FATAL_FAILURE(Open());
        RunScript(Page(), QStringLiteral("window.frameLoaded = false;"
                                         "var frame = document.createElement('iframe');"
                                         "frame.style.display = 'none';"
                                         "frame.onload = function () { window.frameLoaded = true; };"
                                         "frame.src = 'data:text/html,<p>%1</p>';"
                                         "document.body.appendChild(frame); 0")
                              .arg(QString::fromLatin1(marker)));
        // Either outcome ends the wait, so a wrong choice fails on the count below rather than on
        // a timeout.
        ASSERT_TRUE(WaitFor([&] {
            return m_finished->count() > 0 ||
                   RunScript(Page(), QStringLiteral("window.frameLoaded")).toBool();
        }));
        EXPECT_EQ(m_finished->count(), 0);
        EXPECT_TRUE(m_window->isVisible());
        EXPECT_TRUE(m_window->GetGameUrl().isEmpty());
        // The window is reset so the next marker starts with a fresh window.
        m_window.reset();
    }
}

TEST_F(SelectServerTest, TheLaunchersHandlerAnswersOnlyItsOwnDocument)
{
    // A second server listens on another port, which makes it another origin.
    LoopbackServer otherOrigin;
    ASSERT_TRUE(otherOrigin.IsRunning());
    otherOrigin.Page(QStringLiteral("/intruder/"), IntruderPage());
    m_server.Page(kListPath, ServerListPage(QStringLiteral("#")));
    ASSERT_NO_FATAL_FAILURE(Open());
    // The launcher's handler must already be attached before the intruder page runs.
    ASSERT_TRUE(WaitFor([&] {
        return RunScript(Page(), QStringLiteral("!!document.getElementById('closebtn').onclick"))
            .toBool();
    }));
    ASSERT_TRUE(LoadIntruderAndWaitForRefusals(
        Page(), otherOrigin.Url(QStringLiteral("/intruder/")), kPageTimeoutMs));
    // Lets anything queued by the refused calls run before checking that nothing ended.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_finished->count(), 0);
    EXPECT_TRUE(m_window->isVisible());
}

// An answer with an error status is the platform's page and is shown; no
// answer at all gets the problem panel, whose "重试" loads the list again.
TEST_F(SelectServerTest, ThePlatformsErrorPageIsShownAndNoAnswerOffersRetry)
{
    // A 503 answer still carries a page, and the window shows that page instead of the panel.
    m_server.Page(kListPath,
                  QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"></head>"
                                 "<body><p id=\"notice\">平台维护中，预计 20:00 恢复</p></body></html>"),
                  {}, 503);
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(
        RunScript(Page(), QStringLiteral("document.getElementById('notice').textContent")).toString(),
        QStringLiteral("平台维护中，预计 20:00 恢复"));
    auto* panel = m_window->findChild<PageProblemPanel*>();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->isVisible());
    m_window.reset();

    // A free port is taken and closed at once, so the connection to it is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close(); // nothing listens there any more
    qputenv("KESTRANE_HOST_MAIN_WEB", QStringLiteral("http://127.0.0.1:%1").arg(port).toUtf8());
    m_window = std::make_unique<CSelectServer>();
    m_window->open();
    panel = m_window->findChild<PageProblemPanel*>();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(WaitFor([&] { return panel->isVisible(); }));
    // The panel covers the same rectangle as the page view.
    EXPECT_EQ(panel->geometry(), QRect(5, 18, 419, 388));
    EXPECT_EQ(panel->Reason(), QStringLiteral("服务器拒绝了连接。"));
    EXPECT_EQ(panel->RetryButton()->text(), QStringLiteral("重试"));
    EXPECT_FALSE(View()->isVisible());

    // The address and the page are set back before Retry, so the reload reaches the loopback
    // server only if Retry reads the address again.
    qputenv("KESTRANE_HOST_MAIN_WEB", m_server.Url(QString()).toUtf8());
    m_server.Page(kListPath, ServerListPage(QStringLiteral("#")));
    QTest::mouseClick(panel->RetryButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return View()->isVisible(); }));
    // After a successful retry the panel hides and the page shows in its place.
    EXPECT_FALSE(panel->isVisible());
}

} // namespace
