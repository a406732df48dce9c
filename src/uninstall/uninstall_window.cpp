#include "uninstall/uninstall_window.h"

#include "core/string_table.h"
#include "ui/resource_ids.h"
#include "ui/resource_pictures.h"
#include "ui/skinned_window.h"
#include "uninstall/uninstall_page_form.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWindow>

UninstallWindow::UninstallWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("uninstallWindow"));
    setWindowTitle(QStringLiteral("%1卸载").arg(loadString(IDS_GAME_NAME)));
    setWindowIcon(loadIconResource(IDI_UNINSTALL));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    m_look = new SkinnedWindowLook(this);
    m_look->setLayered(true, SkinnedWindowLook::kLayeredAlpha);
    setFixedSize(kWindowSize);

    m_form = std::make_unique<UninstallPageForm>(this);
    connect(m_form.get(), &UninstallPageForm::confirmClicked, this, [this] { done(IDOK); });
    connect(m_form.get(), &UninstallPageForm::cancelClicked, this, [this] { done(IDCANCEL); });
    // The page covers the whole window and shows once its document completes.
    m_form->addProblemPanel(QStringLiteral("无法打开卸载页面"),
                            [] { return loadString(IDS_UNINSTALL_PAGE); });
    m_form->open(loadString(IDS_UNINSTALL_PAGE));
}

UninstallWindow::~UninstallWindow() = default;

void UninstallWindow::reject()
{
    done(IDCANCEL);
}

void UninstallWindow::showEvent(QShowEvent* event)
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

bool UninstallWindow::eventFilter(QObject* watched, QEvent* event)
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
        if (event->type() == QEvent::KeyRelease && m_form)
            m_form->callChecked();
    }
    return QDialog::eventFilter(watched, event);
}
