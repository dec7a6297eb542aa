#include "mock_audio/audio_engine.h"

#include <utility>

namespace vq::host::mock_interview {

using channels::ByteArray;
using channels::EncodableMap;
using channels::EncodableValue;

namespace {

const char *playbackType(PlaybackEvent::Kind kind)
{
    switch (kind) {
    case PlaybackEvent::Kind::started:
        return "playbackStarted";
    case PlaybackEvent::Kind::completed:
        return "playbackCompleted";
    case PlaybackEvent::Kind::interrupted:
        return "playbackInterrupted";
    case PlaybackEvent::Kind::stopped:
        return "playbackStopped";
    }
    return "playbackStopped";
}

EncodableMap formatMap(std::int32_t sampleRate)
{
    return { { "sampleRate", sampleRate }, { "channels", 1 }, { "encoding", "pcmS16le" } };
}

EngineError notStarted()
{
    return { "invalid_state", "音频引擎尚未启动。" };
}

} // namespace

WindowsAudioEngine::WindowsAudioEngine(bool voiceProcessingEnabled, AudioEngineDependencies dependencies)
    : m_voiceProcessingEnabled(voiceProcessingEnabled)
    , m_dispatcher(std::move(dependencies.dispatcher))
    , m_backend(std::move(dependencies.backend))
    , m_voiceProcessors(std::move(dependencies.voiceProcessors))
{
    if (dependencies.monitors) {
        // A monitor that cannot register simply reports nothing.
        m_monitor = dependencies.monitors(std::weak_ptr<PlatformDispatcher>(m_dispatcher), *this);
    }
}

WindowsAudioEngine::~WindowsAudioEngine()
{
    if (!m_disposed) {
        dispose();
    }
    // No posted task or timer may run against what is freed below.
    if (m_dispatcher) {
        m_dispatcher->stop();
    }
    destroySession(std::move(m_session));
}

void WindowsAudioEngine::setEventSink(EventCallback sink)
{
    m_eventSink = std::move(sink);
}

EncodableMap WindowsAudioEngine::checkSupport()
{
    if (!m_voiceProcessingProbed) {
        m_voiceProcessingAvailable = m_voiceProcessors && m_voiceProcessors({ 48000, 16000, 24000, true, true }) != nullptr;
        m_voiceProcessingProbed = true;
    }
    return { { "supported", true }, { "platform", "windows" }, { "voiceProcessingAvailable", m_voiceProcessingAvailable } };
}

EncodableMap WindowsAudioEngine::checkPermission()
{
    const HResult hr = m_backend->probeMicrophoneAccess();
    return { { "status", hr == hrAccessDenied ? "denied" : "granted" } };
}

void WindowsAudioEngine::requestPermission(PermissionCallback callback)
{
    const EncodableMap status = checkPermission();
    if (callback) {
        callback(status);
    }
}

bool WindowsAudioEngine::start(EncodableMap &reply, EngineError &error)
{
    if (m_disposed) {
        error = { "invalid_state", "音频引擎已经释放。" };
        return false;
    }
    if (!m_dispatcher || !m_dispatcher->hasWindow()) {
        error = { "start_failed", "音频引擎初始化失败。" };
        return false;
    }

    auto session = createSession(*m_backend, m_diagnostics);
    EndpointLookup microphone = m_backend->defaultEndpoint(DataFlow::capture);
    HResult hr = microphone.hr;
    if (!failed(hr)) {
        session->captureDeviceId = microphone.id;
        hr = session->captureStream->open(*microphone.device);
    }
    if (failed(hr)) {
        destroySession(std::move(session));
        if (hr == hrAccessDenied) {
            error = { "permission_denied", "未获得麦克风权限，请在系统设置中允许后重试。" };
        } else if (hr == hrNotFound) {
            error = { "start_failed", "未检测到麦克风设备，请连接麦克风后重试。" };
        } else {
            error = { "start_failed", "麦克风启动失败：" + formatHresult(hr) };
        }
        return false;
    }

    if (m_running) {
        teardownRun("stopped", false);
    }
    m_stoppedForRouteChange = false;
    ++m_generation;
    m_queue.reset(std::uint64_t(m_generation));
    m_playedChunks.clear();
    m_lastCompletedResponseId.clear();

    const std::int32_t captureRate = session->captureStream->sampleRate();
    std::unique_ptr<VoiceProcessor> processor;
    if (m_voiceProcessors) {
        processor = m_voiceProcessors({ captureRate, 16000, 24000, m_voiceProcessingEnabled, m_voiceProcessingEnabled });
    }
    if (!processor) {
        destroySession(std::move(session));
        error = { "voice_processing_unavailable", "回声消除初始化失败。" };
        return false;
    }

    EndpointLookup speaker = m_backend->defaultEndpoint(DataFlow::render);
    hr = speaker.hr;
    if (!failed(hr)) {
        session->renderDeviceId = speaker.id;
        hr = session->renderStream->open(*speaker.device);
    }
    if (failed(hr)) {
        destroySession(std::move(session));
        error = hr == hrNotFound ? EngineError { "start_failed", "未检测到扬声器或耳机，请连接后重试。" }
                                 : EngineError { "start_failed", "扬声器启动失败：" + formatHresult(hr) };
        return false;
    }

    m_diagnostics.resetForStart(captureRate);
    m_captureStreamLatencyMs = session->captureStream->latencyMs();
    m_captureDevicePeriodMs = session->captureStream->devicePeriodMs();
    m_captureBufferMs = session->captureStream->bufferMs();

    // The callbacks run on the stream threads: they only post tasks naming this run. The engine
    // stops the dispatcher before it is freed, so the tasks may hold it by pointer.
    const std::int64_t g = m_generation;
    const std::shared_ptr<PlatformDispatcher> dispatcher = m_dispatcher;
    auto onError = [this, dispatcher, g](HResult failure) { dispatcher->post([this, g, failure] { onStreamFailure(g, failure); }); };
    hr = session->renderStream->start([this, dispatcher, g] { dispatcher->post([this, g] { onRenderProgress(g); }); }, onError);
    if (!failed(hr)) {
        hr = session->captureStream->start(
            std::move(processor),
            [this, dispatcher, g](CaptureOutput &&output) {
                auto shared = std::make_shared<CaptureOutput>(std::move(output));
                dispatcher->post([this, g, shared] { deliverCaptureOutput(g, *shared); });
            },
            onError);
    }
    if (failed(hr)) {
        destroySession(std::move(session));
        error = { "start_failed", "音频引擎启动失败：" + formatHresult(hr) };
        return false;
    }

    m_session = std::move(session);
    m_running = true;
    emitStatus(g, "running");
    reply = { { "generation", g }, { "voiceProcessingEnabled", m_voiceProcessingEnabled }, { "input", formatMap(16000) },
        { "output", formatMap(24000) } };
    return true;
}

WindowsAudioEngine::PollResult WindowsAudioEngine::pollPlayback()
{
    PollResult result;
    if (!m_session) {
        return result;
    }
    result.playedPosition = m_session->playbackSource->playedPositionAt(m_session->renderStream->position());
    result.events = m_queue.markStarted(result.playedPosition, std::uint64_t(m_generation));
    while (!m_playedChunks.empty() && result.playedPosition >= m_playedChunks.front().startSample + m_playedChunks.front().sampleCount) {
        const ChunkRecord record = std::move(m_playedChunks.front());
        m_playedChunks.pop_front();
        PlaybackEvents played = m_queue.onChunkPlayed(record.responseId, record.sampleCount, std::uint64_t(m_generation));
        result.events.insert(result.events.end(), played.begin(), played.end());
    }
    return result;
}

void WindowsAudioEngine::teardownRun(const char *status, bool stoppedForRouteChange)
{
    m_stoppedForRouteChange = stoppedForRouteChange;
    if (m_dispatcher) {
        m_dispatcher->cancelTimer(routeTimerId);
    }
    m_pendingRouteReason.clear();
    m_outputChangedPending = m_inputChangedPending = m_deviceLostPending = false;
    if (!m_running) {
        return;
    }
    m_running = false;
    const std::int64_t g = m_generation;
    PollResult poll = pollPlayback();
    destroySession(std::move(m_session));
    m_playedChunks.clear();
    PlaybackEvents stopped = m_queue.stopAll(std::uint64_t(g), poll.playedPosition);
    poll.events.insert(poll.events.end(), stopped.begin(), stopped.end());
    emitPlayback(poll.events, g);
    if (status) {
        emitStatus(g, status);
    }
}

bool WindowsAudioEngine::enqueue(
    std::int64_t generation, const std::string &responseId, const ByteArray &pcm, bool isFinal, EncodableMap &reply, EngineError &error)
{
    if (!m_running || !m_session) {
        error = notStarted();
        return false;
    }
    if (pcm.size() % 2 != 0) {
        error = { "invalid_pcm", "PCM 必须是非空、偶数字节的 S16LE 数据。" };
        return false;
    }
    const std::int64_t position = m_queue.writtenSamples();
    auto outcome = m_queue.enqueue(std::uint64_t(generation), responseId, std::int64_t(pcm.size()), isFinal);
    if (outcome.refusal) {
        error = { outcome.refusal->code, outcome.refusal->message };
        return false;
    }
    emitPlayback(outcome.events, m_generation);
    if (!outcome.dropped && !pcm.empty() && m_session) {
        m_session->playbackSource->write(position, pcm.data(), pcm.size());
        m_playedChunks.push_back({ trimWhiteSpace(responseId), position, std::int64_t(pcm.size() / 2) });
    }
    reply = { { "accepted", true }, { "queuedBytes", outcome.queuedBytes } };
    return true;
}

bool WindowsAudioEngine::interrupt(std::int64_t generation, const std::optional<std::string> &responseId, EngineError &error)
{
    if (!m_running || !m_session) {
        error = notStarted();
        return false;
    }
    PollResult poll = pollPlayback();
    std::optional<std::string> named = responseId;
    if (named) {
        const std::string trimmed = trimWhiteSpace(*named);
        bool justCompleted = !trimmed.empty() && trimmed == m_lastCompletedResponseId;
        for (const PlaybackEvent &event : poll.events) {
            justCompleted = justCompleted || (event.kind == PlaybackEvent::Kind::completed && event.responseId == trimmed && !trimmed.empty());
        }
        if (justCompleted) {
            named.reset();
        }
    }
    auto outcome = m_queue.interrupt(std::uint64_t(generation), named, poll.playedPosition);
    if (!outcome.refusal) {
        m_session->playbackSource->clear(m_queue.writtenSamples());
        m_playedChunks.clear();
        poll.events.insert(poll.events.end(), outcome.events.begin(), outcome.events.end());
    }
    emitPlayback(poll.events, m_generation);
    if (outcome.refusal) {
        error = { outcome.refusal->code, outcome.refusal->message };
        return false;
    }
    return true;
}

void WindowsAudioEngine::stop()
{
    if (m_disposed) {
        return;
    }
    teardownRun("stopped", false);
}

void WindowsAudioEngine::dispose()
{
    if (m_disposed) {
        return;
    }
    teardownRun("stopped", false);
    m_disposed = true;
    if (m_monitor) {
        m_monitor->unregister();
        m_monitor.reset();
    }
    if (m_generation > 0) {
        emitStatus(m_generation, "disposed");
    }
}

EncodableMap WindowsAudioEngine::diagnostics()
{
    const AudioDiagnostics::Snapshot s = m_diagnostics.snapshot();
    return {
        { "captureDiscontinuities", s.discontinuities },
        { "captureLostFrames", s.lostFrames },
        { "captureLostMs", AudioDiagnostics::framesToMs(s.lostFrames, s.captureRate) },
        { "captureFilledFrames", s.filledFrames },
        { "captureFilledMs", AudioDiagnostics::framesToMs(s.filledFrames, s.captureRate) },
        { "captureQpcGaps", s.qpcGaps },
        { "captureMaxQpcGapMs", s.maxQpcGapMs },
        { "captureMaxWakeupMs", s.maxWakeupMs },
        { "captureMaxPostMs", s.maxPostMs },
        { "renderClockStalls", s.renderClockStalls },
        { "renderMaxClockStallMs", s.maxRenderStallMs },
        { "captureStreamLatencyMs", std::int64_t(m_captureStreamLatencyMs) },
        { "captureDevicePeriodMs", std::int64_t(m_captureDevicePeriodMs) },
        { "captureBufferMs", std::int64_t(m_captureBufferMs) },
    };
}

void WindowsAudioEngine::sendEvent(EncodableMap event)
{
    const auto *type = event["type"].getIf<std::string>();
    if (type && *type == "playbackCompleted") {
        if (const auto *id = event["responseId"].getIf<std::string>()) {
            m_lastCompletedResponseId = *id;
        }
    }
    if (m_eventSink) {
        m_eventSink(event);
    }
}

void WindowsAudioEngine::emitPlayback(const PlaybackEvents &events, std::int64_t generation)
{
    for (const PlaybackEvent &event : events) {
        EncodableMap map { { "type", playbackType(event.kind) }, { "generation", generation }, { "responseId", event.responseId } };
        if (event.kind != PlaybackEvent::Kind::started) {
            map["playedMs"] = event.playedMs;
        }
        sendEvent(std::move(map));
    }
}

void WindowsAudioEngine::emitStatus(std::int64_t generation, const char *state)
{
    sendEvent({ { "type", "status" }, { "generation", generation }, { "state", state } });
}

void WindowsAudioEngine::errorStop(std::int64_t generation, const std::string &message)
{
    sendEvent({ { "type", "error" }, { "generation", generation }, { "code", "start_failed" }, { "message", message }, { "recoverable", false } });
    teardownRun("stopped", false);
}

void WindowsAudioEngine::onRenderProgress(std::int64_t generation)
{
    if (!m_running || generation != m_generation || !m_session) {
        return;
    }
    m_session->renderStream->rearm();
    const PollResult poll = pollPlayback();
    emitPlayback(poll.events, m_generation);
}

void WindowsAudioEngine::deliverCaptureOutput(std::int64_t generation, const CaptureOutput &output)
{
    if (!m_running || generation != m_generation) {
        return;
    }
    for (const CaptureOutput::Frame &frame : output.frames) {
        sendEvent({ { "type", "inputFrame" }, { "generation", generation }, { "pcm", frame.pcm }, { "sequence", frame.sequence },
            { "capturedFrames", frame.capturedFrames }, { "hostTimeNs", frame.hostTimeNs } });
    }
    for (const CaptureOutput::Level &level : output.levels) {
        sendEvent({ { "type", "inputLevel" }, { "generation", generation }, { "rms", level.rms }, { "peak", level.peak } });
    }
    if (output.failed) {
        errorStop(generation, "回声消除处理失败。");
    }
}

void WindowsAudioEngine::scheduleRouteChange(const std::string &reason, bool &flag)
{
    m_pendingRouteReason = reason;
    flag = true;
    m_dispatcher->scheduleTimer(routeTimerId, routeDebounce, [this] { stopForRouteChange(std::string(m_pendingRouteReason)); });
}

void WindowsAudioEngine::onDefaultDeviceChanged(DataFlow flow, const std::string &deviceId)
{
    if (!m_running || !m_session) {
        return;
    }
    const std::string &runDevice = flow == DataFlow::render ? m_session->renderDeviceId : m_session->captureDeviceId;
    const bool changed = deviceId.empty() || deviceId != runDevice;
    bool &flag = flow == DataFlow::render ? m_outputChangedPending : m_inputChangedPending;
    flag = changed;
    if (changed) {
        scheduleRouteChange(flow == DataFlow::capture ? "default_input_device_changed" : "default_output_device_changed", flag);
    } else if (!m_pendingRouteReason.empty() && !m_outputChangedPending && !m_inputChangedPending && !m_deviceLostPending) {
        m_dispatcher->cancelTimer(routeTimerId);
        m_pendingRouteReason.clear();
    }
}

void WindowsAudioEngine::onDeviceGone(const std::string &deviceId)
{
    if (!m_running || !m_session) {
        return;
    }
    if (deviceId == m_session->renderDeviceId || deviceId == m_session->captureDeviceId) {
        scheduleRouteChange("audio_device_disconnected", m_deviceLostPending);
    }
}

void WindowsAudioEngine::onStreamFailure(std::int64_t generation, HResult hr)
{
    if (!m_running || generation != m_generation) {
        return;
    }
    if (hr == hrDeviceInvalidated || hr == hrResourcesInvalidated) {
        scheduleRouteChange("audio_device_invalidated", m_deviceLostPending);
    } else if (hr == hrServiceNotRunning) {
        scheduleRouteChange("audio_service_stopped", m_deviceLostPending);
    } else {
        errorStop(generation, "音频流中断：" + formatHresult(hr));
    }
}

void WindowsAudioEngine::stopForRouteChange(const std::string &reason)
{
    if (!m_running) {
        return;
    }
    const std::string why = reason;
    const std::int64_t g = m_generation;
    teardownRun(nullptr, true);
    sendEvent({ { "type", "routeChanged" }, { "generation", g }, { "reason", why } });
    emitStatus(g, "needsRestart");
}

void WindowsAudioEngine::onSystemWillSleep()
{
    stopForRouteChange("system_will_sleep");
}

void WindowsAudioEngine::onSystemDidWake()
{
    if (m_generation == 0) {
        return;
    }
    if (m_running) {
        stopForRouteChange("system_did_wake");
    } else if (m_stoppedForRouteChange) {
        sendEvent({ { "type", "routeChanged" }, { "generation", m_generation }, { "reason", "system_did_wake" } });
        emitStatus(m_generation, "needsRestart");
    }
}

} // namespace vq::host::mock_interview
