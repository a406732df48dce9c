/*
 * Turns the steps that GamePlacement returns into calls on the game window, its skinned look, its
 * toolbar and the view. Each public command asks m_placement for a step and hands it to carry(),
 * which performs the step's parts in a fixed order. applyLayout and setSystemState raise
 * m_ownStateChanges around their own state and geometry changes, so windowMoved and
 * windowStateChanged ignore what this code itself caused. A single-shot timer refits the window to
 * the work area shortly after a taskbar restore, and a hide becomes a minimise when the hide-way
 * callback asks for that.
 */
#include "game/placement_applier.h"

#include "core/statistics.h"
#include "game/command_ids.h"
#include "game/game_logging.h"
#include "game/toolbar.h"
#include "ui/skinned_window.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindowStateChangeEvent>

#include <utility>

namespace {
constexpr int kRoundCorner = 16;
// A taskbar restore settles before the window takes the work area again.
constexpr int kFitWorkAreaDelayMs = 10;
} // namespace

QScreen* playersMonitor()
{
    if (const QWidget* inUse = QApplication::activeWindow())
        if (QScreen* screen = inUse->screen())
            return screen;
    if (QScreen* screen = QGuiApplication::screenAt(QCursor::pos()))
        return screen;
    return QGuiApplication::primaryScreen();
}

QScreen* PlacementApplier::monitor() const
{
    // The monitor the game window is on: every layout stays on it.
    if (QScreen* screen = m_window->screen())
        return screen;
    return QGuiApplication::primaryScreen();
}

PlacementApplier::PlacementApplier(QWidget* window, SkinnedWindowLook* look, Toolbar* toolbar,
                                   int bandHeight)
    : QObject(window), m_window(window), m_look(look), m_toolbar(toolbar), m_bandHeight(bandHeight),
      m_hider(window)
{
    m_fitTimer.setInterval(kFitWorkAreaDelayMs);
    m_fitTimer.setSingleShot(true);
    connect(&m_fitTimer, &QTimer::timeout, this, &PlacementApplier::fitToWorkArea);
}

// The window is placed at the restored geometry before the start-up step runs, so a Restored
// layout in that step starts from it.
void PlacementApplier::startUp(const QRect& restored)
{
    m_restoredGeometry = restored;
    m_window->setGeometry(restored);
    carry(m_placement.startUp());
}

void PlacementApplier::carry(const PlacementStep& step)
{
    // An ignored step changes nothing at all, not even the focus.
    if (step.ignored)
        return;
    if (step.focusView && m_view)
        m_view->setFocus();
    if (step.hidePopup)
        emit popupHideWanted();
    if (step.ping)
        sendStatistic(step.ping);
    if (step.visibility == PlacementStep::Visibility::Show)
        showWindow();
    if (step.layout)
        applyLayout(*step.layout);
    if (step.showAllButtons) {
        m_toolbar->showAll(*step.showAllButtons);
        // The maximize button appears only when all buttons are shown and the placement's
        // maximized flag is clear.
        if (*step.showAllButtons)
            m_toolbar->showMaximizeButton(!m_placement.maximizedFlag());
    }
    // Focus moves to the view before minimising, as hideWindow does.
    if (step.minimize) {
        if (m_view)
            m_view->setFocus();
        setSystemState(m_window->windowState() | Qt::WindowMinimized);
    }
    if (step.visibility == PlacementStep::Visibility::Hide)
        hideWindow();
    if (step.bringToFront) {
        m_window->raise();
        m_window->activateWindow();
    }
    if (step.startFitTimer)
        m_fitTimer.start();
}

void PlacementApplier::hideWindow()
{
    if (m_hideWay && m_hideWay() == HideWay::Minimize) {
        // Nothing would bring a hidden window back: the taskbar will.
        qCDebug(lcGame) << "minimised in place of hidden: no system-wide boss key, no tray";
        // Remembered so that showWindow un-minimises the window and isShown counts it as hidden.
        m_minimizedInsteadOfHidden = true;
        if (m_view)
            m_view->setFocus();
        setSystemState(m_window->windowState() | Qt::WindowMinimized);
        return;
    }
    m_hider.hideAll();
}

void PlacementApplier::showWindow()
{
    // The exchange reads and clears the flag at once, so one show undoes exactly one minimise that
    // stood in for a hide.
    if (std::exchange(m_minimizedInsteadOfHidden, false))
        setSystemState(m_window->windowState() & ~Qt::WindowMinimized);
    m_hider.showAll();
}

bool PlacementApplier::isShown() const
{
    // A visible window minimised in place of a hide reads as not shown; one the player minimised
    // still reads as shown.
    return m_window->isVisible() && !(m_minimizedInsteadOfHidden && m_window->isMinimized());
}

void PlacementApplier::setSystemState(Qt::WindowStates state)
{
    // A counter rather than a bool, so nested calls, such as applyLayout calling this, keep the
    // guard up until the outermost one returns.
    ++m_ownStateChanges;
    m_window->setWindowState(state);
    --m_ownStateChanges;
}

