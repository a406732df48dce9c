#include "game/server_window.h"

#include "core/string_table.h"
#include "game/server_page_form.h"
#include "ui/quit_question.h"
#include "ui/resource_ids.h"
#include "web/browser_page.h"
#include "web/game_address.h"
#include "web/page_contract.h"

#include <QCloseEvent>

ServerWindow::ServerWindow(QWidget* parent, std::unique_ptr<BrowserPage> prepared)
    : PageDialog(IDB_SERVER_BACKGROUND, QSize(kWidth, kHeight), parent),
      m_form(adoptPage(std::make_unique<ServerPageForm>(this, std::move(prepared))))
{
    // Only its owner waits for it; other windows of the launcher stay usable.
    setWindowModality(Qt::WindowModal);
    setWindowTitle(loadString(IDS_LAUNCHER_NAME));

    m_form->addProblemPanel(QStringLiteral("无法打开服务器列表"),
                            [] { return loadString(IDS_SERVER_LIST_PAGE); });
    connect(m_form, &ServerPageForm::navigationNotice, this, &ServerWindow::onNavigationNotice);
    // The page's close button ends the window without a choice.
    connect(m_form, &ServerPageForm::closeClicked, this, [this] { finish(DialogResult::Ok); });
    m_form->open(loadString(IDS_SERVER_LIST_PAGE));
}

ServerWindow::~ServerWindow() = default;

void ServerWindow::onNavigationNotice()
{
    const QString address = m_form->serverNavigationAddress();
    if (isWebAddressWith(address, PageContract::kGameAddressMarker)) {
        m_gameUrl = address;
        finish(DialogResult::Ok);
    }
    // Independently of the first: the web client's address is a choice too,
    // though its navigation goes on until the window is gone.
    if (isWebAddressWith(address, PageContract::Server::kPcClientMarker)) {
        m_gameUrl = address;
        finish(DialogResult::Ok);
    }
}

void ServerWindow::reject()
{
    // Esc and the end of a system close: the window stays open.
}

void ServerWindow::closeEvent(QCloseEvent* event)
{
    event->ignore();
    if (askToQuit(this))
        done(kQuitApplication);
}
