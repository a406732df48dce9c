#pragma once

#include "web/js_function.h"
#include "web/script_bridge.h"
#include "web/web_form_base.h"

#include <QObject>
#include <QString>

#include <memory>

// The form on the platform's uninstall feedback page. Once the page it
// opened has completed, the page's confirm button reports ConfirmClicked and
// its cancel and close buttons report CancelClicked; the window's key
// releases reach the page as calls of its "checked" function.
class WebFormUninst : public QObject, public WebFormBase
{
    Q_OBJECT
public:
    explicit WebFormUninst(QWidget* hostWindow);
    ~WebFormUninst() override;

    void OnDocumentComplete(const QString& url) override;

    // Calls the page's "checked" with two empty texts; nothing happens before
    // a document has completed or on a page without that function.
    void CallChecked();

signals:
    void ConfirmClicked(); // "formsave"
    void CancelClicked();  // "formcancel" or "closebtn"
    // The buttons of a completed page have their handlers (those present).
    void PageReady();

private:
    void AttachButtons(const ScriptObject& document);

    ScriptObject m_scriptWindow; // the target of the "checked" calls
    std::shared_ptr<JsFunction> m_confirmHandler;
    std::shared_ptr<JsFunction> m_cancelHandler;
};