void PlacementApplier::applyLayout(GameLayout layout)
{
    ++m_ownStateChanges;
    // Stored first: fitToWorkArea and placeView read it while this switch runs.
    m_appliedLayout = layout;
    switch (layout) {
    case GameLayout::WorkArea:
        m_look->setRoundCorners(kRoundCorner, kRoundCorner);
        // fitToWorkArea sets the maximized state here because m_appliedLayout is already WorkArea.
        fitToWorkArea();
        m_toolbar->layOut(m_window->width());
        m_toolbar->showMaximizeButton(false);
        break;
    case GameLayout::Restored:
        m_look->setRoundCorners(kRoundCorner, kRoundCorner);
        setSystemState(Qt::WindowNoState);
        if (QScreen* screen = monitor()) {
            // The saved rectangle goes to restoredOnMonitor with the work area of the screen its
            // centre lies on (an empty rect when no screen holds it) and the current monitor's
            // work area.
            const QScreen* from = QGuiApplication::screenAt(m_restoredGeometry.center());
            m_restoredGeometry =
                restoredOnMonitor(m_restoredGeometry, from ? from->availableGeometry() : QRect(),
                                  screen->availableGeometry());
        }
        m_window->setGeometry(m_restoredGeometry);
        m_toolbar->layOut(m_window->width());
        placeView();
        m_toolbar->showMaximizeButton(true);
        m_window->update(QRect(QPoint(0, 0), m_restoredGeometry.size()));
        break;
    case GameLayout::FullScreen: {
        // The region is a plain rectangle while the view covers the screen.
        m_look->setRoundCorners(0, 0);
        QScreen* screen = monitor();
        // The geometry first: Qt forgets a full-screen or maximized state
        // when a shown window's geometry is set, and would tell the window
        // manager so, which then keeps panels above the game.
        m_window->setGeometry(screen ? screen->geometry() : m_restoredGeometry);
        setSystemState(Qt::WindowFullScreen);
        placeView();
        m_window->repaint();
        break;
    }
    }
    --m_ownStateChanges;
    qCDebug(lcGame).noquote() << "layout:"
                              << (layout == GameLayout::WorkArea   ? "work area"
                                  : layout == GameLayout::Restored ? "restored"
                                                                   : "full screen")
                              << m_window->geometry();
}

void PlacementApplier::placeView()
{
    if (!m_view)
        return;
    // With a 1280 x 720 window and a 30-pixel band the view gets (0, 30, 1280, 690); a window
    // lower than the band gives height 0 through qMax.
    if (m_appliedLayout == GameLayout::FullScreen)
        m_view->setGeometry(m_window->rect());
    else
        m_view->setGeometry(0, m_bandHeight, m_window->width(),
                            qMax(0, m_window->height() - m_bandHeight));
}

void PlacementApplier::fitToWorkArea()
{
    QScreen* screen = monitor();
    if (!screen)
        return;
    // At the monitor's origin (not the work area's) with the work area's size,
    // as the layout has always been.
    m_window->setGeometry(QRect(screen->geometry().topLeft(), screen->availableGeometry().size()));
    // Set after the geometry, which makes Qt forget it (see full screen).
    if (m_appliedLayout == GameLayout::WorkArea)
        setSystemState(Qt::WindowMaximized);
    placeView();
    m_window->update();
}

void PlacementApplier::windowMoved()
{
    // Where the player leaves the restored window is where it comes back.
    if (!m_ownStateChanges && m_appliedLayout == GameLayout::Restored &&
        m_window->windowState() == Qt::WindowNoState)
        m_restoredGeometry.moveTopLeft(m_window->pos());
}

void PlacementApplier::windowStateChanged(const QWindowStateChangeEvent& change)
{
    if (m_ownStateChanges)
        return;
    // Restored by the window system (the taskbar): back into the work area
    // a moment later when that is the layout.
    if ((change.oldState() & Qt::WindowMinimized) &&
        !(m_window->windowState() & Qt::WindowMinimized))
        carry(m_placement.systemRestore());
}

void PlacementApplier::leaveFullScreen()
{
    carry(m_placement.cancel());
}

void PlacementApplier::restore()
{
    carry(m_placement.restore());
}

void PlacementApplier::maximize()
{
    carry(m_placement.maximize());
    m_window->setFocus();
    m_window->update();
}

void PlacementApplier::minimizeByButton()
{
    carry(m_placement.minimizeButton());
}

void PlacementApplier::enterFullScreen()
{
    carry(m_placement.enterFullScreen(true));
}

void PlacementApplier::hideGame()
{
    carry(m_placement.hideGame());
}

void PlacementApplier::toggleVisibility()
{
    // isShown counts a minimise that stood in for a hide as hidden, so toggling then shows the
    // window again.
    carry(m_placement.toggleVisibility(isShown()));
}

void PlacementApplier::bossKey()
{
    carry(m_placement.bossKey(isShown()));
}

void PlacementApplier::fullScreenHotkey()
{
    carry(m_placement.fullScreenHotkey(isInForeground()));
}

bool PlacementApplier::isInForeground() const
{
    // Walks from the active window up through its parents, so an active child window of the game
    // window counts too.
    for (const QWidget* window = QApplication::activeWindow(); window;
         window = window->parentWidget()) {
        if (window == m_window)
            return true;
    }
    return false;
}

void PlacementApplier::trayIconPressed()
{
    carry(m_placement.trayIconPressed());
}

void PlacementApplier::doubleClickBand()
{
    carry(m_placement.doubleClickBand(isZoomed()));
    m_window->update();
}
