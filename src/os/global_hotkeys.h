#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>
#include <map>
#include <vector>

struct xcb_connection_t;

// System-wide hotkeys on X11: passive key grabs on the root window, read back
// through a native event filter. One object serves one window's identifiers.
class GlobalHotkeys : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    explicit GlobalHotkeys(QObject* parent = nullptr);
    ~GlobalHotkeys() override;

    // False without an X11 connection (another platform plugin, no display):
    // every registration is then refused.
    bool isAvailable() const { return m_connection != nullptr; }

    // modifiers: 1 Alt, 2 Ctrl, 4 Shift; keyCode: a virtual-key code of the
    // hotkey table. Replaces what the identifier held before. False when the
    // key is unknown, there is no X display, or another program holds it.
    bool registerHotkey(int id, std::uint32_t modifiers, std::uint32_t keyCode);
    void unregisterHotkey(int id);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void activated(int id);

private:
    struct Grab
    {
        std::uint8_t keycode = 0;
        std::uint16_t modifiers = 0; // X modifier mask
    };

    std::vector<std::uint16_t> lockVariants() const;

    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_root = 0;
    std::map<int, Grab> m_grabs;
};
