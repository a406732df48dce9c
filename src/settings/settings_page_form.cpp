#include "settings/settings_page_form.h"

#include "settings/settings_logging.h"
#include "web/page_contract.h"

#include <QPointer>

#include <memory>

namespace {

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

void SettingsPageForm::onDocumentComplete(const QString& url)
{
    showPage();
    m_scriptWindow = getScriptWindow();
    if (m_scriptWindow.isNull())
        return;
    const ScriptObject document = m_scriptWindow.property(PageContract::kDocument);
    if (url != getUrl())
        return;

    QPointer<SettingsPageForm> self = this;
    const auto on = [&](QLatin1StringView id, std::function<void(SettingsPageForm&)> action) {
        attachClickHandler(document, id,
                           std::make_shared<JsFunction>([self, action](const PageValues&) {
                               if (self)
                                   action(*self);
                           }));
    };
    namespace Ids = PageContract::Settings;
    on(Ids::kSave, [](SettingsPageForm& form) { emit form.saveClicked(); });
    on(Ids::kCancel, [](SettingsPageForm& form) { emit form.cancelClicked(); });
    on(Ids::kAutoStart, [](SettingsPageForm& form) { form.toggle(SettingsValues::AutoStart); });
    on(Ids::kAutoLogin, [](SettingsPageForm& form) { form.toggle(SettingsValues::AutoLogin); });
    on(Ids::kSoundOff, [](SettingsPageForm& form) { form.toggle(SettingsValues::SoundOff); });
    on(Ids::kScreenshotKey,
       [](SettingsPageForm& form) { form.chooseField(CaptureTarget::Screenshot); });
    on(Ids::kBossKey, [](SettingsPageForm& form) { form.chooseField(CaptureTarget::BossKey); });
    on(Ids::kFullScreenKey,
       [](SettingsPageForm& form) { form.chooseField(CaptureTarget::FullScreen); });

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
    m_captureTarget = target;
    qCDebug(lcSettings).noquote() << "hotkey field chosen:"
                                  << SettingsValues::names()[keyOf(target)];
}

void SettingsPageForm::setCapturedHotkey(const QString& text)
{
    const SettingsValues::Key key = keyOf(m_captureTarget);
    if (key == SettingsValues::KeyCount)
        return;
    m_values[key] = text;
    qCDebug(lcSettings).noquote() << "hotkey captured:" << text;
    callSetControlValue(m_scriptWindow, PageContract::kSetControlValue,
                        SettingsValues::names()[key], text);
}
