#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

// A hotkey as the hotkey table writes it: modifiers 1 Alt, 2 Ctrl, 4 Shift,
// and a virtual-key code.
struct HotkeyChord
{
    std::uint32_t modifiers = 0;
    std::uint32_t keyCode = 0;
};

// How the desktop shows a hotkey to the player where it lists them (the
// portal's shortcut settings): a stable identifier and a description.
struct HotkeyName
{
    QString shortcutId;
    QString description;
};

// One way of receiving hotkeys: X key grabs, the desktop portal, or keys
// pressed while one of the program's windows has the focus.
class HotkeyBackend : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Replaces what the identifier held before. False when this way cannot
    // take the key (unknown key, held by another program).
    virtual bool registerHotkey(int id, const HotkeyName& name, const HotkeyChord& chord) = 0;
    virtual void unregisterHotkey(int id) = 0;
    // Whether the keys arrive while other programs have the focus.
    virtual bool isSystemWide() const = 0;

signals:
    void activated(int id);
    // This way stopped working as a whole (the portal refused the session):
    // the owner moves the keys to the next way.
    void failed();
};
