/*
 * Implements the browser site: a page made at construction with a navigation filter that routes
 * every request through OnBeforeNavigate, a view created lazily by ActivateInPlace, and rectangle
 * bookkeeping that lets the page be placed before and after activation. Finished loads reach
 * OnDocumentComplete. The destructor detaches the paths back into the object before deleting view
 * and page.
 */
#include "web/web_browser_base.h"

#include "web/page_bridge.h"
#include "web/page_context_menu.h"
#include "web/view_background.h"
#include "web/web_browser_page.h"
#include "web/web_logging.h"
#include "web/web_profile.h"

#include <QApplication>
#include <QUrl>
#include <QWebEngineView>

CWebBrowserBase::CWebBrowserBase()
{
    if (!EngineAvailable()) {
        qCWarning(lcWeb) << "no widget application: pages cannot be shown";
        return;
    }
    // The filter ignores the navigation type and frame, so frame navigations and redirects are
    // offered to OnBeforeNavigate too.
    m_page = new WebBrowserPage(SharedWebProfile(), [this](const QUrl& url, auto, bool) {
        return AcceptNavigation(url);
    });
    PageBridge::Install(m_page);
    // With the page as context object, the connection ends when the page is destroyed.
    m_loadFinished = QObject::connect(m_page, &QWebEnginePage::loadFinished, m_page,
                                      [this](bool ok) { DocumentLoaded(ok); });
}

CWebBrowserBase::~CWebBrowserBase()
{
    if (m_page) {
        // The forms are gone by now: nothing may call back into them.
        if (PageBridge* bridge = PageBridge::Of(m_page))
            bridge->Shutdown();
        QObject::disconnect(m_loadFinished);
        // Clearing the filter stops navigations still in flight from calling back into an object
        // being destroyed.
        m_page->SetNavigationFilter({});
    }
    delete m_view.data(); // takes the page with it once activated
    delete m_page.data();
}

QWidget* CWebBrowserBase::GetHostWindow() const
{
    return nullptr;
}

void CWebBrowserBase::OnDocumentComplete(const QString&)
{
}

void CWebBrowserBase::OnBeforeNavigate(const QString&, bool*)
{
}

bool CWebBrowserBase::ActivateInPlace()
{
    if (!m_page)
        return false;
    QWidget* host = GetHostWindow();
    if (m_currentRect.isEmpty() && host)
        m_currentRect = host->rect();
    // Set before the host check, so a failed activation still makes a later SetViewRect return
    // false.
    m_inPlaceActive = true;
    if (m_view)
        return true;
    if (!host)
        return false;
    m_view = new QWebEngineView(host);
    UseWorkingContextMenu(m_view);
    // Until the page paints, the view shows the window's own colour there.
    m_page->setBackgroundColor(WindowColourUnder(*host, m_currentRect));
    // The view owns the page from now on, so both end with the host window.
    m_page->setParent(m_view);
    m_view->setPage(m_page);
    m_view->setGeometry(m_currentRect);
    m_view->show();
    return true;
}

bool CWebBrowserBase::SetViewRect(const QRect& rect)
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
    // Kept even while inactive, so the first ActivateInPlace places the view here.
    m_currentRect = rect;
    return true;
}

bool CWebBrowserBase::Navigate(const QString& url)
{
    // Stored before any check, so GetUrl reports it even when the load was refused.
    m_url = url;
    if (!m_page)
        return false;
    const QUrl target(url);
    // A scheme-less address such as "pages/login.html" is relative and is refused.
    if (!target.isValid() || target.isRelative())
        return false;
    m_page->load(target);
    return true;
}

QWebEnginePage* CWebBrowserBase::GetWebBrowser() const
{
    return m_page;
}

QWebEngineView* CWebBrowserBase::GetView() const
{
    return m_view;
}

ScriptObject CWebBrowserBase::GetScriptWindow() const
{
    return ScriptObject::WindowOf(m_page);
}

bool CWebBrowserBase::EngineAvailable()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

bool CWebBrowserBase::AcceptNavigation(const QUrl& url)
{
    bool cancel = false;
    OnBeforeNavigate(url.toString(QUrl::FullyEncoded), &cancel);
    qCDebug(lcWeb) << "navigation" << url << (cancel ? "cancelled" : "allowed");
    return !cancel;
}

void CWebBrowserBase::DocumentLoaded(bool ok)
{
    if (!ok || !m_page)
        return;
    // Reports the page's own address, which after a redirect can differ from the one given to
    // Navigate.
    OnDocumentComplete(m_page->url().toString(QUrl::FullyEncoded));
}
