#include "mock_audio/engine_streams_linux.h"

#include "audio_capture/pulse_connection_linux.h"

#include <pulse/error.h>
#include <pulse/mainloop.h>
#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/simple.h>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>
#include <thread>
#include <vector>

namespace vq::host::mock_interview {

namespace {

constexpr std::uint32_t renderRate = 24000;
constexpr std::uint32_t captureRate = 48000;
constexpr std::uint32_t captureChannels = 2;
// One write or read of the stream threads: 10 ms.
constexpr std::uint32_t renderPeriodFrames = renderRate / 100;
constexpr std::uint32_t capturePeriodFrames = captureRate / 100;

HResult fromPulseError(int error)
{
    switch (error) {
    case PA_ERR_ACCESS:
        return hrAccessDenied;
    case PA_ERR_CONNECTIONREFUSED:
    case PA_ERR_CONNECTIONTERMINATED:
        return hrServiceNotRunning;
    case PA_ERR_NOENTITY:
        return hrNotFound;
    case PA_ERR_KILLED:
        return hrDeviceInvalidated;
    default:
        return hrFail;
    }
}

class PulseEndpoint final : public AudioEndpoint
{
public:
    explicit PulseEndpoint(std::string name)
        : name(std::move(name))
    { }
    std::string name;
};

// A stream thread's claim on the processor while it runs, as the Windows streams join the
// multimedia class "Pro Audio": real-time scheduling just below the sound server's own threads, or
// at least the server's raised niceness where real-time scheduling is not allowed. A stream thread
// that waits behind ordinary work lets the server run dry: the played sound then falls behind the
// echo reference, and the echo canceller loses its alignment.
class StreamThreadPriority
{
public:
    StreamThreadPriority()
    {
        if (pthread_getschedparam(pthread_self(), &m_policy, &m_param) != 0) {
            return;
        }
        sched_param realTime {};
        realTime.sched_priority = realTimePriority;
        if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &realTime) == 0) {
            m_realTime = true;
            return;
        }
        const auto thread = id_t(syscall(SYS_gettid));
        errno = 0;
        m_nice = getpriority(PRIO_PROCESS, thread);
        m_niced = errno == 0 && m_nice > serverNice && setpriority(PRIO_PROCESS, thread, serverNice) == 0;
    }
    ~StreamThreadPriority()
    {
        if (m_realTime) {
            pthread_setschedparam(pthread_self(), m_policy, &m_param);
        } else if (m_niced) {
            setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), m_nice);
        }
    }
    StreamThreadPriority(const StreamThreadPriority &) = delete;
    StreamThreadPriority &operator=(const StreamThreadPriority &) = delete;

private:
    // PulseAudio's defaults: its I/O threads run at real-time priority 5, its main thread at nice -11.
    static constexpr int realTimePriority = 4;
    static constexpr int serverNice = -11;

    int m_policy = SCHED_OTHER;
    sched_param m_param {};
    bool m_realTime = false;
    int m_nice = 0;
    bool m_niced = false;
};

// Connects a stream. The client library moves the stream's audio on a thread of its own, started
// here; it inherits the caller's scheduling, so it is started with the stream threads' priority.
pa_simple *connectStream(pa_stream_direction_t direction, const std::string &device, const char *name, const pa_sample_spec &format,
    const pa_buffer_attr &attributes, int &error)
{
    const StreamThreadPriority inherited;
    return pa_simple_new(nullptr, "velmotin", direction, device.c_str(), name, &format, nullptr, &attributes, &error);
}

// Starts a stream thread. A thread the system cannot create fails the stream's start, as it does on
// Windows, instead of ending the program with an exception nobody catches.
HResult startStreamThread(const StreamThreadStarter &startThread, std::thread &thread, std::function<void()> body)
{
    try {
        thread = startThread(std::move(body));
    } catch (const std::system_error &) {
        return hrOutOfMemory;
    }
    return hrOk;
}

