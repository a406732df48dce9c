#pragma once

#include "settings/settings_values.h"
#include "web/page_form.h"
#include "web/page_script_calls.h"

#include <QString>

// The page form of the platform's settings page. It keeps the launcher's
// own copy of the six settings, read from the settings file when it is
// made, gives the page each value once the page has completed, follows the
// page's clicks (a switch toggles the copy only; a hotkey field becomes the
// capture target) and puts composed hotkey texts into the target field.
// Nothing is written before the page's save button.
class SettingsPageForm : public PageForm
{
    Q_OBJECT
public:
    SettingsPageForm(QWidget* hostWindow, CaptureTarget& captureTarget);

    void onDocumentComplete(const QString& address) override;

    // The composed text into the target field, and on to the page; nothing
    // without a target.
    void setCapturedHotkey(const QString& text);

    const SettingsValues& values() const { return m_values; }
    CaptureTarget captureTarget() const { return m_captureTarget; }

signals:
    void saveClicked();
    void cancelClicked();

private:
    void toggle(SettingsValues::Key key);
    void chooseField(CaptureTarget target);

    SettingsValues m_values;
    CaptureTarget& m_captureTarget;
    ScriptObject m_scriptWindow;
};
