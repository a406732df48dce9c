/*
 * Binds the buttons of the uninstall page to Qt signals once its document completes.
 * onDocumentComplete shows the page and keeps its script window for callChecked. Only a document
 * whose address equals url() gets its buttons hooked: confirm to confirmClicked, and both cancel
 * and close to the one cancelClicked handler. A counter shared by the three attach callbacks emits
 * pageReady after the last one reports.
 */
#include "uninstall/uninstall_page_form.h"

#include "uninstall/uninstall_logging.h"
#include "web/page_contract.h"

#include <QStringList>

namespace Contract = PageContract::Uninstall;

UninstallPageForm::UninstallPageForm(QWidget* hostWindow)
    : PageForm(PageFormKind::Uninst, hostWindow),
      m_confirmHandler(handler([this](const PageValues&) { emit confirmClicked(); })),
      m_cancelHandler(handler([this](const PageValues&) { emit cancelClicked(); }))
{
}

UninstallPageForm::~UninstallPageForm() = default;

void UninstallPageForm::onDocumentComplete(const QString& address)
{
    showPage();
    // Kept before the address check, so callChecked also reaches a page that was redirected or
    // failed.
    m_scriptWindow = scriptWindow();
    if (m_scriptWindow.isNull())
        return;
    // A document under another address (a redirect, an error page) is shown
    // but cannot end the window.
    if (address != url())
        return;
    attachButtons(m_scriptWindow.property(PageContract::kDocument));
}

void UninstallPageForm::attachButtons(const ScriptObject& document)
{
    const QList<std::pair<QString, std::shared_ptr<JsFunction>>> buttons = {
        {Contract::kConfirm, m_confirmHandler},
        {Contract::kCancel, m_cancelHandler},
        {Contract::kClose, m_cancelHandler},
    };
    auto remaining = std::make_shared<int>(int(buttons.size()));
    for (const auto& [id, handler] : buttons) {
        // A missing element is skipped; the page then lacks that way out.
        attachClickHandler(document, id, handler, [this, remaining](bool) {
            // Every report counts whether the attach worked or not, since the bool is ignored.
            // With three buttons, the third report emits pageReady even if its element was
            // missing.
            if (--*remaining > 0)
                return;
            qCDebug(lcUninstall) << "uninstall page ready";
            emit pageReady();
        });
    }
}

void UninstallPageForm::callChecked()
{
    if (m_scriptWindow.isNull())
        return;
    callSetControlValue(m_scriptWindow, Contract::kChecked, QString(), QString());
}
