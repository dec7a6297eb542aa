#include "audio_capture/capture_backend_linux.h"

#include "audio_capture/pulse_connection_linux.h"

#include <pulse/pulseaudio.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vq::host {

namespace {

CaptureFailure pulseFailure(int error)
{
    CaptureFailure failure;
    failure.text = std::string("PulseAudio: ") + pa_strerror(error);
    if (error == PA_ERR_NOENTITY) {
        failure.kind = CaptureFailure::Kind::NoDevice;
    } else if (error == PA_ERR_ACCESS || error == PA_ERR_AUTHKEY) {
        failure.kind = CaptureFailure::Kind::AccessDenied;
    }
    return failure;
}

struct DeviceLookup {
    bool found = false;
    std::string sourceName;
    pa_sample_spec sampleFormat {};
    pa_threaded_mainloop *loop = nullptr;
};

// With the lock held: the source to record from and its sample format. False when there is none.
bool lookUpSource(PulseConnection &connection, bool loopback, const PulseServerDefaults &defaults, DeviceLookup &lookup)
{
    lookup.loop = connection.loop();
    if (loopback) {
        if (defaults.sink.empty()) {
            return false;
        }
        connection.await(pa_context_get_sink_info_by_name(
            connection.context(), defaults.sink.c_str(),
            [](pa_context *, const pa_sink_info *info, int eol, void *userdata) {
                auto *l = static_cast<DeviceLookup *>(userdata);
                if (eol == 0 && info && info->monitor_source_name) {
                    l->found = true;
                    l->sourceName = info->monitor_source_name;
                    l->sampleFormat = info->sample_spec;
                }
                pa_threaded_mainloop_signal(l->loop, 0);
            },
            &lookup));
    } else {
        if (defaults.source.empty()) {
            return false;
        }
        connection.await(pa_context_get_source_info_by_name(
            connection.context(), defaults.source.c_str(),
            [](pa_context *, const pa_source_info *info, int eol, void *userdata) {
                auto *l = static_cast<DeviceLookup *>(userdata);
                if (eol == 0 && info) {
                    l->found = true;
                    l->sourceName = info->name;
                    l->sampleFormat = info->sample_spec;
                }
                pa_threaded_mainloop_signal(l->loop, 0);
            },
            &lookup));
    }
    return lookup.found;
}

// Records in the device's own format when it is one the mixer reads, else as 32-bit floats.
CaptureSampleType recordFormat(pa_sample_spec &sampleFormat)
{
    switch (sampleFormat.format) {
    case PA_SAMPLE_S16LE:
        return CaptureSampleType::Int16;
    case PA_SAMPLE_S24LE:
        return CaptureSampleType::Int24;
    case PA_SAMPLE_S32LE:
        return CaptureSampleType::Int32;
    case PA_SAMPLE_FLOAT32LE:
        return CaptureSampleType::Float32;
    default:
        sampleFormat.format = PA_SAMPLE_FLOAT32LE;
        return CaptureSampleType::Float32;
    }
}

class PulseCaptureStream final : public CaptureStream
{
public:
    PulseCaptureStream(std::unique_ptr<PulseConnection> connection, pa_stream *stream, CaptureFormat format)
        : m_connection(std::move(connection))
        , m_stream(stream)
        , m_format(format)
        , m_frameBytes(std::size_t(captureSampleBytes(format.sampleType)) * std::size_t(format.channels))
    { }

    ~PulseCaptureStream() override
    {
        {
            const PulseConnection::Lock lock(*m_connection);
            if (m_held) {
                pa_stream_drop(m_stream);
            }
            pa_stream_set_state_callback(m_stream, nullptr, nullptr);
            pa_stream_disconnect(m_stream);
            pa_stream_unref(m_stream);
        }
        m_connection.reset();
    }

    [[nodiscard]] CaptureFormat format() const override { return m_format; }

    std::optional<CaptureFailure> start() override
    {
        const PulseConnection::Lock lock(*m_connection);
        if (!m_connection->await(pa_stream_cork(m_stream, 0, &PulseCaptureStream::signalDone, m_connection->loop()))) {
            return pulseFailure(m_connection->lastError());
        }
        return std::nullopt;
    }

    void stop() override
    {
        const PulseConnection::Lock lock(*m_connection);
        if (pa_operation *operation = pa_stream_cork(m_stream, 1, nullptr, nullptr)) {
            pa_operation_unref(operation);
        }
    }

