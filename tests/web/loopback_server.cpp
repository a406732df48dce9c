#include "loopback_server.h"

#include <httplib.h>

LoopbackServer::LoopbackServer() : m_server(std::make_unique<httplib::Server>())
{
    // The ".*" pattern sends every GET path to this one handler, which then picks the route itself
    // from m_routes.
    m_server->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(m_mutex);
        QString target = QString::fromStdString(request.path);
        // The query is appended only when the parsed parameters are non-empty, so
        // "/site/redirect2?step=2" is recorded whole while "/site/landing" stays bare.
        if (!request.params.empty()) {
            // The raw query as the client sent it.
            const std::string& raw = request.target;
            const auto question = raw.find('?');
            if (question != std::string::npos)
                target += QString::fromStdString(raw.substr(question));
        }
        m_requests << target;
        // Keyed by path without query; a later request for the same path overwrites the entry, and
        // an absent header stores an empty string.
        m_cookies[request.path] = QString::fromStdString(request.get_header_value("Cookie"));
        const auto route = m_routes.find(request.path);
        if (route == m_routes.end()) {
            response.status = 404;
            response.set_content("not here", "text/plain");
            return;
        }
        response.status = route->second.status;
        for (const auto& [name, value] : route->second.headers)
            response.set_header(name, value);
        // Redirect routes have an empty body, so they get only a status and headers.
        if (!route->second.body.isEmpty())
            response.set_content(route->second.body.toStdString(), "text/html; charset=utf-8");
    });
    // The listening thread starts only when the bind gave a positive port; isRunning reports the
    // same test.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port > 0)
        m_thread = std::thread([this] { m_server->listen_after_bind(); });
}

LoopbackServer::~LoopbackServer()
{
    // stop() makes listen_after_bind return, so the join cannot hang, and the thread is finished
    // before the server or the captured this goes away.
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

QString LoopbackServer::url(const QString& pathAndQuery) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(pathAndQuery);
}

void LoopbackServer::page(const QString& path, const QString& html,
                          const std::map<std::string, std::string>& headers, int status)
{
    std::lock_guard lock(m_mutex);
    // Registering a path again replaces its earlier route.
    m_routes[path.toStdString()] = Route{status, html.toUtf8(), headers};
}

void LoopbackServer::redirect(const QString& path, const QString& location)
{
    std::lock_guard lock(m_mutex);
    m_routes[path.toStdString()] = Route{302, {}, {{"Location", location.toStdString()}}};
}

QStringList LoopbackServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

bool LoopbackServer::wasRequested(const QString& path) const
{
    std::lock_guard lock(m_mutex);
    for (const QString& request : m_requests)
        if (request == path || request.startsWith(path + u'?'))
            return true;
    return false;
}

QString LoopbackServer::cookieOf(const QString& path) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_cookies.find(path.toStdString());
    return found == m_cookies.end() ? QString() : found->second;
}
