#include "audio_capture/desktop_capture_session.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <vector>

namespace vq::host {

using channels::EncodableMap;

namespace {

constexpr const char *systemSource = "system";

std::int64_t monotonicMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class SteadyCapturePauses final : public CapturePauses
{
public:
    bool pause(std::chrono::milliseconds duration) override
    {
        std::unique_lock lock(m_mutex);
        return m_wake.wait_for(lock, duration, [this] { return m_stopped; });
    }

    void stop() override
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopped = true;
        }
        m_wake.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopped = false;
};

} // namespace

std::unique_ptr<CapturePauses> steadyCapturePauses()
{
    return std::make_unique<SteadyCapturePauses>();
}

std::int64_t captureWallClockMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// What the worker thread owns while it runs.
struct CaptureWorkerState {
    std::unique_ptr<CaptureStream> stream;
    CaptureFormat format;
    CaptureResampler resampler;
    std::vector<float> mono;
    std::vector<float> resampled;
    CaptureFrameCutter cutter;

    CaptureWorkerState(CaptureFrameCutter::LevelHandler onLevel, CaptureFrameCutter::FrameHandler onFrame)
        : cutter(std::move(onLevel), std::move(onFrame))
    { }

    void adopt(std::unique_ptr<CaptureStream> opened)
    {
        stream = std::move(opened);
        format = stream->format();
        resampler.reset(format.sampleRate);
        cutter.streamOpened(monotonicMs());
    }
};

DesktopCaptureSession::DesktopCaptureSession(std::string name, bool loopback, CaptureBackend &backend, DesktopAudioEmitter &emitter,
    const std::atomic<std::uint64_t> &generation, CaptureTiming timing)
    : m_name(std::move(name))
    , m_loopback(loopback)
    , m_backend(backend)
    , m_emitter(emitter)
    , m_generation(generation)
    , m_timing(std::move(timing))
    , m_pauses(m_timing.pauses ? m_timing.pauses(m_name) : steadyCapturePauses())
{ }

