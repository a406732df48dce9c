// A keyboard and a pointer of a wlroots compositor (sway) for tests, alive as
// long as this program: a keyboard that left with its program would leave
// XWayland without a keymap. It reads one command a line from its standard
// input and answers "ok" once the compositor has had the events, or
// "error <why>":
//
//   move X Y        the pointer to (X, Y) of the output
//   press, release  the left button
//   doubleclick     two clicks where the pointer is, as quick as a player's
//   key COMBO       keys held together: ctrl+a, shift+Tab, Return, Escape
//   type TEXT       the rest of the line, one character after another
//
//   kestrane-wayland-input <width>x<height>    (the output's size)
#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The three globals the registry listener fills in; main stops with an error unless all three are
// set after the first round trip.
struct Globals
{
    wl_seat* seat = nullptr;
    zwp_virtual_keyboard_manager_v1* keyboards = nullptr;
    zwlr_virtual_pointer_manager_v1* pointers = nullptr;
};

// Binds each global at version 1: the first seat announced is kept and later ones are ignored,
// while a manager announced again is bound again and replaces the stored one.
void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    auto* globals = static_cast<Globals*>(data);
    const std::string kind = interface;
    if (kind == wl_seat_interface.name && !globals->seat)
        globals->seat =
            static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (kind == zwp_virtual_keyboard_manager_v1_interface.name)
        globals->keyboards = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    else if (kind == zwlr_virtual_pointer_manager_v1_interface.name)
        globals->pointers = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}

// Removals are ignored: the devices are meant to last as long as this process.
void onGlobalRemove(void*, wl_registry*, uint32_t) {}

// Event timestamps in milliseconds of the monotonic clock, cut to 32 bits: 5 s and 250000000 ns
// give 5250.
uint32_t now()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint32_t(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}

class Input
{
public:
    // Creates the virtual pointer and keyboard on the seat, then compiles a keymap and hands its
    // text to the keyboard through a memfd, since the compositor needs a keymap before it can read
    // any key code from this keyboard.
    Input(wl_display* display, const Globals& globals, uint32_t width, uint32_t height)
        : m_display(display), m_width(width), m_height(height)
    {
        m_pointer =
            zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.pointers, globals.seat);
        m_keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(globals.keyboards,
                                                                             globals.seat);
        m_context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        // The evdev rules with a pc105 model and a "us" layout, with no variant or options: the
        // keys keyFor finds follow this layout.
        const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
        m_keymap = xkb_keymap_new_from_names(m_context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
        m_state = xkb_state_new(m_keymap);
        char* text = xkb_keymap_get_as_string(m_keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
        // The size counts the terminating NUL as well as the text, and the same size is sent with
        // the keymap request; when the memfd or the write fails, no keymap is sent at all.
        const size_t size = std::strlen(text) + 1;
        const int fd = memfd_create("keymap", MFD_CLOEXEC);
        if (fd >= 0 && write(fd, text, size) == ssize_t(size))
            zwp_virtual_keyboard_v1_keymap(m_keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                           uint32_t(size));
        if (fd >= 0)
            close(fd);
        free(text);
    }

    // Runs one command line; empty when done, else why not.
    std::string run(const std::string& line)
    {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "move") {
            // Both start out of range so that a move whose numbers are missing fails the check
            // below instead of moving to (0, 0).
            int x = -1;
            int y = -1;
            words >> x >> y;
            // For a 1920x1080 output, x 1919 is accepted and x 1920 is refused.
            if (x < 0 || y < 0 || uint32_t(x) >= m_width || uint32_t(y) >= m_height)
                return "no point on the output: " + line;
            // Absolute motion sends the point together with the output's extent, so (960, 540) of
            // 1920x1080 is the middle; the frame closes the event group.
            zwlr_virtual_pointer_v1_motion_absolute(m_pointer, now(), uint32_t(x), uint32_t(y),
                                                    m_width, m_height);
            zwlr_virtual_pointer_v1_frame(m_pointer);
        } else if (command == "press" || command == "release") {
            button(command == "press");
        } else if (command == "doubleclick") {
            // Two press and release pairs sent back to back, with no wait between them, all at the
            // pointer's current position.
            for (int i = 0; i < 2; ++i) {
                button(true);
                button(false);
            }
        } else if (command == "key") {
            std::string combo;
            words >> combo;
            return keyCombo(combo);
        } else if (command == "type") {
            // "type " is five characters, so "type ab c" types "ab c", spaces included; a bare
            // "type" types nothing and answers ok.
            const std::string text = line.size() > 5 ? line.substr(5) : std::string();
            // Each byte is looked up as its own code point; the first one without a key ends the
            // command with an error, after the bytes before it were typed.
            for (unsigned char c : text) {
                const std::string why = typeKeysym(xkb_utf32_to_keysym(c));
                if (!why.empty())
                    return why;
            }
        } else {
            return "unknown command: " + line;
        }
        return {};
    }

private:
    // A key code in the keymap's numbering, and whether it needs Shift (level 1) to give the
    // wanted keysym.
    struct Key
    {
        xkb_keycode_t code;
        bool shifted;
    };

