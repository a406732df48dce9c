#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace demo {

// Lets handlers that wait on purpose (the slow-answer fault) give up at once
// when the server is asked to stop, so that shutdown never hangs on them.
class ShutdownSignal
{
public:
    void trigger()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_triggered = true;
        }
        m_condition.notify_all();
    }

    // Waits `duration`; false when the shutdown came first.
    bool waitFor(std::chrono::milliseconds duration) const
    {
        std::unique_lock lock(m_mutex);
        return !m_condition.wait_for(lock, duration, [this] { return m_triggered; });
    }

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_condition;
    bool m_triggered = false;
};

} // namespace demo
