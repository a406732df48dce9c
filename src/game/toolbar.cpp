/*
 * Builds the title band's image buttons from the fixed button specs and keeps them keyed by
 * command. The constructor must run first: the other methods look buttons up with map::at, which
 * throws for a command without a button, and every spec's command is inserted here.
 */
#include "game/toolbar.h"

#include "game/command_ids.h"
#include "game/game_commands.h"
#include "game/toolbar_layout.h"
#include "ui/image_button.h"

#include <QAction>
#include <QWidget>

Toolbar::Toolbar(QWidget* window, const GameCommands& commands) : QObject(window)
{
    for (const ToolbarButtonSpec& spec : toolbarButtons()) {
        auto* button = new ImageButton(window);
        button->setObjectName(QStringLiteral("button%1").arg(spec.command));
        button->setGeometry(toolbarButtonRect(spec, window->width()));
        // A click triggers the shared QAction, so the button and any other user of that action run
        // the same command.
        connect(button, &ImageButton::clicked, commands.action(spec.command), &QAction::trigger);
        m_buttons.emplace(spec.command, button);
    }
}

void Toolbar::loadPictures()
{
    for (const ToolbarButtonSpec& spec : toolbarButtons()) {
        ImageButton* button = m_buttons.at(spec.command);
        button->setImages(spec.normalPicture, spec.hoverPicture, spec.pressedPicture);
        if (spec.toolTip)
            button->setToolTipText(QString::fromUtf16(spec.toolTip), true);
    }
}

void Toolbar::layOut(int clientWidth)
{
    for (const ToolbarButtonSpec& spec : toolbarButtons())
        m_buttons.at(spec.command)->setGeometry(toolbarButtonRect(spec, clientWidth));
}

void Toolbar::showAll(bool show)
{
    for (const int command : toolbarShowOrder())
        m_buttons.at(command)->setVisible(show);
}

void Toolbar::showMaximizeButton(bool maximize)
{
    // Maximize and restore share one slot, so exactly one of them is visible after this.
    m_buttons.at(IDC_BTN_MAXIMIZE)->setVisible(maximize);
    m_buttons.at(IDC_BTN_RESTORE)->setVisible(!maximize);
}

void Toolbar::raise()
{
    // Map order, ascending by command.
    for (const auto& [command, button] : m_buttons)
        button->raise();
}

ImageButton* Toolbar::button(int command) const
{
    const auto it = m_buttons.find(command);
    // Null for a command with no button, unlike the other methods' at().
    return it == m_buttons.end() ? nullptr : it->second;
}
