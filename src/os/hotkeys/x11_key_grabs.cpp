/*
 * Implements system-wide hotkeys on X11 as passive key grabs on the first screen's root window,
 * using Qt's own xcb connection. registerHotkey turns the virtual key into a keysym and then a
 * keycode, and grabs it under four lock combinations so that Caps Lock and Num Lock do not matter.
 * If any one of the four grabs is refused, all of them are released. The native event filter
 * watches key presses, keeps only Shift, Control and Mod1, emits activated for the matching id and
 * consumes the event. Without an X connection every registration fails.
 */
#include "os/hotkeys/x11_key_grabs.h"

#include "os/virtual_key_keysyms.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <array>
#include <cstdlib>
#include <memory>

namespace {
// Only these three modifiers are compared on a press; all other state bits are ignored.
constexpr std::uint16_t kRelevantModifiers =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
// Caps Lock and Num Lock (Mod2 on every common keymap) must not stop a hotkey.
constexpr std::uint16_t kNumLock = XCB_MOD_MASK_2;
// Four grabs per hotkey: plain, with Lock, with Num Lock, and with both.
constexpr std::array<std::uint16_t, 4> kLockVariants{0, XCB_MOD_MASK_LOCK, kNumLock,
                                                     std::uint16_t(XCB_MOD_MASK_LOCK | kNumLock)};

// Bit 1 maps to Mod1, 2 to Control and 4 to Shift, so 3 becomes Mod1|Control; all other bits are
// dropped.
std::uint16_t xModifiers(std::uint32_t modifiers)
{
    std::uint16_t mask = 0;
    if (modifiers & 1)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & 2)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & 4)
        mask |= XCB_MOD_MASK_SHIFT;
    return mask;
}

const xcb_screen_t* firstScreen(xcb_connection_t* connection)
{
    const xcb_setup_t* setup =
        connection && !xcb_connection_has_error(connection) ? xcb_get_setup(connection) : nullptr;
    // The roots iterator's data is the first screen; the result is null when there is no
    // connection or it has an error.
    return setup ? xcb_setup_roots_iterator(setup).data : nullptr;
}

xcb_connection_t* applicationConnection()
{
    // Platforms other than xcb (offscreen, wayland) may still answer for the
    // X11 interface, but without a connection behind it.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    // A connection with no usable screen counts as none.
    return firstScreen(connection) ? connection : nullptr;
}
} // namespace

bool X11KeyGrabs::hasXConnection()
{
    return applicationConnection() != nullptr;
}

X11KeyGrabs::X11KeyGrabs(QObject* parent) : HotkeyBackend(parent)
{
    m_connection = applicationConnection();
    if (!m_connection)
        return;
    // firstScreen cannot be null here, because applicationConnection() already checked it.
    m_root = firstScreen(m_connection)->root;
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11KeyGrabs::~X11KeyGrabs()
{
    // unregisterHotkey erases the entry it is given, so this loop ends.
    while (!m_grabs.empty())
        unregisterHotkey(m_grabs.begin()->first);
    if (m_connection)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11KeyGrabs::registerHotkey(int id, const HotkeyName&, const HotkeyChord& chord)
{
    // The old grab is released first, so re-registering an id replaces it, and a failed
    // registration leaves the id unbound.
    unregisterHotkey(id);
    const std::uint32_t keysym = keysymForVirtualKey(chord.keyCode);
    if (!m_connection || !keysym)
        return false;
    std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)> symbols(
        xcb_key_symbols_alloc(m_connection), &xcb_key_symbols_free);
    std::unique_ptr<xcb_keycode_t, decltype(&std::free)> keycodes(
        xcb_key_symbols_get_keycode(symbols.get(), keysym), &std::free);
    // Only the first keycode that produces the keysym is grabbed.
    if (!keycodes || keycodes.get()[0] == XCB_NO_SYMBOL)
        return false;

    const Grab grab{keycodes.get()[0], xModifiers(chord.modifiers)};
    bool granted = true;
    for (const std::uint16_t lock : kLockVariants) {
        const xcb_void_cookie_t cookie =
            xcb_grab_key_checked(m_connection, 1, m_root, grab.modifiers | lock, grab.keycode,
                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        // xcb_request_check waits for the server's answer to each grab, so a refusal is known
        // before the loop ends.
        if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
            granted = false; // another program holds it (BadAccess)
            std::free(error);
        }
    }
    if (!granted) {
        // All four are released, granted or not; an ungrab only releases this client's own grabs,
        // so a grab held by another program is untouched.
        for (const std::uint16_t lock : kLockVariants)
            xcb_ungrab_key(m_connection, grab.keycode, m_root, grab.modifiers | lock);
        // Ungrabs are unchecked requests; the flush sends them now.
        xcb_flush(m_connection);
        return false;
    }
    m_grabs[id] = grab;
    return true;
}

void X11KeyGrabs::unregisterHotkey(int id)
{
    const auto found = m_grabs.find(id);
    if (found == m_grabs.end())
        return;
    for (const std::uint16_t lock : kLockVariants)
        xcb_ungrab_key(m_connection, found->second.keycode, m_root, found->second.modifiers | lock);
    xcb_flush(m_connection);
    m_grabs.erase(found);
}

bool X11KeyGrabs::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The high bit marks events sent by another client; masking it off lets those presses count
    // too.
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS)
        return false;
    const auto* press = static_cast<const xcb_key_press_event_t*>(message);
    // Lock bits are stripped here, so a press with Num Lock on matches the grab recorded without
    // it.
    const std::uint16_t modifiers = press->state & kRelevantModifiers;
    for (const auto& [id, grab] : m_grabs) {
        if (grab.keycode == press->detail && grab.modifiers == modifiers) {
            emit activated(id);
            // Returning true consumes the press, so Qt does not deliver it any further.
            return true;
        }
    }
    return false;
}
