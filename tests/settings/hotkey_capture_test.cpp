// The key capture of the settings window as a table: what a key press
// composes and whether it goes on to the page.
#include "settings/hotkey_capture.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: the key and the modifiers held go in; whether the press is consumed and
// the text it composes come out; `what` labels a failure.
struct Press
{
    const char* what;
    int key;
    Qt::KeyboardModifiers held;
    bool consumed;
    const char* text;
};

TEST(HotkeyCapture, ComposesModifiersInOneOrderAndSwallowsWhatMakesNoHotkey)
{
    // Default-constructed, so no modifier is held.
    const Qt::KeyboardModifiers none;
    const auto ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier, alt = Qt::AltModifier;
    // Modifiers held in any order compose as Ctrl, Shift, Alt. Alt+F4 without Ctrl, Enter, Esc and
    // keys with no modifier are consumed with empty text, except function keys F1 to F12.
    // Ctrl+Tab, Ctrl alone and Alt+Left are not consumed, so they reach the page. F13 is consumed
    // but makes no hotkey.
    const Press presses[] = {
        {"Ctrl+Shift+A", Qt::Key_A, ctrl | shift, true, "Ctrl+Shift+A"},
        {"all three", Qt::Key_7, alt | shift | ctrl, true, "Ctrl+Shift+Alt+7"},
        {"Alt+A", Qt::Key_A, alt, true, "Alt+A"},
        {"Ctrl+Alt+A", Qt::Key_A, ctrl | alt, true, "Ctrl+Alt+A"},
        {"Shift+Z", Qt::Key_Z, shift, true, "Shift+Z"},
        {"Alt+F5", Qt::Key_F5, alt, true, "Alt+F5"},
        {"Ctrl+F12", Qt::Key_F12, ctrl, true, "Ctrl+F12"},
        {"F11 alone", Qt::Key_F11, none, true, "F11"},
        {"F10 alone, the boss key", Qt::Key_F10, none, true, "F10"},
        {"F1 alone", Qt::Key_F1, none, true, "F1"},
        {"Ctrl+Alt+F4 is a hotkey", Qt::Key_F4, ctrl | alt, true, "Ctrl+Alt+F4"},
        {"Alt+F4 does nothing", Qt::Key_F4, alt, true, ""},
        {"Shift+Alt+F4 does nothing", Qt::Key_F4, alt | shift, true, ""},
        {"Enter", Qt::Key_Return, none, true, ""},
        {"keypad Enter with Ctrl", Qt::Key_Enter, ctrl, true, ""},
        {"Esc with Shift", Qt::Key_Escape, shift, true, ""},
        {"a plain letter", Qt::Key_B, none, true, ""},
        {"a plain digit", Qt::Key_3, none, true, ""},
        {"a plain Tab", Qt::Key_Tab, none, true, ""},
        {"Ctrl+Tab reaches the page", Qt::Key_Tab, ctrl, false, ""},
        {"Ctrl alone reaches the page", Qt::Key_Control, ctrl, false, ""},
        {"Alt+Left reaches the page", Qt::Key_Left, alt, false, ""},
        {"F13 is no hotkey", Qt::Key_F13, none, true, ""},
    };
    const HotkeyTextCodec codec;
    const HotkeyCapture capture(codec);
    // One capture object serves every row, so each press must give its result regardless of the
    // rows before it.
    for (const Press& press : presses) {
        const HotkeyCaptureOutcome outcome = capture.keyPressed(press.key, press.held);
        EXPECT_EQ(outcome.consumed, press.consumed) << press.what;
        EXPECT_EQ(outcome.text.toStdString(), press.text) << press.what;
        // What is composed is what the hotkeys read back.
        if (!outcome.text.isEmpty()) {
            std::uint32_t modifiers = 0, keyCode = 0;
            codec.parseHotkey(outcome.text, modifiers, keyCode);
            EXPECT_NE(keyCode, 0u) << press.what;
        }
    }
}

// keyFromEvent gets the Qt key, the modifiers and the X key code. It returns the key by its place
// on the keyboard, so Shift+1 arrives as Key_Exclam with code 10 and comes back as Key_1.
TEST(HotkeyCapture, KeysAreTheKeyboardsKeysWhateverShiftMadeOfThem)
{
    // X key codes 10 to 19 are the digit row "1" to "0".
    EXPECT_EQ(
        HotkeyCapture::keyFromEvent(Qt::Key_Exclam, Qt::ShiftModifier | Qt::ControlModifier, 10),
        Qt::Key_1);
    EXPECT_EQ(HotkeyCapture::keyFromEvent(Qt::Key_ParenRight, Qt::ShiftModifier, 19), Qt::Key_0);
    EXPECT_EQ(HotkeyCapture::keyFromEvent(Qt::Key_A, Qt::ShiftModifier, 38), Qt::Key_A);
    // A key that Shift does not change keeps its own value.
    EXPECT_EQ(HotkeyCapture::keyFromEvent(Qt::Key_F10, {}, 76), Qt::Key_F10);
    // Keypad digits are keys of their own, never the digits of a hotkey text.
    EXPECT_NE(HotkeyCapture::keyFromEvent(Qt::Key_1, Qt::KeypadModifier | Qt::ControlModifier, 87),
              Qt::Key_1);
    // Tab under Ctrl stays Tab, which the table above lets through to the page.
    EXPECT_EQ(HotkeyCapture::keyFromEvent(Qt::Key_Tab, Qt::ControlModifier, 23), Qt::Key_Tab);
}

} // namespace
