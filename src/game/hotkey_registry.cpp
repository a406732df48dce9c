/*
 * Keeps the three game-window hotkeys registered on a HotkeyTarget from their texts in the
 * settings file's "Setting" section. snapshotHotkeys records the texts; registerHotkeys later
 * re-registers only the changed or previously refused ones and remembers which keys it holds.
 * heldElsewhere uses those held keys to test a proposed set of hotkeys by trial grabs, skipping
 * keys this program already owns. GrabbingHotkeyTarget routes the registrations to the system-wide
 * grabs.
 */
#include "game/hotkey_registry.h"

#include "core/settings_store.h"
#include "game/command_ids.h"
#include "game/game_logging.h"
#include "settings/hotkey_text_codec.h"

#include <algorithm>

namespace {
// Index i of this table also indexes m_snapshots, m_registered and m_heldKeys, and matches
// SettingsValues::kHotkeys[i] by the static_assert below.
constexpr std::array<HotkeyRegistry::Entry, 3> kEntries{{
    {"screenshots", HOTKEY_SCREENSHOT},
    {"screentoggle", HOTKEY_BOSS_KEY},
    {"fullscreen", HOTKEY_FULL_SCREEN},
}};
// Not one of the hotkeys' identifiers: a key tried while saving.
constexpr int kTrialId = 100;

// The settings key of each entry, in the same order.
static_assert(SettingsValues::kHotkeys[0] == SettingsValues::Screenshot &&
              SettingsValues::kHotkeys[1] == SettingsValues::BossKey &&
              SettingsValues::kHotkeys[2] == SettingsValues::FullScreen);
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
        if (text == m_snapshots[i] && m_registered[i])
            continue;
        // The old grab for this id is released before the new one is taken, so a changed key never
        // leaves the previous key held.
        m_target.unregisterHotkey(kEntries[i].id);
        std::uint32_t modifiers = 0;
        std::uint32_t keyCode = 0;
        HotkeyTextCodec().parseHotkey(text, modifiers, keyCode);
        m_registered[i] = m_target.registerHotkey(kEntries[i].id, modifiers, keyCode);
        // A refused key records (0, 0), so heldElsewhere never treats it as ours.
        m_heldKeys[i] = m_registered[i] ? std::pair{modifiers, keyCode} : std::pair{0u, 0u};
    }
}

QString HotkeyRegistry::heldElsewhere(const SettingsValues& values)
{
    // Without trial grabs nothing can be tested, so no conflict is ever reported.
    if (!m_target.isAvailable() || !m_target.triesKeys())
        return {};
    const HotkeyTextCodec codec;
    for (std::size_t i = 0; i < kEntries.size(); ++i) {
        const QString text = values[SettingsValues::kHotkeys[i]];
        std::uint32_t modifiers = 0;
        std::uint32_t keyCode = 0;
        codec.parseHotkey(text, modifiers, keyCode);
        // Letting go of a trial grab of a key we hold would let go of ours.
        if (keyCode == 0 || std::find(m_heldKeys.begin(), m_heldKeys.end(),
                                      std::pair{modifiers, keyCode}) != m_heldKeys.end())
            continue;
        // A granted trial means the key is free and is released at once. A refusal means another
        // program holds it, and the first such entry produces the message.
        if (m_target.registerHotkey(kTrialId, modifiers, keyCode)) {
            m_target.unregisterHotkey(kTrialId);
            continue;
        }
        return QStringLiteral("「%1」的热键 %2 已被其他程序占用，请换一个热键")
            .arg(SettingsValues::hotkeyLabel(SettingsValues::kHotkeys[i]), text);
    }
    return {};
}

bool HotkeyRegistry::isRegistered(int id) const
{
    // An id that is not one of the three entries is reported as not registered.
    for (std::size_t i = 0; i < kEntries.size(); ++i) {
        if (kEntries[i].id == id)
            return m_registered[i];
    }
    return false;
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

// The result goes back to the registry, which stores it in m_registered and m_heldKeys.
bool GrabbingHotkeyTarget::registerHotkey(int id, std::uint32_t modifiers, std::uint32_t keyCode)
{
    const bool granted = m_grabs.registerHotkey(id, modifiers, keyCode);
    qCDebug(lcGame) << "hotkey" << id << (granted ? "registered" : "not available");
    return granted;
}
