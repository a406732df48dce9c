// kestrane-bench-pixel-wait: starts a command and reports how long it took
// until the X screen shows what a player would see, judged by the screen's
// own pixels rather than by any load event.
//
//   kestrane-bench-pixel-wait [--rect X,Y,W,H] --expect RRGGBB:N [--expect ...]
//                             [--timeout MS] [--poll MS] [--pid-file FILE]
//                             [--log FILE] [--gone] [-- COMMAND ARGS...]
//
// The condition holds once, inside the rectangle (default: the whole root
// window), every expected colour covers at least N pixels (exact match).
// The clock starts just before COMMAND is spawned (or at once without one).
// COMMAND runs in a process group of its own and is left running: the caller
// ends it (its id is written to --pid-file). Its output goes to --log (default:
// this tool's error output), never to this tool's standard output, so that a
// caller reading that output is not held up by the still running command.
// Prints the elapsed milliseconds
// on standard output and exits 0; exits 2 on time-out, 3 when the condition
// already held before the command ran (the measure would mean nothing), 1 on
// other errors.
//
// The screen is looked at again whenever the X server reports that something
// was drawn (DAMAGE on the root window), so an idle screen costs nothing and
// a painted frame is seen within one grab; a slow poll backs this up.
//
// With --gone it waits the other way: until the colours no longer cover
// their counts (a window closed), and the screen showing them already is no error.

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <poll.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Expectation
{
    uint32_t rgb = 0;
    long minimum = 0;
};

struct Options
{
    int x = 0, y = 0, width = 0, height = 0; // 0 size: the whole screen
    std::vector<Expectation> expected;
    long timeoutMs = 60000;
    int pollMs = 50;
    std::string pidFile;
    std::string logFile;
    bool gone = false;
    std::vector<char*> command;
};

[[noreturn]] void usage(const char* why)
{
    std::fprintf(stderr,
                 "kestrane-bench-pixel-wait: %s\n"
                 "usage: kestrane-bench-pixel-wait [--rect X,Y,W,H] --expect RRGGBB:N [...]\n"
                 "       [--timeout MS] [--poll MS] [--pid-file FILE] [--log FILE] [--gone]\n"
                 "       [-- COMMAND ARGS...]\n",
                 why);
    std::exit(1);
}

Options parse(int argc, char** argv)
{
    Options o;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                usage(("missing value after " + a).c_str());
            return argv[++i];
        };
        if (a == "--") {
            ++i;
            break;
        } else if (a == "--rect") {
            if (std::sscanf(value().c_str(), "%d,%d,%d,%d", &o.x, &o.y, &o.width, &o.height) != 4 ||
                o.width <= 0 || o.height <= 0 || o.x < 0 || o.y < 0)
                usage("--rect wants X,Y,W,H with a positive size");
        } else if (a == "--expect") {
            const std::string v = value();
            unsigned rgb = 0;
            long n = 0;
            if (std::sscanf(v.c_str(), "%6x:%ld", &rgb, &n) != 2 || n <= 0 || v.find(':') != 6)
                usage("--expect wants RRGGBB:N with N > 0");
            o.expected.push_back({rgb, n});
        } else if (a == "--timeout") {
            o.timeoutMs = std::atol(value().c_str());
        } else if (a == "--poll") {
            o.pollMs = std::atoi(value().c_str());
        } else if (a == "--gone") {
            o.gone = true;
        } else if (a == "--log") {
            o.logFile = value();
        } else if (a == "--pid-file") {
            o.pidFile = value();
        } else {
            usage(("unknown option " + a).c_str());
        }
    }
    for (; i < argc; ++i)
        o.command.push_back(argv[i]);
    o.command.push_back(nullptr);
    if (o.expected.empty())
        usage("nothing to wait for (--expect)");
    if (o.timeoutMs <= 0 || o.pollMs <= 0)
        usage("--timeout and --poll must be positive");
    return o;
}

using Clock = std::chrono::steady_clock;

class Screen
{
public:
    Screen()
    {
        m_connection = xcb_connect(nullptr, &m_screenNumber);
        if (xcb_connection_has_error(m_connection)) {
            std::fprintf(stderr, "kestrane-bench-pixel-wait: cannot open the display\n");
            std::exit(1);
        }
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int n = 0; n < m_screenNumber; ++n)
            xcb_screen_next(&it);
        m_root = it.data->root;
        m_rootWidth = it.data->width_in_pixels;
        m_rootHeight = it.data->height_in_pixels;
        if (it.data->root_depth != 24) {
            std::fprintf(stderr, "kestrane-bench-pixel-wait: the screen's depth must be 24\n");
            std::exit(1);
        }

