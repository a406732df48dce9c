// The server selection window under Xvfb with a real browser engine and
// small server list pages on loopback: its skinned look, the navigations
// that choose a game (cancelled or left to load) and those that do not, the
// page's close button, Enter and Esc, dragging, and the window system's close.
#include "game_test_support.h"
#include "intruder_page.h"
#include "loopback_server.h"

#include "core/string_table.h"
#include "game/server_page_form.h"
#include "game/server_window.h"
#include "ui/resource_ids.h"
#include "ui/resource_pictures.h"
#include "web/browser_page.h"
#include "web/page_preparer.h"
#include "web/page_problem_panel.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kListPath = QStringLiteral("/client/version/2/gamecode/kt/list/1/");
const QString kOtherListPath = QStringLiteral("/client/version/2/gamecode/kt/list/2/");

// A server list page: the close button at a known place, one link, a field,
// and every key the page sees.
QString serverListPage(const QString& linkTarget)
{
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
    int presses = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            ++presses;
        return false;
    }
};

class ServerWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.isRunning());
        qputenv("KESTRANE_HOST_MAIN_WEB", m_server.url(QString()).toUtf8());
        ASSERT_EQ(loadString(IDS_SERVER_LIST_PAGE), m_server.url(kListPath));
    }

    // Shows the window modally (on `prepared`, a page made ahead, if given)
    // and waits for its page.
    void open(std::unique_ptr<BrowserPage> prepared = nullptr)
    {
        m_window = std::make_unique<ServerWindow>(nullptr, std::move(prepared));
        m_finished = std::make_unique<QSignalSpy>(m_window.get(), &QDialog::finished);
        m_window->move(200, 150);
        m_window->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        ASSERT_TRUE(waitFor([&] { return view()->isVisible(); }));
        waitUntilPainted();
    }

    // A player clicks what is on the screen: the page has drawn frames since
    // it was shown (a busy machine can take a while over the first one, and
    // the engine ignores clicks until then).
    void waitUntilPainted()
    {
        runScript(page(), QStringLiteral(
                              "window.__painted = false;"
                              "requestAnimationFrame(function () {"
                              "  requestAnimationFrame(function () { window.__painted = true; });"
                              "}); 0"));
        ASSERT_TRUE(waitFor([&] {
            return runScript(page(), QStringLiteral("window.__painted === true")).toBool();
        }));
    }

    QWebEngineView* view() const { return m_window->form()->view(); }
    QWebEnginePage* page() const { return m_window->form()->page(); }

    // Where an element of the page is on the screen (its middle).
    QPoint onScreen(const QString& elementId) const
    {
        const QVariantList box =
            runScript(page(), QStringLiteral(
                                  "(function () {"
                                  "  var r = document.getElementById('%1').getBoundingClientRect();"
                                  "  return [r.left + r.width / 2, r.top + r.height / 2];"
                                  "})()")
                                  .arg(elementId))
                .toList();
        return box.size() == 2 ? view()->mapToGlobal(QPoint(box[0].toInt(), box[1].toInt()))
                               : QPoint();
    }

    bool clickOnScreen(const QPoint& at) const
    {
        return xdotool({QStringLiteral("mousemove"), QString::number(at.x()),
                        QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
    }

    bool waitUntilEnded() const
    {
        return waitFor([&] { return m_finished->count() > 0; });
    }

    // Every end the window made, as its results.
    QList<int> results() const
    {
        QList<int> results;
        for (const QList<QVariant>& end : *m_finished)
            results.append(end.at(0).toInt());
        return results;
    }

    LoopbackServer m_server;
    std::unique_ptr<ServerWindow> m_window;
    std::unique_ptr<QSignalSpy> m_finished;
};

TEST_F(ServerWindowTest, TheSkinnedWindowShowsThePageOnceItHasLoaded)
{
    m_server.page(kListPath, serverListPage(QStringLiteral("#")));
    m_window = std::make_unique<ServerWindow>();
    // While its page loads only the background shows.
    EXPECT_FALSE(view()->isVisible());
    EXPECT_EQ(m_window->form()->currentRect(), QRect());
    m_finished = std::make_unique<QSignalSpy>(m_window.get(), &QDialog::finished);
    m_window->open();
    ASSERT_TRUE(waitFor([&] { return view()->isVisible(); }));

    ServerWindow& window = *m_window;
    EXPECT_EQ(window.size(), QSize(430, 414));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Kestrane极速登录器"));
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(qRound(window.windowOpacity() * 255), 250);
    EXPECT_EQ(view()->geometry(), QRect(QPoint(5, 18), QPoint(423, 405))); // (5, 18)-(424, 406)
    // The background's pure green corners are cut away; nothing else is.
    for (const QPoint corner : {QPoint(0, 0), QPoint(429, 0), QPoint(0, 413), QPoint(429, 413)})
        EXPECT_FALSE(window.mask().contains(corner)) << corner;
    for (const QPoint inside : {QPoint(4, 0), QPoint(215, 207), QPoint(425, 413)})
        EXPECT_TRUE(window.mask().contains(inside)) << inside;
    // Around the page the background is picture 258, as it stands.
    const QImage background = loadBitmapResource(IDB_SERVER_BACKGROUND);
    ASSERT_EQ(background.size(), QSize(430, 414));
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

TEST_F(ServerWindowTest, ANavigationIntoAGameIsTheChoiceAndEndsTheWindow)
{
    const NavigationCase cases[] = {
        {"a game address", "/play_gamecode/kt/clientsid/kt7/", true},
        {"the web client", "/webgame/kt/?client=pc&clientsid=kt12/", false},
        // Both markers: cancelled, and the window ends once more to no effect.
        {"a game address for the web client", "/play_gamecode/kt/clientsid/kt5/?client=pc", true},
    };
    for (const NavigationCase& navigation : cases) {
        SCOPED_TRACE(navigation.name);
        const QString target = m_server.url(QString::fromUtf8(navigation.target));
        const QString path = QString::fromUtf8(navigation.target).section(u'?', 0, 0);
        m_server.page(path, QStringLiteral("<!doctype html><p>game</p>"));
        m_server.page(kListPath, serverListPage(target));
        ASSERT_NO_FATAL_FAILURE(open());

        runScript(page(), QStringLiteral("document.getElementById('link').click(); 0"));
        ASSERT_TRUE(waitUntilEnded());
        EXPECT_EQ(m_window->gameUrl(), target);
        EXPECT_FALSE(m_window->isVisible());
        for (const int result : results())
            EXPECT_EQ(result, int(DialogResult::Ok));

        // The page lives on until the window goes: a cancelled address is
        // never asked for, the web client's is.
        if (navigation.cancelled) {
            // What the page asks for afterwards arrives after it would have.
            const QString after = QStringLiteral("/after") + path;
            runScript(page(), QStringLiteral("fetch('%1'); 0").arg(after));
            ASSERT_TRUE(waitFor([&] { return m_server.wasRequested(after); }));
            EXPECT_FALSE(m_server.wasRequested(path));
            EXPECT_EQ(page()->url().path(), kListPath);
        } else {
            EXPECT_TRUE(waitFor([&] { return m_server.wasRequested(path); }));
        }
        m_window.reset();
    }
}

TEST_F(ServerWindowTest, EveryPagesCloseButtonEndsTheWindowWithoutAChoice)
{
    // A link to another list page is no choice: the window stays with it.
    m_server.page(kListPath, serverListPage(m_server.url(kOtherListPath)));
    m_server.page(kOtherListPath, serverListPage(QStringLiteral("#")));
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(clickOnScreen(onScreen(QStringLiteral("link"))));
    ASSERT_TRUE(waitFor([&] { return page()->url().path() == kOtherListPath; }));
    ASSERT_TRUE(waitFor([&] {
        return view()->isVisible() &&
               runScript(page(), QStringLiteral("!!document.getElementById('closebtn').onclick"))
                   .toBool();
    }));
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_EQ(m_finished->count(), 0);
    EXPECT_TRUE(m_window->gameUrl().isEmpty());

    // The new page's close button, clicked by the player.
    waitUntilPainted();
    ASSERT_TRUE(clickOnScreen(onScreen(QStringLiteral("closebtn"))));
    ASSERT_TRUE(waitUntilEnded());
    EXPECT_EQ(results(), QList<int>{int(DialogResult::Ok)});
    EXPECT_TRUE(m_window->gameUrl().isEmpty());
    EXPECT_FALSE(m_window->isVisible());
}

TEST_F(ServerWindowTest, APagePreparedAheadShowsTheListWithItsChoicesAndHandlers)
{
    const QString game = m_server.url(QStringLiteral("/play_gamecode/kt/clientsid/kt7/"));
    m_server.page(kListPath, serverListPage(game));
    struct Case
    {
        const char* name;
        const char* clicked;
        QString chosen;
    };
    const Case cases[] = {
        // The window's navigation filter is the prepared page's now.
        {"a game's link", "link", game},
        // The launcher's handler hung on the list's close button answers.
        {"the close button", "closebtn", QString()},
    };
    for (const Case& click : cases) {
        SCOPED_TRACE(click.name);
        const qsizetype requestsBefore = m_server.requests().size();
        PagePreparer preparer;
        QSignalSpy ready(&preparer, &PagePreparer::ready);
        preparer.prepareSoon();
        ASSERT_TRUE(waitFor([&] { return ready.count() == 1; }));
        ASSERT_TRUE(preparer.isReady());
        std::unique_ptr<BrowserPage> prepared = preparer.take();
        ASSERT_TRUE(prepared);
        EXPECT_FALSE(preparer.take()) << "a page is handed over once";
        // Preparing asked nothing of the platform.
        EXPECT_EQ(m_server.requests().size(), requestsBefore)
            << m_server.requests().join(u' ').toStdString();
        QWebEnginePage* const preparedPage = prepared.get();
        const qint64 renderer = preparedPage->renderProcessPid();
        EXPECT_GT(renderer, 0) << "the renderer process runs before the click";

        ASSERT_NO_FATAL_FAILURE(open(std::move(prepared)));
        EXPECT_EQ(page(), preparedPage);
        EXPECT_EQ(page()->url().path(), kListPath);
        EXPECT_EQ(page()->renderProcessPid(), renderer);
        ASSERT_TRUE(waitFor([&] {
            return runScript(page(),
                             QStringLiteral("!!document.getElementById('closebtn').onclick"))
                .toBool();
        }));
        ASSERT_TRUE(clickOnScreen(onScreen(QString::fromUtf8(click.clicked))));
        ASSERT_TRUE(waitUntilEnded());
        EXPECT_EQ(results().value(0), int(DialogResult::Ok));
        EXPECT_EQ(m_window->gameUrl(), click.chosen);
        EXPECT_FALSE(m_server.wasRequested(QStringLiteral("/play_gamecode/kt/clientsid/kt7/")));
        m_window.reset();
    }
}

TEST_F(ServerWindowTest, EnterAndEscapeLeaveTheWindowOpen)
{
    m_server.page(kListPath, serverListPage(QStringLiteral("#")));
    ASSERT_NO_FATAL_FAILURE(open());
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));

    // In the page: the page gets both keys, the window neither.
    ASSERT_TRUE(clickOnScreen(onScreen(QStringLiteral("field"))));
    ASSERT_TRUE(waitFor([&] {
        return runScript(page(), QStringLiteral("document.activeElement.id")).toString() ==
               u"field";
    }));
    ASSERT_TRUE(
        xdotool({QStringLiteral("key"), QStringLiteral("Return"), QStringLiteral("Escape")}));
    ASSERT_TRUE(waitFor([&] {
        return runScript(page(), QStringLiteral("keys.join(',')")).toString() == u"Enter,Escape";
    }));
    EXPECT_TRUE(m_window->isVisible());

    // On the window itself, away from the page.
    KeyCounter keys;
    m_window->installEventFilter(&keys);
    m_window->setFocus();
    ASSERT_TRUE(waitFor([&] { return m_window->hasFocus(); }, 5000));
    ASSERT_TRUE(
        xdotool({QStringLiteral("key"), QStringLiteral("Return"), QStringLiteral("Escape")}));
    ASSERT_TRUE(waitFor([&] { return keys.presses == 2; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_EQ(m_finished->count(), 0);
    EXPECT_TRUE(m_window->gameUrl().isEmpty());
}

TEST_F(ServerWindowTest, TheBackgroundDragsTheWindowWhereTheSystemWillNotMoveIt)
{
    m_server.page(kListPath, serverListPage(QStringLiteral("#")));
    ASSERT_NO_FATAL_FAILURE(open());
    // Xvfb has no window manager to move windows: the window follows the
    // pointer itself, from the band above the page.
    const QPoint start = m_window->pos();
    const QPoint from = m_window->mapToGlobal(QPoint(215, 9));
    const QPoint by(40, 30);
    ASSERT_TRUE(xdotool(
        {QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
         QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"),
         QString::number(from.x() + by.x() / 2), QString::number(from.y() + by.y() / 2),
         QStringLiteral("mousemove"), QString::number(from.x() + by.x()),
         QString::number(from.y() + by.y()), QStringLiteral("mouseup"), QStringLiteral("1")}));
    EXPECT_TRUE(waitFor([&] { return m_window->pos() == start + by; }, 5000)) << m_window->pos();
    EXPECT_TRUE(m_window->isVisible());
}

TEST_F(ServerWindowTest, TheSystemCloseAsksWhetherToQuitTheLauncher)
{
    m_server.page(kListPath, serverListPage(QStringLiteral("#")));
    ASSERT_NO_FATAL_FAILURE(open());
    QString question, caption;
    answerNextMessageBox(QMessageBox::No, &question, &caption);
    m_window->close();
    EXPECT_EQ(question, QStringLiteral("是否退出Kestrane极速登录器？"));
    EXPECT_EQ(caption, QStringLiteral("关闭提示"));
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_EQ(m_finished->count(), 0);

    answerNextMessageBox(QMessageBox::Yes);
    m_window->close();
    EXPECT_EQ(results(), QList<int>{ServerWindow::kQuitApplication});
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_TRUE(m_window->gameUrl().isEmpty());
}

TEST_F(ServerWindowTest, ThePageHasTheKeyboardOnceShown)
{
    m_server.page(kListPath, serverListPage(QStringLiteral("#")));
    ASSERT_NO_FATAL_FAILURE(open());
    // No window manager here: the window takes the keyboard itself.
    ASSERT_TRUE(waitFor([&] { return m_window->isActiveWindow(); }));
    ASSERT_TRUE(
        waitFor([&] { return runScript(page(), QStringLiteral("document.hasFocus()")).toBool(); }));
    ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("ab")}));
    ASSERT_TRUE(waitFor(
        [&] { return runScript(page(), QStringLiteral("keys.join(',')")).toString() == u"a,b"; }));
}

