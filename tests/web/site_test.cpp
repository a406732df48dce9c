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

// The body has no margin, so the background colour fills the whole view; title, colour and extra
// markup are substituted in one pass.
QString colouredPage(const QString& title, const QString& colour, const QString& extra = {})
{
    return QStringLiteral("<!doctype html><html><head><title>%1</title></head>"
                          "<body style=\"margin:0;background:%2\">%3</body></html>")
        .arg(title, colour, extra);
}

} // namespace

// Each slot builds its own host windows and forms. The loopback routes are registered once, in
// initTestCase, and every slot shares them.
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
    QWidget* newHost(const QRect& geometry);

    LoopbackServer m_server;
    QList<QWidget*> m_hosts;
};

void SiteTest::initTestCase()
{
    QVERIFY(m_server.isRunning());
    m_server.page(QStringLiteral("/site/plain"),
                  colouredPage(QStringLiteral("plain"), QStringLiteral("rgb(20,140,220)")));
    m_server.page(QStringLiteral("/site/start"),
                  colouredPage(QStringLiteral("start"), QStringLiteral("#eee")));
    m_server.page(QStringLiteral("/site/after"),
                  colouredPage(QStringLiteral("after"), QStringLiteral("#ddd")));
    // Tests reach this route with different queries (server=12, server=7), and all of them map to
    // this one route because lookup ignores the query.
    m_server.page(QStringLiteral("/play_gamecode"),
                  colouredPage(QStringLiteral("game"), QStringLiteral("#000")));
    // Builds the chain redirect1 → redirect2?step=2 → landing; the relative Location values
    // resolve against the server's address.
    m_server.redirect(QStringLiteral("/site/redirect1"), QStringLiteral("/site/redirect2?step=2"));
    m_server.redirect(QStringLiteral("/site/redirect2"), QStringLiteral("/site/landing"));
    m_server.page(QStringLiteral("/site/landing"),
                  colouredPage(QStringLiteral("landing"), QStringLiteral("#fff")));
    m_server.redirect(QStringLiteral("/site/to-game"), QStringLiteral("/play_gamecode?server=7"));
    m_server.page(QStringLiteral("/site/frames"),
                  colouredPage(QStringLiteral("frames"), QStringLiteral("#fff"),
                               QStringLiteral("<iframe src=\"/site/frame-child?x=1\"></iframe>")));
    m_server.page(QStringLiteral("/site/frame-child"),
                  colouredPage(QStringLiteral("child"), QStringLiteral("#abc")));
    // Path=/ makes the browser send this cookie with requests for every path on the host,
    // including /site/need-cookie.
    m_server.page(QStringLiteral("/site/set-cookie"),
                  colouredPage(QStringLiteral("login"), QStringLiteral("#fff")),
                  {{"Set-Cookie", "session=s3cret; Path=/"}});
    m_server.page(QStringLiteral("/site/need-cookie"),
                  colouredPage(QStringLiteral("game"), QStringLiteral("#fff")));
}

// Starts each test with an empty list, so cleanup deletes only windows made by this test.
void SiteTest::init()
{
    m_hosts.clear();
}

// Runs after the test slot has returned, so the slot's stack-held forms are already gone when
// their hosts are deleted.
void SiteTest::cleanup()
{
    qDeleteAll(m_hosts);
    m_hosts.clear();
}

// Does not wait for the window to be exposed; tests that read the screen wait for exposure
// themselves.
QWidget* SiteTest::newHost(const QRect& geometry)
{
    auto* host = new QWidget(nullptr, Qt::FramelessWindowHint);
    host->setGeometry(geometry);
    host->show();
    m_hosts << host;
    return host;
}

