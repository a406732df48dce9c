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
std::string QueryOf(const httplib::Request& request);

// The value of one cookie of the request, or nothing.
std::optional<std::string> CookieValue(const httplib::Request& request, std::string_view name);

void SetText(httplib::Response& response, int status, std::string_view text);
void SetHtml(httplib::Response& response, int status, std::string_view html);
void SetJson(httplib::Response& response, int status, std::string_view json);

// Answers with `status` and a text that says what was wrong, writes it to the
// log and records it as a bad request.
void RejectRequest(RequestRecords& records, const httplib::Request& request,
                   httplib::Response& response, std::string_view reason, int status = 400);

// True when every character of `text` is an ASCII letter, digit or one of `extra`.
bool IsPlainToken(std::string_view text, std::string_view extra = {});

} // namespace demo
