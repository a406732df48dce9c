#pragma once

#include <QList>
#include <QObject>

#include <map>

class QAction;
class QWidget;

// One QAction per command of the game window, carrying its command number
// as its data: a command's title-band button, tray menu item and keyboard
// shortcut all trigger its one action, and every trigger arrives as
// triggered(number).
class GameCommands : public QObject
{
    Q_OBJECT
public:
    explicit GameCommands(QWidget* window);

    // The action of `command`, or null for a number that is no command.
    QAction* action(int command) const;
    // The tray menu's actions in menu order: hide/show, clean cache, quit.
    QList<QAction*> trayActions() const;
    // From now on F5 and Escape reach their commands wherever the focus is
    // in the window.
    void enableShortcuts();

signals:
    void triggered(int command);

private:
    QAction* add(int command, const QString& text = {});

    QWidget* m_window;
    std::map<int, QAction*> m_actions;
};
