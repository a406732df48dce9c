#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

namespace demo {

class RequestRecords;

// The raw query of the request target, without the "?".
std::string queryOf(const httplib::Request& request);

// The value of one cookie of the request, or nothing.
std::optional<std::string> cookieValue(const httplib::Request& request, std::string_view name);

void setText(httplib::Response& response, int status, std::string_view text);
void setHtml(httplib::Response& response, int status, std::string_view html);
void setJson(httplib::Response& response, int status, std::string_view json);

// Answers with `status` and a text that says what was wrong, writes it to the
// log and records it as a bad request.
void rejectRequest(RequestRecords& records, const httplib::Request& request,
                   httplib::Response& response, std::string_view reason, int status = 400);

// True when every character of `text` is an ASCII letter, digit or one of `extra`.
bool isPlainToken(std::string_view text, std::string_view extra = {});

} // namespace demo
