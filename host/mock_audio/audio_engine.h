#pragma once

#include "mock_audio/audio_diagnostics.h"
#include "mock_audio/engine_streams.h"
#include "mock_audio/platform_dispatcher.h"
#include "mock_audio/playback_queue.h"
#include "mock_audio/system_events.h"
#include "mock_audio/voice_processing.h"

#include <channels/encodable_value.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vq::host::mock_interview {

// A failure: a snake_case code and its Chinese message.
struct EngineError {
    std::string code;
    std::string message;
};

// The mock-interview audio engine as its channel sees it. Everything runs on the UI thread.
class AudioEngineInterface
{
public:
    using EventCallback = std::function<void(const channels::EncodableMap &event)>;
    using PermissionCallback = std::function<void(const channels::EncodableMap &status)>;

    virtual ~AudioEngineInterface() = default;
    // An empty callback drops events.
    virtual void setEventSink(EventCallback sink) = 0;
    virtual channels::EncodableMap checkSupport() = 0;
    virtual channels::EncodableMap checkPermission() = 0;
    virtual void requestPermission(PermissionCallback callback) = 0;
    virtual bool start(channels::EncodableMap &reply, EngineError &error) = 0;
    virtual bool enqueue(std::int64_t generation, const std::string &responseId, const channels::ByteArray &pcm, bool isFinal,
        channels::EncodableMap &reply, EngineError &error)
        = 0;
    virtual bool interrupt(std::int64_t generation, const std::optional<std::string> &responseId, EngineError &error) = 0;
    virtual void stop() = 0;
    virtual void dispose() = 0;
    virtual channels::EncodableMap diagnostics() = 0;
};

struct AudioEngineDependencies {
    std::shared_ptr<PlatformDispatcher> dispatcher;
    std::shared_ptr<AudioStreamBackend> backend;
    VoiceProcessorFactory voiceProcessors;
    // May be empty: the engine then hears of no device or power change.
    SystemEventMonitorFactory monitors;
};

// Plays the interviewer's PCM one response after the other and captures the microphone with the
// echo of that playback removed; reports playback progress, levels, status and route changes as
// event maps. The streams run on their own threads and reach the engine only through tasks posted
// to the dispatcher, each naming the run (generation) it belongs to.
class WindowsAudioEngine final : public AudioEngineInterface, public SystemEventHandler
{
public:
    static constexpr std::int64_t queueCapacityBytes = 5760000;
    static constexpr std::uint64_t routeTimerId = 1;
    static constexpr std::chrono::milliseconds routeDebounce { 250 };

    WindowsAudioEngine(bool voiceProcessingEnabled, AudioEngineDependencies dependencies);
    ~WindowsAudioEngine() override;
    WindowsAudioEngine(const WindowsAudioEngine &) = delete;
    WindowsAudioEngine &operator=(const WindowsAudioEngine &) = delete;

    void setEventSink(EventCallback sink) override;
    channels::EncodableMap checkSupport() override;
    channels::EncodableMap checkPermission() override;
    void requestPermission(PermissionCallback callback) override;
    bool start(channels::EncodableMap &reply, EngineError &error) override;
    bool enqueue(std::int64_t generation, const std::string &responseId, const channels::ByteArray &pcm, bool isFinal,
        channels::EncodableMap &reply, EngineError &error) override;
    bool interrupt(std::int64_t generation, const std::optional<std::string> &responseId, EngineError &error) override;
    void stop() override;
    void dispose() override;
    channels::EncodableMap diagnostics() override;

    // Route changes (tasks on the UI thread).
    void onDefaultDeviceChanged(DataFlow flow, const std::string &deviceId) override;
    void onDeviceGone(const std::string &deviceId) override;
    void onSystemWillSleep() override;
    void onSystemDidWake() override;
    void onStreamFailure(std::int64_t generation, HResult hr);
    void stopForRouteChange(const std::string &reason);

    [[nodiscard]] bool running() const { return m_running; }
    [[nodiscard]] std::int64_t generation() const { return m_generation; }

private:
    struct ChunkRecord {
        std::string responseId;
        std::int64_t startSample;
        std::int64_t sampleCount;
    };
    struct PollResult {
        std::int64_t playedPosition = 0;
        PlaybackEvents events;
    };

    PollResult pollPlayback();
    void teardownRun(const char *status, bool stoppedForRouteChange);
    void sendEvent(channels::EncodableMap event);
    void emitPlayback(const PlaybackEvents &events, std::int64_t generation);
    void emitStatus(std::int64_t generation, const char *state);
    void errorStop(std::int64_t generation, const std::string &message);
    void scheduleRouteChange(const std::string &reason, bool &flag);
    void onRenderProgress(std::int64_t generation);
    void deliverCaptureOutput(std::int64_t generation, const CaptureOutput &output);

    bool m_voiceProcessingEnabled;
    std::shared_ptr<PlatformDispatcher> m_dispatcher;
    std::shared_ptr<AudioStreamBackend> m_backend;
    VoiceProcessorFactory m_voiceProcessors;
    std::unique_ptr<SystemEventMonitor> m_monitor;
    EventCallback m_eventSink;
    MockInterviewPlaybackQueue m_queue { queueCapacityBytes };
    AudioDiagnostics m_diagnostics;
    std::int32_t m_captureStreamLatencyMs = 0;
    std::int32_t m_captureDevicePeriodMs = 0;
    std::int32_t m_captureBufferMs = 0;
    std::unique_ptr<EngineStreamSession> m_session;
    std::deque<ChunkRecord> m_playedChunks;
    std::string m_lastCompletedResponseId;
    bool m_voiceProcessingAvailable = false;
    bool m_voiceProcessingProbed = false;
    std::string m_pendingRouteReason;
    bool m_outputChangedPending = false;
    bool m_inputChangedPending = false;
    bool m_deviceLostPending = false;
    std::int64_t m_generation = 0;
    bool m_running = false;
    bool m_stoppedForRouteChange = false;
    bool m_disposed = false;
};

} // namespace vq::host::mock_interview
