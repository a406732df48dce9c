#include "game/server_page_form.h"

#include "web/game_address.h"
#include "web/page_contract.h"
#include "web/page_script_calls.h"

ServerPageForm::ServerPageForm(QWidget* hostWindow, std::unique_ptr<BrowserPage> prepared)
    : PageForm(PageFormKind::Server, hostWindow, std::move(prepared))
{
}

bool ServerPageForm::acceptNavigation(const QUrl& url, bool isMainFrame)
{
    // A frame (another site's, say) loads what it likes inside the page; it
    // never chooses the game.
    if (!isMainFrame)
        return true;
    const QString address = url.toString(QUrl::FullyEncoded);
    m_serverNavigationAddress = address;
    emit navigationNotice();
    return !isWebAddressWith(address, PageContract::kGameAddressMarker);
}

void ServerPageForm::onDocumentComplete(const QString&)
{
    // Every completed document, frames included, without looking at its address.
    showPage();
    const ScriptObject window = scriptWindow();
    if (window.isNull())
        return;
    const ScriptObject document = window.property(PageContract::kDocument);
    attachClickHandler(document, PageContract::Server::kCloseButton,
                       handler([this](const PageValues&) { emit closeClicked(); }));
}
