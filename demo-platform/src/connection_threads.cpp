#include "connection_threads.h"

#include <sys/resource.h>

#include <algorithm>
#include <system_error>
#include <thread>
#include <utility>

namespace demo {

ConnectionThreads::ConnectionThreads(std::size_t maxThreads) : m_maxThreads(maxThreads) {}

ConnectionThreads::~ConnectionThreads()
{
    shutdown();
}

void ConnectionThreads::enqueue(std::function<void()> connection)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_running >= m_maxThreads) {
            m_waiting.push_back(std::move(connection));
            return;
        }
        ++m_running;
    }
    try {
        std::thread(&ConnectionThreads::serve, this, connection).detach();
    } catch (const std::system_error&) {
        // No thread to be had: served here, as a server of one thread would.
        serve(std::move(connection));
    }
}

void ConnectionThreads::serve(std::function<void()> connection)
{
    for (;;) {
        connection();
        connection = nullptr;
        std::lock_guard lock(m_mutex);
        if (m_waiting.empty()) {
            --m_running;
            // Under the lock: once shutdown() sees the count at zero, this
            // thread touches nothing of the object any more.
            m_allDone.notify_all();
            return;
        }
        connection = std::move(m_waiting.front());
        m_waiting.pop_front();
    }
}

void ConnectionThreads::shutdown()
{
    std::unique_lock lock(m_mutex);
    m_allDone.wait(lock, [this] { return m_running == 0 && m_waiting.empty(); });
}

void ConnectionThreads::allowOpenSockets(std::size_t connections)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return;
    // Room for the server's own files beside the sockets.
    const rlim_t wanted = rlim_t(connections) + 64;
    if (limit.rlim_cur >= wanted)
        return;
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
    setrlimit(RLIMIT_NOFILE, &limit);
}

} // namespace demo
