/*
 * Cancels navigations whose address carries the game marker, keeps each navigation address and
 * tells the server window with a navigation command. On every completed document it shows the page
 * and hooks the page's close button to the window's close command.
 */
#include "login/web_form_server.h"

#include "game/command_ids.h"
#include "login/select_server.h"
#include "web/game_address.h"
#include "web/page_contract.h"
#include "web/script_bridge.h"

#include <QPointer>

#include <memory>

WebFormServer::WebFormServer(CSelectServer* hostWindow)
    : WebFormBase(WebFormKind::Server, hostWindow), m_selectServer(hostWindow)
{
}

void WebFormServer::OnBeforeNavigate(const QString& url, bool* cancel)
{
    if (IsWebAddressWith(url, PageContract::kGameAddressMarker))
        *cancel = true;
    // Stored before the command, because the window's navigation handler reads it back through
    // ServerNavigationAddress.
    m_serverNavigationAddress = url;
    if (m_selectServer)
        m_selectServer->OnCommand(IDCMD_NAVIGATION_NOTICE);
}

void WebFormServer::OnDocumentComplete(const QString&)
{
    // Every completed document, frames included, without looking at its address.
    ShowPage();
    const ScriptObject window = GetScriptWindow();
    if (window.IsNull())
        return;
    const ScriptObject document = window.Property(PageContract::kDocument);
    // The click handler checks through QPointer that the window still exists before calling it.
    QPointer<CSelectServer> host = m_selectServer;
    auto close = std::make_shared<JsFunction>([host](const PageValues&) {
        if (host)
            host->OnCommand(IDCMD_SERVER_PAGE_CLOSE);
    });
    AttachClickHandler(document, PageContract::Server::kCloseButton, close);
}
