/*
 * Registers the /_demo/ control routes on an httplib server, each bound to a member handler. The
 * handlers read or change three stores held by reference and shared with the rest of the server:
 * the request records, the update service and the sessions. Bad input goes to rejectRequest with a
 * message. Accepted changes are logged and answered with JSON, mostly the update service's state
 * after the change.
 */
#include "control_api.h"

#include "http_util.h"
#include "json.h"
#include "log.h"
#include "platform_paths.h"
#include "request_records.h"
#include "session_store.h"
#include "update_service.h"

#include <httplib.h>

#include <charconv>
#include <map>

namespace demo {
namespace {

// Served by overview() as plain text, followed by the update service's current state JSON.
constexpr const char* kOverview = R"(Kestrane demo platform: control interface

GET  /_demo/records[?kind=<kind>&since=<seq>]   recorded requests as JSON
POST /_demo/records/clear                       forget the records
GET  /_demo/update                              version answer, faults, offered file
POST /_demo/update                              change them (form fields):
       answer=none|offer|text  text=<answer>  version_fault=none|404|500|slow
       download_fault=none|404|500|no_length|truncated|slow|redirect
       signature=good|wrong|missing  slow_ms=<milliseconds>
POST /_demo/offer?name=<file name>              body: the file to offer (signed here)
POST /_demo/offer/withdraw                      offer nothing any more
POST /_demo/update/release                      let every held-back answer go now
POST /_demo/reset                               start state: no offer, no faults, no records

Every POST needs the header "X-Demo-Control: 1".
Documentation: docs/demo-platform.md in the source tree.

)";

} // namespace

ControlApi::ControlApi(RequestRecords& records, UpdateService& updates, SessionStore& sessions)
    : m_records(records), m_updates(updates), m_sessions(sessions)
{
}

void ControlApi::registerRoutes(httplib::Server& server)
{
    // Turns a pointer to a member handler into a route callback that captures this, so the
    // ControlApi must outlive the server it registers on.
    const auto bind = [this](auto member) {
        return [this, member](const httplib::Request& request, httplib::Response& response) {
            (this->*member)(request, response);
        };
    };
    // The trailing "/?" lets the overview answer both "/_demo" and "/_demo/".
    server.Get("/_demo/?", bind(&ControlApi::overview));
    server.Get("/_demo/records", bind(&ControlApi::records));
    server.Post("/_demo/records/clear", bind(&ControlApi::clearRecords));
    server.Get("/_demo/update", bind(&ControlApi::updateState));
    server.Post("/_demo/update", bind(&ControlApi::changeUpdate));
    server.Post("/_demo/offer", bind(&ControlApi::offer));
    server.Post("/_demo/offer/withdraw", bind(&ControlApi::withdraw));
    server.Post("/_demo/update/release", bind(&ControlApi::release));
    server.Post("/_demo/reset", bind(&ControlApi::reset));
}

void ControlApi::overview(const httplib::Request&, httplib::Response& response)
{
    setText(response, 200,
            std::string(kOverview) + "Update service now: " + m_updates.stateJson() + '\n');
}

void ControlApi::records(const httplib::Request& request, httplib::Response& response)
{
    // Without a since parameter every record is returned, starting from sequence 0.
    std::uint64_t since = 0;
    if (request.has_param("since")) {
        const std::string text = request.get_param_value("since");
        const auto parsed = std::from_chars(text.data(), text.data() + text.size(), since);
        // from_chars must consume the whole text: "12" passes, while "12a", "-1", an empty value
        // or a number too large for 64 bits are rejected.
        if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size()) {
            rejectRequest(m_records, request, response, "since must be a record sequence number");
            return;
        }
    }
    // An absent kind comes back as an empty string. Any kind must be at most 32 characters and
    // pass isPlainToken with underscore allowed before it reaches toJson.
    const std::string kind = request.get_param_value("kind");
    if (kind.size() > 32 || !isPlainToken(kind, "_")) {
        rejectRequest(m_records, request, response,
                      "kind must be a record kind such as statistics");
        return;
    }
    setJson(response, 200, m_records.toJson(kind, since));
}

void ControlApi::clearRecords(const httplib::Request&, httplib::Response& response)
{
    m_records.clear();
    logLine("control: records cleared");
    setJson(response, 200, R"({"ok":true})");
}

void ControlApi::updateState(const httplib::Request&, httplib::Response& response)
{
    setJson(response, 200, m_updates.stateJson());
}

void ControlApi::changeUpdate(const httplib::Request& request, httplib::Response& response)
{
    // Copies the parameters into a multimap so that repeated form fields all reach applySettings.
    // An empty error string from it means the settings were taken.
    const std::multimap<std::string, std::string> values(request.params.begin(),
                                                         request.params.end());
    const std::string error = m_updates.applySettings(values);
    if (!error.empty()) {
        rejectRequest(m_records, request, response, error);
        return;
    }
    const std::string state = m_updates.stateJson();
    logLine("control: update service " + state);
    setJson(response, 200, state);
}

void ControlApi::offer(const httplib::Request& request, httplib::Response& response)
{
    // Without a name parameter the offered file is called "kestrane". The request body is the file
    // itself.
    const std::string name =
        request.has_param("name") ? request.get_param_value("name") : "kestrane";
    const std::string error = m_updates.offer(name, request.body);
    if (!error.empty()) {
        rejectRequest(m_records, request, response, error);
        return;
    }
    const std::string state = m_updates.stateJson();
    // Logs the offered size in bytes, taken from the request body.
    logLine("control: offering " + name + " (" + std::to_string(request.body.size()) + " bytes)");
    setJson(response, 200, state);
}

void ControlApi::withdraw(const httplib::Request&, httplib::Response& response)
{
    m_updates.withdraw();
    logLine("control: offer withdrawn");
    setJson(response, 200, m_updates.stateJson());
}

void ControlApi::release(const httplib::Request&, httplib::Response& response)
{
    m_updates.releaseHeldAnswers();
    logLine("control: held answers released");
    setJson(response, 200, m_updates.stateJson());
}

void ControlApi::reset(const httplib::Request&, httplib::Response& response)
{
    // Clears the update service, the sessions and the records together. The answer then shows the
    // update state after the reset.
    m_updates.reset();
    m_sessions.clear();
    m_records.clear();
    logLine("control: reset");
    setJson(response, 200, m_updates.stateJson());
}

} // namespace demo
