#include "game/server_window.h"

#include "core/string_table.h"
#include "game/server_page_form.h"
#include "ui/quit_question.h"
#include "ui/resource_ids.h"
#include "ui/skinned_window.h"
#include "ui/window_drag.h"
#include "web/game_address.h"
#include "web/page_contract.h"

#include <QCloseEvent>
#include <QMouseEvent>

ServerWindow::ServerWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint),
      m_look(new SkinnedWindowLook(this)), m_drag(new WindowDrag(this))
{
    // Only its owner waits for it; other windows of the launcher stay usable.
    setWindowModality(Qt::WindowModal);
    setWindowTitle(loadString(IDS_LAUNCHER_NAME));
    m_look->setBackgroundBitmap(IDB_SERVER_BACKGROUND);
    m_look->setLayered(true, SkinnedWindowLook::kLayeredAlpha);
    m_look->setRoundCorners(0, 0);
    setFixedSize(kWidth, kHeight);

    m_pWebForm = std::make_unique<ServerPageForm>(this);
    m_pWebForm->addProblemPanel(QStringLiteral("无法打开服务器列表"),
                                [] { return loadString(IDS_SERVER_LIST_PAGE); });
    connect(m_pWebForm.get(), &ServerPageForm::navigationNotice, this,
            &ServerWindow::onNavigationNotice);
    // The page's close button ends the window without a choice.
    connect(m_pWebForm.get(), &ServerPageForm::closeClicked, this,
            [this] { done(QDialog::Accepted); });
    m_pWebForm->open(loadString(IDS_SERVER_LIST_PAGE));
}

ServerWindow::~ServerWindow()
{
    // The form goes first, so nothing of the page reaches this window any more.
    m_pWebForm.reset();
}

void ServerWindow::onNavigationNotice()
{
    const QString address = m_pWebForm ? m_pWebForm->serverNavigationAddress() : QString();
    if (isWebAddressWith(address, PageContract::kGameAddressMarker)) {
        m_gameUrl = address;
        done(QDialog::Accepted);
    }
    // Independently of the first: the web client's address is a choice too,
    // though its navigation goes on until the window is gone.
    if (isWebAddressWith(address, PageContract::Server::kPcClientMarker)) {
        m_gameUrl = address;
        done(QDialog::Accepted);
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

void ServerWindow::mousePressEvent(QMouseEvent* event)
{
    // The bare background drags the window.
    if (event->button() == Qt::LeftButton)
        m_drag->begin(event->globalPosition().toPoint());
    QDialog::mousePressEvent(event);
}
