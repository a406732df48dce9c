#include "game/tips_page_form.h"

#include "web/page_contract.h"
#include "web/script_bridge.h"

#include <QPointer>

TipsPageForm::TipsPageForm(QWidget* hostWindow) : PageForm(PageFormKind::Tips, hostWindow) {}

void TipsPageForm::onDocumentComplete(const QString& url)
{
    const ScriptObject window = getScriptWindow();
    if (window.isNull())
        return;
    const ScriptObject document = window.property(PageContract::kDocument);
    if (url != getUrl())
        return;
    QPointer<TipsPageForm> self = this;
    invokeMethod(document, PageContract::kGetElementById, {QString(PageContract::Tips::kContent)},
                 [self](const ScriptResult& result) {
                     if (self && result.ok() && !result.object.isNull())
                         emit self->contentFound();
                 });
}
