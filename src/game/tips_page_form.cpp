/*
 * After the page it opened completes, asks the page's script for the tips content element and
 * signals contentFound when the call returns an object.
 */
#include "game/tips_page_form.h"

#include "web/page_contract.h"
#include "web/page_script_calls.h"

#include <QPointer>

TipsPageForm::TipsPageForm(QWidget* hostWindow) : PageForm(PageFormKind::Tips, hostWindow) {}

void TipsPageForm::onDocumentComplete(const QString& address)
{
    const ScriptObject window = scriptWindow();
    if (window.isNull())
        return;
    const ScriptObject document = window.property(PageContract::kDocument);
    // Documents whose address is not the form's url(), frames among them, are skipped.
    if (address != url())
        return;
    invokeMethod(document, PageContract::kGetElementById, {QString(PageContract::Tips::kContent)},
                 [self = QPointer<TipsPageForm>(this)](const ScriptResult& result) {
                     if (self && result.ok() && !result.object.isNull())
                         emit self->contentFound();
                 });
}
