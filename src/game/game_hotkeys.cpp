/*
 * Forwards the grabbing hotkey target's activated signal to onActivated, which turns each of the
 * three hotkey numbers into its own signal and drops any other number after logging it.
 * registerAll lets the registry take the keys, then reports the boss key's text, or an empty text
 * when that key is not registered.
 */
#include "game/game_hotkeys.h"

#include "game/command_ids.h"
#include "game/game_logging.h"
#include "os/global_hotkeys.h"

// m_target is declared before m_registry, so it is built first and the registry can take a
// reference to it.
GameHotkeys::GameHotkeys(QObject* parent)
    : QObject(parent), m_target(std::make_unique<GrabbingHotkeyTarget>()),
      m_registry(std::make_unique<HotkeyRegistry>(*m_target))
{
    connect(&m_target->grabs(), &GlobalHotkeys::activated, this, &GameHotkeys::onActivated);
}

GameHotkeys::~GameHotkeys() = default;

void GameHotkeys::registerAll()
{
    m_registry->registerHotkeys();
    emit bossKeyChanged(m_registry->isRegistered(HOTKEY_BOSS_KEY)
                            ? HotkeyRegistry::readHotkeyText("screentoggle")
                            : QString());
}

bool GameHotkeys::bossKeyReachesEverywhere() const
{
    return m_registry->reachesEverywhere(HOTKEY_BOSS_KEY);
}

void GameHotkeys::onActivated(int id)
{
    qCDebug(lcGame) << "hotkey pressed:" << id;
    if (id == HOTKEY_BOSS_KEY)
        emit bossKeyPressed();
    else if (id == HOTKEY_FULL_SCREEN)
        emit fullScreenPressed();
    else if (id == HOTKEY_SCREENSHOT)
        emit screenshotPressed();
}
