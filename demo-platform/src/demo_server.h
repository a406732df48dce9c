#pragma once

#include "control_api.h"
#include "page_site.h"
#include "request_records.h"
#include "session_store.h"
#include "shutdown_signal.h"
#include "statistics_service.h"
#include "update_service.h"

#include <httplib.h>

#include <sys/socket.h>

#include <cstddef>
#include <optional>
#include <string>

namespace demo {

class UpdateSigner;

// The whole platform on one loopback address: every host kind of the
// launcher's string table, told apart by path, plus the control interface.
// Owns the HTTP server and applies what holds for every request: size
// limits, the guard of the control interface, clear answers to bad input and
// the request log.
class DemoServer
{
public:
    static constexpr const char* kHost = "127.0.0.1";

    DemoServer(const UpdateSigner& signer, std::size_t maxUploadBytes, int gamePace = 1);

    // Binds 127.0.0.1:`port` (0: a free port). Returns the port, or -1.
    int bind(int port);
    std::string baseUrl() const;

    // Serves until stop(); false when serving could not start.
    bool run();
    // Safe from any thread; waiting handlers give up at once.
    void stop();

    UpdateService& updates() { return m_updates; }

    // Serves the requests read from `stream` as one connection that ends
    // after the last of them: every step a request takes, without a socket.
    void serveStream(httplib::Stream& stream);

private:
    // The library's server with its per-request step open to serveStream().
    class HttpServer : public httplib::Server
    {
    public:
        // The library listens with a backlog of 5: a burst of connections
        // beyond that waits a second for the client's retry. Listening again
        // on the bound socket widens it.
        bool widenBacklog() { return ::listen(svr_sock_, SOMAXCONN) == 0; }

        // As many requests as a kept-alive connection would carry.
        void serveConnection(httplib::Stream& stream)
        {
            bool closed = false;
            for (std::size_t i = 0; i < keep_alive_max_count_ && !closed; ++i)
                if (!process_request(stream, i + 1 == keep_alive_max_count_, closed, nullptr))
                    break;
        }
    };

    struct Refusal
    {
        int status;
        std::string reason;
    };

    // Applied before a request's body is read: refuses what no route may take.
    httplib::Server::HandlerResponse guard(const httplib::Request& request,
                                           httplib::Response& response);
    std::optional<Refusal> check(const httplib::Request& request) const;
    std::optional<Refusal> checkControl(const httplib::Request& request) const;
    httplib::Server::HandlerResponse explainError(const httplib::Request& request,
                                                  httplib::Response& response);
    void logRequest(const httplib::Request& request, const httplib::Response& response) const;

    const std::size_t m_maxUploadBytes;
    int m_port = -1;
    ShutdownSignal m_shutdown;
    RequestRecords m_records;
    SessionStore m_sessions;
    PageSite m_pages;
    StatisticsService m_statistics;
    UpdateService m_updates;
    ControlApi m_control;
    HttpServer m_server;
};

} // namespace demo