const std::string &endpointName(AudioEndpoint &device)
{
    return static_cast<PulseEndpoint &>(device).name;
}

// The server's default sink and source names, asked on a connection of its own.
struct ServerDefaults {
    HResult hr = hrServiceNotRunning;
    std::string sink;
    std::string source;
};

ServerDefaults queryServerDefaults()
{
    ServerDefaults result;
    PulseConnection connection("velmotin mock interview");
    int error = 0;
    if (!connection.connect({}, error)) {
        return result;
    }
    const PulseConnection::Lock lock(connection);
    PulseServerDefaults defaults;
    if (readPulseServerDefaults(connection, defaults)) {
        result.hr = hrOk;
        result.sink = std::move(defaults.sink);
        result.source = std::move(defaults.source);
    }
    return result;
}

class PulseRenderStream final : public RenderStream
{
public:
    PulseRenderStream(PlaybackSource &source, ReferenceRing &ring, AudioDiagnostics &diagnostics, StreamThreadStarter startThread)
        : m_source(source)
        , m_ring(ring)
        , m_diagnostics(diagnostics)
        , m_startThread(std::move(startThread))
    { }
    ~PulseRenderStream() override { stop(); }

    HResult open(AudioEndpoint &device) override
    {
        const pa_sample_spec sampleFormat { PA_SAMPLE_S16LE, renderRate, 1 };
        m_targetFrames = stream_core::renderTargetFrames(renderRate / 10, 100000);
        pa_buffer_attr attributes {};
        attributes.maxlength = std::uint32_t(-1);
        attributes.tlength = m_targetFrames * 2;
        attributes.prebuf = std::uint32_t(-1);
        attributes.minreq = renderPeriodFrames * 2;
        attributes.fragsize = std::uint32_t(-1);
        int error = 0;
        m_stream = connectStream(PA_STREAM_PLAYBACK, endpointName(device), "mock interview playback", sampleFormat, attributes, error);
        if (!m_stream) {
            return fromPulseError(error);
        }
        // The server's latency figure, read with every write, already covers the whole way out.
        m_latencyMs = 0;
        return hrOk;
    }

    HResult start(ProgressCallback progress, ErrorCallback error) override
    {
        m_progress = std::move(progress);
        m_error = std::move(error);
        std::vector<std::int16_t> first(m_targetFrames);
        stream_core::renderFrom(m_source, m_ring, first.data(), first.size());
        int code = 0;
        if (pa_simple_write(m_stream, first.data(), first.size() * 2, &code) < 0) {
            return fromPulseError(code);
        }
        m_written = first.size();
        return startStreamThread(m_startThread, m_thread, [this] { run(); });
    }

    void stop() override
    {
        m_stopping = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
        m_progress = nullptr;
        m_error = nullptr;
        if (m_stream) {
            pa_simple_free(m_stream);
            m_stream = nullptr;
        }
    }

    std::int64_t position() override { return m_positionFrames.load(); }
    std::int64_t rearm() override { return m_gate.rearm(m_positionFrames.load()); }
    [[nodiscard]] std::int32_t paddingFrames() const override { return m_paddingFrames.load(); }
    [[nodiscard]] std::int32_t latencyMs() const override { return m_latencyMs; }

private:
    void run()
    {
        const StreamThreadPriority priority;
        std::vector<std::int16_t> period(renderPeriodFrames);
        while (!m_stopping) {
            stream_core::renderFrom(m_source, m_ring, period.data(), period.size());
            int code = 0;
            // Blocks until the server has room: the server's clock paces this thread.
            if (pa_simple_write(m_stream, period.data(), period.size() * 2, &code) < 0) {
                m_error(fromPulseError(code));
                return;
            }
            m_written += period.size();
            const pa_usec_t latency = pa_simple_get_latency(m_stream, &code);
            if (latency == pa_usec_t(-1)) {
                m_error(fromPulseError(code));
                return;
            }
            const auto waiting = std::int64_t(latency * renderRate / 1000000);
            m_paddingFrames = std::int32_t(std::min<std::int64_t>(waiting, std::int64_t(m_written)));
            const std::int64_t played = std::int64_t(m_written) - m_paddingFrames.load();
            m_positionFrames = std::max(m_positionFrames.load(), played);
            m_diagnostics.noteRenderClock(std::uint64_t(played), m_paddingFrames.load() > 0, stream_core::nowNs());
            if (m_gate.shouldNotify(m_positionFrames.load(), m_source.lastAudioEnd())) {
                m_progress();
            }
        }
    }

