#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QThread>

class StatusNotifierWatcher;

// The desktop's notification area, as far as a Qt program needs one to show
// its tray icon: on the session bus it owns org.kde.StatusNotifierWatcher,
// says that a host shows the items, and keeps the items that register. The
// test then does what the host does when the player clicks an icon. Xvfb
// alone has no tray at all.
//
// It answers from a thread of its own, so a program asking it at start-up
// never waits for the test's own event loop. Start it before the program.
class StatusNotifierHost
{
public:
    StatusNotifierHost();
    ~StatusNotifierHost();
    StatusNotifierHost(const StatusNotifierHost&) = delete;
    StatusNotifierHost& operator=(const StatusNotifierHost&) = delete;

    // Whether the watcher's name is ours on the session bus.
    bool isRunning() const { return m_running; }

    // The bus names of the items registered so far, oldest first.
    QStringList items() const;

    // What the host does on a right click on the icon of `item`, the pointer
    // at `at`: it asks the item for its menu.
    bool contextMenu(const QString& item, const QPoint& at) const;

private:
    QThread m_thread;
    StatusNotifierWatcher* m_watcher = nullptr;
    bool m_running = false;
};
