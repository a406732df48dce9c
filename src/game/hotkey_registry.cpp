#include "game/hotkey_registry.h"

#include "core/settings_store.h"
#include "game/command_ids.h"
#include "game/game_logging.h"
#include "settings/hotkey_text_codec.h"

namespace {
constexpr std::array<HotkeyRegistry::Entry, 3> kEntries{{
    {"screenshots", HOTKEY_SCREENSHOT},
    {"screentoggle", HOTKEY_BOSS_KEY},
    {"fullscreen", HOTKEY_FULL_SCREEN},
}};
} // namespace

const std::array<HotkeyRegistry::Entry, 3>& HotkeyRegistry::entries()
{
    return kEntries;
}

HotkeyRegistry::HotkeyRegistry(HotkeyTarget& target) : m_target(target) {}

QString HotkeyRegistry::readHotkeyText(const char* settingsKey)
{
    return readSetting(QStringLiteral("Setting"), QString::fromLatin1(settingsKey),
                       QStringLiteral("0"));
}

void HotkeyRegistry::snapshotHotkeys()
{
    for (std::size_t i = 0; i < kEntries.size(); ++i)
        m_snapshots[i] = readHotkeyText(kEntries[i].settingsKey);
}

void HotkeyRegistry::registerHotkeys()
{
    for (std::size_t i = 0; i < kEntries.size(); ++i) {
        const QString text = readHotkeyText(kEntries[i].settingsKey);
        if (text == m_snapshots[i])
            continue;
        m_target.unregisterHotkey(kEntries[i].id);
        std::uint32_t modifiers = 0;
        std::uint32_t keyCode = 0;
        HotkeyTextCodec().parseHotkey(text, modifiers, keyCode);
        m_registered[i] = m_target.registerHotkey(kEntries[i].id, modifiers, keyCode);
    }
}

bool HotkeyRegistry::isRegistered(int id) const
{
    for (std::size_t i = 0; i < kEntries.size(); ++i) {
        if (kEntries[i].id == id)
            return m_registered[i];
    }
    return false;
}

void GrabbingHotkeyTarget::unregisterHotkey(int id)
{
    m_grabs.unregisterHotkey(id);
}

bool GrabbingHotkeyTarget::registerHotkey(int id, std::uint32_t modifiers, std::uint32_t keyCode)
{
    const bool granted = m_grabs.registerHotkey(id, modifiers, keyCode);
    qCDebug(lcGame) << "hotkey" << id << (granted ? "registered" : "not available");
    return granted;
}
