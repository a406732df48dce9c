#pragma once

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

// Writes the values in the order the platform expects: the autostart entry
// created (never replacing an existing file) or moved to the trash, the two
// login switches, the sound mute applied, then the sound switch and the
// three hotkeys. Stops at the first value the settings file does not take
// and returns false, with the reason in words for the player in `whyNot`.
bool saveSettings(const SettingsValues& values, QString* whyNot = nullptr);
