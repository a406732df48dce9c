/*
 * Reads, checks and saves the settings window's six values in the "Setting" section. read() gives
 * each key a default of "0". hotkeyConflict parses the three hotkeys with a fresh codec and
 * compares every pair. saveSettings first updates the autostart entry, then writes the values one
 * by one and stops at the first write that fails.
 */
#include "settings/settings_values.h"

#include "core/settings_store.h"
#include "core/shortcuts.h"
#include "core/sound.h"
#include "core/string_table.h"
#include "settings/hotkey_text_codec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

const QString kSection = QStringLiteral("Setting");
const QString kOn = QStringLiteral("1");

} // namespace

const std::array<QString, SettingsValues::KeyCount>& SettingsValues::names()
{
    // The order must match the Key enum, because Key values index this array.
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

QString SettingsValues::hotkeyLabel(Key key)
{
    switch (key) {
    case Screenshot:
        return QStringLiteral("截图");
    case BossKey:
        return QStringLiteral("老板键");
    case FullScreen:
        return QStringLiteral("全屏");
    default:
        // The switches have no label, so their file key is used instead.
        return names()[key];
    }
}

QString hotkeyConflict(const SettingsValues& values)
{
    const HotkeyTextCodec codec;
    std::array<std::pair<std::uint32_t, std::uint32_t>, SettingsValues::kHotkeys.size()> keys;
    for (std::size_t i = 0; i < keys.size(); ++i)
        codec.parseHotkey(values[SettingsValues::kHotkeys[i]], keys[i].first, keys[i].second);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        for (std::size_t j = i + 1; j < keys.size(); ++j) {
            // A pair with key code 0 never conflicts. "Ctrl+A" against "Alt+A" gives (2, 65)
            // against (1, 65), which is no conflict.
            if (keys[i].second != 0 && keys[i] == keys[j])
                return QStringLiteral("「%1」和「%2」不能使用同一个热键")
                    .arg(SettingsValues::hotkeyLabel(SettingsValues::kHotkeys[i]),
                         SettingsValues::hotkeyLabel(SettingsValues::kHotkeys[j]));
        }
    }
    return {};
}

Result<void> saveSettings(const SettingsValues& values)
{
    const QString folder = startupFolder();
    const QString name = loadString(IDS_GAME_NAME) + QLatin1String(kShortcutSuffix);
    // Only the exact text "1" turns autostart on.
    if (values[SettingsValues::AutoStart] == kOn) {
        // A fresh account has no autostart folder yet; the entry needs one.
        QDir().mkpath(folder);
        createShortcut(folder, QCoreApplication::applicationFilePath(), kOn, name, false);
    } else if (QFileInfo::exists(folder + u'/' + name)) {
        deleteAndNotify(folder + u'/' + name);
    }
    const auto write = [&](SettingsValues::Key key) {
        return writeSetting(kSection, SettingsValues::names()[key], values[key]);
    };
    for (const SettingsValues::Key key : {SettingsValues::AutoStart, SettingsValues::AutoLogin}) {
        if (Result<void> written = write(key); !written)
            return written;
    }
    // The mute is applied before SoundOff is written, so it takes effect even if a later write
    // fails.
    setSpeakerMute(values[SettingsValues::SoundOff] == kOn);
    // If a write fails, the values after it keep what the file already had.
    for (const SettingsValues::Key key : {SettingsValues::SoundOff, SettingsValues::Screenshot,
                                          SettingsValues::BossKey, SettingsValues::FullScreen}) {
        if (Result<void> written = write(key); !written)
            return written;
    }
    // A default-constructed Result<void> means success.
    return {};
}
