#include "login/select_server.h"

#include "app/string_table.h"
#include "game/command_ids.h"
#include "login/web_form_server.h"
#include "ui/resource_ids.h"
#include "ui/skinned_window.h"
#include "web/game_address.h"
#include "web/page_contract.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QWindow>

bool ConfirmQuit(QWidget* owner)
{
    const QString question = QStringLiteral("是否退出%1？").arg(LoadString(IDS_LAUNCHER_NAME));
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("关闭提示"), question,
                    QMessageBox::Yes | QMessageBox::No, owner);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

CSelectServer::CSelectServer(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint),
      m_look(new SkinnedWindowLook(this))
{
    // Only its owner waits for it; other windows of the launcher stay usable.
    setWindowModality(Qt::WindowModal);
    setWindowTitle(LoadString(IDS_LAUNCHER_NAME));
    m_look->SetBackgroundBitmap(IDB_SERVER_BACKGROUND);
    m_look->SetLayered(true, SkinnedWindowLook::kLayeredAlpha);
    m_look->SetRoundCorners(0, 0);
    setFixedSize(kWidth, kHeight);

    m_pWebForm = std::make_unique<WebFormServer>(this);
    m_pWebForm->AddProblemPanel(QStringLiteral("无法打开服务器列表"),
                                [] { return LoadString(IDS_SERVER_LIST_PAGE); });
    m_pWebForm->Open(LoadString(IDS_SERVER_LIST_PAGE));
}

CSelectServer::~CSelectServer()
{
    // The form goes first, so the page can call nothing of this window any more.
    m_pWebForm.reset();
}

void CSelectServer::OnCommand(int id)
{
    switch (id) {
    case IDCMD_NAVIGATION_NOTICE:
        OnNavigationNotice();
        break;
    case IDCMD_SERVER_PAGE_CLOSE:
        done(QDialog::Accepted);
        break;
    default:
        break;
    }
}

void CSelectServer::OnNavigationNotice()
{
    const QString address = m_pWebForm ? m_pWebForm->ServerNavigationAddress() : QString();
    if (IsWebAddressWith(address, PageContract::kGameAddressMarker)) {
        m_gameUrl = address;
        done(QDialog::Accepted);
    }
    // Independently of the first: the web client's address is a choice too,
    // though its navigation goes on until the window is gone.
    if (IsWebAddressWith(address, PageContract::Server::kPcClientMarker)) {
        m_gameUrl = address;
        done(QDialog::Accepted);
    }
}

void CSelectServer::reject()
{
    // Esc and the end of a system close: the window stays open.
}

void CSelectServer::closeEvent(QCloseEvent* event)
{
    event->ignore();
    if (ConfirmQuit(this))
        done(kQuitApplication);
}

void CSelectServer::mousePressEvent(QMouseEvent* event)
{
    // The bare background drags the window.
    if (event->button() == Qt::LeftButton && windowHandle())
        windowHandle()->startSystemMove();
    QDialog::mousePressEvent(event);
}
