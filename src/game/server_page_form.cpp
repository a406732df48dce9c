#include "game/server_page_form.h"

#include "web/game_address.h"
#include "web/page_contract.h"
#include "web/script_bridge.h"

#include <QPointer>

#include <memory>

ServerPageForm::ServerPageForm(QWidget* hostWindow) : PageForm(PageFormKind::Server, hostWindow) {}

void ServerPageForm::onBeforeNavigate(const QString& url, bool isMainFrame, bool* cancel)
{
    // A frame (another site's, say) loads what it likes inside the page; it
    // never chooses the game.
    if (!isMainFrame)
        return;
    if (isWebAddressWith(url, PageContract::kGameAddressMarker))
        *cancel = true;
    m_serverNavigationAddress = url;
    emit navigationNotice();
}

void ServerPageForm::onDocumentComplete(const QString&)
{
    // Every completed document, frames included, without looking at its address.
    showPage();
    const ScriptObject window = getScriptWindow();
    if (window.isNull())
        return;
    const ScriptObject document = window.property(PageContract::kDocument);
    QPointer<ServerPageForm> self = this;
    auto close = std::make_shared<JsFunction>([self](const PageValues&) {
        if (self)
            emit self->closeClicked();
    });
    attachClickHandler(document, PageContract::Server::kCloseButton, close);
}
