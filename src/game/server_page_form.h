#pragma once

#include "web/page_form.h"

#include <QString>

// The page form of the server list: it keeps the address of every
// navigation the page's main frame is about to make and tells its window,
// cancels the ones that go straight into a game ("play_gamecode"), and tells
// of a click on the page's close button. Frames inside the page choose nothing.
class ServerPageForm : public PageForm
{
    Q_OBJECT
public:
    // `prepared`: a page made ahead for the list (web/page_preparer.h), or none.
    explicit ServerPageForm(QWidget* hostWindow, std::unique_ptr<BrowserPage> prepared = nullptr);

    void onDocumentComplete(const QString& address) override;
    bool acceptNavigation(const QUrl& url, bool isMainFrame) override;

    // The last address the server page was about to navigate to.
    QString serverNavigationAddress() const { return m_serverNavigationAddress; }

signals:
    // The page is about to navigate to serverNavigationAddress().
    void navigationNotice();
    // The page's close button was clicked.
    void closeClicked();

private:
    QString m_serverNavigationAddress;
};
