#include "game/hotkey_registry.h"

#include "core/settings_store.h"
#include "game/command_ids.h"
#include "game/game_logging.h"
#include "settings/hotkey_text_codec.h"

namespace {
constexpr std::array<HotKeyRegistry::Entry, 3> kEntries{{
    {"screenshots", HOTKEY_SCREENSHOT},
    {"screentoggle", HOTKEY_BOSS_KEY},
    {"fullscreen", HOTKEY_FULL_SCREEN},
}};
} // namespace

const std::array<HotKeyRegistry::Entry, 3>& HotKeyRegistry::entries()
{
    return kEntries;
}

HotKeyRegistry::HotKeyRegistry(HotKeyTarget& target) : m_target(target) {}

QString HotKeyRegistry::readHotKeyText(const char* settingsKey)
{
    return readSetting(QStringLiteral("Setting"), QString::fromLatin1(settingsKey),
                       QStringLiteral("0"));
}

void HotKeyRegistry::snapshotHotKeys()
{
    for (std::size_t i = 0; i < kEntries.size(); ++i)
        m_snapshots[i] = readHotKeyText(kEntries[i].settingsKey);
}

void HotKeyRegistry::registerHotKeys()
{
    for (std::size_t i = 0; i < kEntries.size(); ++i) {
        const QString text = readHotKeyText(kEntries[i].settingsKey);
        if (text == m_snapshots[i])
            continue;
        m_target.unregisterHotKey(kEntries[i].id);
        std::uint32_t modifiers = 0;
        std::uint32_t keyCode = 0;
        HotkeyTextCodec().parseHotKey(text, modifiers, keyCode);
        m_target.registerHotKey(kEntries[i].id, modifiers, keyCode);
    }
}

void GrabbingHotKeyTarget::unregisterHotKey(int id)
{
    m_grabs.unregisterHotKey(id);
}

void GrabbingHotKeyTarget::registerHotKey(int id, std::uint32_t modifiers, std::uint32_t keyCode)
{
    const bool granted = m_grabs.registerHotKey(id, modifiers, keyCode);
    qCDebug(lcGame) << "hotkey" << id << (granted ? "registered" : "not available");
}