    PlaybackSource &m_source;
    ReferenceRing &m_ring;
    AudioDiagnostics &m_diagnostics;
    StreamThreadStarter m_startThread;
    pa_simple *m_stream = nullptr;
    std::uint32_t m_targetFrames = 960;
    std::int32_t m_latencyMs = 0;
    std::atomic<bool> m_stopping { false };
    std::thread m_thread;
    ProgressCallback m_progress;
    ErrorCallback m_error;
    std::uint64_t m_written = 0;
    std::atomic<std::int64_t> m_positionFrames { 0 };
    std::atomic<std::int32_t> m_paddingFrames { 0 };
    stream_core::ProgressGate m_gate;
};

class PulseCaptureStream final : public CaptureStream
{
public:
    PulseCaptureStream(ReferenceRing &ring, RenderStream &render, AudioDiagnostics &diagnostics, StreamThreadStarter startThread)
        : m_ring(ring)
        , m_render(render)
        , m_diagnostics(diagnostics)
        , m_startThread(std::move(startThread))
    { }
    ~PulseCaptureStream() override { stop(); }

    HResult open(AudioEndpoint &device) override
    {
        const pa_sample_spec sampleFormat { PA_SAMPLE_FLOAT32LE, captureRate, captureChannels };
        pa_buffer_attr attributes {};
        attributes.maxlength = std::uint32_t(-1);
        attributes.fragsize = capturePeriodFrames * captureChannels * 4;
        int error = 0;
        m_stream = connectStream(PA_STREAM_RECORD, endpointName(device), "mock interview microphone", sampleFormat, attributes, error);
        if (!m_stream) {
            return fromPulseError(error);
        }
        m_latencyMs = 10;
        m_devicePeriodMs = 10;
        m_bufferMs = 1000;
        return hrOk;
    }

    HResult start(std::unique_ptr<VoiceProcessor> processor, OutputCallback output, ErrorCallback error) override
    {
        m_processor = std::move(processor);
        m_output = std::move(output);
        m_error = std::move(error);
        return startStreamThread(m_startThread, m_thread, [this] { run(); });
    }

    void stop() override
    {
        m_stopping = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
        m_output = nullptr;
        m_error = nullptr;
        if (m_stream) {
            pa_simple_free(m_stream);
            m_stream = nullptr;
        }
        m_processor.reset();
    }

    [[nodiscard]] std::int32_t sampleRate() const override { return std::int32_t(captureRate); }
    [[nodiscard]] std::int32_t latencyMs() const override { return m_latencyMs; }
    [[nodiscard]] std::int32_t devicePeriodMs() const override { return m_devicePeriodMs; }
    [[nodiscard]] std::int32_t bufferMs() const override { return m_bufferMs; }

private:
    void run()
    {
        const StreamThreadPriority priority;
        // The server delivers whole periods without position jumps, so no gap filling.
        stream_core::CapturePipeline pipeline(
            *m_processor, m_ring, m_diagnostics, captureChannels, CaptureSampleType::Float32, captureRate, false);
        std::vector<std::uint8_t> buffer(std::size_t(capturePeriodFrames) * captureChannels * 4);
        std::uint64_t position = 0;
        int code = 0;
        // The server records from the moment the stream connects; a device stream only from its
        // start. What came in before is dropped so the first frames are current.
        pa_simple_flush(m_stream, &code);
        while (!m_stopping) {
            if (pa_simple_read(m_stream, buffer.data(), buffer.size(), &code) < 0) {
                m_error(fromPulseError(code));
                return;
            }
            const std::int64_t now = stream_core::nowNs();
            m_diagnostics.noteWakeup(now);
            stream_core::CapturePacket packet;
            packet.data = buffer.data();
            packet.frames = capturePeriodFrames;
            packet.devicePosition = position;
            packet.timeNs = now;
            packet.nowNs = now;
            // More than a period still waiting: the thread is catching up.
            const pa_usec_t waiting = pa_simple_get_latency(m_stream, &code);
            packet.anotherWaiting = waiting != pa_usec_t(-1) && waiting > 10000;
            position += capturePeriodFrames;
            const int delay = stream_core::streamDelayMs(m_render.paddingFrames(), m_render.latencyMs(), m_latencyMs);
            if (!stream_core::deliver(pipeline.process(packet, delay), m_output, m_diagnostics)) {
                return;
            }
        }
    }

