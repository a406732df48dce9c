#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

// A real HTTP server on loopback for the updater's own tests, with answers
// set per path: the cases the demo platform has no switch for.
class LocalHttpServer
{
public:
    struct Answer
    {
        int status = 200;
        QByteArray body;
        bool chunked = false;     // no Content-Length
        QByteArray location = {}; // for redirects
    };

    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    void set(const std::string& path, Answer answer);
    QString url(const std::string& path) const;

    // User-Agent of every request, in order of arrival.
    std::vector<std::string> userAgents() const;
    std::vector<std::string> paths() const;

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::map<std::string, Answer> m_answers;
    std::vector<std::pair<std::string, std::string>> m_requests;
};
