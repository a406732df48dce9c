/*
 * Builds the uninstall dialog around the page form it adopts and maps the form's signals to the
 * dialog's result: confirm finishes with Ok, and cancel or close rejects. Opening the page is the
 * constructor's last step, after the signals and the problem panel are in place.
 */
#include "uninstall/uninstall_window.h"

#include "core/string_table.h"
#include "ui/resource_ids.h"
#include "ui/resource_pictures.h"
#include "uninstall/uninstall_page_form.h"

#include <QKeyEvent>

UninstallWindow::UninstallWindow(QWidget* parent)
    : PageDialog(0, kWindowSize, parent,
                 Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                     Qt::WindowCloseButtonHint),
      m_form(adoptPage(std::make_unique<UninstallPageForm>(this)))
{
    setObjectName(QStringLiteral("uninstallWindow"));
    // The title is the game name from the string table with a fixed suffix.
    setWindowTitle(QStringLiteral("%1卸载").arg(loadString(IDS_GAME_NAME)));
    setWindowIcon(loadIconResource(IDI_UNINSTALL));
    setEscapeKey(EscapeKey::Cancels);

    connect(m_form, &UninstallPageForm::confirmClicked, this, [this] { finish(DialogResult::Ok); });
    connect(m_form, &UninstallPageForm::cancelClicked, this, &UninstallWindow::reject);
    // The page covers the whole window and shows once its document completes.
    m_form->addProblemPanel(QStringLiteral("无法打开卸载页面"),
                            [] { return loadString(IDS_UNINSTALL_PAGE); });
    // The same string-table entry serves as the page address here and as the address the problem
    // panel reports.
    m_form->open(loadString(IDS_UNINSTALL_PAGE));
}

UninstallWindow::~UninstallWindow() = default;

bool UninstallWindow::filterKey(QKeyEvent* event)
{
    // Seen once per release, whichever widget then takes it.
    if (event->type() == QEvent::KeyRelease)
        m_form->callChecked();
    // Returning false lets the event go on to its normal target. The filter only watches key
    // releases, and each one becomes exactly one callChecked.
    return false;
}
