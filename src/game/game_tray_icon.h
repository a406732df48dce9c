#pragma once

#include <QList>
#include <QObject>
#include <QPoint>

#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

// The game window's icon in the notification area and its menu of the game
// window's own command actions (hide/show, clean the cache, quit). The menu
// opens with its left edge 130 pixels left of the pointer, the game window
// raised and active under it so that the menu takes the keyboard. On a
// Wayland session with a D-Bus tray the tray itself shows the menu at the
// icon; a tray that asks for the menu instead still gets it at the pointer.
class GameTrayIcon : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMenuOffsetX = 130;
    // The tip holds at most this many characters, as the system's record does.
    static constexpr int kMaxTipLength = 127;

    GameTrayIcon(const QList<QAction*>& menuActions, QWidget* window);
    ~GameTrayIcon() override;

    // Shows the icon with the product's name as its tip. The icon counts as
    // added from then on, whether or not a notification area took it.
    void add();
    // Takes the icon away again.
    void remove();
    bool isAdded() const { return m_added; }

    // Names the boss key in the hide/show item and the menu's title, or no
    // key when `keyText` is empty (the boss key is nobody's).
    void showBossKey(const QString& keyText);

    // Opens the menu for a pointer at `cursor` (screen coordinates).
    void showMenuAt(const QPoint& cursor);

    QMenu* menu() const { return m_menu.get(); }
    QSystemTrayIcon* icon() const { return m_icon; }

signals:
    // The left button on the icon.
    void iconPressed();

private:
    QWidget* m_window;
    QSystemTrayIcon* m_icon;
    std::unique_ptr<QMenu> m_menu;
    QAction* m_toggleAction;
    bool m_added = false;
};
