/*
 * A page whose navigation requests first pass an optional filter; a refusal stops the request,
 * otherwise Qt's default decision applies.
 */
#include "web/web_browser_page.h"

#include <utility>

WebBrowserPage::WebBrowserPage(QWebEngineProfile* profile, NavigationFilter filter, QObject* parent)
    : QWebEnginePage(profile, parent), m_filter(std::move(filter))
{
}

bool WebBrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (m_filter && !m_filter(url, type, isMainFrame))
        return false;
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

void WebBrowserPage::SetNavigationFilter(NavigationFilter filter)
{
    // An empty filter lets every request through to the default decision.
    m_filter = std::move(filter);
}
