#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

// Takes every window of the launcher off the screen together with the game
// window, and puts them back as they were: the game window first, then the
// other windows, then the modal windows in the order Qt stacked them, so
// that each modal window comes back above its owner, and the window that
// had the keyboard (or the topmost modal one) gets it again. A dialog
// running its own loop keeps running while it is off the screen.
// While it hides, a window of ours that shows by itself (the tips' turn, a
// cleaning started from the tray) never reaches the screen and comes with
// the rest, unless its owner has hidden it meanwhile; a modal window the player opened on purpose
// (the quit question from the tray) is left alone.
class BossKeyHider : public QObject
{
    Q_OBJECT
public:
    explicit BossKeyHider(QWidget* gameWindow);
    ~BossKeyHider() override;

    bool isHiding() const { return m_hiding; }

    // Hides the game window and every visible window of the program.
    void hideAll();
    // Shows the game window and what hideAll took away, as it was.
    void showAll();
    // A window that its owner has ended while it was off the screen does
    // not come back (the cleaning overlay once the cleaning is done).
    void forget(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void takeOff(QWidget* window);
    void giveKeyboardBack();

    QWidget* m_gameWindow;
    bool m_hiding = false;
    // Bottom to top, the game window not among them.
    QList<QPointer<QWidget>> m_others;
    QList<QPointer<QWidget>> m_modals;
    // Shown while hidden, kept off the screen from the start: still visible
    // to Qt, so an owner that hides one meanwhile is seen.
    QList<QPointer<QWidget>> m_keptOff;
    QPointer<QWidget> m_keyboardWindow;
};
