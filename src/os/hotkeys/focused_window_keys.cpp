/*
 * Matches key presses against the chords in m_keys through an application-wide event filter,
 * installed in the constructor and removed in the destructor, so the application object must exist
 * for this object's whole life. chordOfKeyPress turns Alt, Ctrl and Shift into the 1, 2 and 4 bits
 * and virtualKeyOf turns the Qt key, keypad flag and scan code into a virtual-key code, 0 outside
 * its tables; an exact match emits activated.
 */
#include "os/hotkeys/focused_window_keys.h"

#include "os/virtual_key_keysyms.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

#include <array>
#include <utility>

namespace {
// X and evdev-based Wayland key codes of the digit row, "1" to "9" then "0":
// a shifted digit counts as its digit, as the settings window records it.
constexpr std::uint32_t kDigitRowFirst = 10;
constexpr std::uint32_t kDigitRowLast = 19;

std::uint32_t virtualKeyOf(int qtKey, bool keypad, std::uint32_t scanCode)
{
    // Qt's digit and letter keys equal their ASCII codes, so Key_7 gives 55 and Key_Q gives 81;
    // keypad 7 instead gives 96 + 7 = 103.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return std::uint32_t(keypad ? 96 + (qtKey - Qt::Key_0) : qtKey);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return std::uint32_t(qtKey);
    // F3 gives 112 + 2 = 114.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return std::uint32_t(112 + (qtKey - Qt::Key_F1));
    // Reached only by keys that are no digit, letter or F key, such as a shifted digit: scan code
    // 10 gives '0' + 1 = '1', scan code 19 gives '0' + 10 % 10 = '0'.
    if (!keypad && scanCode >= kDigitRowFirst && scanCode <= kDigitRowLast)
        return '0' + (scanCode - kDigitRowFirst + 1) % 10;
    static constexpr std::array<std::pair<int, std::uint32_t>, 21> kKeys{{
        {Qt::Key_Space, 32},        {Qt::Key_PageUp, 33},     {Qt::Key_PageDown, 34},
        {Qt::Key_End, 35},          {Qt::Key_Home, 36},       {Qt::Key_Left, 37},
        {Qt::Key_Up, 38},           {Qt::Key_Right, 39},      {Qt::Key_Down, 40},
        {Qt::Key_Insert, 45},       {Qt::Key_Delete, 46},     {Qt::Key_Semicolon, 186},
        {Qt::Key_Equal, 187},       {Qt::Key_Comma, 188},     {Qt::Key_Minus, 189},
        {Qt::Key_Period, 190},      {Qt::Key_Slash, 191},     {Qt::Key_QuoteLeft, 192},
        {Qt::Key_BracketLeft, 219}, {Qt::Key_Backslash, 220}, {Qt::Key_BracketRight, 221},
    }};
    static constexpr std::array<std::pair<int, std::uint32_t>, 5> kKeypad{{
        {Qt::Key_Asterisk, 106},
        {Qt::Key_Plus, 107},
        {Qt::Key_Minus, 109},
        {Qt::Key_Period, 110},
        {Qt::Key_Slash, 111},
    }};
    // Keypad keys are looked up only in kKeypad, so keypad minus gives 109 while the main row's
    // minus gives 189; an unlisted keypad key gives 0.
    if (keypad) {
        for (const auto& [key, code] : kKeypad)
            if (key == qtKey)
                return code;
        return 0;
    }
    if (qtKey == Qt::Key_Apostrophe)
        return 222;
    for (const auto& [key, code] : kKeys)
        if (key == qtKey)
            return code;
    return 0;
}
} // namespace

FocusedWindowKeys::FocusedWindowKeys(QObject* parent) : HotkeyBackend(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

FocusedWindowKeys::~FocusedWindowKeys()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

HotkeyChord FocusedWindowKeys::chordOfKeyPress(int qtKey, Qt::KeyboardModifiers modifiers,
                                               std::uint32_t nativeScanCode)
{
    // Ctrl with Shift gives 2 | 4 = 6; Meta is not looked at, so Meta+Ctrl+X matches a Ctrl+X
    // chord.
    HotkeyChord chord;
    if (modifiers & Qt::AltModifier)
        chord.modifiers |= 1;
    if (modifiers & Qt::ControlModifier)
        chord.modifiers |= 2;
    if (modifiers & Qt::ShiftModifier)
        chord.modifiers |= 4;
    chord.keyCode = virtualKeyOf(qtKey, modifiers & Qt::KeypadModifier, nativeScanCode);
    return chord;
}

bool FocusedWindowKeys::registerHotkey(int id, const HotkeyName&, const HotkeyChord& chord)
{
    // A refused key leaves the id unbound rather than on its old chord; the name is not kept.
    unregisterHotkey(id);
    if (!keysymForVirtualKey(chord.keyCode))
        return false;
    m_keys[id] = chord;
    return true;
}

void FocusedWindowKeys::unregisterHotkey(int id)
{
    m_keys.erase(id);
}

bool FocusedWindowKeys::eventFilter(QObject* watched, QEvent* event)
{
    // A press reaches its window first, then the focus widget and maybe its
    // parents: looking at the window's copy alone counts each press once.
    if (event->type() != QEvent::KeyPress || !qobject_cast<QWindow*>(watched))
        return false;
    const auto* press = static_cast<QKeyEvent*>(event);
    // Repeats are passed on, so holding a hotkey fires it once.
    if (press->isAutoRepeat())
        return false;
    const HotkeyChord chord =
        chordOfKeyPress(press->key(), press->modifiers(), press->nativeScanCode());
    // The map is ordered by id, so when two ids share a chord only the lower one fires; a matched
    // press is consumed and goes no further.
    for (const auto& [id, key] : m_keys) {
        if (key.keyCode == chord.keyCode && key.modifiers == chord.modifiers) {
            emit activated(id);
            return true;
        }
    }
    return false;
}
