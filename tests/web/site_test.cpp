// The browser site with a real browser engine and pages on loopback: hidden
// loading, showing at the form's rectangle, navigations seen and cancelled
// before they happen, and one profile shared by every page.
#include "loopback_server.h"
#include "recording_form.h"
#include "web_test_main.h"

#include "web/web_profile.h"

#include <QDir>
#include <QScreen>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWidget>

namespace {

QString ColouredPage(const QString& title, const QString& colour, const QString& extra = {})
{
    return QStringLiteral("<!doctype html><html><head><title>%1</title></head>"
                          "<body style=\"margin:0;background:%2\">%3</body></html>")
        .arg(title, colour, extra);
}

} // namespace

class SiteTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void hiddenPageCompletesAndIsThenShownAtItsRectangle();
    void cancelledNavigationNeverLoads();
    void everyRedirectPassesThroughBeforeNavigate();
    void aCancelledRedirectStopsTheChain();
    void frameNavigationsPassThroughBeforeNavigate();
    void everyPageSharesOnePersistentProfile();
    void aFormOutlivingItsWindowFailsQuietly();

private:
    QWidget* NewHost(const QRect& geometry);

    LoopbackServer m_server;
    QList<QWidget*> m_hosts;
};

void SiteTest::initTestCase()
{
    QVERIFY(m_server.IsRunning());
    m_server.Page(QStringLiteral("/site/plain"), ColouredPage(QStringLiteral("plain"), QStringLiteral("rgb(20,140,220)")));
    m_server.Page(QStringLiteral("/site/start"), ColouredPage(QStringLiteral("start"), QStringLiteral("#eee")));
    m_server.Page(QStringLiteral("/site/after"), ColouredPage(QStringLiteral("after"), QStringLiteral("#ddd")));
    m_server.Page(QStringLiteral("/play_gamecode"), ColouredPage(QStringLiteral("game"), QStringLiteral("#000")));
    m_server.Redirect(QStringLiteral("/site/redirect1"), QStringLiteral("/site/redirect2?step=2"));
    m_server.Redirect(QStringLiteral("/site/redirect2"), QStringLiteral("/site/landing"));
    m_server.Page(QStringLiteral("/site/landing"), ColouredPage(QStringLiteral("landing"), QStringLiteral("#fff")));
    m_server.Redirect(QStringLiteral("/site/to-game"), QStringLiteral("/play_gamecode?server=7"));
    m_server.Page(QStringLiteral("/site/frames"),
                  ColouredPage(QStringLiteral("frames"), QStringLiteral("#fff"),
                               QStringLiteral("<iframe src=\"/site/frame-child?x=1\"></iframe>")));
    m_server.Page(QStringLiteral("/site/frame-child"), ColouredPage(QStringLiteral("child"), QStringLiteral("#abc")));
    m_server.Page(QStringLiteral("/site/set-cookie"), ColouredPage(QStringLiteral("login"), QStringLiteral("#fff")),
                  {{"Set-Cookie", "session=s3cret; Path=/"}});
    m_server.Page(QStringLiteral("/site/need-cookie"), ColouredPage(QStringLiteral("game"), QStringLiteral("#fff")));
}

void SiteTest::init()
{
    m_hosts.clear();
}

void SiteTest::cleanup()
{
    qDeleteAll(m_hosts);
    m_hosts.clear();
}

QWidget* SiteTest::NewHost(const QRect& geometry)
{
    auto* host = new QWidget(nullptr, Qt::FramelessWindowHint);
    host->setGeometry(geometry);
    host->show();
    m_hosts << host;
    return host;
}

