#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace httplib {
class Server;
}

// A small HTTP server on 127.0.0.1 for the pages the window tests load. It
// serves pages and redirects set up by the test, and records every request
// (path with query, and its Cookie header) in the order they arrive.
class LoopbackServer
{
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool isRunning() const { return m_port > 0; }
    QString url(const QString& pathAndQuery) const;

    // Serves `html` (UTF-8) at `path`, with optional extra response headers,
    // under HTTP status `status`.
    void page(const QString& path, const QString& html,
              const std::map<std::string, std::string>& headers = {}, int status = 200);
    // Answers `path` with a 302 to `location`.
    void redirect(const QString& path, const QString& location);

    // Every request so far, as "path?query".
    QStringList requests() const;
    bool wasRequested(const QString& path) const;
    // The Cookie header of the last request for `path`, or empty.
    QString cookieOf(const QString& path) const;

private:
    struct Route
    {
        int status = 200;
        QByteArray body;
        std::map<std::string, std::string> headers;
    };

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::map<std::string, Route> m_routes;
    QStringList m_requests;
    std::map<std::string, QString> m_cookies;
};