TEST_F(ServerWindowTest, AFrameOnADataAddressIsNoChoice)
{
    for (const char* marker : {"play_gamecode/kt/clientsid/kt7/", "webgame/kt/?client=pc"}) {
        SCOPED_TRACE(marker);
        m_server.page(kListPath, serverListPage(QStringLiteral("#")));
        ASSERT_NO_FATAL_FAILURE(open());
        runScript(page(),
                  QStringLiteral("window.frameLoaded = false;"
                                 "var frame = document.createElement('iframe');"
                                 "frame.style.display = 'none';"
                                 "frame.onload = function () { window.frameLoaded = true; };"
                                 "frame.src = 'data:text/html,<p>%1</p>';"
                                 "document.body.appendChild(frame); 0")
                      .arg(QString::fromLatin1(marker)));
        ASSERT_TRUE(waitFor([&] {
            return m_finished->count() > 0 ||
                   runScript(page(), QStringLiteral("window.frameLoaded")).toBool();
        }));
        EXPECT_EQ(m_finished->count(), 0);
        EXPECT_TRUE(m_window->isVisible());
        EXPECT_TRUE(m_window->gameUrl().isEmpty());
        m_window.reset();
    }
}

// A frame of another site inside the list that sends itself into a game (its
// own address, or the web client's) chooses nothing: only the list itself can.
// Its navigation is an ordinary one and goes ahead inside the frame.
TEST_F(ServerWindowTest, AFrameOfAnotherSiteChoosesNothing)
{
    LoopbackServer otherOrigin;
    ASSERT_TRUE(otherOrigin.isRunning());
    for (const char* target : {"/play_gamecode/kt/clientsid/kt7/", "/webgame/kt/?client=pc"}) {
        SCOPED_TRACE(target);
        const QString path = QString::fromUtf8(target).section(u'?', 0, 0);
        otherOrigin.page(path, QStringLiteral("<!doctype html><p>elsewhere</p>"));
        otherOrigin.page(QStringLiteral("/frame/"),
                         QStringLiteral("<!doctype html><script>location.href = %1;</script>")
                             .arg(QStringLiteral("'") + QString::fromUtf8(target) + u'\''));
        m_server.page(kListPath,
                      serverListPage(QStringLiteral("#"))
                          .replace(QStringLiteral("</body>"),
                                   QStringLiteral("<iframe src=\"%1\"></iframe></body>")
                                       .arg(otherOrigin.url(QStringLiteral("/frame/")))));
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_TRUE(
            waitFor([&] { return m_finished->count() > 0 || otherOrigin.wasRequested(path); }));
        EXPECT_EQ(m_finished->count(), 0);
        EXPECT_TRUE(m_window->isVisible());
        EXPECT_TRUE(m_window->gameUrl().isEmpty());
        m_window.reset();
    }
}