void SiteTest::hiddenPageCompletesAndIsThenShownAtItsRectangle()
{
    QWidget* host = NewHost(QRect(50, 50, 640, 414));
    QVERIFY(QTest::qWaitForWindowExposed(host));
    RecordingForm form(WebFormKind::Login, host);
    QVERIFY(form.Open(m_server.Url(QStringLiteral("/site/plain"))));

    // While it loads the page is in the window but not to be seen.
    QVERIFY(form.GetView());
    QCOMPARE(form.GetView()->parentWidget(), host);
    QVERIFY(!form.GetView()->isVisible());

    QTRY_COMPARE_WITH_TIMEOUT(form.completions.size(), 1, kPageTimeoutMs);
    QCOMPARE(form.completions.first(), form.GetUrl());
    QCOMPARE(form.visibleAtCompletion.first(), false); // it completed while hidden
    QVERIFY(form.GetView()->isVisible());
    QCOMPARE(form.GetView()->geometry(), QRect(16, 18, 619, 380));

    // The page's own colour reaches the screen inside the show rectangle, and
    // not outside it.
    const QPoint inside = host->mapToGlobal(QPoint(300, 200));
    const QPoint outside = host->mapToGlobal(QPoint(5, 5));
    QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::primaryScreen()->grabWindow(0).toImage().pixel(inside)
                                 == qRgb(20, 140, 220),
                             kPageTimeoutMs);
    QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).toImage().pixel(outside) != qRgb(20, 140, 220));

    // Hiding again keeps the page alive and loaded.
    QVERIFY(form.HidePage());
    QVERIFY(!form.GetView()->isVisible());
    QCOMPARE(form.GetWebBrowser()->url().path(), QStringLiteral("/site/plain"));
}

void SiteTest::cancelledNavigationNeverLoads()
{
    QWidget* host = NewHost(QRect(50, 50, 430, 414));
    RecordingForm form(WebFormKind::Server, host);
    form.cancelMarker = QStringLiteral("play_gamecode");
    QVERIFY(form.Open(m_server.Url(QStringLiteral("/site/start"))));
    QTRY_COMPARE_WITH_TIMEOUT(form.completions.size(), 1, kPageTimeoutMs);

    form.GetWebBrowser()->runJavaScript(QStringLiteral("location.href = '/play_gamecode?server=12';"));
    const QString game = m_server.Url(QStringLiteral("/play_gamecode?server=12"));
    QTRY_VERIFY_WITH_TIMEOUT(form.navigations.contains(game), kPageTimeoutMs);

    // Whatever the engine would still do with the cancelled navigation is
    // over once a later navigation has completed.
    QVERIFY(form.Navigate(m_server.Url(QStringLiteral("/site/after"))));
    QTRY_COMPARE_WITH_TIMEOUT(form.completions.size(), 2, kPageTimeoutMs);
    QCOMPARE(form.completions.last(), m_server.Url(QStringLiteral("/site/after")));
    QVERIFY(!m_server.WasRequested(QStringLiteral("/play_gamecode")));
    for (const QString& completed : form.completions)
        QVERIFY(!completed.contains(QStringLiteral("play_gamecode")));
}

void SiteTest::everyRedirectPassesThroughBeforeNavigate()
{
    QWidget* host = NewHost(QRect(50, 50, 640, 414));
    RecordingForm form(WebFormKind::Login, host);
    QVERIFY(form.Open(m_server.Url(QStringLiteral("/site/redirect1"))));
    QTRY_COMPARE_WITH_TIMEOUT(form.completions.size(), 1, kPageTimeoutMs);

    const QStringList expected = {m_server.Url(QStringLiteral("/site/redirect1")),
                                  m_server.Url(QStringLiteral("/site/redirect2?step=2")),
                                  m_server.Url(QStringLiteral("/site/landing"))};
    QCOMPARE(form.navigations, expected);
    // The completed address is where the redirects ended, not the one asked for.
    QCOMPARE(form.completions.first(), m_server.Url(QStringLiteral("/site/landing")));
    QVERIFY(form.completions.first() != form.GetUrl());
}

