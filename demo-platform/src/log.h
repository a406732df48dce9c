#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace demo {

// "2024-05-01T10:00:00.123Z": UTC with milliseconds, as records and log lines show it.
std::string timeStampUtc(std::chrono::system_clock::time_point when);

// Writes one whole line to the error output. Worker threads log at the same
// time, so each line goes out in one piece.
void logLine(std::string_view line);

} // namespace demo
