#pragma once

#include "os/hotkeys/hotkey_backend.h"

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <map>

struct xcb_connection_t;

// System-wide hotkeys on X11: passive key grabs on the root window, read back
// through a native event filter.
class X11KeyGrabs : public HotkeyBackend, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    // Needs the application's X connection (the xcb platform); without one every key is refused.
    explicit X11KeyGrabs(QObject* parent = nullptr);
    ~X11KeyGrabs() override;

    // Whether the application runs on an X connection.
    static bool hasXConnection();

    bool registerHotkey(int id, const HotkeyName& name, const HotkeyChord& chord) override;
    void unregisterHotkey(int id) override;
    bool isSystemWide() const override { return true; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Grab
    {
        std::uint8_t keycode = 0;
        std::uint16_t modifiers = 0; // X modifier mask
    };

    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_root = 0;
    std::map<int, Grab> m_grabs;
};