        const xcb_query_extension_reply_t* damage =
            xcb_get_extension_data(m_connection, &xcb_damage_id);
        if (damage && damage->present) {
            auto version = xcb_damage_query_version_reply(
                m_connection, xcb_damage_query_version(m_connection, 1, 1), nullptr);
            std::free(version);
            m_damage = xcb_generate_id(m_connection);
            xcb_damage_create(m_connection, m_damage, m_root, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
            xcb_flush(m_connection);
        }
    }
    ~Screen() { xcb_disconnect(m_connection); }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    int width() const { return m_rootWidth; }
    int height() const { return m_rootHeight; }

    // True when every expected colour covers at least its count of pixels.
    bool holds(const Options& o, int x, int y, int w, int h)
    {
        // Repair first, so that drawing after this grab is reported again.
        if (m_damage)
            xcb_damage_subtract(m_connection, m_damage, XCB_NONE, XCB_NONE);
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
            xcb_get_image_reply(m_connection,
                                xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root,
                                              int16_t(x), int16_t(y), uint16_t(w), uint16_t(h),
                                              ~0u),
                                nullptr),
            &std::free);
        if (!image)
            return false;
        const auto* pixels = reinterpret_cast<const uint32_t*>(xcb_get_image_data(image.get()));
        const int count = xcb_get_image_data_length(image.get()) / 4;
        std::vector<long> seen(o.expected.size(), 0);
        size_t satisfied = 0;
        for (int p = 0; p < count; ++p) {
            const uint32_t rgb = pixels[p] & 0xffffffu;
            for (size_t e = 0; e < o.expected.size(); ++e) {
                if (rgb == o.expected[e].rgb && ++seen[e] == o.expected[e].minimum &&
                    ++satisfied == o.expected.size())
                    return true;
            }
        }
        return false;
    }

    // Waits until something was drawn or `ms` passed; drains the events.
    void waitForDrawing(int ms)
    {
        pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        if (!hasPendingEvent())
            ::poll(&fd, 1, ms);
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
            std::free(event);
    }

private:
    bool hasPendingEvent()
    {
        xcb_generic_event_t* event = xcb_poll_for_queued_event(m_connection);
        if (!event)
            return false;
        std::free(event);
        return true;
    }

    xcb_connection_t* m_connection = nullptr;
    int m_screenNumber = 0;
    xcb_window_t m_root = 0;
    int m_rootWidth = 0, m_rootHeight = 0;
    xcb_damage_damage_t m_damage = 0;
};

} // namespace

int main(int argc, char** argv)
{
    Options o = parse(argc, argv);
    Screen screen;
    if (o.width == 0) {
        o.width = screen.width();
        o.height = screen.height();
    }
    if (o.x + o.width > screen.width() || o.y + o.height > screen.height())
        usage("--rect leaves the screen");

    auto reached = [&] { return screen.holds(o, o.x, o.y, o.width, o.height) != o.gone; };
    if (!o.gone && reached()) {
        std::fprintf(stderr, "kestrane-bench-pixel-wait: the screen already shows it\n");
        return 3;
    }

    const Clock::time_point start = Clock::now();
    if (o.command.size() > 1) {
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        if (o.logFile.empty()) {
            posix_spawn_file_actions_adddup2(&files, STDERR_FILENO, STDOUT_FILENO);
        } else {
            posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, o.logFile.c_str(),
                                             O_WRONLY | O_CREAT | O_APPEND, 0644);
            posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
        }
        pid_t child = 0;
        const int failed =
            posix_spawnp(&child, o.command[0], &files, &attributes, o.command.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        posix_spawnattr_destroy(&attributes);
        if (failed) {
            std::fprintf(stderr, "kestrane-bench-pixel-wait: cannot start %s: %s\n", o.command[0],
                         std::strerror(failed));
            return 1;
        }
        if (!o.pidFile.empty())
            std::ofstream(o.pidFile) << child << '\n';
    }

    const Clock::time_point deadline = start + std::chrono::milliseconds(o.timeoutMs);
    while (!reached()) {
        if (Clock::now() >= deadline) {
            std::printf("timeout\n");
            return 2;
        }
        screen.waitForDrawing(o.pollMs);
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::printf("%.1f\n", ms);
    return 0;
}
