#include "local_http_server.h"

#include <httplib.h>

#include <chrono>

LocalHttpServer::LocalHttpServer() : m_server(std::make_unique<httplib::Server>())
{
    m_server->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        Answer answer;
        {
            std::lock_guard lock(m_mutex);
            // The request is recorded before the lookup, so paths() and userAgents() also list
            // requests that got a 404.
            m_requests.emplace_back(request.path, request.get_header_value("User-Agent"));
            const auto found = m_answers.find(request.path);
            if (found == m_answers.end()) {
                response.status = 404;
                return;
            }
            // The answer is copied under the lock and the response is built after the lock is
            // released, so a concurrent set() cannot change it partway through.
            answer = found->second;
        }
        response.status = answer.status;
        if (!answer.location.isEmpty())
            response.set_header("Location", answer.location.toStdString());
        const std::string body = answer.body.toStdString();
        if (answer.chunked) {
            response.set_chunked_content_provider(
                "application/octet-stream", [body](size_t offset, httplib::DataSink& sink) {
                    // Each call hands the sink every byte from offset to the end, and a later call
                    // past the end marks the body done.
                    if (offset < body.size())
                        sink.write(body.data() + offset, body.size() - offset);
                    else
                        sink.done();
                    return true;
                });
        } else {
            response.set_content(body, "application/octet-stream");
        }
    });
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() only ends a loop that is running; wait for it so the destructor cannot hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!m_server->is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
}

LocalHttpServer::~LocalHttpServer()
{
    m_server->stop();
    m_thread.join();
}

void LocalHttpServer::set(const std::string& path, Answer answer)
{
    std::lock_guard lock(m_mutex);
    m_answers[path] = std::move(answer);
}

QString LocalHttpServer::url(const std::string& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(QString::fromStdString(path));
}

std::vector<std::string> LocalHttpServer::userAgents() const
{
    // paths() and userAgents() read the same list in the same order, so index i in one matches
    // index i in the other.
    std::lock_guard lock(m_mutex);
    std::vector<std::string> out;
    for (const auto& request : m_requests)
        out.push_back(request.second);
    return out;
}

std::vector<std::string> LocalHttpServer::paths() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> out;
    for (const auto& request : m_requests)
        out.push_back(request.first);
    return out;
}
