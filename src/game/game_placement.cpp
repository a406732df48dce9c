/*
 * Keeps the game window's placement flags (full screen, maximized, minimized by its button) and
 * answers each user action with a PlacementStep. The step says what to do: the layout, whether to
 * hide the popup, the visibility, focus, bringing to front or a ping. The methods only change the
 * flags and return the step; carrying it out is left to the caller. Two free functions choose the
 * restored rectangle on another monitor and whether hiding means hiding or minimising.
 */
#include "game/game_placement.h"

#include "core/statistics.h"

#include <algorithm>

using Visibility = PlacementStep::Visibility;

GameLayout GamePlacement::currentLayout() const
{
    if (m_fullScreen)
        return GameLayout::FullScreen;
    // Full screen wins over maximized; leaving full screen sets maximized, so the layout after it
    // is the work area.
    return m_maximized ? GameLayout::WorkArea : GameLayout::Restored;
}

PlacementStep GamePlacement::startUp()
{
    m_maximized = true;
    PlacementStep step;
    step.layout = GameLayout::WorkArea;
    step.focusView = true;
    return step;
}

PlacementStep GamePlacement::maximizeSteps()
{
    m_minimizedByButton = false;
    m_maximized = true;
    PlacementStep step;
    step.layout = GameLayout::WorkArea;
    return step;
}

PlacementStep GamePlacement::restoreSteps()
{
    m_minimizedByButton = false;
    m_maximized = false;
    PlacementStep step;
    step.hidePopup = true;
    step.layout = GameLayout::Restored;
    return step;
}

PlacementStep GamePlacement::maximize()
{
    return maximizeSteps();
}

PlacementStep GamePlacement::restore()
{
    return restoreSteps();
}

PlacementStep GamePlacement::minimizeButton()
{
    m_minimizedByButton = true;
    PlacementStep step;
    step.hidePopup = true;
    step.focusView = true;
    step.minimize = true;
    return step;
}

PlacementStep GamePlacement::doubleClickBand(bool zoomed)
{
    // Unlike the buttons, the double click leaves the popup and the
    // minimized-by-button flag alone.
    m_maximized = !zoomed;
    PlacementStep step;
    step.focusView = true;
    // zoomed is the window's state before the double click: a zoomed window goes back to restored,
    // any other fills the work area.
    step.layout = zoomed ? GameLayout::Restored : GameLayout::WorkArea;
    return step;
}

PlacementStep GamePlacement::enterFullScreen(bool fromButton)
{
    PlacementStep step;
    if (fromButton) {
        step.hidePopup = true;
        m_minimizedByButton = false;
    }
    m_fullScreen = true;
    step.ping = STAT_FULL_SCREEN;
    step.layout = GameLayout::FullScreen;
    step.showAllButtons = false;
    return step;
}

PlacementStep GamePlacement::leaveFullScreen()
{
    PlacementStep step;
    step.hidePopup = true;
    if (!m_fullScreen)
        return step;
    m_fullScreen = false;
    m_maximized = true;
    step.layout = GameLayout::WorkArea;
    step.showAllButtons = true;
    return step;
}

PlacementStep GamePlacement::cancel()
{
    return leaveFullScreen();
}

PlacementStep GamePlacement::fullScreenHotkey(bool inForeground)
{
    if (!inForeground) {
        PlacementStep step;
        step.ignored = true;
        return step;
    }
    // Shares the button's and Escape's steps, then always hides the popup, since enterFullScreen
    // hides it only when called from the button.
    PlacementStep step = m_fullScreen ? leaveFullScreen() : enterFullScreen(false);
    step.hidePopup = true;
    return step;
}

PlacementStep GamePlacement::bossKey(bool visible)
{
    // A window minimized by its button comes back in its last layout and in front, whatever
    // visible says, instead of toggling.
    if (m_minimizedByButton) {
        PlacementStep step = m_maximized ? maximizeSteps() : restoreSteps();
        step.hidePopup = true;
        step.visibility = Visibility::Show;
        step.bringToFront = true;
        return step;
    }
    PlacementStep step;
    step.hidePopup = true;
    step.visibility = visible ? Visibility::Hide : Visibility::Show;
    return step;
}

PlacementStep GamePlacement::hideGame()
{
    PlacementStep step;
    step.hidePopup = true;
    step.ping = STAT_HIDE;
    step.visibility = Visibility::Hide;
    return step;
}

PlacementStep GamePlacement::toggleVisibility(bool visible)
{
    PlacementStep step;
    step.visibility = visible ? Visibility::Hide : Visibility::Show;
    return step;
}

PlacementStep GamePlacement::trayIconPressed()
{
    PlacementStep step;
    step.focusView = true;
    step.visibility = Visibility::Show;
    step.bringToFront = true;
    return step;
}

PlacementStep GamePlacement::systemRestore()
{
    PlacementStep step;
    // Only a maximized window asks for the fit timer; for a restored one the system restore is
    // marked ignored.
    step.startFitTimer = m_maximized;
    step.ignored = !m_maximized;
    return step;
}

QRect restoredOnMonitor(const QRect& restored, const QRect& fromWorkArea, const QRect& toWorkArea)
{
    // The rectangle is kept when the target area is empty or already holds its centre.
    if (toWorkArea.isEmpty() || toWorkArea.contains(restored.center()))
        return restored;
    // Example: (100,100) 800x600 moving from a work area at (0,0) to one at (1920,0) of 1920x1040
    // shifts by 1920 to (2020,100). Its right edge 2819 and bottom edge 699 fit, so the clamps
    // below leave it as it is.
    QRect moved = restored;
    if (fromWorkArea.isEmpty())
        moved.moveCenter(toWorkArea.center());
    else
        moved.translate(toWorkArea.topLeft() - fromWorkArea.topLeft());
    // The top left corner wins when the window is larger than the work area:
    // the band must stay reachable.
    moved.moveRight(std::min(moved.right(), toWorkArea.right()));
    moved.moveBottom(std::min(moved.bottom(), toWorkArea.bottom()));
    moved.moveLeft(std::max(moved.left(), toWorkArea.left()));
    moved.moveTop(std::max(moved.top(), toWorkArea.top()));
    return moved;
}

HideWay hideWay(bool bossKeySystemWide, bool trayAvailable)
{
    // Hides when the boss key works system-wide or a tray is available; with neither, the window
    // minimises instead.
    return bossKeySystemWide || trayAvailable ? HideWay::Hide : HideWay::Minimize;
}
