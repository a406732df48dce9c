#include "demo_server.h"

#include "connection_threads.h"
#include "http_util.h"
#include "json.h"
#include "log.h"
#include "platform_paths.h"

#include <sys/socket.h>

#include <charconv>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>

namespace demo {
namespace {

// Enough for every address the launcher builds and every form the pages send.
constexpr std::size_t kMaxTargetBytes = 4096;
constexpr std::size_t kMaxBodyBytes = 16 * 1024;
// Every connection has a thread of its own, so idle or slow ones hold up no
// other; they are let go after these time-outs. The limit bounds the threads
// a flood of connections can take: connections beyond it wait their turn.
constexpr std::size_t kMaxConnectionThreads = 2048;
constexpr time_t kKeepAliveSeconds = 2;
constexpr time_t kReadTimeoutSeconds = 5;

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

bool isControlPath(std::string_view path)
{
    return path == "/_demo" || startsWith(path, paths::kControl);
}

bool isUploadPath(const httplib::Request& request)
{
    return request.method == "POST" && request.path == "/_demo/offer";
}

// A refused body stays unread, so the connection must end with the answer
// or the body's rest would be taken for the next request. The library ends
// a connection when writing an answer fails: the text goes out as a complete
// chunked answer whose provider then reports failure.
void answerAndClose(httplib::Response& response)
{
    auto text = std::make_shared<std::string>(std::move(response.body));
    const std::string type = response.get_header_value("Content-Type");
    response.body.clear();
    response.headers.erase("Content-Type");
    response.headers.erase("Content-Length");
    response.set_header("Connection", "close");
    response.set_chunked_content_provider(type, [text](std::size_t, httplib::DataSink& sink) {
        sink.write(text->data(), text->size());
        sink.done();
        return false;
    });
}

std::string_view reasonOf(int status)
{
    switch (status) {
    case 400:
        return "the request could not be read";
    case 413:
        return "the body is too large";
    case 414:
        return "the request target is too long";
    case 416:
        return "the Range header cannot be read";
    default:
        return "the request was refused";
    }
}

} // namespace

DemoServer::DemoServer(const UpdateSigner& signer, std::size_t maxUploadBytes, int gamePace)
    : m_maxUploadBytes(maxUploadBytes), m_pages(m_sessions, m_records, gamePace),
      m_statistics(m_records), m_updates(signer, m_records, m_shutdown),
      m_control(m_records, m_updates, m_sessions)
{
    ConnectionThreads::allowOpenSockets(kMaxConnectionThreads);
    m_server.new_task_queue = [] { return new ConnectionThreads(kMaxConnectionThreads); };
    m_server.set_keep_alive_timeout(kKeepAliveSeconds);
    m_server.set_read_timeout(kReadTimeoutSeconds, 0);
    m_server.set_write_timeout(30, 0);
    m_server.set_payload_max_length(m_maxUploadBytes);
    // The library's default adds SO_REUSEPORT, which would let a second
    // server share the port and take half the requests. A restart only needs
    // SO_REUSEADDR; a port in use must be an error.
    m_server.set_socket_options([](socket_t socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });

    m_server.set_pre_routing_handler(
        [this](const httplib::Request& request, httplib::Response& response) {
            return guard(request, response);
        });
    m_server.set_error_handler(httplib::Server::HandlerWithResponse(
        [this](const httplib::Request& request, httplib::Response& response) {
            return explainError(request, response);
        }));
    m_server.set_exception_handler([this](const httplib::Request& request,
                                          httplib::Response& response, std::exception_ptr error) {
        std::string what = "unknown error";
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        rejectRequest(m_records, request, response, "internal error: " + what, 500);
    });
    m_server.set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        logRequest(request, response);
    });

    m_pages.registerRoutes(m_server);
    m_statistics.registerRoutes(m_server);
    m_updates.registerRoutes(m_server);
    m_control.registerRoutes(m_server);
    // Whatever no route takes is recorded, so tests see addresses the launcher got wrong.
    const auto notFound = [this](const httplib::Request& request, httplib::Response& response) {
        m_pages.notFound(request, response);
    };
    m_server.Get(".*", notFound);
    m_server.Post(".*", notFound);
}

int DemoServer::bind(int port)
{
    if (port == 0) {
        port = m_server.bind_to_any_port(kHost);
        if (port <= 0)
            return -1;
    } else if (!m_server.bind_to_port(kHost, port)) {
        return -1;
    }
    if (!m_server.widenBacklog())
        logLine("the listening socket keeps its short backlog");
    m_port = port;
    m_updates.setBaseUrl(baseUrl());
    return m_port;
}

std::string DemoServer::baseUrl() const
{
    return "http://" + std::string(kHost) + ':' + std::to_string(m_port);
}

