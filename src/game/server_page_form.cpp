#include "game/server_page_form.h"

#include "game/command_ids.h"
#include "game/server_window.h"
#include "web/game_address.h"
#include "web/page_contract.h"
#include "web/script_bridge.h"

#include <QPointer>

#include <memory>

ServerPageForm::ServerPageForm(ServerWindow* hostWindow)
    : PageForm(PageFormKind::Server, hostWindow), m_selectServer(hostWindow)
{
}

void ServerPageForm::onBeforeNavigate(const QString& url, bool* cancel)
{
    if (isWebAddressWith(url, PageContract::kGameAddressMarker))
        *cancel = true;
    m_serverNavigationAddress = url;
    if (m_selectServer)
        m_selectServer->onCommand(IDCMD_NAVIGATION_NOTICE);
}

void ServerPageForm::onDocumentComplete(const QString&)
{
    // Every completed document, frames included, without looking at its address.
    showPage();
    const ScriptObject window = getScriptWindow();
    if (window.isNull())
        return;
    const ScriptObject document = window.property(PageContract::kDocument);
    QPointer<ServerWindow> host = m_selectServer;
    auto close = std::make_shared<JsFunction>([host](const PageValues&) {
        if (host)
            host->onCommand(IDCMD_SERVER_PAGE_CLOSE);
    });
    attachClickHandler(document, PageContract::Server::kCloseButton, close);
}
