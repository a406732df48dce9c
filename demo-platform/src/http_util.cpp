/*
 * Helpers the request handlers share: reading the query and cookies of a request, filling a
 * response with text, HTML or JSON, and refusing a request so that the answer, the log line and
 * the request record all carry the same reason.
 */
#include "http_util.h"

#include "json.h"
#include "log.h"
#include "request_records.h"

#include <httplib.h>

namespace demo {

std::string queryOf(const httplib::Request& request)
{
    // Everything after the first '?' is kept, so "/a?x=1?y" gives "x=1?y"; a target without '?'
    // gives an empty string.
    const std::size_t mark = request.target.find('?');
    return mark == std::string::npos ? std::string() : request.target.substr(mark + 1);
}

std::optional<std::string> cookieValue(const httplib::Request& request, std::string_view name)
{
    // Every Cookie header is searched in order, and the first pair with the name wins.
    const std::size_t count = request.get_header_value_count("Cookie");
    for (std::size_t i = 0; i < count; ++i) {
        const std::string value = request.get_header_value("Cookie", i);
        std::string_view header = value;
        while (!header.empty()) {
            const std::size_t end = header.find(';');
            std::string_view pair = header.substr(0, end);
            header = end == std::string_view::npos ? std::string_view() : header.substr(end + 1);
            // Only leading spaces are dropped, so a value keeps any trailing spaces or quotes it
            // was sent with.
            while (!pair.empty() && pair.front() == ' ')
                pair.remove_prefix(1);
            const std::size_t equals = pair.find('=');
            // A pair without '=' is skipped, and names compare exactly, case included.
            if (equals != std::string_view::npos && pair.substr(0, equals) == name)
                return std::string(pair.substr(equals + 1));
        }
    }
    return std::nullopt;
}

void setText(httplib::Response& response, int status, std::string_view text)
{
    response.status = status;
    response.set_content(std::string(text), "text/plain; charset=utf-8");
}

void setHtml(httplib::Response& response, int status, std::string_view html)
{
    response.status = status;
    // HTML and JSON answers are marked no-store; plain text answers get no cache header here.
    response.set_header("Cache-Control", "no-store");
    response.set_content(std::string(html), "text/html; charset=utf-8");
}

void setJson(httplib::Response& response, int status, std::string_view json)
{
    response.status = status;
    response.set_header("Cache-Control", "no-store");
    response.set_content(std::string(json), "application/json");
}

void rejectRequest(RequestRecords& records, const httplib::Request& request,
                   httplib::Response& response, std::string_view reason, int status)
{
    // For example, a 413 refusal gets the body "413 the body is too large" followed by a newline.
    setText(response, status, std::to_string(status) + ' ' + std::string(reason) + '\n');
    // Only the first 200 bytes of the target reach the log, which keeps a long target from
    // flooding it.
    logLine("rejected " + request.method + ' ' + request.target.substr(0, 200) + " -> " +
            std::to_string(status) + ": " + std::string(reason));
    records.add(request, status, "bad_request", JsonObject().text("reason", reason));
}

bool isPlainToken(std::string_view text, std::string_view extra)
{
    // An empty text has no character to fail on and counts as plain.
    for (const char c : text) {
        const bool alnum =
            (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum && extra.find(c) == std::string_view::npos)
            return false;
    }
    return true;
}

} // namespace demo
