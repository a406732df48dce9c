#pragma once

#include <QList>
#include <QObject>

#include <map>
#include <span>

class QAction;
class QWidget;

// One QAction per command of the game window and of its more-functions
// popup, carrying its command number as its data: a command's title-band
// button, tray menu item, popup button and keyboard shortcut all trigger its
// one action, which the game window connects to the command's own slot.
// What every command does before its slot runs lives in one table here:
// closing the popup, then the statistics ping.
class GameCommands : public QObject
{
    Q_OBJECT
public:
    struct Spec
    {
        int command;
        bool closesPopup;
        int ping; // statistics event code, 0 for none
        const char16_t* text = nullptr;
    };
    // The commands of the game window, then those of the popup (whose
    // numbers overlap the window's: they are told apart by their table).
    static std::span<const Spec> windowCommands();
    static std::span<const Spec> popupCommands();

    explicit GameCommands(QWidget* window);

    // The action of a game-window command, or null for another number.
    QAction* action(int command) const;
    // The action of a popup command, or null for another number.
    QAction* popupAction(int command) const;
    // The tray menu's actions in menu order: hide/show, clean cache, quit.
    QList<QAction*> trayActions() const;
    // From now on F5 and Escape reach their commands wherever the focus is
    // in the window.
    void enableShortcuts();

signals:
    // A command that closes the popup was triggered; its slot runs next.
    void popupHideWanted();

private:
    QAction* add(const Spec& spec, std::map<int, QAction*>& into);

    QWidget* m_window;
    std::map<int, QAction*> m_windowActions;
    std::map<int, QAction*> m_popupActions;
};