void SiteTest::hiddenPageCompletesAndIsThenShownAtItsRectangle()
{
    QWidget* host = newHost(QRect(50, 50, 640, 414));
    QVERIFY(QTest::qWaitForWindowExposed(host));
    RecordingForm form(PageFormKind::Login, host);
    QVERIFY(form.open(m_server.url(QStringLiteral("/site/plain"))));

    // While it loads the page is in the window but not to be seen.
    QVERIFY(form.view());
    QCOMPARE(form.view()->parentWidget(), host);
    QVERIFY(!form.view()->isVisible());

    QTRY_COMPARE_WITH_TIMEOUT(form.completions.size(), 1, kPageTimeoutMs);
    // With no redirect, the completed address equals the one asked for; compare the redirect case,
    // where they differ.
    QCOMPARE(form.completions.first(), form.url());
    // onDocumentComplete notes visibility before it calls showPage, so false here means the page
    // finished loading while hidden.
    QCOMPARE(form.visibleAtCompletion.first(), false); // it completed while hidden
    QVERIFY(form.view()->isVisible());
    // The Login show rectangle for a 640x414 client, the same value pageFormShowRect gives for
    // that window.
    QCOMPARE(form.view()->geometry(), QRect(16, 18, 619, 380));

    // The page's own colour reaches the screen inside the show rectangle, and
    // not outside it.
    const QPoint inside = host->mapToGlobal(QPoint(300, 200));
    // (5,5) lies left of and above the show rectangle, which begins at (16,18), so the page colour
    // must not reach it.
    const QPoint outside = host->mapToGlobal(QPoint(5, 5));
    QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::primaryScreen()->grabWindow(0).toImage().pixel(
                                 inside) == qRgb(20, 140, 220),
                             kPageTimeoutMs);
    QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).toImage().pixel(outside) !=
            qRgb(20, 140, 220));

    // Hiding again keeps the page alive and loaded.
    QVERIFY(form.hidePage());
    QVERIFY(!form.view()->isVisible());
    QCOMPARE(form.page()->url().path(), QStringLiteral("/site/plain"));
}

void SiteTest::cancelledNavigationNeverLoads()
{
    QWidget* host = newHost(QRect(50, 50, 430, 414));
    RecordingForm form(PageFormKind::Server, host);
    form.cancelMarker = QStringLiteral("play_gamecode");
    QVERIFY(form.open(m_server.url(QStringLiteral("/site/start"))));
    QTRY_COMPARE_WITH_TIMEOUT(form.completions.size(), 1, kPageTimeoutMs);

    // The page itself starts this navigation, not the form, yet it must still pass through
    // acceptNavigation and be refused there by the marker.
    form.page()->runJavaScript(QStringLiteral("location.href = '/play_gamecode?server=12';"));
    const QString game = m_server.url(QStringLiteral("/play_gamecode?server=12"));
    // Navigations are recorded fully encoded; "server=12" needs no encoding, so the recorded
    // address equals url().
    QTRY_VERIFY_WITH_TIMEOUT(form.navigations.contains(game), kPageTimeoutMs);

    // Whatever the engine would still do with the cancelled navigation is
    // over once a later navigation has completed.
    QVERIFY(form.navigate(m_server.url(QStringLiteral("/site/after"))));
    QTRY_COMPARE_WITH_TIMEOUT(form.completions.size(), 2, kPageTimeoutMs);
    QCOMPARE(form.completions.last(), m_server.url(QStringLiteral("/site/after")));
    // The server never saw the path, so the cancel took effect before any request was sent.
    QVERIFY(!m_server.wasRequested(QStringLiteral("/play_gamecode")));
    for (const QString& completed : form.completions)
        QVERIFY(!completed.contains(QStringLiteral("play_gamecode")));
}

void SiteTest::everyRedirectPassesThroughBeforeNavigate()
{
    QWidget* host = newHost(QRect(50, 50, 640, 414));
    RecordingForm form(PageFormKind::Login, host);
    QVERIFY(form.open(m_server.url(QStringLiteral("/site/redirect1"))));
    QTRY_COMPARE_WITH_TIMEOUT(form.completions.size(), 1, kPageTimeoutMs);

    const QStringList expected = {m_server.url(QStringLiteral("/site/redirect1")),
                                  m_server.url(QStringLiteral("/site/redirect2?step=2")),
                                  m_server.url(QStringLiteral("/site/landing"))};
    // Exactly three navigations, in order: the address asked for and then each redirect target, so
    // every hop went through acceptNavigation.
    QCOMPARE(form.navigations, expected);
    // The completed address is where the redirects ended, not the one asked for.
    QCOMPARE(form.completions.first(), m_server.url(QStringLiteral("/site/landing")));
    // form.url() keeps the address asked for, not where the redirects ended.
    QVERIFY(form.completions.first() != form.url());
}

void SiteTest::aCancelledRedirectStopsTheChain()
{
    QWidget* host = newHost(QRect(50, 50, 640, 414));
    RecordingForm form(PageFormKind::Login, host);
    form.cancelMarker = QStringLiteral("play_gamecode");
    QVERIFY(form.open(m_server.url(QStringLiteral("/site/to-game"))));
    const QString game = m_server.url(QStringLiteral("/play_gamecode?server=7"));
    QTRY_VERIFY_WITH_TIMEOUT(form.navigations.contains(game), kPageTimeoutMs);

    QVERIFY(form.navigate(m_server.url(QStringLiteral("/site/after"))));
    QTRY_VERIFY_WITH_TIMEOUT(form.completions.contains(m_server.url(QStringLiteral("/site/after"))),
                             kPageTimeoutMs);
    // The redirecting page itself was fetched, but the target it pointed at was refused before any
    // request.
    QVERIFY(m_server.wasRequested(QStringLiteral("/site/to-game")));
    QVERIFY(!m_server.wasRequested(QStringLiteral("/play_gamecode")));
}

