#pragma once

#include "web/page_form.h"

#include <QString>

class ServerWindow;

// The page form of the server list: it keeps the address of every
// navigation the page is about to make and hands it to its window, cancels
// the ones that go straight into a game ("play_gamecode"), and makes the
// page's close button end the window.
class ServerPageForm : public PageForm
{
public:
    explicit ServerPageForm(ServerWindow* hostWindow);

    void onDocumentComplete(const QString& url) override;
    void onBeforeNavigate(const QString& url, bool* cancel) override;

    // The last address the server page was about to navigate to.
    QString serverNavigationAddress() const { return m_serverNavigationAddress; }

private:
    ServerWindow* m_selectServer;
    QString m_serverNavigationAddress;
};
