#pragma once

#include <QWebEnginePage>

#include <functional>

// The page of a browser site: every navigation it is about to make (the main
// frame, frames and redirects alike) is first offered to its site, which may
// cancel it.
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

private:
    NavigationFilter m_filter;
};
