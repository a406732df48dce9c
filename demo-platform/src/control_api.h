#pragma once

#include <cstddef>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace demo {

class RequestRecords;
class SessionStore;
class UpdateService;

// The inspection and control interface for tests and operators, under
// /_demo/ where no launcher address goes: recorded requests, the version
// answer, the offered file and the update service's fault modes.
// Every change is a POST that carries the header "X-Demo-Control: 1"; a web
// page cannot send that header across origins without permission, so pages
// the player visits elsewhere cannot steer the platform.
class ControlApi
{
public:
    static constexpr const char* kControlHeader = "X-Demo-Control";

    ControlApi(RequestRecords& records, UpdateService& updates, SessionStore& sessions);

    void registerRoutes(httplib::Server& server);

private:
    void overview(const httplib::Request& request, httplib::Response& response);
    void records(const httplib::Request& request, httplib::Response& response);
    void clearRecords(const httplib::Request& request, httplib::Response& response);
    void updateState(const httplib::Request& request, httplib::Response& response);
    void changeUpdate(const httplib::Request& request, httplib::Response& response);
    void offer(const httplib::Request& request, httplib::Response& response);
    void withdraw(const httplib::Request& request, httplib::Response& response);
    void release(const httplib::Request& request, httplib::Response& response);
    void reset(const httplib::Request& request, httplib::Response& response);

    RequestRecords& m_records;
    UpdateService& m_updates;
    SessionStore& m_sessions;
};

} // namespace demo
