/*
 * Reads and sets the mute state of the PulseAudio default sink. Each call opens a new
 * PulseConnection with its own main loop and waits at most kTimeout for the context to become
 * ready. Each operation then runs synchronously: the loop is iterated until the operation leaves
 * the running state. The callbacks write into the caller's locals through the user pointer. Any
 * failure or timeout yields false or nullopt.
 */
#include "os/pulse_mixer.h"

#include <pulse/pulseaudio.h>

#include <chrono>
#include <string>

namespace {
constexpr auto kTimeout = std::chrono::seconds(3);

// One short-lived connection to the sound server on its own main loop.
class PulseConnection
{
public:
    PulseConnection()
    {
        m_loop = pa_mainloop_new();
        if (!m_loop)
            return;
        m_context = pa_context_new(pa_mainloop_get_api(m_loop), "kestrane");
        // PA_CONTEXT_NOAUTOSPAWN keeps the call from starting a sound server; with none running,
        // the connect fails or the context reaches a bad state.
        if (!m_context ||
            pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return;
        // The wait ends on ready or on failure, and m_ready is true only when it ended with the
        // context ready.
        m_ready = runUntil([this] {
                      const pa_context_state_t state = pa_context_get_state(m_context);
                      return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
                  }) &&
                  pa_context_get_state(m_context) == PA_CONTEXT_READY;
    }

    ~PulseConnection()
    {
        if (m_context) {
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
        }
        if (m_loop)
            pa_mainloop_free(m_loop);
    }

    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    bool ready() const { return m_ready; }
    pa_context* context() const { return m_context; }

    // Iterates the loop until `done` holds or the time runs out.
    template <typename Done> bool runUntil(Done done)
    {
        const auto deadline = std::chrono::steady_clock::now() + kTimeout;
        while (!done()) {
            // The deadline is only checked between iterations, so a wait can run up to about 50 ms
            // past it.
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            // Wake at least every 50 ms to check the time.
            if (pa_mainloop_prepare(m_loop, 50 * 1000) < 0 || pa_mainloop_poll(m_loop) < 0 ||
                pa_mainloop_dispatch(m_loop) < 0)
                return false;
        }
        return true;
    }

    bool waitFor(pa_operation* operation)
    {
        // A null operation means the request could not be sent.
        if (!operation)
            return false;
        const bool finished = runUntil(
            [operation] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; });
        // The callbacks have already run during dispatch, so the operation can be released here.
        pa_operation_unref(operation);
        return finished;
    }

    std::string defaultSink()
    {
        std::string name;
        waitFor(pa_context_get_server_info(
            m_context,
            [](pa_context*, const pa_server_info* info, void* user) {
                // The name stays empty when the server reports no default sink.
                if (info && info->default_sink_name)
                    *static_cast<std::string*>(user) = info->default_sink_name;
            },
            &name));
        // Empty also when the query failed or timed out.
        return name;
    }

private:
    pa_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    bool m_ready = false;
};
} // namespace

bool soundServerAnswers()
{
    // The temporary connection is opened and closed within this one call.
    return PulseConnection().ready();
}

bool setDefaultOutputMute(bool mute)
{
    PulseConnection pulse;
    if (!pulse.ready())
        return false;
    const std::string sink = pulse.defaultSink();
    if (sink.empty())
        return false;
    bool success = false;
    pulse.waitFor(pa_context_set_sink_mute_by_name(
        pulse.context(), sink.c_str(), mute ? 1 : 0,
        [](pa_context*, int ok, void* user) { *static_cast<bool*>(user) = ok != 0; }, &success));
    return success;
}

std::optional<bool> defaultOutputMute()
{
    PulseConnection pulse;
    if (!pulse.ready())
        return std::nullopt;
    const std::string sink = pulse.defaultSink();
    if (sink.empty())
        return std::nullopt;
    std::optional<bool> muted;
    pulse.waitFor(pa_context_get_sink_info_by_name(
        pulse.context(), sink.c_str(),
        [](pa_context*, const pa_sink_info* info, int eol, void* user) {
            // The callback runs for the sink and once more with eol set; only the real entry is
            // read.
            if (eol == 0 && info)
                *static_cast<std::optional<bool>*>(user) = info->mute != 0;
        },
        &muted));
    // nullopt when the sink query failed or timed out.
    return muted;
}
