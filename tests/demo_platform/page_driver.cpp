/*
 * Drives one QWebEngine page the way the launcher does, for the demo platform tests.
 * LauncherLikePage notes each main-frame navigation and refuses those with "play_gamecode" while
 * cancelGameAddresses is set, keeping them in cancelled. PageDriver shows the page in a visible
 * view, runs script in the main world through js(), and builds every call from jsonLiteral texts.
 * Clicks noted by launcher-style handlers are kept in the page's sessionStorage and read back as
 * JSON. Every wait runs the event loop and ends on a time-out, so a missing page answer fails a
 * check instead of hanging.
 */
#include "page_driver.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEngineScript>

// Serialises a one-element JSON array and strips its brackets, e.g. a"b becomes ["a\"b"] and then
// "a\"b", quotes included.
QString jsonLiteral(const QString& text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

LauncherLikePage::LauncherLikePage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent)
{
}

bool LauncherLikePage::acceptNavigationRequest(const QUrl& url, NavigationType type,
                                               bool isMainFrame)
{
    // Sub-frame navigations follow the base class and are neither noted nor cancelled.
    if (!isMainFrame)
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    const QString address = url.toString();
    navigations << address;
    // Refusing keeps the page where it is, while the address is kept for the test to read.
    if (cancelGameAddresses && address.contains(QStringLiteral("play_gamecode"))) {
        cancelled << address;
        return false;
    }
    return true;
}

// The view is shown and exposure awaited so real mouse events have a window to reach; click()
// refuses if exposure never came.
PageDriver::PageDriver(QWebEngineProfile* profile) : m_page(profile)
{
    m_view.setPage(&m_page);
    m_view.resize(800, 640);
    m_view.show();
    m_exposed = QTest::qWaitForWindowExposed(&m_view);
}

bool PageDriver::load(const QString& url, int timeoutMs)
{
    // The spy exists before load() starts, so a quick loadFinished can't be missed.
    QSignalSpy finished(&m_page, &QWebEnginePage::loadFinished);
    m_page.load(QUrl(url));
    // The first argument of the first emission is the page's ok flag.
    return finished.wait(timeoutMs) && finished.first().first().toBool();
}

bool PageDriver::waitForLoad(int timeoutMs)
{
    // Only loads that finish after this call count.
    QSignalSpy finished(&m_page, &QWebEnginePage::loadFinished);
    return finished.wait(timeoutMs) && finished.first().first().toBool();
}

QVariant PageDriver::js(const QString& script, int timeoutMs)
{
    QVariant result;
    bool done = false;
    QEventLoop loop;
    // The callback runs on a later event, so the loop below is what lets it run; done and result
    // are read back after the loop returns.
    m_page.runJavaScript(script, QWebEngineScript::MainWorld, [&](const QVariant& value) {
        result = value;
        done = true;
        loop.quit();
    });
    // If the callback already ran, the loop is skipped; otherwise it runs until the answer arrives
    // or the time-out quits it.
    if (!done) {
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done ? result : QVariant();
}

QVariant PageDriver::setControlValue(const QString& id, const QString& value)
{
    return js(QStringLiteral("set_control_value(%1, %2)").arg(jsonLiteral(id), jsonLiteral(value)));
}

bool PageDriver::attachLauncherClick(const QString& id, const QStringList& readIds)
{
    // Each entry reads "id": (document.getElementById("id") || {}).value; a missing element gives
    // undefined, which JSON.stringify leaves out of values.
    QStringList reads;
    for (const QString& read : readIds)
        reads << QStringLiteral("%1: (document.getElementById(%1) || {}).value")
                     .arg(jsonLiteral(read));
    // Assigning onclick replaces any earlier onclick but leaves listeners added with
    // addEventListener, so the page's own click handling still runs.
    const QString script = QStringLiteral(R"((() => {
        const element = document.getElementById(%1);
        if (!element) return false;
        element.onclick = function () {
            const clicks = JSON.parse(sessionStorage.getItem("launcherClicks") || "[]");
            clicks.push({ id: %1, values: { %2 } });
            sessionStorage.setItem("launcherClicks", JSON.stringify(clicks));
        };
        return true;
    })())")
                               .arg(jsonLiteral(id), reads.join(QStringLiteral(", ")));
    return js(script).toBool();
}

QJsonArray PageDriver::launcherClicks()
{
    // An empty or unparsable note gives an empty array.
    return QJsonDocument::fromJson(
               text(QStringLiteral("sessionStorage.getItem('launcherClicks') || '[]'")).toUtf8())
        .array();
}

bool PageDriver::click(const QString& selector)
{
    // The element is scrolled to the middle of the view first, so the centre of its box lies
    // inside the viewport; no match gives null, hence an empty list.
    const QVariantList centre = js(QStringLiteral(R"((() => {
        const element = document.querySelector(%1);
        if (!element) return null;
        element.scrollIntoView({ block: "center" });
        const box = element.getBoundingClientRect();
        return [box.left + box.width / 2, box.top + box.height / 2];
    })())")
                                       .arg(jsonLiteral(selector)))
                                    .toList();
    // The focus proxy is the widget that takes the view's input; without it, or without an exposed
    // view, no real click is possible.
    if (centre.size() != 2 || !m_exposed || !m_view.focusProxy())
        return false;
    const QPoint point(qRound(centre.at(0).toDouble()), qRound(centre.at(1).toDouble()));
    // Moving first gives the page a hover before the press and release.
    QTest::mouseMove(m_view.focusProxy(), point);
    QTest::mouseClick(m_view.focusProxy(), Qt::LeftButton, Qt::NoModifier, point);
    return true;
}

void PageDriver::type(const QString& text)
{
    // With no focus proxy the keys go nowhere and nothing is sent.
    if (m_view.focusProxy())
        QTest::keyClicks(m_view.focusProxy(), text);
}

bool PageDriver::waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // The condition is checked before the deadline, so one that already holds returns true even
    // with a zero time-out; between checks 20 ms of events run.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}
