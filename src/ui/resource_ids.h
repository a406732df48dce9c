#pragma once

// Numbers of the pictures and icons the executable carries. Window
// backgrounds are bitmaps (resources/bmp/<n>.bmp), buttons, title-band pieces
// and animation frames are PNG pictures (resources/png/<n>.png), icons live
// in resources/icon/<n>.png. docs/resources.md lists each with its size.
enum ResourceId : int
{
    // Window backgrounds (24-bit bitmaps, pure green is cut away).
    IDB_LOGIN_BACKGROUND = 129,
    IDB_SAVE_CONFIRMATION_BACKGROUND = 155,
    IDB_CAPTURE_INFO_BOX = 156,
    IDB_SERVER_BACKGROUND = 258,
    IDB_SETTINGS_BACKGROUND = 280,
    IDB_TIPS_BACKGROUND = 282,

    // Icons.
    IDI_PROGRAM = 273,
    IDI_UNINSTALL = 283,

    // Title band pieces, left to right.
    IDP_TITLE_LEFT = 203,
    IDP_TITLE_NAME = 204,
    IDP_TITLE_JOIN = 205,
    IDP_TITLE_FILL = 172,
    IDP_TITLE_RIGHT = 206,

    // Round window buttons: normal, hover, pressed.
    IDP_CLOSE = 207,
    IDP_CLOSE_HOVER = 208,
    IDP_CLOSE_PRESSED = 227,
    IDP_MINIMIZE = 209,
    IDP_MINIMIZE_HOVER = 210,
    IDP_MINIMIZE_PRESSED = 230,
    IDP_MAXIMIZE = 220,
    IDP_MAXIMIZE_HOVER = 213,
    IDP_MAXIMIZE_PRESSED = 228,
    IDP_RESTORE = 221,
    IDP_RESTORE_HOVER = 217,
    IDP_RESTORE_PRESSED = 229,

    // Title band buttons: normal, hover, pressed.
    IDP_SELECT_SERVER = 211,
    IDP_SELECT_SERVER_HOVER = 212,
    IDP_SELECT_SERVER_PRESSED = 231,
    IDP_FULL_SCREEN = 224,
    IDP_FULL_SCREEN_HOVER = 214,
    IDP_FULL_SCREEN_PRESSED = 234,
    IDP_MORE = 225,
    IDP_MORE_HOVER = 216,
    IDP_MORE_PRESSED = 235,
    IDP_RECHARGE = 222,
    IDP_RECHARGE_HOVER = 218,
    IDP_RECHARGE_PRESSED = 232,
    IDP_HIDE_GAME = 223,
    IDP_HIDE_GAME_HOVER = 215,
    IDP_HIDE_GAME_PRESSED = 233,
    IDP_REFRESH = 226,
    IDP_REFRESH_HOVER = 219,
    IDP_REFRESH_PRESSED = 236,

    // More-functions popup: background and items (normal, highlighted).
    IDP_POPUP_BACKGROUND = 239,
    IDP_POPUP_HOME_PAGE = 248,
    IDP_POPUP_HOME_PAGE_HOVER = 249,
    IDP_POPUP_SCREENSHOT = 250,
    IDP_POPUP_SCREENSHOT_HOVER = 251,
    IDP_POPUP_CLEAN_CACHE = 252,
    IDP_POPUP_CLEAN_CACHE_HOVER = 253,
    IDP_POPUP_SETTINGS = 254,
    IDP_POPUP_SETTINGS_HOVER = 255,

    // Save confirmation buttons: normal, hover, pressed.
    IDP_SAVE_OK = 245,
    IDP_SAVE_OK_HOVER = 246,
    IDP_SAVE_OK_PRESSED = 247,
    IDP_SAVE_CANCEL = 242,
    IDP_SAVE_CANCEL_HOVER = 243,
    IDP_SAVE_CANCEL_PRESSED = 244,

    // Overlay mask: background tile and spinner frames.
    IDP_OVERLAY_TILE = 275,
    IDP_SPINNER_1 = 276,
    IDP_SPINNER_2 = 277,
    IDP_SPINNER_3 = 278,
    IDP_SPINNER_4 = 279,
};
