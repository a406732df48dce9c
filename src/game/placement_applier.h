#pragma once

#include "game/boss_key_hider.h"
#include "game/game_placement.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <functional>

class QScreen;
class QWidget;
class QWindowStateChangeEvent;
class SkinnedWindowLook;
class Toolbar;

// The monitor the player is on: that of the launcher's window in use (the
// login window while the game starts), else the pointer's, else the primary
// one; null only without any screen.
QScreen* playersMonitor();

// Carries the placement's steps out on the game window: its layouts and
// system states, the restored geometry the player leaves it at, the
// toolbar's buttons, the game view's place and the fit to the work area.
// It keeps the placement's flags and tells of a step that closes the popup.
class PlacementApplier : public QObject
{
    Q_OBJECT
public:
    PlacementApplier(QWidget* window, SkinnedWindowLook* look, Toolbar* toolbar, int bandHeight);

    const GamePlacement& placement() const { return m_placement; }
    GamePlacement& placement() { return m_placement; }

    void setView(QWidget* view) { m_view = view; }
    // Asked each time the window is to be hidden: whether the player could
    // still bring it back, or it is minimised instead (hidden without it).
    void setHideWay(std::function<HideWay()> hideWay) { m_hideWay = std::move(hideWay); }
    BossKeyHider& hider() { return m_hider; }

    // Carries one step out, in the order the step lists its parts.
    void carry(const PlacementStep& step);
    // The start-up: `restored` becomes the restored placement for the run.
    void startUp(const QRect& restored);

    // The layout last applied: a window manager may not report the state
    // back, and without one X keeps none.
    bool isZoomed() const { return m_appliedLayout != GameLayout::Restored; }
    QRect restoredGeometry() const { return m_restoredGeometry; }

    // The window, or the window of its own that was active last, is the
    // active one.
    bool isInForeground() const;

    // The view below the band, or over all in full screen.
    void placeView();
    // At the origin of the monitor the window is on, with its work area's size.
    void fitToWorkArea();

    // The window's own moves and state changes, as it sees them.
    void windowMoved();
    void windowStateChanged(const QWindowStateChangeEvent& change);

public slots:
    // The placement commands.
    void leaveFullScreen();
    void restore();
    void maximize();
    void minimizeByButton();
    void enterFullScreen();
    void hideGame();
    void toggleVisibility();
    // The hotkeys, the tray icon and the band that share their rules.
    void bossKey();
    void fullScreenHotkey();
    void trayIconPressed();
    void doubleClickBand();

signals:
    // The step closes the more-functions popup.
    void popupHideWanted();

private:
    QScreen* monitor() const;
    void applyLayout(GameLayout layout);
    void setSystemState(Qt::WindowStates state);
    void hideWindow();
    void showWindow();
    // Visible as the hide and show commands see it: minimised in place of
    // hidden counts as hidden.
    bool isShown() const;

    QWidget* m_window;
    SkinnedWindowLook* m_look;
    Toolbar* m_toolbar;
    QPointer<QWidget> m_view;
    int m_bandHeight;
    GamePlacement m_placement;
    QRect m_restoredGeometry;
    GameLayout m_appliedLayout = GameLayout::Restored;
    int m_ownStateChanges = 0;
    QTimer m_fitTimer;
    BossKeyHider m_hider;
    std::function<HideWay()> m_hideWay;
    bool m_minimizedInsteadOfHidden = false;
};
