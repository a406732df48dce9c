/*
 * Builds one QAction for each row of two fixed tables, one for the window's commands and one for
 * the popup's. Each table's actions go into their own map keyed by command number, because the
 * numbers overlap (1014 is both the more button and the official site). Each action's first
 * triggered handler logs the command, asks for the popup to close and sends the statistics ping,
 * as its row says; the window's slots connect afterwards. The F5 and Escape shortcuts are set in
 * the constructor but act only once enableShortcuts adds their actions to the window.
 */
#include "game/game_commands.h"

#include "core/statistics.h"
#include "game/command_ids.h"
#include "game/game_logging.h"

#include <QAction>
#include <QWidget>

#include <array>

namespace {

// The placement commands (restore, minimize, full screen, hide, Escape)
// close the popup and ping by their placement steps, which the hotkeys
// share; they have nothing of their own here.
constexpr std::array kWindowCommands{
    GameCommands::Spec{IDCMD_CANCEL, false, 0},
    GameCommands::Spec{IDC_BTN_CLOSE, true, 0},
    GameCommands::Spec{IDC_BTN_RESTORE, false, 0},
    GameCommands::Spec{IDC_BTN_MINIMIZE, false, 0},
    GameCommands::Spec{IDC_BTN_FULL_SCREEN, false, 0},
    GameCommands::Spec{IDC_BTN_HIDE_GAME, false, 0},
    GameCommands::Spec{IDC_BTN_SELECT_SERVER, true, STAT_SELECT_SERVER},
    GameCommands::Spec{IDC_BTN_MAXIMIZE, false, 0},
    GameCommands::Spec{IDC_BTN_MORE, false, STAT_MORE},
    GameCommands::Spec{IDC_BTN_CHARGE, true, STAT_RECHARGE},
    GameCommands::Spec{IDC_BTN_REFRESH, true, STAT_REFRESH},
    // Menu 154's items.
    GameCommands::Spec{ID_TRAY_TOGGLE_VISIBILITY, false, 0, u"隐藏/显示(F10)"},
    GameCommands::Spec{ID_TRAY_CLEAN_CACHE, true, STAT_CLEAN_CACHE, u"清理缓存"},
    GameCommands::Spec{ID_TRAY_QUIT, false, STAT_QUIT, u"退出"},
    // The accelerator's F5.
    GameCommands::Spec{ID_ACCEL_REFRESH, true, STAT_REFRESH},
};

constexpr std::array kPopupCommands{
    GameCommands::Spec{IDC_POPUP_OFFICIAL_SITE, true, STAT_OFFICIAL_SITE},
    GameCommands::Spec{IDC_POPUP_SCREENSHOT, true, STAT_SCREENSHOT},
    GameCommands::Spec{IDC_POPUP_CLEAN_CACHE, true, STAT_CLEAN_CACHE},
    GameCommands::Spec{IDC_POPUP_SETTINGS, true, STAT_SETTINGS},
};

// Returns null for a number not in the map, so a lookup never inserts anything.
QAction* find(const std::map<int, QAction*>& actions, int command)
{
    const auto it = actions.find(command);
    return it == actions.end() ? nullptr : it->second;
}

} // namespace

std::span<const GameCommands::Spec> GameCommands::windowCommands()
{
    return kWindowCommands;
}

std::span<const GameCommands::Spec> GameCommands::popupCommands()
{
    return kPopupCommands;
}

GameCommands::GameCommands(QWidget* window) : QObject(window), m_window(window)
{
    for (const Spec& spec : kWindowCommands)
        add(spec, m_windowActions);
    for (const Spec& spec : kPopupCommands)
        add(spec, m_popupActions);
    // Both numbers are rows of kWindowCommands, so these lookups do not return null.
    action(ID_ACCEL_REFRESH)->setShortcut(QKeySequence(Qt::Key_F5));
    action(IDCMD_CANCEL)->setShortcut(QKeySequence(Qt::Key_Escape));
}

QAction* GameCommands::add(const Spec& spec, std::map<int, QAction*>& into)
{
    auto* action = new QAction(spec.text ? QString::fromUtf16(spec.text) : QString(), this);
    action->setData(spec.command);
    // With WindowShortcut, the shortcut fires only while the window holding the action is the
    // active one.
    action->setShortcutContext(Qt::WindowShortcut);
    // Connected before any slot of the window, so this runs first.
    connect(action, &QAction::triggered, this, [this, spec] {
        qCDebug(lcGame) << "command:" << spec.command;
        if (spec.closesPopup)
            emit popupHideWanted();
        if (spec.ping)
            sendStatistic(spec.ping);
    });
    // No number repeats within either table, so each emplace adds a new entry.
    into.emplace(spec.command, action);
    return action;
}

QAction* GameCommands::action(int command) const
{
    return find(m_windowActions, command);
}

QAction* GameCommands::popupAction(int command) const
{
    return find(m_popupActions, command);
}

QList<QAction*> GameCommands::trayActions() const
{
    return {action(ID_TRAY_TOGGLE_VISIBILITY), action(ID_TRAY_CLEAN_CACHE), action(ID_TRAY_QUIT)};
}

void GameCommands::enableShortcuts()
{
    m_window->addAction(action(ID_ACCEL_REFRESH));
    m_window->addAction(action(IDCMD_CANCEL));
}