TEST_F(ServerWindowTest, TheLaunchersHandlerAnswersOnlyItsOwnDocument)
{
    LoopbackServer otherOrigin;
    ASSERT_TRUE(otherOrigin.isRunning());
    otherOrigin.page(QStringLiteral("/intruder/"), intruderPage());
    m_server.page(kListPath, serverListPage(QStringLiteral("#")));
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(waitFor([&] {
        return runScript(page(), QStringLiteral("!!document.getElementById('closebtn').onclick"))
            .toBool();
    }));
    ASSERT_TRUE(loadIntruderAndWaitForRefusals(
        page(), otherOrigin.url(QStringLiteral("/intruder/")), kPageTimeoutMs));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_finished->count(), 0);
    EXPECT_TRUE(m_window->isVisible());
}

// An answer with an error status is the platform's page and is shown; no
// answer at all gets the problem panel, whose "重试" loads the list again.
TEST_F(ServerWindowTest, ThePlatformsErrorPageIsShownAndNoAnswerOffersRetry)
{
    m_server.page(
        kListPath,
        QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"></head>"
                       "<body><p id=\"notice\">平台维护中，预计 20:00 恢复</p></body></html>"),
        {}, 503);
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(runScript(page(), QStringLiteral("document.getElementById('notice').textContent"))
                  .toString(),
              QStringLiteral("平台维护中，预计 20:00 恢复"));
    auto* panel = m_window->findChild<PageProblemPanel*>();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->isVisible());
    m_window.reset();

    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close(); // nothing listens there any more
    qputenv("KESTRANE_HOST_MAIN_WEB", QStringLiteral("http://127.0.0.1:%1").arg(port).toUtf8());
    m_window = std::make_unique<ServerWindow>();
    m_window->open();
    panel = m_window->findChild<PageProblemPanel*>();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(waitFor([&] { return panel->isVisible(); }));
    EXPECT_EQ(panel->geometry(), QRect(5, 18, 419, 388));
    EXPECT_EQ(panel->reason(), QStringLiteral("服务器拒绝了连接。"));
    EXPECT_EQ(panel->retryButton()->text(), QStringLiteral("重试"));
    EXPECT_FALSE(view()->isVisible());

    qputenv("KESTRANE_HOST_MAIN_WEB", m_server.url(QString()).toUtf8());
    m_server.page(kListPath, serverListPage(QStringLiteral("#")));
    QTest::mouseClick(panel->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return view()->isVisible(); }));
    EXPECT_FALSE(panel->isVisible());
}

} // namespace
