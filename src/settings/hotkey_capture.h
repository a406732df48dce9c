#pragma once

#include "settings/hotkey_text_codec.h"

#include <QString>
#include <Qt>

#include <cstdint>

// What a key press in the settings window does: whether it goes no further
// than the window, and the hotkey text it composed (empty when none).
struct HotkeyCaptureOutcome
{
    bool consumed = false;
    QString text;

    bool operator==(const HotkeyCaptureOutcome&) const = default;
};

// Turns the player's key presses in the settings window into hotkey texts:
// the held modifiers always in the order Ctrl, Shift, Alt, each followed by
// "+", then a letter or digit (only with a modifier) or a function key F1 to
// F12 (with or without), named as the codec reads it back. Enter and Esc go
// nowhere, nor does Alt+F4, nor a key without a modifier; keys held with a
// modifier that make no hotkey (Ctrl+Tab) go on to the page.
class HotkeyCapture
{
public:
    explicit HotkeyCapture(const HotkeyTextCodec& codec) : m_codec(codec) {}

    // `key` is the keyboard's key as keyFromEvent gives it.
    HotkeyCaptureOutcome keyPressed(int key, Qt::KeyboardModifiers held) const;

    // The key of a key press as the capture sees it: letters and digits of
    // the main block by the key, whatever Shift made of it (a shifted digit
    // arrives as its symbol; its X key code 10 to 19 still names the digit
    // row), keypad digits as keys of their own.
    static int keyFromEvent(int qtKey, Qt::KeyboardModifiers modifiers,
                            std::uint32_t nativeScanCode);

private:
    const HotkeyTextCodec& m_codec;
};
