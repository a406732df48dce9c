#pragma once

#include "os/result.h"

#include <QString>

#include <array>

// The six settings the settings window changes, as texts of the settings
// file's "Setting" section: three switches ("0"/"1") and three hotkeys.
struct SettingsValues
{
    enum Key
    {
        AutoStart,
        AutoLogin,
        SoundOff,
        Screenshot,
        BossKey,
        FullScreen,
        KeyCount
    };

    // The settings file's key of each, in the order they are read and sent to the page.
    static const std::array<QString, KeyCount>& names();

    // Each read with "0" as its default.
    static SettingsValues read();

    // The three hotkeys, in the order the settings page lists them, and
    // the name the page shows for each ("截图", "老板键", "全屏").
    static constexpr std::array<Key, 3> kHotkeys{Screenshot, BossKey, FullScreen};
    static QString hotkeyLabel(Key key);

    QString& operator[](Key key) { return texts[key]; }
    const QString& operator[](Key key) const { return texts[key]; }

    std::array<QString, KeyCount> texts;
};

// The hotkey field that takes the next composed hotkey text. It outlives any
// one settings window: the next one starts with the field the last chose.
enum class CaptureTarget
{
    None,
    Screenshot,
    BossKey,
    FullScreen
};

// Why the hotkeys cannot be saved as they are: the first two actions given
// the same key, named as the page names them ("「截图」和「老板键」不能使用同一个
// 热键"); empty when every action has a key of its own. Texts that name no
// key are no one's.
QString hotkeyConflict(const SettingsValues& values);

// Writes the values in the order the platform expects: the autostart entry
// created (never replacing an existing file) or moved to the trash, the two
// login switches, the sound mute applied, then the sound switch and the
// three hotkeys. Stops at the first value the settings file does not take;
// its failure's reason is in words for the player.
Result<void> saveSettings(const SettingsValues& values);
