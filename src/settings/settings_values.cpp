#include "settings/settings_values.h"

#include "core/settings_store.h"
#include "core/shortcuts.h"
#include "core/sound.h"
#include "core/string_table.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

const QString kSection = QStringLiteral("Setting");
const QString kOn = QStringLiteral("1");

} // namespace

const std::array<QString, SettingsValues::KeyCount>& SettingsValues::names()
{
    static const std::array<QString, KeyCount> names = {
        QStringLiteral("autostart"),   QStringLiteral("autologin"),    QStringLiteral("soundoff"),
        QStringLiteral("screenshots"), QStringLiteral("screentoggle"), QStringLiteral("fullscreen"),
    };
    return names;
}

SettingsValues SettingsValues::read()
{
    SettingsValues values;
    for (int key = 0; key < KeyCount; ++key)
        values.texts[key] = readSetting(kSection, names()[key], QStringLiteral("0"));
    return values;
}

bool saveSettings(const SettingsValues& values, QString* whyNot)
{
    const QString folder = startupFolder();
    const QString name = loadString(IDS_GAME_NAME) + QLatin1String(kShortcutSuffix);
    if (values[SettingsValues::AutoStart] == kOn) {
        // A fresh account has no autostart folder yet; the entry needs one.
        QDir().mkpath(folder);
        createShortcut(folder, QCoreApplication::applicationFilePath(), kOn, name, false);
    } else if (QFileInfo::exists(folder + u'/' + name)) {
        deleteAndNotify(folder + u'/' + name);
    }
    const auto write = [&](SettingsValues::Key key) {
        return writeSetting(kSection, SettingsValues::names()[key], values[key], whyNot);
    };
    if (!write(SettingsValues::AutoStart) || !write(SettingsValues::AutoLogin))
        return false;
    setSpeakerMute(values[SettingsValues::SoundOff] == kOn);
    return write(SettingsValues::SoundOff) && write(SettingsValues::Screenshot) &&
           write(SettingsValues::BossKey) && write(SettingsValues::FullScreen);
}
