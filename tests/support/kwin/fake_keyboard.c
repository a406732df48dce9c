/* A keyboard that stays: a KWin fake-input client that presses and releases
 * keys named on its standard input, one command a line:
 *   press <evdev code> | release <evdev code> | key <code>[+<code>...]
 * ("key 29+42+30" holds Ctrl and Shift, taps A, lets go in reverse order).
 * It answers "ok" once the compositor has taken each command, so a test can
 * wait for it. A keyboard that exits (wtype's) leaves XWayland without a
 * keymap; this one lives as long as the test. */
#include "fake-input-client-protocol.h"

#include <wayland-client.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static struct org_kde_kwin_fake_input* fake_input;

static void global_added(void* data, struct wl_registry* registry, uint32_t name,
                         const char* interface, uint32_t version)
{
    (void)data;
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        fake_input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
}

static void global_removed(void* data, struct wl_registry* registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {global_added, global_removed};

int main(void)
{
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "fake_keyboard: no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!fake_input) {
        fprintf(stderr, "fake_keyboard: the compositor offers no fake input\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fake_input, "kestrane tests", "keys of a test");
    wl_display_roundtrip(display);
    printf("ready\n");
    fflush(stdout);

    char line[256];
    while (fgets(line, sizeof line, stdin)) {
        char command[16];
        char codes[200];
        if (sscanf(line, "%15s %199s", command, codes) != 2)
            continue;
        unsigned held[8];
        int count = 0;
        for (char* part = strtok(codes, "+"); part && count < 8; part = strtok(NULL, "+"))
            held[count++] = (unsigned)strtoul(part, NULL, 10);
        const int press = strcmp(command, "release") != 0;
        const int release = strcmp(command, "press") != 0;
        if (press)
            for (int i = 0; i < count; ++i)
                org_kde_kwin_fake_input_keyboard_key(fake_input, held[i], 1);
        if (release)
            for (int i = count - 1; i >= 0; --i)
                org_kde_kwin_fake_input_keyboard_key(fake_input, held[i], 0);
        wl_display_roundtrip(display);
        printf("ok\n");
        fflush(stdout);
    }
    wl_display_disconnect(display);
    return 0;
}
