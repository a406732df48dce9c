#pragma once

#include <QRect>

#include <optional>

// The three layouts of the game window.
enum class GameLayout
{
    Restored,   // 1000 x 700 where the player left it, movable by the band
    WorkArea,   // the whole work area, band and buttons across its width
    FullScreen, // the game view over the whole screen, no band, no buttons
};

// What the game window does for one event, in this order: close the popup,
// send the ping, show, take the layout, show or hide all buttons, minimize,
// hide, come to the front. An ignored event does nothing at all.
struct PlacementStep
{
    enum class Visibility
    {
        Keep,
        Show,
        Hide
    };

    bool ignored = false;
    bool hidePopup = false;
    int ping = 0; // statistics event code, 0 for none
    Visibility visibility = Visibility::Keep;
    std::optional<GameLayout> layout;
    std::optional<bool> showAllButtons;
    bool minimize = false;
    bool bringToFront = false;
    bool focusView = false;
    bool startFitTimer = false; // the work-area layout again, 10 ms later
};

// The placement state of the game window and the rules that move it between
// its layouts, hidden, minimized by the button and full screen. It keeps the
// three flags; the window keeps the geometry and carries the steps out.
class GamePlacement
{
public:
    bool maximizedFlag() const { return m_maximized; }
    bool fullScreenFlag() const { return m_fullScreen; }
    bool minimizedByButtonFlag() const { return m_minimizedByButton; }

    // The layout the flags name.
    GameLayout currentLayout() const;

    PlacementStep startUp();
    PlacementStep maximize();       // command 1010
    PlacementStep restore();        // command 1004
    PlacementStep minimizeButton(); // command 1005
    // Double click on the band; `zoomed` is what the window system reports.
    PlacementStep doubleClickBand(bool zoomed);
    // Command 1006 (`fromButton`) or the full-screen hotkey.
    PlacementStep enterFullScreen(bool fromButton);
    PlacementStep leaveFullScreen();
    PlacementStep cancel(); // command 2: Escape, the end of a system close
    // Hotkey 3; ignored unless the game window is in the foreground.
    PlacementStep fullScreenHotkey(bool inForeground);
    PlacementStep bossKey(bool visible);          // hotkey 2
    PlacementStep hideGame();                     // command 1007
    PlacementStep toggleVisibility(bool visible); // tray command 32775
    PlacementStep trayIconPressed();              // left button on the tray icon
    // The window system restored the window (taskbar); the flags stay.
    PlacementStep systemRestore();

private:
    PlacementStep maximizeSteps();
    PlacementStep restoreSteps();

    bool m_maximized = false;
    bool m_fullScreen = false;
    bool m_minimizedByButton = false;
};

// The restored placement brought onto the monitor whose work area is
// `toWorkArea`: unchanged when it lies there already; otherwise at the same
// place relative to the work area (`fromWorkArea`, empty when on no monitor:
// then centred), kept inside the work area as far as its size allows.
QRect restoredOnMonitor(const QRect& restored, const QRect& fromWorkArea, const QRect& toWorkArea);

// How the game window gets out of the way when the player hides it (the
// boss key, the hide button, the tray): hidden while a way back exists that
// needs no window of ours on the screen (a system-wide boss key, the tray
// icon); otherwise minimised, so that the taskbar still finds it.
enum class HideWay
{
    Hide,
    Minimize,
};
HideWay hideWay(bool bossKeySystemWide, bool trayAvailable);