void SiteTest::frameNavigationsPassThroughBeforeNavigate()
{
    QWidget* host = newHost(QRect(50, 50, 640, 414));
    RecordingForm form(PageFormKind::Login, host);
    QVERIFY(form.open(m_server.url(QStringLiteral("/site/frames"))));
    QTRY_COMPARE_WITH_TIMEOUT(form.completions.size(), 1, kPageTimeoutMs);
    // The iframe's child document is requested and goes through acceptNavigation with its query.
    // Only the top document is reported as completed.
    QVERIFY(m_server.wasRequested(QStringLiteral("/site/frame-child")));
    QVERIFY(form.navigations.contains(m_server.url(QStringLiteral("/site/frame-child?x=1"))));
    QCOMPARE(form.completions.first(), m_server.url(QStringLiteral("/site/frames")));
}

void SiteTest::everyPageSharesOnePersistentProfile()
{
    QWebEngineProfile* profile = sharedWebProfile();
    QVERIFY(profile);
    // Repeated calls must return the same profile object.
    QCOMPARE(sharedWebProfile(), profile);
    // A profile that is not off the record, with storage under the home directory, keeps cookies
    // on disk between runs.
    QVERIFY(!profile->isOffTheRecord());
    QVERIFY(profile->persistentStoragePath().startsWith(QDir::homePath()));

    // A cookie set on one page (the login) goes with the requests of another
    // page in another window (the game).
    QWidget* loginHost = newHost(QRect(50, 50, 640, 414));
    RecordingForm login(PageFormKind::Login, loginHost);
    // A new form's page must use the shared profile, not a profile of its own.
    QCOMPARE(login.page()->profile(), profile);
    QVERIFY(login.open(m_server.url(QStringLiteral("/site/set-cookie"))));
    QTRY_COMPARE_WITH_TIMEOUT(login.completions.size(), 1, kPageTimeoutMs);

    QWidget* gameHost = newHost(QRect(60, 60, 430, 414));
    RecordingForm game(PageFormKind::Server, gameHost);
    QVERIFY(game.open(m_server.url(QStringLiteral("/site/need-cookie"))));
    QTRY_COMPARE_WITH_TIMEOUT(game.completions.size(), 1, kPageTimeoutMs);
    // The game's request carries only the cookie's name and value; the Path attribute is never
    // sent back to the server.
    QCOMPARE(m_server.cookieOf(QStringLiteral("/site/need-cookie")),
             QStringLiteral("session=s3cret"));
}

void SiteTest::aFormOutlivingItsWindowFailsQuietly()
{
    // Made here rather than through newHost, because this test deletes the host itself and cleanup
    // must not delete it again.
    auto* host = new QWidget(nullptr, Qt::FramelessWindowHint);
    host->setGeometry(50, 50, 278, 262);
    host->show();
    RecordingForm form(PageFormKind::Tips, host);
    QVERIFY(form.open(m_server.url(QStringLiteral("/site/plain"))));
    QTRY_COMPARE_WITH_TIMEOUT(form.completions.size(), 1, kPageTimeoutMs);
    // The Tips show rectangle for a 278x262 client, as in the pageFormShowRect table.
    QCOMPARE(form.view()->geometry(), QRect(6, 31, 267, 226));

    // The page goes away with its window; the form is left behind.
    delete host;
    // Once the window is gone, the form's accessors must report null.
    QCOMPARE(form.view(), nullptr);
    QCOMPARE(form.page(), nullptr);
    QVERIFY(form.scriptWindow().isNull());
    // Every operation on the orphaned form fails and returns false rather than touching a widget
    // that no longer exists.
    QVERIFY(!form.setViewRect(QRect(0, 0, 10, 10)));
    QVERIFY(!form.navigate(m_server.url(QStringLiteral("/site/after"))));
    QVERIFY(!form.activateInPlace());
}

// The generated moc file is included after this line because SiteTest declares Q_OBJECT in this
// source file.
KESTRANE_WEB_TEST_MAIN(SiteTest)
#include "site_test.moc"
