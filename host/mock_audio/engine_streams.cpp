#include "mock_audio/engine_streams.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace vq::host::mock_interview {

std::unique_ptr<EngineStreamSession> createSession(AudioStreamBackend &backend, AudioDiagnostics &diagnostics)
{
    auto session = std::make_unique<EngineStreamSession>();
    session->playbackSource = std::make_unique<PlaybackSource>();
    session->referenceRing = std::make_unique<ReferenceRing>();
    session->renderStream = backend.createRenderStream(*session->playbackSource, *session->referenceRing, diagnostics);
    session->captureStream = backend.createCaptureStream(*session->referenceRing, *session->renderStream, diagnostics);
    return session;
}

void destroySession(std::unique_ptr<EngineStreamSession> session)
{
    if (!session) {
        return;
    }
    session->renderDeviceId.clear();
    session->captureDeviceId.clear();
    if (session->captureStream) {
        session->captureStream->stop();
        session->captureStream.reset();
    }
    if (session->renderStream) {
        session->renderStream->stop();
        session->renderStream.reset();
    }
    session->referenceRing.reset();
    session->playbackSource.reset();
}

namespace stream_core {

std::uint32_t renderTargetFrames(std::uint32_t bufferFrames, std::int64_t defaultPeriod100ns)
{
    const std::int64_t twoPeriods = 2 * (defaultPeriod100ns * 24000 / 10000000);
    return std::uint32_t(std::min<std::int64_t>(bufferFrames, std::max<std::int64_t>(960, twoPeriods)));
}

std::int64_t clockToFrames(std::uint64_t position, std::uint64_t frequency)
{
    if (frequency == 0) {
        return 0;
    }
    return std::int64_t(position / frequency * 24000 + (position % frequency) * 24000 / frequency);
}

void renderFrom(PlaybackSource &source, ReferenceRing &ring, std::int16_t *out, std::size_t count)
{
    source.read(out, count);
    ring.write(out, count);
}

bool ProgressGate::shouldNotify(std::int64_t positionFrames, std::int64_t lastAudioEnd)
{
    const std::int64_t mark = m_notifyMark.load();
    if (mark < positionFrames && mark < lastAudioEnd) {
        bool expected = false;
        return m_notified.compare_exchange_strong(expected, true);
    }
    return false;
}

std::int64_t ProgressGate::rearm(std::int64_t positionFrames)
{
    m_notifyMark.store(positionFrames);
    m_notified.store(false);
    return positionFrames;
}

CaptureGapDetector::CaptureGapDetector(std::uint64_t maxGapFrames)
    : m_maxGapFrames(maxGapFrames)
{ }

std::uint64_t CaptureGapDetector::onPacket(std::uint64_t devicePosition, std::uint64_t frames, bool discontinuity)
{
    std::uint64_t gap = 0;
    if (m_maxGapFrames > 0 && m_tracking && discontinuity && devicePosition > m_expectedPosition) {
        gap = std::min(m_maxGapFrames, devicePosition - m_expectedPosition);
    }
    if (m_maxGapFrames > 0) {
        m_tracking = true;
        m_expectedPosition = devicePosition + frames;
    }
    return gap;
}

CapturePipeline::CapturePipeline(VoiceProcessor &processor, ReferenceRing &ring, AudioDiagnostics &diagnostics, std::uint32_t channels,
    CaptureSampleType kind, std::uint32_t sampleRate, bool gapFilling)
    : m_framer(processor, ring)
    , m_diagnostics(diagnostics)
    , m_channels(channels)
    , m_kind(kind)
    , m_gaps(gapFilling ? 2ULL * sampleRate : 0)
{ }

void CapturePipeline::take(const CapturePacket &packet)
{
    m_diagnostics.notePacket(packet.timeNs, packet.devicePosition, std::uint32_t(packet.frames), packet.discontinuity);
    m_gap = m_gaps.onPacket(packet.devicePosition, packet.frames, packet.discontinuity);
    m_timeNs = packet.timeNs >= 0 ? packet.timeNs : packet.nowNs;
    if (!packet.silent && packet.data) {
        mixToMono(packet.data, packet.frames, int(m_channels), m_kind, m_mono);
    }
    if (packet.silent || !packet.data || m_mono.size() != packet.frames) {
        // Silence, or a format nobody can read: the packet's time still passes, as zeros.
        m_mono.assign(packet.frames, 0.0F);
    }
}

CaptureOutput CapturePipeline::process(int delayMs, bool anotherWaiting)
{
    m_framer.setBacklog(m_gap > 0 || anotherWaiting);
    CaptureOutput output;
    if (m_gap > 0) {
        m_framer.pushSilence(std::size_t(m_gap), m_timeNs, delayMs, output);
        m_diagnostics.filledFrames += std::int64_t(m_gap);
        m_gap = 0;
    }
    m_framer.push(m_mono.data(), m_mono.size(), m_timeNs, delayMs, output);
    m_mono.clear();
    return output;
}

int streamDelayMs(std::int32_t renderPaddingFrames, std::int32_t renderLatencyMs, std::int32_t captureLatencyMs)
{
    return int(std::int64_t(renderPaddingFrames) * 1000 / 24000 + renderLatencyMs + captureLatencyMs);
}

std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool deliver(CaptureOutput &&output, const OutputCallback &callback, AudioDiagnostics &diagnostics)
{
    if (output.empty()) {
        return true;
    }
    const bool failedOutput = output.failed;
    const std::int64_t before = nowNs();
    callback(std::move(output));
    AudioDiagnostics::raise(diagnostics.maxPostMs, (nowNs() - before) / 1000000);
    return !failedOutput;
}

} // namespace stream_core

} // namespace vq::host::mock_interview
