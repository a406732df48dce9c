#pragma once

#include "web/web_form_base.h"

#include <QString>

class CSelectServer;

// The page form of the server list: it keeps the address of every
// navigation the page is about to make and hands it to its window, cancels
// the ones that go straight into a game ("play_gamecode"), and makes the
// page's close button end the window.
class WebFormServer : public WebFormBase
{
public:
    explicit WebFormServer(CSelectServer* hostWindow);

    void OnDocumentComplete(const QString& url) override;
    void OnBeforeNavigate(const QString& url, bool* cancel) override;

    // The last address the server page was about to navigate to.
    QString ServerNavigationAddress() const { return m_serverNavigationAddress; }

private:
    CSelectServer* m_selectServer;
    QString m_serverNavigationAddress;
};