bool DemoServer::run()
{
    return m_server.listen_after_bind();
}

void DemoServer::stop()
{
    m_shutdown.trigger();
    m_server.stop();
}

void DemoServer::serveStream(httplib::Stream& stream)
{
    m_server.serveConnection(stream);
}

httplib::Server::HandlerResponse DemoServer::guard(const httplib::Request& request,
                                                   httplib::Response& response)
{
    // The library's own Range handling miscounts ranges that reach past the
    // end (0.11.4 announces absurd lengths). Pages answer whole; downloads
    // resolve ranges themselves from the header. The request object is not
    // const where the library keeps it, only in this handler's signature.
    auto& mutableRequest = const_cast<httplib::Request&>(request);
    mutableRequest.ranges.clear();
    // A request with neither Content-Length nor Transfer-Encoding has no body
    // (curl -X POST sends neither); the library would read on until the
    // client hangs up and then answer 400.
    if (request.method == "POST" && !request.has_header("Content-Length") &&
        !request.has_header("Transfer-Encoding"))
        mutableRequest.set_header("Content-Length", "0");

    const std::optional<Refusal> refusal = check(request);
    if (!refusal)
        return httplib::Server::HandlerResponse::Unhandled;
    rejectRequest(m_records, request, response, refusal->reason, refusal->status);
    // The body has not been read; refused, it never will be.
    if (request.has_header("Transfer-Encoding") ||
        (request.has_header("Content-Length") && request.get_header_value("Content-Length") != "0"))
        answerAndClose(response);
    return httplib::Server::HandlerResponse::Handled;
}

std::optional<DemoServer::Refusal> DemoServer::check(const httplib::Request& request) const
{
    if (request.method != "GET" && request.method != "HEAD" && request.method != "POST")
        return Refusal{405, "only GET, HEAD and POST are served"};
    if (request.target.size() > kMaxTargetBytes)
        return Refusal{414, "the request target is longer than " + std::to_string(kMaxTargetBytes) +
                                " bytes"};
    const bool upload = isUploadPath(request);
    const std::size_t limit = upload ? m_maxUploadBytes : kMaxBodyBytes;
    if (request.has_header("Content-Length")) {
        const std::string text = request.get_header_value("Content-Length");
        std::size_t length = 0;
        const auto parsed = std::from_chars(text.data(), text.data() + text.size(), length);
        if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size())
            return Refusal{400, "Content-Length is not a number"};
        if (length > limit)
            return Refusal{413, "the body is larger than " + std::to_string(limit) + " bytes"};
    } else if (request.has_header("Transfer-Encoding") && !upload) {
        return Refusal{411, "a body without Content-Length is not accepted here"};
    }
    if (isControlPath(request.path))
        return checkControl(request);
    return std::nullopt;
}

std::optional<DemoServer::Refusal> DemoServer::checkControl(const httplib::Request& request) const
{
    // A page from elsewhere, or a host name rebound to 127.0.0.1, must not
    // reach the control interface.
    const std::string host = request.get_header_value("Host");
    const std::string port = ':' + std::to_string(m_port);
    const bool loopbackHost =
        host == kHost + port || host == "localhost" + port || host == kHost || host == "localhost";
    if (!loopbackHost || request.has_header("Origin"))
        return Refusal{403, "the control interface answers only local tools (Host 127.0.0.1 or "
                            "localhost, no Origin)"};
    if (request.method == "POST" && request.get_header_value(ControlApi::kControlHeader) != "1")
        return Refusal{403, std::string("control requests that change something need the header ") +
                                ControlApi::kControlHeader + ": 1"};
    if (isUploadPath(request) &&
        request.get_header_value("Content-Type") != "application/octet-stream")
        return Refusal{415, "send the offered file as Content-Type: application/octet-stream"};
    return std::nullopt;
}

httplib::Server::HandlerResponse DemoServer::explainError(const httplib::Request& request,
                                                          httplib::Response& response)
{
    // Answers made here already say what is wrong; only the server's own need words.
    if (!response.body.empty() || response.content_provider_)
        return httplib::Server::HandlerResponse::Unhandled;
    rejectRequest(m_records, request, response, reasonOf(response.status), response.status);
    return httplib::Server::HandlerResponse::Handled;
}

void DemoServer::logRequest(const httplib::Request& request,
                            const httplib::Response& response) const
{
    std::string line = timeStampUtc(std::chrono::system_clock::now()) + ' ' + request.method + ' ' +
                       request.target.substr(0, 300) + " -> " + std::to_string(response.status);
    const std::string agent = request.get_header_value("User-Agent");
    if (!agent.empty())
        line += " (" + agent.substr(0, 80) + ')';
    logLine(line);
}

} // namespace demo
