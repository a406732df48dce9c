#include "settings/hotkey_capture.h"

namespace {

bool isLetterOrDigit(int key)
{
    return (key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z);
}

bool isFunctionKey(int key)
{
    return key >= Qt::Key_F1 && key <= Qt::Key_F12;
}

// Key codes of F1 in the codec's table; F2 to F12 follow.
constexpr std::uint32_t kF1Code = 112;
// X key codes of the digit row, "1" to "9" then "0", on every PC keyboard.
constexpr std::uint32_t kDigitRowFirst = 10;
constexpr std::uint32_t kDigitRowLast = 19;

} // namespace

int HotkeyCapture::keyFromEvent(int qtKey, Qt::KeyboardModifiers modifiers,
                                std::uint32_t nativeScanCode)
{
    if (modifiers & Qt::KeypadModifier)
        return isLetterOrDigit(qtKey) ? Qt::Key_unknown : qtKey;
    if (isLetterOrDigit(qtKey) || isFunctionKey(qtKey))
        return qtKey;
    if (nativeScanCode >= kDigitRowFirst && nativeScanCode <= kDigitRowLast)
        return Qt::Key_0 + int((nativeScanCode - kDigitRowFirst + 1) % 10);
    return qtKey;
}

HotkeyCaptureOutcome HotkeyCapture::keyPressed(int key, Qt::KeyboardModifiers held) const
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)
        return {true, {}};
    const bool ctrl = held & Qt::ControlModifier;
    const bool shift = held & Qt::ShiftModifier;
    const bool alt = held & Qt::AltModifier;
    // Alt+F4 closes windows elsewhere; here it does nothing at all.
    if (alt && !ctrl && key == Qt::Key_F4)
        return {true, {}};
    const QString functionName = isFunctionKey(key)
                                     ? m_codec.getKeyName(kF1Code + std::uint32_t(key - Qt::Key_F1))
                                     : QString();
    if (!ctrl && !shift && !alt) {
        // A bare letter would fire on every word typed elsewhere: only
        // function keys stand alone.
        if (!functionName.isEmpty())
            return {true, functionName};
        return {true, {}};
    }
    QString text;
    if (ctrl)
        text += m_codec.getKeyName(17) + u'+';
    if (shift)
        text += m_codec.getKeyName(16) + u'+';
    if (alt)
        text += m_codec.getKeyName(18) + u'+';
    if (isLetterOrDigit(key))
        return {true, text + QChar(char16_t(key))};
    if (!functionName.isEmpty())
        return {true, text + functionName};
    return {false, {}};
}
