#include "os/global_hotkeys.h"
#include "os/hotkeys/focused_window_keys.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <X11/keysym.h>

namespace {
bool press(const QString& keys)
{
    return QProcess::execute("xdotool", {"key", "--clearmodifiers", keys}) == 0;
}

// Waits for the identifier to arrive; every other activation is kept too.
bool waitFor(QSignalSpy& spy, int id)
{
    for (int tries = 0; tries < 50; ++tries) {
        for (const auto& args : spy)
            if (args.at(0).toInt() == id)
                return true;
        if (!spy.wait(200) && tries > 25)
            return false;
    }
    return false;
}
} // namespace

TEST(GlobalHotkeys, GrabbedKeysArriveWithTheirIdentifiers)
{
    GlobalHotkeys hotkeys;
    QSignalSpy spy(&hotkeys, &GlobalHotkeys::activated);
    ASSERT_TRUE(hotkeys.registerHotkey(4, 6, 'A')); // Ctrl+Shift+A
    ASSERT_TRUE(hotkeys.registerHotkey(2, 0, 121)); // F10
    ASSERT_TRUE(hotkeys.registerHotkey(3, 1, 122)); // Alt+F11

    ASSERT_TRUE(press("ctrl+shift+a"));
    ASSERT_TRUE(waitFor(spy, 4));
    ASSERT_TRUE(press("F10"));
    ASSERT_TRUE(waitFor(spy, 2));
    ASSERT_TRUE(press("alt+F11"));
    ASSERT_TRUE(waitFor(spy, 3));
    // With Caps Lock on the hotkey still works.
    ASSERT_TRUE(press("Caps_Lock"));
    spy.clear();
    ASSERT_TRUE(press("F10"));
    EXPECT_TRUE(waitFor(spy, 2));
    press("Caps_Lock");
}

TEST(GlobalHotkeys, UnregisteredOrReplacedKeysStaySilent)
{
    GlobalHotkeys hotkeys;
    QSignalSpy spy(&hotkeys, &GlobalHotkeys::activated);
    ASSERT_TRUE(hotkeys.registerHotkey(2, 0, 121)); // F10
    ASSERT_TRUE(hotkeys.registerHotkey(2, 0, 120)); // replaced by F9
    ASSERT_TRUE(hotkeys.registerHotkey(3, 0, 122)); // F11, the marker
    ASSERT_TRUE(press("F10"));
    ASSERT_TRUE(press("F11"));
    ASSERT_TRUE(waitFor(spy, 3));
    // Events arrive in order: F10 came first and produced nothing.
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy[0][0].toInt(), 3);
    EXPECT_FALSE(hotkeys.registerHotkey(5, 0, 0)); // no key
}

TEST(GlobalHotkeys, AKeyHeldByAnotherProgramIsRefused)
{
    // Another X client grabs Ctrl+Alt+X first.
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(other));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(other);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, XK_x);
    ASSERT_NE(codes, nullptr);
    xcb_generic_error_t* error = xcb_request_check(
        other, xcb_grab_key_checked(other, 1, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, codes[0],
                                    XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    ASSERT_EQ(error, nullptr);

    GlobalHotkeys hotkeys;
    EXPECT_FALSE(hotkeys.registerHotkey(4, 3, 'X'));
    EXPECT_TRUE(hotkeys.registerHotkey(4, 6, 'X')); // another combination is free

    free(codes);
    xcb_key_symbols_free(symbols);
    xcb_disconnect(other);
}

// Where no system-wide way exists (native Wayland without the portal), the
// keys still work while one of the program's windows has the focus.
TEST(FocusedWindowKeys, KeysPressedInTheFocusedWindowArrive)
{
    FocusedWindowKeys keys;
    QSignalSpy spy(&keys, &HotkeyBackend::activated);
    ASSERT_TRUE(keys.registerHotkey(2, {}, {0, 121})); // F10
    ASSERT_TRUE(keys.registerHotkey(4, {}, {6, '1'})); // Ctrl+Shift+1, typed as Ctrl+!
    ASSERT_TRUE(keys.registerHotkey(3, {}, {1, 122})); // Alt+F11
    QWindow window;
    window.resize(200, 200);
    window.show();
    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 10000));

    ASSERT_TRUE(press("F10"));
    ASSERT_TRUE(waitFor(spy, 2));
    ASSERT_TRUE(press("ctrl+shift+1"));
    ASSERT_TRUE(waitFor(spy, 4));
    // Keys that are no hotkey (F11 without Alt, F9) do nothing; F10 again
    // after them shows that they have arrived.
    spy.clear();
    ASSERT_TRUE(press("F11"));
    ASSERT_TRUE(press("F9"));
    ASSERT_TRUE(press("F10"));
    ASSERT_TRUE(waitFor(spy, 2));
    EXPECT_EQ(spy.size(), 1);
    ASSERT_TRUE(press("alt+F11"));
    EXPECT_TRUE(waitFor(spy, 3));
}
