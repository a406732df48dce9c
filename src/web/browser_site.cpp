#include "web/browser_site.h"

#include "web/browser_page.h"
#include "web/page_callbacks.h"
#include "web/page_context_menu.h"
#include "web/view_background.h"
#include "web/web_logging.h"
#include "web/web_profile.h"

#include <QApplication>
#include <QUrl>
#include <QWebEngineLoadingInfo>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

// The engine's code for a load that was stopped or replaced on purpose.
constexpr int kLoadAborted = -3;

} // namespace

BrowserSite::BrowserSite(std::unique_ptr<BrowserPage> prepared)
{
    if (!engineAvailable()) {
        qCWarning(lcWeb) << "no widget application: pages cannot be shown";
        return;
    }
    auto filter = [this](const QUrl& url, auto, bool isMainFrame) {
        return filterNavigation(url, isMainFrame);
    };
    if (prepared) {
        m_page = prepared.release();
        m_page->setNavigationFilter(filter);
    } else {
        m_page = new BrowserPage(sharedWebProfile(), filter);
    }
    PageCallbacks::install(m_page);
    // The engine's own error pages (in English) are never shown: a page that
    // cannot be loaded is the form's to report.
    m_page->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    m_loadingChanged = connect(m_page, &QWebEnginePage::loadingChanged, m_page,
                               [this](const QWebEngineLoadingInfo& info) { loadingChanged(info); });
}

BrowserSite::~BrowserSite()
{
    if (m_page) {
        // The forms are gone by now: nothing may call back into them.
        if (PageCallbacks* bridge = PageCallbacks::of(m_page))
            bridge->shutdown();
        QObject::disconnect(m_loadingChanged);
        m_page->setNavigationFilter({});
    }
    delete m_view.data(); // takes the page with it once activated
    delete m_page.data();
}

QWidget* BrowserSite::hostWindow() const
{
    return nullptr;
}

void BrowserSite::onDocumentComplete(const QString&) {}

bool BrowserSite::acceptNavigation(const QUrl&, bool)
{
    return true;
}

void BrowserSite::onLoadFailed(const QString&) {}

bool BrowserSite::activateInPlace()
{
    if (!m_page)
        return false;
    QWidget* host = hostWindow();
    if (m_currentRect.isEmpty() && host)
        m_currentRect = host->rect();
    m_inPlaceActive = true;
    if (m_view)
        return true;
    if (!host)
        return false;
    m_view = new QWebEngineView(host);
    useWorkingContextMenu(m_view);
    // Until the page paints, the view shows the window's own colour there.
    m_page->setBackgroundColor(windowColourUnder(*host, m_currentRect));
    // The view owns the page from now on, so both end with the host window.
    m_page->setParent(m_view);
    m_view->setPage(m_page);
    m_view->setGeometry(m_currentRect);
    m_view->show();
    return true;
}

bool BrowserSite::setViewRect(const QRect& rect)
{
    if (m_inPlaceActive) {
        if (!m_view)
            return false;
        if (rect.isEmpty()) {
            // Hidden, the page keeps loading; nothing of it is seen.
            m_view->hide();
        } else {
            m_view->setGeometry(rect);
            m_view->show();
        }
    }
    m_currentRect = rect;
    return true;
}

bool BrowserSite::navigate(const QString& url)
{
    m_url = url;
    if (!m_page)
        return false;
    const QUrl target(url);
    if (!target.isValid() || target.isRelative())
        return false;
    m_page->load(target);
    return true;
}

QWebEnginePage* BrowserSite::page() const
{
    return m_page;
}

QWebEngineView* BrowserSite::view() const
{
    return m_view;
}

ScriptObject BrowserSite::scriptWindow() const
{
    return ScriptObject::windowOf(m_page);
}

bool BrowserSite::engineAvailable()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

bool BrowserSite::filterNavigation(const QUrl& url, bool isMainFrame)
{
    const bool accepted = acceptNavigation(url, isMainFrame);
    qCDebug(lcWeb) << (isMainFrame ? "navigation" : "frame navigation") << url
                   << (accepted ? "allowed" : "cancelled");
    return accepted;
}

void BrowserSite::loadingChanged(const QWebEngineLoadingInfo& info)
{
    if (!m_page)
        return;
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        break;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        // An HTTP error answer is a document all the same: the platform's
        // page (say, a notice of maintenance) is what the player must see.
        if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
            break;
        // Stopped or replaced on purpose (a cancelled navigation, a newer
        // one): nothing failed.
        if (info.errorCode() == kLoadAborted)
            return;
        qCDebug(lcWeb) << "page could not be loaded:" << info.url() << info.errorCode()
                       << info.errorString();
        onLoadFailed(pageProblemReason(info.errorDomain(), info.errorCode()));
        return;
    default:
        return;
    }
    onDocumentComplete(m_page->url().toString(QUrl::FullyEncoded));
}

QString pageProblemReason(QWebEngineLoadingInfo::ErrorDomain domain, int errorCode)
{
    if (domain == QWebEngineLoadingInfo::CertificateErrorDomain)
        return QStringLiteral("服务器的安全证书无效。");
    switch (errorCode) {
    case -102: // connection refused
        return QStringLiteral("服务器拒绝了连接。");
    case -105: // name not resolved
    case -137: // name resolution failed
        return QStringLiteral("找不到服务器。");
    case -7:   // timed out
    case -118: // connection timed out
        return QStringLiteral("连接服务器超时。");
    case -106: // internet disconnected
        return QStringLiteral("此电脑没有连接网络。");
    default:
        return QStringLiteral("网络错误（代码 %1）。").arg(errorCode);
    }
}
