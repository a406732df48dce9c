// Another program that holds a hotkey: grabs the key of a hotkey text
// ("Ctrl+Alt+Q", "F10") on its own X connection, with the launcher's own grab
// code, prints "held" (or "refused" when someone else has it), and keeps it
// until its standard input closes; then it lets go, prints "released" once
// the X server has done so, and ends.
#include "os/global_hotkeys.h"
#include "settings/hotkey_text_codec.h"

#include <QGuiApplication>
#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: key_holder <hotkey text>\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    GlobalHotkeys grabs;
    std::uint32_t modifiers = 0;
    std::uint32_t keyCode = 0;
    HotkeyTextCodec().parseHotkey(QString::fromLocal8Bit(argv[1]), modifiers, keyCode);
    const bool held = grabs.registerHotkey(1, modifiers, keyCode);
    std::printf("%s\n", held ? "held" : "refused");
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[64];
        if (read(STDIN_FILENO, buffer, sizeof buffer) > 0)
            return;
        grabs.unregisterHotkey(1);
        // A round trip: the server has handled the ungrab before the reply.
        auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
        if (xcb_connection_t* connection = x11 ? x11->connection() : nullptr)
            free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        std::printf("released\n");
        std::fflush(stdout);
        app.quit();
    });
    return held ? app.exec() : 1;
}
