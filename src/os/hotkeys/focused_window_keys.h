#pragma once

#include "os/hotkeys/hotkey_backend.h"

#include <Qt>

#include <map>

// Hotkeys where no system-wide way exists: the keys work while one of the
// program's windows has the focus, read by an application event filter
// before any widget sees them.
class FocusedWindowKeys : public HotkeyBackend
{
    Q_OBJECT
public:
    explicit FocusedWindowKeys(QObject* parent = nullptr);
    ~FocusedWindowKeys() override;

    bool registerHotkey(int id, const HotkeyName& name, const HotkeyChord& chord) override;
    void unregisterHotkey(int id) override;
    bool isSystemWide() const override { return false; }

    // The hotkey a key press makes: modifiers (1 Alt, 2 Ctrl, 4 Shift) and the
    // virtual-key code of the key, 0 for a key outside the hotkey table.
    static HotkeyChord chordOfKeyPress(int qtKey, Qt::KeyboardModifiers modifiers,
                                       std::uint32_t nativeScanCode);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::map<int, HotkeyChord> m_keys;
};
