#pragma once

#include "os/global_hotkeys.h"
#include "settings/settings_values.h"

#include <QString>

#include <array>
#include <cstdint>
#include <utility>

// Where hotkeys are registered: the system-wide grabs in the program, a
// recorder in tests.
class HotkeyTarget
{
public:
    virtual ~HotkeyTarget() = default;
    virtual void unregisterHotkey(int id) = 0;
    // False where no system-wide key can be had at all (no X11 connection).
    virtual bool isAvailable() const { return true; }
    // Whether granted keys arrive while other programs have the focus.
    virtual bool isSystemWide() const { return true; }
    // Whether a key can be taken on trial and let go to learn if another
    // program holds it (X grabs; a portal would rebind the desktop's keys).
    virtual bool triesKeys() const { return true; }
    // False when the key cannot be had (another program holds it, no
    // system-wide keys here): then it is simply not a hotkey of ours.
    virtual bool registerHotkey(int id, std::uint32_t modifiers, std::uint32_t keyCode) = 0;
};

// The system-wide hotkeys as the registry's target; presses arrive as the
// hotkeys' activated(id).
class GrabbingHotkeyTarget : public HotkeyTarget
{
public:
    // Names the three hotkeys where the desktop lists them.
    GrabbingHotkeyTarget();
    GlobalHotkeys& grabs() { return m_grabs; }
    void unregisterHotkey(int id) override;
    bool isAvailable() const override { return m_grabs.isAvailable(); }
    bool isSystemWide() const override { return m_grabs.isSystemWide(); }
    bool triesKeys() const override { return m_grabs.path() == HotkeyPath::XGrabs; }
    bool registerHotkey(int id, std::uint32_t modifiers, std::uint32_t keyCode) override;

private:
    GlobalHotkeys m_grabs;
};

// The three hotkeys of the game window, read from the settings file's
// "Setting" section: screenshot (4), boss key (2) and full screen (3). A
// snapshot of the texts taken when the settings window opens lets
// registerHotkeys touch only the hotkeys whose text has changed since.
class HotkeyRegistry
{
public:
    struct Entry
    {
        const char* settingsKey;
        int id;
    };
    // In the order both routines walk them.
    static const std::array<Entry, 3>& entries();

    explicit HotkeyRegistry(HotkeyTarget& target);

    // Keeps the current texts of the three keys.
    void snapshotHotkeys();

    // Registers again every hotkey whose text differs from its snapshot
    // (case-sensitive), and tries again one that could not be had; the
    // snapshots stay as they are. At start-up they are all empty, so every
    // hotkey is registered.
    void registerHotkeys();

    // Why the hotkeys of `values` cannot all be had: the first that another
    // program holds ("「截图」的热键 Ctrl+Alt+Q 已被其他程序占用"), or empty. A
    // key registered now is ours; any other is grabbed on trial and let go.
    QString heldElsewhere(const SettingsValues& values);

    const std::array<QString, 3>& snapshots() const { return m_snapshots; }
    // Whether the hotkey with that identifier was granted when last registered.
    bool isRegistered(int id) const;
    // Granted, and it arrives whatever window has the focus.
    bool reachesEverywhere(int id) const { return isRegistered(id) && m_target.isSystemWide(); }

    // The text of a hotkey's key: "0" when the settings file has none.
    static QString readHotkeyText(const char* settingsKey);

private:
    HotkeyTarget& m_target;
    std::array<QString, 3> m_snapshots;
    std::array<bool, 3> m_registered{};
    // The key each granted hotkey holds (modifiers, key code); none otherwise.
    std::array<std::pair<std::uint32_t, std::uint32_t>, 3> m_heldKeys{};
};
