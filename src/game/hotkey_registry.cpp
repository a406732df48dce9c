#include "game/hotkey_registry.h"

#include "app/settings_store.h"
#include "game/command_ids.h"
#include "settings/key_name_map.h"

namespace {
constexpr std::array<HotKeyRegistry::Entry, 3> kEntries{{
    {"screenshots", HOTKEY_SCREENSHOT},
    {"screentoggle", HOTKEY_BOSS_KEY},
    {"fullscreen", HOTKEY_FULL_SCREEN},
}};
} // namespace

const std::array<HotKeyRegistry::Entry, 3>& HotKeyRegistry::Entries()
{
    return kEntries;
}

HotKeyRegistry::HotKeyRegistry(HotKeyTarget& target) : m_target(target)
{
}

QString HotKeyRegistry::ReadHotKeyText(const char* settingsKey)
{
    return ReadSetting(QStringLiteral("Setting"), QString::fromLatin1(settingsKey), QStringLiteral("0"));
}

void HotKeyRegistry::SnapshotHotKeys()
{
    for (std::size_t i = 0; i < kEntries.size(); ++i)
        m_snapshots[i] = ReadHotKeyText(kEntries[i].settingsKey);
}

void HotKeyRegistry::RegisterHotKeys()
{
    for (std::size_t i = 0; i < kEntries.size(); ++i) {
        const QString text = ReadHotKeyText(kEntries[i].settingsKey);
        if (text == m_snapshots[i])
            continue;
        m_target.UnregisterHotKey(kEntries[i].id);
        std::uint32_t modifiers = 0;
        std::uint32_t keyCode = 0;
        CKeyNameMap().ParseHotKey(text, modifiers, keyCode);
        m_target.RegisterHotKey(kEntries[i].id, modifiers, keyCode);
    }
}