void SiteTest::aCancelledRedirectStopsTheChain()
{
    QWidget* host = NewHost(QRect(50, 50, 640, 414));
    RecordingForm form(WebFormKind::Login, host);
    form.cancelMarker = QStringLiteral("play_gamecode");
    QVERIFY(form.Open(m_server.Url(QStringLiteral("/site/to-game"))));
    const QString game = m_server.Url(QStringLiteral("/play_gamecode?server=7"));
    QTRY_VERIFY_WITH_TIMEOUT(form.navigations.contains(game), kPageTimeoutMs);

    QVERIFY(form.Navigate(m_server.Url(QStringLiteral("/site/after"))));
    QTRY_VERIFY_WITH_TIMEOUT(form.completions.contains(m_server.Url(QStringLiteral("/site/after"))), kPageTimeoutMs);
    QVERIFY(m_server.WasRequested(QStringLiteral("/site/to-game")));
    QVERIFY(!m_server.WasRequested(QStringLiteral("/play_gamecode")));
}

void SiteTest::frameNavigationsPassThroughBeforeNavigate()
{
    QWidget* host = NewHost(QRect(50, 50, 640, 414));
    RecordingForm form(WebFormKind::Login, host);
    QVERIFY(form.Open(m_server.Url(QStringLiteral("/site/frames"))));
    QTRY_COMPARE_WITH_TIMEOUT(form.completions.size(), 1, kPageTimeoutMs);
    QVERIFY(m_server.WasRequested(QStringLiteral("/site/frame-child")));
    QVERIFY(form.navigations.contains(m_server.Url(QStringLiteral("/site/frame-child?x=1"))));
    QCOMPARE(form.completions.first(), m_server.Url(QStringLiteral("/site/frames")));
}

void SiteTest::everyPageSharesOnePersistentProfile()
{
    QWebEngineProfile* profile = SharedWebProfile();
    QVERIFY(profile);
    QCOMPARE(SharedWebProfile(), profile);
    QVERIFY(!profile->isOffTheRecord());
    QVERIFY(profile->persistentStoragePath().startsWith(QDir::homePath()));

    // A cookie set on one page (the login) goes with the requests of another
    // page in another window (the game).
    QWidget* loginHost = NewHost(QRect(50, 50, 640, 414));
    RecordingForm login(WebFormKind::Login, loginHost);
    QCOMPARE(login.GetWebBrowser()->profile(), profile);
    QVERIFY(login.Open(m_server.Url(QStringLiteral("/site/set-cookie"))));
    QTRY_COMPARE_WITH_TIMEOUT(login.completions.size(), 1, kPageTimeoutMs);

    QWidget* gameHost = NewHost(QRect(60, 60, 430, 414));
    RecordingForm game(WebFormKind::Server, gameHost);
    QVERIFY(game.Open(m_server.Url(QStringLiteral("/site/need-cookie"))));
    QTRY_COMPARE_WITH_TIMEOUT(game.completions.size(), 1, kPageTimeoutMs);
    QCOMPARE(m_server.CookieOf(QStringLiteral("/site/need-cookie")), QStringLiteral("session=s3cret"));
}

void SiteTest::aFormOutlivingItsWindowFailsQuietly()
{
    auto* host = new QWidget(nullptr, Qt::FramelessWindowHint);
    host->setGeometry(50, 50, 278, 262);
    host->show();
    RecordingForm form(WebFormKind::Tips, host);
    QVERIFY(form.Open(m_server.Url(QStringLiteral("/site/plain"))));
    QTRY_COMPARE_WITH_TIMEOUT(form.completions.size(), 1, kPageTimeoutMs);
    QCOMPARE(form.GetView()->geometry(), QRect(6, 31, 267, 226));

    // The page goes away with its window; the form is left behind.
    delete host;
    QCOMPARE(form.GetView(), nullptr);
    QCOMPARE(form.GetWebBrowser(), nullptr);
    QVERIFY(form.GetScriptWindow().IsNull());
    QVERIFY(!form.SetViewRect(QRect(0, 0, 10, 10)));
    QVERIFY(!form.Navigate(m_server.Url(QStringLiteral("/site/after"))));
    QVERIFY(!form.ActivateInPlace());
}

KESTRANE_WEB_TEST_MAIN(SiteTest)
#include "site_test.moc"
