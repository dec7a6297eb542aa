#pragma once

// The one way the host's PulseAudio stand-ins (desktop capture, the mock-interview engine) connect
// to the server and ask it for its default devices.

#include <pulse/pulseaudio.h>

#include <string>

namespace vq::host {

inline constexpr pa_usec_t pulseConnectTimeoutUsec = 5 * PA_USEC_PER_SEC;

// A context on a threaded main loop of its own, connected. Every call into it after `connect`
// holds the loop's lock.
class PulseConnection
{
public:
    // `clientName`: how the server lists this client.
    explicit PulseConnection(std::string clientName)
        : m_clientName(std::move(clientName))
    { }
    PulseConnection(const PulseConnection &) = delete;
    PulseConnection &operator=(const PulseConnection &) = delete;

    ~PulseConnection()
    {
        if (!m_loop) {
            return;
        }
        pa_threaded_mainloop_lock(m_loop);
        if (m_context) {
            pa_context_set_state_callback(m_context, nullptr, nullptr);
            pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
        }
        pa_threaded_mainloop_unlock(m_loop);
        pa_threaded_mainloop_stop(m_loop);
        pa_threaded_mainloop_free(m_loop);
    }

    // Connects within five seconds; on failure `error` holds PulseAudio's error number.
    bool connect(const std::string &server, int &error)
    {
        m_loop = pa_threaded_mainloop_new();
        if (!m_loop) {
            error = PA_ERR_INTERNAL;
            return false;
        }
        m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), m_clientName.c_str());
        if (!m_context) {
            error = PA_ERR_INTERNAL;
            return false;
        }
        pa_context_set_state_callback(m_context, &PulseConnection::signalLoop, this);
        if (pa_context_connect(m_context, server.empty() ? nullptr : server.c_str(), PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            error = pa_context_errno(m_context);
            return false;
        }
        if (pa_threaded_mainloop_start(m_loop) < 0) {
            error = PA_ERR_INTERNAL;
            return false;
        }
        const Lock lock(*this);
        const bool ready = waitUntil([this] {
            const pa_context_state_t state = pa_context_get_state(m_context);
            return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
        });
        if (!ready || pa_context_get_state(m_context) != PA_CONTEXT_READY) {
            error = ready ? pa_context_errno(m_context) : PA_ERR_TIMEOUT;
            return false;
        }
        return true;
    }

    struct Lock {
        explicit Lock(PulseConnection &c)
            : loop(c.m_loop)
        {
            pa_threaded_mainloop_lock(loop);
        }
        ~Lock() { pa_threaded_mainloop_unlock(loop); }
        Lock(const Lock &) = delete;
        Lock &operator=(const Lock &) = delete;
        pa_threaded_mainloop *loop;
    };

    // With the lock held: waits for `done`, at most the connect time-out. False on time-out or
    // when the connection failed meanwhile.
    template<typename Done> bool waitUntil(Done done)
    {
        bool timedOut = false;
        struct Alarm {
            bool *flag;
            pa_threaded_mainloop *loop;
        } alarm { &timedOut, m_loop };
        pa_time_event *timer = pa_context_rttime_new(
            m_context, pa_rtclock_now() + pulseConnectTimeoutUsec,
            [](pa_mainloop_api *, pa_time_event *, const struct timeval *, void *userdata) {
                auto *a = static_cast<Alarm *>(userdata);
                *a->flag = true;
                pa_threaded_mainloop_signal(a->loop, 0);
            },
            &alarm);
        while (!done() && !timedOut) {
            pa_threaded_mainloop_wait(m_loop);
        }
        if (timer) {
            pa_threaded_mainloop_get_api(m_loop)->time_free(timer);
        }
        return !timedOut || done();
    }

    // With the lock held: waits for an operation to finish. False when it did not.
    bool await(pa_operation *operation)
    {
        if (!operation) {
            return false;
        }
        const bool finished = waitUntil([&] {
            return pa_operation_get_state(operation) != PA_OPERATION_RUNNING || !PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context));
        });
        const bool done = finished && pa_operation_get_state(operation) == PA_OPERATION_DONE;
        if (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
            pa_operation_cancel(operation);
        }
        pa_operation_unref(operation);
        return done;
    }

    [[nodiscard]] bool good() const { return pa_context_get_state(m_context) == PA_CONTEXT_READY; }
    [[nodiscard]] int lastError() const { return pa_context_errno(m_context); }
    [[nodiscard]] pa_context *context() const { return m_context; }
    [[nodiscard]] pa_threaded_mainloop *loop() const { return m_loop; }

    static void signalLoop(pa_context *, void *userdata)
    {
        pa_threaded_mainloop_signal(static_cast<PulseConnection *>(userdata)->m_loop, 0);
    }

private:
    std::string m_clientName;
    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
};

// The server's default sink and source (their names; empty when it has none).
struct PulseServerDefaults {
    std::string sink;
    std::string source;
};

// With the connection's lock held: asks the server for its defaults. False when it did not answer.
bool readPulseServerDefaults(PulseConnection &connection, PulseServerDefaults &defaults);

} // namespace vq::host