    CapturePacketSize nextPacketSize() override
    {
        const PulseConnection::Lock lock(*m_connection);
        return peek();
    }

    CapturePacket readPacket() override
    {
        const PulseConnection::Lock lock(*m_connection);
        const CapturePacketSize size = peek();
        if (size.status != CapturePollStatus::Ok || size.frames == 0) {
            return { size.status == CapturePollStatus::Ok ? CapturePollStatus::Failed : size.status, nullptr, 0, false };
        }
        return { CapturePollStatus::Ok, static_cast<const std::uint8_t *>(m_data), size.frames, m_data == nullptr };
    }

    void releasePacket(std::uint32_t) override
    {
        const PulseConnection::Lock lock(*m_connection);
        if (m_held) {
            pa_stream_drop(m_stream);
            m_held = false;
        }
    }

    // A monitor records its sink's silence too, while the sink is not suspended. A server that
    // stalls (a loaded machine) then delivers late, not nothing.
    bool deliversItsSilence() override
    {
        const PulseConnection::Lock lock(*m_connection);
        return m_connection->good() && pa_stream_get_state(m_stream) == PA_STREAM_READY && pa_stream_is_suspended(m_stream) == 0;
    }

private:
    // With the lock held: the fragment at the head of the stream, kept until it is released.
    CapturePacketSize peek()
    {
        // A device that went away kills the stream (it may not move elsewhere).
        if (!m_connection->good() || pa_stream_get_state(m_stream) != PA_STREAM_READY) {
            return { CapturePollStatus::DeviceLost, 0, pulseFailure(m_connection->lastError()) };
        }
        if (!m_held) {
            const void *data = nullptr;
            std::size_t bytes = 0;
            if (pa_stream_peek(m_stream, &data, &bytes) < 0) {
                return { CapturePollStatus::Failed, 0, pulseFailure(m_connection->lastError()) };
            }
            if (bytes == 0) {
                return {};
            }
            if (bytes < m_frameBytes) {
                pa_stream_drop(m_stream);
                return {};
            }
            m_held = true;
            m_data = data;
            m_heldBytes = bytes;
        }
        return { CapturePollStatus::Ok, std::uint32_t(m_heldBytes / m_frameBytes), {} };
    }

    static void signalDone(pa_stream *, int, void *loop) { pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop *>(loop), 0); }

    std::unique_ptr<PulseConnection> m_connection;
    pa_stream *m_stream;
    CaptureFormat m_format;
    std::size_t m_frameBytes;
    bool m_held = false;
    const void *m_data = nullptr;
    std::size_t m_heldBytes = 0;
};

} // namespace

// Counts changes of the server's default sink and source. Runs a thread of its own that keeps a
// connection to the server, and makes a new one a second after the old one was lost.
struct PulseCaptureBackend::Watcher {
    Watcher(std::string server, CaptureDeviceGenerations &generations)
        : server(std::move(server))
        , generations(generations)
        , thread([this] { run(); })
    { }

    ~Watcher()
    {
        {
            const std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        thread.join();
    }

    void run()
    {
        while (!isStopping()) {
            PulseConnection connection("velmotin desktop capture");
            int error = 0;
            if (connection.connect(server, error)) {
                watch(connection);
            }
            std::unique_lock lock(mutex);
            wake.wait_for(lock, std::chrono::seconds(1), [this] { return stopping; });
        }
    }

    void watch(PulseConnection &connection)
    {
        {
            const PulseConnection::Lock lock(connection);
            readPulseServerDefaults(connection, known);
            pa_context_set_subscribe_callback(connection.context(), &Watcher::onEvent, this);
            if (pa_operation *operation = pa_context_subscribe(connection.context(), PA_SUBSCRIPTION_MASK_SERVER, nullptr, nullptr)) {
                pa_operation_unref(operation);
            }
            pa_context_set_state_callback(connection.context(), &Watcher::onState, this);
        }
        std::unique_lock lock(mutex);
        wake.wait(lock, [this] { return stopping || lost; });
        lost = false;
    }

    [[nodiscard]] bool isStopping()
    {
        const std::lock_guard lock(mutex);
        return stopping;
    }

    static void onState(pa_context *context, void *userdata)
    {
        auto *self = static_cast<Watcher *>(userdata);
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) {
            {
                const std::lock_guard lock(self->mutex);
                self->lost = true;
            }
            self->wake.notify_all();
        }
    }

