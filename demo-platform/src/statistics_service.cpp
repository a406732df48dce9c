/*
 * Serves the statistics route. Each GET is checked field by field for app, then from, then r, and
 * the first field that fails ends the request with a rejection naming it. A request that passes
 * every check is answered 200 "OK" and added to the shared request records with the parsed event
 * code, the game name and r as given.
 */
#include "statistics_service.h"

#include "http_util.h"
#include "json.h"
#include "platform_paths.h"
#include "request_records.h"

#include <httplib.h>

#include <charconv>
#include <cstdlib>
#include <string>

namespace demo {
namespace {

// Inclusive bounds for the number after "client"; 200000 and 200016 are both accepted.
constexpr int kFirstEventCode = 200000;
constexpr int kLastEventCode = 200016;

// "0.123456789012345": digits, optionally a point and more digits, from 0 to 1.
bool isUnitFraction(const std::string& text)
{
    // Rejects anything but one run of digits with at most one point inside it, so "1.", ".5",
    // "1.2.3", "-0" and "1e0" all fail before conversion, while "00.25" passes.
    if (text.empty() || text.size() > 32 ||
        text.find_first_not_of("0123456789.") != std::string::npos || text.front() == '.' ||
        text.back() == '.' || text.find('.') != text.rfind('.'))
        return false;
    const double value = std::strtod(text.c_str(), nullptr);
    // Range check after parsing: "1.5" and "2" pass the shape test but fail here.
    return value >= 0.0 && value <= 1.0;
}

} // namespace

StatisticsService::StatisticsService(RequestRecords& records) : m_records(records) {}

void StatisticsService::registerRoutes(httplib::Server& server)
{
    server.Get(paths::kStatistics,
               [this](const httplib::Request& request, httplib::Response& response) {
                   handle(request, response);
               });
}

void StatisticsService::handle(const httplib::Request& request, httplib::Response& response)
{
    const std::string app = request.get_param_value("app");
    const std::string from = request.get_param_value("from");
    const std::string r = request.get_param_value("r");

    const std::string_view prefix = "client";
    int code = 0;
    // Takes whatever follows the first six characters; for an app shorter than "client" this is
    // empty, and the check below rejects it.
    const std::string_view digits =
        std::string_view(app).substr(std::min(app.size(), prefix.size()));
    const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), code);
    // Whole-text parse: "client200003x" stops at x and fails the ptr test, "client+5" fails
    // because from_chars takes no plus sign, and "client-1" parses but falls below the range.
    if (app.compare(0, prefix.size(), prefix) != 0 || digits.empty() || parsed.ec != std::errc() ||
        parsed.ptr != digits.data() + digits.size() || code < kFirstEventCode ||
        code > kLastEventCode) {
        rejectRequest(m_records, request, response,
                      "app must be client followed by an event code from 200000 to 200016");
        return;
    }
    if (from.empty() || from.size() > 32 || !isPlainToken(from)) {
        rejectRequest(m_records, request, response, "from must name the game");
        return;
    }
    if (!isUnitFraction(r)) {
        rejectRequest(m_records, request, response, "r must be a number from 0 to 1");
        return;
    }
    setText(response, 200, "OK");
    m_records.add(request, 200, "statistics",
                  JsonObject().number("code", code).text("from", from).text("r", r));
}

} // namespace demo
