#include "game/game_commands.h"

#include "game/command_ids.h"
#include "game/toolbar_layout.h"

#include <QAction>
#include <QWidget>

GameCommands::GameCommands(QWidget* window) : QObject(window), m_window(window)
{
    for (const ToolbarButtonSpec& spec : toolbarButtons())
        add(spec.command);
    // Menu 154's items.
    add(ID_TRAY_TOGGLE_VISIBILITY, QStringLiteral("隐藏/显示(F10)"));
    add(ID_TRAY_CLEAN_CACHE, QStringLiteral("清理缓存"));
    add(ID_TRAY_QUIT, QStringLiteral("退出"));
    // The accelerator's F5 and the dialog's cancel.
    add(ID_ACCEL_REFRESH)->setShortcut(QKeySequence(Qt::Key_F5));
    add(IDCMD_CANCEL)->setShortcut(QKeySequence(Qt::Key_Escape));
}

QAction* GameCommands::add(int command, const QString& text)
{
    auto* action = new QAction(text, this);
    action->setData(command);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [this, command] { emit triggered(command); });
    m_actions.emplace(command, action);
    return action;
}

QAction* GameCommands::action(int command) const
{
    const auto it = m_actions.find(command);
    return it == m_actions.end() ? nullptr : it->second;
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
