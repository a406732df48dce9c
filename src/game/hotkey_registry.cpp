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
        m_target.registerHotkey(kEntries[i].id, modifiers, keyCode);
    }
}

GrabbingHotkeyTarget::GrabbingHotkeyTarget()
{
    // The desktop's shortcut settings show these beside the keys.
    m_grabs.nameHotkey(HOTKEY_SCREENSHOT, QStringLiteral("screenshots"), QStringLiteral("截图"));
    m_grabs.nameHotkey(HOTKEY_BOSS_KEY, QStringLiteral("screentoggle"),
                       QStringLiteral("隐藏/显示"));
    m_grabs.nameHotkey(HOTKEY_FULL_SCREEN, QStringLiteral("fullscreen"),
                       QStringLiteral("全屏/取消全屏"));
}

void GrabbingHotkeyTarget::unregisterHotkey(int id)
{
    m_grabs.unregisterHotkey(id);
}

void GrabbingHotkeyTarget::registerHotkey(int id, std::uint32_t modifiers, std::uint32_t keyCode)
{
    const bool granted = m_grabs.registerHotkey(id, modifiers, keyCode);
    qCDebug(lcGame) << "hotkey" << id << (granted ? "registered" : "not available");
}
