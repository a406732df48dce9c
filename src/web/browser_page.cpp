/*
 * A web page whose navigations first pass an optional filter, and whose script alert, confirm and
 * prompt boxes come from the launcher's message box functions, shown over the view that holds this
 * page.
 */
#include "web/browser_page.h"

#include "web/page_message_box.h"

#include <QWebEngineView>

#include <utility>

BrowserPage::BrowserPage(QWebEngineProfile* profile, NavigationFilter filter, QObject* parent)
    : QWebEnginePage(profile, parent), m_filter(std::move(filter))
{
}

bool BrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    // A refused navigation stops here; an accepted one still goes through the engine's default
    // check.
    if (m_filter && !m_filter(url, type, isMainFrame))
        return false;
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

void BrowserPage::setNavigationFilter(NavigationFilter filter)
{
    m_filter = std::move(filter);
}

// The boxes belong to the view's window, the page's address never shows.
void BrowserPage::javaScriptAlert(const QUrl&, const QString& text)
{
    showPageAlert(QWebEngineView::forPage(this), text);
}

bool BrowserPage::javaScriptConfirm(const QUrl&, const QString& text)
{
    return askPageConfirm(QWebEngineView::forPage(this), text);
}

bool BrowserPage::javaScriptPrompt(const QUrl&, const QString& text, const QString& proposed,
                                   QString* result)
{
    const std::optional<QString> given =
        askPagePrompt(QWebEngineView::forPage(this), text, proposed);
    // A cancelled prompt returns false and leaves result untouched; with a null result the return
    // value still says whether text was given.
    if (given && result)
        *result = *given;
    return given.has_value();
}