    ReferenceRing &m_ring;
    RenderStream &m_render;
    AudioDiagnostics &m_diagnostics;
    StreamThreadStarter m_startThread;
    pa_simple *m_stream = nullptr;
    std::int32_t m_latencyMs = 0;
    std::int32_t m_devicePeriodMs = 0;
    std::int32_t m_bufferMs = 0;
    std::atomic<bool> m_stopping { false };
    std::thread m_thread;
    std::unique_ptr<VoiceProcessor> m_processor;
    OutputCallback m_output;
    ErrorCallback m_error;
};

class PulseStreamBackend final : public AudioStreamBackend
{
public:
    explicit PulseStreamBackend(StreamThreadStarter startThread)
        : m_startThread(std::move(startThread))
    { }

    EndpointLookup defaultEndpoint(DataFlow flow) override
    {
        const ServerDefaults defaults = queryServerDefaults();
        EndpointLookup lookup;
        lookup.hr = defaults.hr;
        if (failed(lookup.hr)) {
            return lookup;
        }
        lookup.id = flow == DataFlow::render ? defaults.sink : defaults.source;
        if (lookup.id.empty()) {
            lookup.hr = hrNotFound;
            return lookup;
        }
        lookup.device = std::make_shared<PulseEndpoint>(lookup.id);
        return lookup;
    }

    HResult probeMicrophoneAccess() override
    {
        const EndpointLookup microphone = defaultEndpoint(DataFlow::capture);
        if (failed(microphone.hr)) {
            return microphone.hr;
        }
        const pa_sample_spec sampleFormat { PA_SAMPLE_FLOAT32LE, captureRate, 1 };
        int error = 0;
        pa_simple *stream
            = pa_simple_new(nullptr, "velmotin", PA_STREAM_RECORD, microphone.id.c_str(), "microphone probe", &sampleFormat, nullptr, nullptr, &error);
        if (!stream) {
            return fromPulseError(error);
        }
        pa_simple_free(stream);
        return hrOk;
    }

    std::unique_ptr<RenderStream> createRenderStream(PlaybackSource &source, ReferenceRing &ring, AudioDiagnostics &diagnostics) override
    {
        return std::make_unique<PulseRenderStream>(source, ring, diagnostics, m_startThread);
    }

    std::unique_ptr<CaptureStream> createCaptureStream(ReferenceRing &ring, RenderStream &render, AudioDiagnostics &diagnostics) override
    {
        return std::make_unique<PulseCaptureStream>(ring, render, diagnostics, m_startThread);
    }

private:
    StreamThreadStarter m_startThread;
};

} // namespace

std::shared_ptr<AudioStreamBackend> createPulseStreamBackend(StreamThreadStarter startThread)
{
    if (!startThread) {
        startThread = [](std::function<void()> body) { return std::thread(std::move(body)); };
    }
    return std::make_shared<PulseStreamBackend>(std::move(startThread));
}

} // namespace vq::host::mock_interview
