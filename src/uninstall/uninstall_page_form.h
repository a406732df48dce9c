#pragma once

#include "web/js_function.h"
#include "web/page_form.h"
#include "web/page_script_calls.h"

#include <QString>

#include <memory>

// The form on the platform's uninstall feedback page. Once the page it
// opened has completed, the page's confirm button reports confirmClicked and
// its cancel and close buttons report cancelClicked; the window's key
// releases reach the page as calls of its "checked" function.
class UninstallPageForm : public PageForm
{
    Q_OBJECT
public:
    explicit UninstallPageForm(QWidget* hostWindow);
    ~UninstallPageForm() override;

    void onDocumentComplete(const QString& address) override;

    // Calls the page's "checked" with two empty texts; nothing happens before
    // a document has completed or on a page without that function.
    void callChecked();

signals:
    void confirmClicked(); // "formsave"
    void cancelClicked();  // "formcancel" or "closebtn"
    // The buttons of a completed page have their handlers (those present).
    void pageReady();

private:
    void attachButtons(const ScriptObject& document);

    ScriptObject m_scriptWindow; // the target of the "checked" calls
    std::shared_ptr<JsFunction> m_confirmHandler;
    std::shared_ptr<JsFunction> m_cancelHandler;
};