    // Scans every key code from lowest to highest, layout 0, levels 0 then 1, and returns the
    // first key whose level carries exactly that one keysym; 'A' is found at level 1 of the A key,
    // so it comes back shifted.
    std::optional<Key> keyFor(xkb_keysym_t keysym) const
    {
        for (xkb_keycode_t code = xkb_keymap_min_keycode(m_keymap);
             code <= xkb_keymap_max_keycode(m_keymap); ++code) {
            for (xkb_level_index_t level = 0; level < 2; ++level) {
                const xkb_keysym_t* syms = nullptr;
                const int n = xkb_keymap_key_get_syms_by_level(m_keymap, code, 0, level, &syms);
                if (n == 1 && syms[0] == keysym)
                    return Key{code, level == 1};
            }
        }
        return std::nullopt;
    }

    // Only the left button; the frame makes the compositor take the button as one event.
    void button(bool down)
    {
        zwlr_virtual_pointer_v1_button(m_pointer, now(), BTN_LEFT,
                                       down ? WL_POINTER_BUTTON_STATE_PRESSED
                                            : WL_POINTER_BUTTON_STATE_RELEASED);
        zwlr_virtual_pointer_v1_frame(m_pointer);
    }

    // The compositor takes the modifiers from this keyboard's own account.
    void sendKey(xkb_keycode_t code, bool down)
    {
        // Keymap key codes are the evdev codes plus 8, so 8 is taken off for the protocol: the
        // left Shift key, 50 in the keymap, goes out as 42.
        zwp_virtual_keyboard_v1_key(m_keyboard, now(), code - 8,
                                    down ? WL_KEYBOARD_KEY_STATE_PRESSED
                                         : WL_KEYBOARD_KEY_STATE_RELEASED);
        // The local state follows every key so that the modifier masks sent right after reflect
        // the Shift, Ctrl or Alt keys held now.
        xkb_state_update_key(m_state, code, down ? XKB_KEY_DOWN : XKB_KEY_UP);
        zwp_virtual_keyboard_v1_modifiers(
            m_keyboard, xkb_state_serialize_mods(m_state, XKB_STATE_MODS_DEPRESSED),
            xkb_state_serialize_mods(m_state, XKB_STATE_MODS_LATCHED),
            xkb_state_serialize_mods(m_state, XKB_STATE_MODS_LOCKED),
            xkb_state_serialize_layout(m_state, XKB_STATE_LAYOUT_EFFECTIVE));
    }

    std::string typeKeysym(xkb_keysym_t keysym)
    {
        const std::optional<Key> key = keyFor(keysym);
        if (!key)
            return "no key for keysym " + std::to_string(keysym);
        // Shift is looked up on every call and pressed around the key only when the keysym sits at
        // level 1.
        const std::optional<Key> shift = keyFor(XKB_KEY_Shift_L);
        if (key->shifted)
            sendKey(shift->code, true);
        sendKey(key->code, true);
        sendKey(key->code, false);
        if (key->shifted)
            sendKey(shift->code, false);
        return {};
    }

