/*
 * Connects the buttons of the uninstall page to Qt signals once its document completes.
 * OnDocumentComplete shows the page and keeps its script window for CallChecked. Buttons are
 * hooked only when the completed address equals GetUrl(): confirm goes to ConfirmClicked, while
 * cancel and close share one handler that emits CancelClicked. A counter shared by the three
 * attach callbacks emits PageReady after the last one reports.
 */
#include "uninstall/web_form_uninst.h"

#include "uninstall/uninstall_logging.h"
#include "web/page_contract.h"

#include <QStringList>

namespace Contract = PageContract::Uninstall;

WebFormUninst::WebFormUninst(QWidget* hostWindow)
    : WebFormBase(WebFormKind::Uninst, hostWindow),
      m_confirmHandler(
          std::make_shared<JsFunction>([this](const PageValues&) { emit ConfirmClicked(); })),
      m_cancelHandler(
          std::make_shared<JsFunction>([this](const PageValues&) { emit CancelClicked(); }))
{
}

WebFormUninst::~WebFormUninst() = default;

void WebFormUninst::OnDocumentComplete(const QString& url)
{
    ShowPage();
    // Stored before the address check, so CallChecked also works on a page that was redirected or
    // failed.
    m_scriptWindow = GetScriptWindow();
    if (m_scriptWindow.IsNull())
        return;
    // A document under another address (a redirect, an error page) is shown
    // but cannot end the window.
    if (url != GetUrl())
        return;
    AttachButtons(m_scriptWindow.Property(PageContract::kDocument));
}

void WebFormUninst::AttachButtons(const ScriptObject& document)
{
    const QList<std::pair<QString, std::shared_ptr<JsFunction>>> buttons = {
        {Contract::kConfirm, m_confirmHandler},
        {Contract::kCancel, m_cancelHandler},
        {Contract::kClose, m_cancelHandler},
    };
    // Counts down from three. Reports are counted whether the attach succeeded or not, so
    // PageReady comes with the third report even when an element is missing.
    auto remaining = std::make_shared<int>(int(buttons.size()));
    for (const auto& [id, handler] : buttons) {
        // A missing element is skipped; the page then lacks that way out.
        AttachClickHandler(document, id, handler, [this, remaining](bool) {
            if (--*remaining > 0)
                return;
            qCDebug(lcUninstall) << "uninstall page ready";
            emit PageReady();
        });
    }
}

void WebFormUninst::CallChecked()
{
    if (m_scriptWindow.IsNull())
        return;
    CallSetControlValue(m_scriptWindow, Contract::kChecked, QString(), QString());
}
