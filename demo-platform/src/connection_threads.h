#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace demo {

// The server's connections, each on a thread of its own. The library's fixed
// pool queues every new connection behind the ones it is serving, so a
// flood of connections that send nothing, or send slowly, kept good requests
// waiting for as long as the flood lasted. Here they wait only for their own
// time-outs. At most `maxThreads` connections are served at once; any beyond
// wait for a thread to come free.
class ConnectionThreads : public httplib::TaskQueue
{
public:
    explicit ConnectionThreads(std::size_t maxThreads);
    ~ConnectionThreads() override;
    ConnectionThreads(const ConnectionThreads&) = delete;
    ConnectionThreads& operator=(const ConnectionThreads&) = delete;

    void enqueue(std::function<void()> connection) override;
    // Waits until every connection, waiting ones included, has been served.
    void shutdown() override;

    // Raises this process's limit of open files (its soft limit, up to the hard
    // one) so that the sockets of `connections` fit in it.
    static void allowOpenSockets(std::size_t connections);

private:
    void serve(std::function<void()> connection);

    const std::size_t m_maxThreads;
    std::mutex m_mutex;
    std::condition_variable m_allDone;
    std::deque<std::function<void()>> m_waiting;
    std::size_t m_running = 0;
};

} // namespace demo