    // Splits the combo at '+': every part but the last is a modifier, pressed in order and held,
    // the last part is pressed and released, then the held modifiers are released in reverse.
    std::string keyCombo(const std::string& combo)
    {
        std::vector<xkb_keycode_t> held;
        std::istringstream parts(combo);
        std::string part;
        std::vector<std::string> names;
        while (std::getline(parts, part, '+'))
            names.push_back(part);
        // An empty combo yields no parts from getline, so "key" without a combo is refused here.
        if (names.empty())
            return "no key given";
        for (size_t i = 0; i + 1 < names.size(); ++i) {
            const std::string& name = names[i];
            // Only ctrl, shift and alt are known; any other name becomes NoSymbol and is refused
            // when keyFor finds no key for it.
            const xkb_keysym_t modifier = name == "ctrl"    ? XKB_KEY_Control_L
                                          : name == "shift" ? XKB_KEY_Shift_L
                                          : name == "alt"   ? XKB_KEY_Alt_L
                                                            : XKB_KEY_NoSymbol;
            const std::optional<Key> key = keyFor(modifier);
            if (!key)
                return "unknown modifier: " + name;
            sendKey(key->code, true);
            held.push_back(key->code);
        }
        // The last part is read as an xkb keysym name, ignoring case, so "Return" and "Tab" need
        // no table of their own.
        const xkb_keysym_t last =
            xkb_keysym_from_name(names.back().c_str(), XKB_KEYSYM_CASE_INSENSITIVE);
        std::string why;
        // An unknown last key still falls through, so that the modifiers held so far are released
        // before the error is returned.
        if (const std::optional<Key> key = keyFor(last)) {
            sendKey(key->code, true);
            sendKey(key->code, false);
        } else {
            why = "unknown key: " + names.back();
        }
        for (auto it = held.rbegin(); it != held.rend(); ++it)
            sendKey(*it, false);
        return why;
    }

    wl_display* m_display;
    uint32_t m_width;
    uint32_t m_height;
    zwlr_virtual_pointer_v1* m_pointer = nullptr;
    zwp_virtual_keyboard_v1* m_keyboard = nullptr;
    xkb_context* m_context = nullptr;
    xkb_keymap* m_keymap = nullptr;
    xkb_state* m_state = nullptr;
};

} // namespace

int main(int argc, char** argv)
{
    unsigned width = 0;
    unsigned height = 0;
    // The only argument is the output's size, as in "1920x1080"; a zero width or height is
    // refused, since no move could then pass the range check.
    if (argc != 2 || std::sscanf(argv[1], "%ux%u", &width, &height) != 2 || !width || !height) {
        std::fprintf(stderr, "usage: %s <width>x<height>\n", argv[0]);
        return 2;
    }
    // A null name connects to the display named by the WAYLAND_DISPLAY environment variable.
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "no Wayland display\n");
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    // Static, because the registry keeps a pointer to the listener for as long as it lives.
    static const wl_registry_listener listener{onGlobal, onGlobalRemove};
    wl_registry_add_listener(registry, &listener, &globals);
    // The round trip makes the compositor announce every global before the check below reads them.
    wl_display_roundtrip(display);
    if (!globals.seat || !globals.keyboards || !globals.pointers) {
        std::fprintf(stderr, "the compositor offers no virtual keyboard or pointer\n");
        return 1;
    }
    Input input(display, globals, width, height);
    // A second round trip lets the compositor handle the device creation and the keymap; a
    // protocol error shows up here as a negative result.
    if (wl_display_roundtrip(display) < 0) {
        std::fprintf(stderr, "the compositor refused the virtual devices\n");
        return 1;
    }
    // endl flushes, so a test reading the pipe sees "ready" at once and knows that commands can be
    // sent.
    std::cout << "ready" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        const std::string why = input.run(line);
        // The round trip returns only after the compositor has handled every request that was
        // sent, which is what "ok" promises; it runs after refused commands too.
        if (wl_display_roundtrip(display) < 0) {
            std::cout << "error the compositor closed the connection" << std::endl;
            return 1;
        }
        std::cout << (why.empty() ? "ok" : "error " + why) << std::endl;
    }
    // The loop ends when standard input closes, which ends the devices with the process.
    wl_display_disconnect(display);
    return 0;
}