DesktopCaptureSession::~DesktopCaptureSession()
{
    m_stop.store(true);
    m_pauses->stop();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

std::optional<CaptureFailure> DesktopCaptureSession::start()
{
    m_seenGeneration = m_generation.load();
    std::unique_ptr<CaptureStream> stream;
    CaptureFailure failure;
    if (!openAndStart(stream, failure)) {
        return failure;
    }
    m_stop.store(false);
    m_capturing.store(true);
    try {
        m_thread = std::thread([this, opened = std::move(stream)]() mutable { run(std::move(opened)); });
    } catch (const std::system_error &) {
        m_capturing.store(false);
        return CaptureFailure { CaptureFailure::Kind::Other, "无法创建采集线程。" };
    }
    if (m_name != systemSource) {
        emitStatus("recording", "");
    }
    return std::nullopt;
}

bool DesktopCaptureSession::openAndStart(std::unique_ptr<CaptureStream> &stream, CaptureFailure &failure)
{
    CaptureOpenResult opened = m_backend.open(m_loopback);
    if (!opened.stream) {
        failure = opened.failure;
        return false;
    }
    if (const auto startFailure = opened.stream->start()) {
        failure = *startFailure;
        return false;
    }
    stream = std::move(opened.stream);
    return true;
}

void DesktopCaptureSession::emitStatus(const std::string &state, const std::string &message)
{
    m_emitter.emitEvent(EncodableMap { { "type", "status" }, { "source", m_name }, { "state", state }, { "message", message } });
}

void DesktopCaptureSession::emitError(const std::string &code, const std::string &message)
{
    m_emitter.emitEvent(EncodableMap { { "type", "error" }, { "source", m_name }, { "code", code }, { "message", message } });
}

void DesktopCaptureSession::run(std::unique_ptr<CaptureStream> opened)
{
    m_backend.enterCaptureThread();
    const bool system = m_name == systemSource;
    CaptureWorkerState state(
        [this](const CaptureLevel &level, std::int64_t timestampMs) {
            m_emitter.emitEvent(EncodableMap {
                { "type", "level" }, { "source", m_name }, { "rms", level.rms }, { "peak", level.peak }, { "timestamp_ms", timestampMs } });
        },
        [this](std::vector<std::uint8_t> &pcm, std::int64_t sequence, std::int64_t timestampMs) {
            m_emitter.emitEvent(EncodableMap { { "type", "audio_frame" }, { "source", m_name }, { "format", "pcm_s16le_16k_mono" },
                { "sequence", sequence }, { "timestamp_ms", timestampMs }, { "bytes", std::move(pcm) } });
        });
    state.adopt(std::move(opened));

    while (!m_stop.load()) {
        if (pause(m_timing.pollInterval)) {
            break;
        }
        if (m_generation.load() != m_seenGeneration) {
            m_seenGeneration = m_generation.load();
            if (!reconnect(state.stream)) {
                break;
            }
            state.adopt(std::move(state.stream));
            continue;
        }

        CapturePacketSize size = state.stream->nextPacketSize();
        if (size.status == CapturePollStatus::Failed) {
            emitError("desktop_audio_stream_stopped", std::string(system ? "系统声音采集中断：" : "麦克风采集中断：") + size.failure.text);
            break;
        }
        bool lost = size.status == CapturePollStatus::DeviceLost;
        while (!lost && size.frames != 0 && !m_stop.load()) {
            const CapturePacket packet = state.stream->readPacket();
            // A device that is gone can keep announcing packets that can no longer be read;
            // that must reconnect like any other loss, or the session would record nothing for
            // ever.
            if (packet.status == CapturePollStatus::DeviceLost) {
                lost = true;
                break;
            }
            if (packet.status != CapturePollStatus::Ok) {
                break;
            }
            if (packet.silent || packet.data == nullptr) {
                state.mono.assign(packet.frames, 0.0F);
            } else {
                mixToMono(packet.data, packet.frames, state.format.channels, state.format.sampleType, state.mono);
            }
            state.stream->releasePacket(packet.frames);
            state.resampled.clear();
            state.resampler.process(state.mono.data(), state.mono.size(), state.resampled);
            state.cutter.append(state.resampled);
            if (packet.frames > 0) {
                state.cutter.deviceDelivered(monotonicMs());
            }
            size = state.stream->nextPacketSize();
            if (size.status != CapturePollStatus::Ok) {
                break;
            }
        }
        if (lost) {
            if (!reconnect(state.stream)) {
                break;
            }
            state.adopt(std::move(state.stream));
            continue;
        }
        if (system && !state.stream->deliversItsSilence()) {
            state.cutter.fillSilence(monotonicMs());
        }
        state.cutter.cut(false, captureWallClockMs());
    }

    // A failed reconnect has already released the stream.
    if (state.stream) {
        state.stream->stop();
    }
    state.cutter.cut(true, captureWallClockMs());
    state.stream.reset();
    m_backend.leaveCaptureThread();
    m_capturing.store(false);
}

bool DesktopCaptureSession::reconnect(std::unique_ptr<CaptureStream> &stream)
{
    const bool system = m_name == systemSource;
    emitStatus("restarting", system ? "声音输出设备变化，正在重新连接。" : "麦克风设备变化，正在重新连接。");
    if (stream) {
        stream->stop();
        stream.reset();
    }
    for (int attempt = 0; attempt < m_timing.reconnectAttempts; ++attempt) {
        if (pause(m_timing.reconnectPause)) {
            return false;
        }
        m_seenGeneration = m_generation.load();
        CaptureFailure failure;
        if (openAndStart(stream, failure)) {
            emitStatus("recording", system ? "系统声音已重新连接。" : "麦克风已重新连接。");
            return true;
        }
    }
    if (m_stop.load()) {
        return false;
    }
    if (system) {
        emitError("desktop_audio_stream_stopped", "声音输出设备变化后重新连接失败。");
    } else {
        emitError("microphone_reconnect_failed", "麦克风设备变化后重新连接失败。");
    }
    return false;
}

} // namespace vq::host
