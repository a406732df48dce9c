#pragma once

// The game window's command numbers and hotkey numbers. This header is the
// one place these numbers live; statistics and the docs name commands by them.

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

// Commands of the more-functions popup, each answered by a slot of the game window.
enum MorePopupCommand : int
{
    IDC_POPUP_OFFICIAL_SITE = 1014, // openOfficialSite
    IDC_POPUP_CLEAN_CACHE = 1017,   // startCacheClean
    IDC_POPUP_SCREENSHOT = 1023,    // openScreenshot
    IDC_POPUP_SETTINGS = 1024,      // openSettings
};

// System-wide hotkeys of the game window.
enum GameHotkey : int
{
    HOTKEY_BOSS_KEY = 2,
    HOTKEY_FULL_SCREEN = 3,
    HOTKEY_SCREENSHOT = 4,
};
