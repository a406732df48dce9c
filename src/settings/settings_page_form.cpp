/*
 * Connects the settings page to the launcher's copy of the settings. The constructor reads the
 * values once. When the page completes, its buttons, switches and hotkey fields get click
 * handlers, and every value is sent to the page. Clicks then change only the copy or the capture
 * target, which is held by reference and so shared with the owner. setCapturedHotkey writes into
 * whichever field that target names, using the script window saved at completion.
 */
#include "settings/settings_page_form.h"

#include "settings/settings_logging.h"
#include "web/page_contract.h"

namespace {

// None has no settings key, so it maps to KeyCount, which setCapturedHotkey treats as "no field".
SettingsValues::Key keyOf(CaptureTarget target)
{
    switch (target) {
    case CaptureTarget::Screenshot:
        return SettingsValues::Screenshot;
    case CaptureTarget::BossKey:
        return SettingsValues::BossKey;
    case CaptureTarget::FullScreen:
        return SettingsValues::FullScreen;
    case CaptureTarget::None:
        break;
    }
    return SettingsValues::KeyCount;
}

} // namespace

SettingsPageForm::SettingsPageForm(QWidget* hostWindow, CaptureTarget& captureTarget)
    : PageForm(PageFormKind::Setting, hostWindow), m_values(SettingsValues::read()),
      m_captureTarget(captureTarget)
{
}

void SettingsPageForm::onDocumentComplete(const QString& address)
{
    showPage();
    // Kept so that setCapturedHotkey can reach the page later.
    m_scriptWindow = scriptWindow();
    if (m_scriptWindow.isNull())
        return;
    const ScriptObject document = m_scriptWindow.property(PageContract::kDocument);
    // A completion for any address other than this form's own adds no handlers and sends no
    // values.
    if (address != url())
        return;

    // Each action is wrapped in a handler that ignores the values the page passes along.
    const auto on = [&](QLatin1StringView id, std::function<void()> action) {
        attachClickHandler(document, id,
                           handler([action = std::move(action)](const PageValues&) { action(); }));
    };
    namespace Ids = PageContract::Settings;
    on(Ids::kSave, [this] { emit saveClicked(); });
    on(Ids::kCancel, [this] { emit cancelClicked(); });
    on(Ids::kAutoStart, [this] { toggle(SettingsValues::AutoStart); });
    on(Ids::kAutoLogin, [this] { toggle(SettingsValues::AutoLogin); });
    on(Ids::kSoundOff, [this] { toggle(SettingsValues::SoundOff); });
    on(Ids::kScreenshotKey, [this] { chooseField(CaptureTarget::Screenshot); });
    on(Ids::kBossKey, [this] { chooseField(CaptureTarget::BossKey); });
    on(Ids::kFullScreenKey, [this] { chooseField(CaptureTarget::FullScreen); });

    // All six values are sent in names() order, one call per control.
    for (int key = 0; key < SettingsValues::KeyCount; ++key)
        callSetControlValue(m_scriptWindow, PageContract::kSetControlValue,
                            SettingsValues::names()[key], m_values.texts[key]);
}

void SettingsPageForm::toggle(SettingsValues::Key key)
{
    // The page turns its own checkbox; the launcher only follows.
    m_values[key] = m_values[key] == QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("0");
}

void SettingsPageForm::chooseField(CaptureTarget target)
{
    // The target is written through the shared reference, so the next window starts with this
    // field.
    m_captureTarget = target;
    qCDebug(lcSettings).noquote() << "hotkey field chosen:"
                                  << SettingsValues::names()[keyOf(target)];
}

void SettingsPageForm::setCapturedHotkey(const QString& text)
{
    // With no target chosen, the captured text is dropped.
    const SettingsValues::Key key = keyOf(m_captureTarget);
    if (key == SettingsValues::KeyCount)
        return;
    m_values[key] = text;
    qCDebug(lcSettings).noquote() << "hotkey captured:" << text;
    callSetControlValue(m_scriptWindow, PageContract::kSetControlValue,
                        SettingsValues::names()[key], text);
}
