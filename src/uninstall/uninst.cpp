#include "uninstall/uninst.h"

#include "app/string_table.h"
#include "ui/resource_ids.h"
#include "ui/resource_pictures.h"
#include "ui/skinned_window.h"
#include "uninstall/web_form_uninst.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWindow>

CUninst::CUninst(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("uninstallWindow"));
    setWindowTitle(QStringLiteral("%1卸载").arg(LoadString(IDS_GAME_NAME)));
    setWindowIcon(LoadIconResource(IDI_UNINSTALL));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    m_look = new SkinnedWindowLook(this);
    m_look->SetLayered(true, SkinnedWindowLook::kLayeredAlpha);
    setFixedSize(kWindowSize);

    m_pWebForm = std::make_unique<WebFormUninst>(this);
    connect(m_pWebForm.get(), &WebFormUninst::ConfirmClicked, this, [this] { done(IDOK); });
    connect(m_pWebForm.get(), &WebFormUninst::CancelClicked, this, [this] { done(IDCANCEL); });
    // The page covers the whole window and shows once its document completes.
    m_pWebForm->AddProblemPanel(QStringLiteral("无法打开卸载页面"),
                                [] { return LoadString(IDS_UNINSTALL_PAGE); });
    m_pWebForm->Open(LoadString(IDS_UNINSTALL_PAGE));
}

CUninst::~CUninst() = default;

void CUninst::reject()
{
    done(IDCANCEL);
}

void CUninst::showEvent(QShowEvent* event)
{
    // Every key of the window, the page's included, arrives at its native
    // window once before it goes to a widget: watching there sees each
    // release exactly once, whichever widget then takes it.
    if (!m_watchingKeys) {
        if (QWindow* window = windowHandle()) {
            window->installEventFilter(this);
            m_watchingKeys = true;
        }
    }
    QDialog::showEvent(event);
}

bool CUninst::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle()) {
        // Esc cancels wherever the focus is: the page, once clicked into,
        // would otherwise keep it for itself.
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
            reject();
            return true;
        }
        if (event->type() == QEvent::KeyRelease && m_pWebForm)
            m_pWebForm->CallChecked();
    }
    return QDialog::eventFilter(watched, event);
}
