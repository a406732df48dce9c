// kestrane-bench-download-clock: runs a program that downloads into a file and
// tells when that file was created and when its writer closed it, as the file
// system saw it. Whoever writes the file (the launcher's update job, curl) is
// timed the same way, without trusting the program's own account.
//
//   kestrane-bench-download-clock [--timeout SECONDS] [--argv0 NAME] [--log-text TEXT]
//                                 DIR FILE -- PROGRAM [ARGUMENT...]
//
// With --log-text, FILE is a UTF-16LE log instead (the update log) and its
// "close" is the moment the log first holds TEXT (ASCII): for a writer whose
// download has no name to watch (the update job's private file), the log
// line it writes right after the last byte.
//
// Prints one line of wall-clock times in microseconds since the epoch (the
// clock the demo platform stamps its records with) and the file's size:
//   spawn=<us> create=<us> close=<us> exit=<us> size=<bytes> status=<exit status>
// A time that never came is 0. Exits 0 when the file was closed and the
// program ended with status 0, 1 otherwise, 2 on a usage error.

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

long long nowMicros()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

int usage()
{
    std::fprintf(stderr, "usage: kestrane-bench-download-clock [--timeout SECONDS] [--argv0 NAME] "
                         "[--log-text TEXT] DIR FILE -- PROGRAM [ARGUMENT...]\n");
    return 2;
}

struct Times
{
    long long spawn = 0;
    long long create = 0;
    long long close = 0;
    long long exit = 0;
    long long size = -1;
    int status = -1;
};

// True when the file holds `text` (ASCII) as UTF-16LE.
bool logHolds(const std::string& path, const std::string& text)
{
    std::string wide;
    for (const char c : text) {
        wide += c;
        wide += '\0';
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::string bytes;
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.append(chunk, n);
    std::fclose(file);
    return bytes.find(wide) != std::string::npos;
}

} // namespace

int main(int argc, char** argv)
{
    double timeoutSeconds = 600;
    const char* argv0 = nullptr;
    std::string logText;
    int i = 1;
    for (; i < argc && std::string_view(argv[i]).starts_with("--") &&
           std::string_view(argv[i]) != "--";
         i += 2) {
        if (i + 1 >= argc)
            return usage();
        const std::string_view option(argv[i]);
        if (option == "--timeout")
            timeoutSeconds = std::atof(argv[i + 1]);
        else if (option == "--argv0")
            argv0 = argv[i + 1];
        else if (option == "--log-text")
            logText = argv[i + 1];
        else
            return usage();
    }
    if (argc - i < 4 || std::string_view(argv[i + 2]) != "--" || timeoutSeconds <= 0)
        return usage();
    const std::string dir = argv[i];
    const std::string name = argv[i + 1];
    char** program = argv + i + 3;

    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch < 0 || inotify_add_watch(watch, dir.c_str(),
                                       IN_CREATE | IN_CLOSE_WRITE |
                                           (logText.empty() ? 0u : unsigned(IN_MODIFY))) < 0) {
        std::fprintf(stderr, "cannot watch %s: %s\n", dir.c_str(), std::strerror(errno));
        return 1;
    }

    std::vector<char*> childArgv(program, argv + argc);
    childArgv.push_back(nullptr);
    std::string childArgv0 = argv0 ? argv0 : program[0];
    childArgv[0] = childArgv0.data();

    Times times;
    times.spawn = nowMicros();
    pid_t pid = 0;
    if (const int error =
            posix_spawn(&pid, program[0], nullptr, nullptr, childArgv.data(), environ)) {
        std::fprintf(stderr, "cannot start %s: %s\n", program[0], std::strerror(error));
        return 1;
    }
    const int exitWatch = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (exitWatch < 0) {
        std::fprintf(stderr, "cannot watch process %d: %s\n", pid, std::strerror(errno));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return 1;
    }

    // Held open from its creation so that its size can still be read when the
    // program deletes it right after closing it.
    int heldFile = -1;
    const long long deadline = times.spawn + static_cast<long long>(timeoutSeconds * 1e6);
    while (times.exit == 0) {
        const long long left = deadline - nowMicros();
        if (left <= 0) {
            std::fprintf(stderr, "%s did not end within %g s\n", program[0], timeoutSeconds);
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            break;
        }
        pollfd fds[] = {{watch, POLLIN, 0}, {exitWatch, POLLIN, 0}};
        if (poll(fds, 2, static_cast<int>(left / 1000) + 1) < 0 && errno != EINTR)
            break;
        if (fds[0].revents & POLLIN) {
            const long long seen = nowMicros();
            alignas(inotify_event) char buffer[16 * 1024];
            ssize_t n;
            while ((n = read(watch, buffer, sizeof buffer)) > 0) {
                for (char* p = buffer; p < buffer + n;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(p);
                    p += sizeof(inotify_event) + event->len;
                    if (event->len == 0 || name != event->name)
                        continue;
                    if ((event->mask & IN_CREATE) && times.create == 0) {
                        times.create = seen;
                        heldFile =
                            open((dir + '/' + name).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
                    }
                    if (!logText.empty()) {
                        if ((event->mask & (IN_MODIFY | IN_CLOSE_WRITE)) && times.close == 0 &&
                            logHolds(dir + '/' + name, logText))
                            times.close = seen;
                        continue;
                    }
                    if ((event->mask & IN_CLOSE_WRITE) && times.close == 0) {
                        times.close = seen;
                        struct stat info
                        {
                        };
                        if (heldFile >= 0 && fstat(heldFile, &info) == 0)
                            times.size = info.st_size;
                    }
                }
            }
        }
        if (fds[1].revents & POLLIN) {
            int status = 0;
            if (waitpid(pid, &status, 0) == pid) {
                times.exit = nowMicros();
                times.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
        }
    }
    if (heldFile >= 0)
        close(heldFile);

    std::printf("spawn=%lld create=%lld close=%lld exit=%lld size=%lld status=%d\n", times.spawn,
                times.create, times.close, times.exit, times.size, times.status);
    return times.close != 0 && times.status == 0 ? 0 : 1;
}
