#pragma once

#include <QWebEnginePage>

#include <functional>

// The page of a browser site: every navigation it is about to make (the main
// frame, frames and redirects alike) is first offered to its site, which may
// cancel it. The page's alert(), confirm() and prompt() boxes are the
// launcher's own (web/page_message_box.h), over the window that shows the page.
class BrowserPage : public QWebEnginePage
{
    Q_OBJECT
public:
    // Returns true to let the navigation go ahead.
    using NavigationFilter =
        std::function<bool(const QUrl& url, NavigationType type, bool isMainFrame)>;

    BrowserPage(QWebEngineProfile* profile, NavigationFilter filter, QObject* parent = nullptr);

    // An empty filter lets every navigation go ahead.
    void setNavigationFilter(NavigationFilter filter);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& text) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& text) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& text, const QString& proposed,
                          QString* result) override;

private:
    NavigationFilter m_filter;
};