    static void onEvent(pa_context *context, pa_subscription_event_type_t, std::uint32_t, void *userdata)
    {
        if (pa_operation *operation = pa_context_get_server_info(context, &Watcher::onServerInfo, userdata)) {
            pa_operation_unref(operation);
        }
    }

    // On the connection's loop thread.
    static void onServerInfo(pa_context *, const pa_server_info *info, void *userdata)
    {
        auto *self = static_cast<Watcher *>(userdata);
        if (!info) {
            return;
        }
        const std::string sink = info->default_sink_name ? info->default_sink_name : "";
        const std::string source = info->default_source_name ? info->default_source_name : "";
        if (sink != self->known.sink) {
            self->known.sink = sink;
            self->generations.render.fetch_add(1);
        }
        if (source != self->known.source) {
            self->known.source = source;
            self->generations.capture.fetch_add(1);
        }
    }

    std::string server;
    CaptureDeviceGenerations &generations;
    PulseServerDefaults known;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    bool lost = false;
    std::thread thread;
};

PulseCaptureBackend::PulseCaptureBackend(std::string server, CaptureLog log)
    : m_server(std::move(server))
    , m_log(std::move(log))
{ }

PulseCaptureBackend::~PulseCaptureBackend() = default;

CaptureOpenResult PulseCaptureBackend::open(bool loopback)
{
    {
        const std::lock_guard lock(m_watcherMutex);
        if (!m_watcher) {
            m_watcher = std::make_unique<Watcher>(m_server, generations());
        }
    }
    auto connection = std::make_unique<PulseConnection>("velmotin desktop capture");
    int error = 0;
    if (!connection->connect(m_server, error)) {
        return { nullptr, pulseFailure(error) };
    }
    pa_stream *stream = nullptr;
    CaptureFormat format;
    {
        const PulseConnection::Lock lock(*connection);
        PulseServerDefaults defaults;
        DeviceLookup lookup;
        if (!readPulseServerDefaults(*connection, defaults) || !lookUpSource(*connection, loopback, defaults, lookup)) {
            return { nullptr, pulseFailure(PA_ERR_NOENTITY) };
        }
        pa_sample_spec sampleFormat = lookup.sampleFormat;
        format.sampleType = recordFormat(sampleFormat);
        format.sampleRate = int(sampleFormat.rate);
        format.channels = int(sampleFormat.channels);
        stream = pa_stream_new(connection->context(), loopback ? "system sound" : "microphone", &sampleFormat, nullptr);
        if (!stream) {
            return { nullptr, pulseFailure(connection->lastError()) };
        }
        pa_stream_set_state_callback(
            stream, [](pa_stream *, void *loop) { pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop *>(loop), 0); },
            connection->loop());
        // About one 10 ms fragment at a time, as a polled device delivers it.
        pa_buffer_attr attributes {};
        attributes.maxlength = std::uint32_t(-1);
        attributes.fragsize = std::uint32_t(pa_usec_to_bytes(10 * PA_USEC_PER_MSEC, &sampleFormat));
        const auto flags = pa_stream_flags_t(PA_STREAM_START_CORKED | PA_STREAM_DONT_MOVE | PA_STREAM_ADJUST_LATENCY);
        const bool ready = pa_stream_connect_record(stream, lookup.sourceName.c_str(), &attributes, flags) >= 0
            && connection->waitUntil([&] {
                   const pa_stream_state_t state = pa_stream_get_state(stream);
                   return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
               })
            && pa_stream_get_state(stream) == PA_STREAM_READY;
        if (!ready) {
            const CaptureFailure failure = pulseFailure(connection->lastError());
            pa_stream_set_state_callback(stream, nullptr, nullptr);
            pa_stream_disconnect(stream);
            pa_stream_unref(stream);
            return { nullptr, failure };
        }
    }
    return { std::make_unique<PulseCaptureStream>(std::move(connection), stream, format), {} };
}

void PulseCaptureBackend::openSettingsPage(const std::string &uri)
{
    if (m_log) {
        m_log("Desktop capture: no settings page " + uri + " on this system");
    }
}

} // namespace vq::host
