#pragma once

// The launcher's command numbers, the notices its windows send one another
// and its numbered timers. This header is the one place these numbers live;
// every window that sends or handles one of them uses these names.

// Commands of the game window: title-band buttons, tray menu, accelerator.
enum GameCommand : int
{
    IDCMD_CANCEL = 2,     // Escape; only ever leaves full screen
    IDC_BTN_CLOSE = 1001, // quit confirmation
    IDC_BTN_RESTORE = 1004,
    IDC_BTN_MINIMIZE = 1005,
    IDC_BTN_FULL_SCREEN = 1006,
    IDC_BTN_HIDE_GAME = 1007,
    IDC_BTN_SELECT_SERVER = 1009,
    IDC_BTN_MAXIMIZE = 1010,
    IDC_BTN_MORE = 1014,
    IDC_BTN_CHARGE = 1015,
    IDC_BTN_REFRESH = 1020,
    ID_TRAY_TOGGLE_VISIBILITY = 32775, // "隐藏/显示(F10)"
    ID_TRAY_CLEAN_CACHE = 32776,       // "清理缓存"
    ID_TRAY_QUIT = 32777,              // "退出"
    ID_ACCEL_REFRESH = 32778,          // F5
};

// Commands of the more-functions popup, answered by game-window routines.
enum MorePopupCommand : int
{
    IDC_POPUP_OFFICIAL_SITE = 1014, // openOfficialSite
    IDC_POPUP_CLEAN_CACHE = 1017,   // startCacheClean
    IDC_POPUP_SCREENSHOT = 1023,    // openScreenshot
    IDC_POPUP_SETTINGS = 1024,      // openSettings
};

// Notices between the program's windows.
enum WindowNotice : int
{
    // A page form is about to navigate; the host reads the address the form
    // kept (login window and server selection window).
    IDCMD_NAVIGATION_NOTICE = 10001,
    // The server page's close button: end the server selection without a choice.
    IDCMD_SERVER_PAGE_CLOSE = 1001,
    // The cache-clean worker has finished.
    IDCMD_CLEANING_DONE = 10002,
    // A mouse event on the tray icon (WM_USER + 1).
    WM_TRAY_NOTICE = 1025,
    // A document of the game page finished loading (WM_USER + 2).
    WM_DOCUMENT_COMPLETE = 1026,
};

// System-wide hotkeys of the game window.
enum GameHotKey : int
{
    HOTKEY_BOSS_KEY = 2,
    HOTKEY_FULL_SCREEN = 3,
    HOTKEY_SCREENSHOT = 4,
};

// Numbered timers and their periods.
enum GameTimer : int
{
    TIMER_TIPS = 11000,         // game window: replace the floating tips window
    TIMER_FIT_WORK_AREA = 102,  // game window: work-area layout after a taskbar restore
    TIMER_OVERLAY_FRAME = 5000, // overlay mask: next animation frame
};

inline constexpr int kTipsTimerPeriodMs = 900000;
inline constexpr int kFitWorkAreaTimerPeriodMs = 10;
inline constexpr int kOverlayFrameTimerPeriodMs = 200;
