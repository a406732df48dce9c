/*
 * Formats UTC timestamps with milliseconds and writes whole log lines to the error output under
 * one shared lock.
 */
#include "log.h"

#include <cstdio>
#include <ctime>
#include <mutex>

namespace demo {

std::string timeStampUtc(std::chrono::system_clock::time_point when)
{
    using namespace std::chrono;
    const auto sinceEpoch = when.time_since_epoch();
    const std::time_t seconds = duration_cast<std::chrono::seconds>(sinceEpoch).count();
    // The milliseconds come from the total since the epoch, e.g. 1500 ms gives second 1 and
    // ".500".
    const auto millis = duration_cast<milliseconds>(sinceEpoch).count() % 1000;
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[40];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
    std::snprintf(text + length, sizeof text - length, ".%03dZ", static_cast<int>(millis));
    return text;
}

void logLine(std::string_view line)
{
    static std::mutex mutex;
    // The line and its newline are built before the lock is taken, so the locked part is just one
    // write and a flush.
    std::string whole(line);
    whole += '\n';
    const std::lock_guard lock(mutex);
    std::fwrite(whole.data(), 1, whole.size(), stderr);
    std::fflush(stderr);
}

} // namespace demo
