#include "mock_audio/voice_processing.h"

#include <algorithm>
#include <cmath>

namespace vq::host::mock_interview {

CaptureFramer::CaptureFramer(VoiceProcessor &processor, ReferenceRing &ring)
    : m_processor(processor)
    , m_ring(ring)
    , m_captureFrame(processor.captureFrameSize(), 0.0F)
    , m_reverseFrame(processor.reverseFrameSize(), 0.0F)
    , m_outputFrame(processor.outputFrameSize(), 0.0F)
{
    m_pcm.reserve(bytesPerFrame);
}

void CaptureFramer::push(const float *samples, std::size_t count, std::int64_t timeNs, int delayMs, CaptureOutput &output)
{
    std::size_t done = 0;
    while (done < count && !output.failed) {
        const std::size_t take = std::min(count - done, m_captureFrame.size() - m_captureFill);
        if (samples) {
            std::copy(samples + done, samples + done + take, m_captureFrame.begin() + std::ptrdiff_t(m_captureFill));
        } else {
            std::fill_n(m_captureFrame.begin() + std::ptrdiff_t(m_captureFill), take, 0.0F);
        }
        m_captureFill += take;
        done += take;
        if (m_captureFill == m_captureFrame.size()) {
            processFrame(timeNs, delayMs, output);
            m_captureFill = 0;
        }
    }
}

void CaptureFramer::processFrame(std::int64_t timeNs, int delayMs, CaptureOutput &output)
{
    // All reference audio rendered so far goes first, except while catching up: then one reference
    // frame per capture frame, so the two sides stay aligned.
    while (m_ring.available() >= m_reverseFrame.size()) {
        m_ring.readAsFloat(m_reverseFrame.data(), m_reverseFrame.size());
        m_processor.processReverse(m_reverseFrame.data());
        if (m_backlog) {
            break;
        }
    }
    if (!m_processor.processCapture(m_captureFrame.data(), delayMs, m_outputFrame.data())) {
        output.failed = true;
        return;
    }
    for (float value : m_outputFrame) {
        const double x = std::clamp(double(value), -1.0, 1.0);
        m_sumSquares += x * x;
        m_peak = std::max(m_peak, std::abs(x));
        if (++m_levelCount == samplesPerLevel) {
            const double peak = std::min(1.0, m_peak);
            output.levels.push_back({ std::min(peak, std::min(1.0, std::sqrt(m_sumSquares / double(samplesPerLevel)))), peak });
            m_sumSquares = 0;
            m_peak = 0;
            m_levelCount = 0;
        }
        const auto sample = std::int16_t(std::clamp(std::trunc(x * 32767.0), -32768.0, 32767.0));
        m_pcm.push_back(std::uint8_t(std::uint16_t(sample) & 0xFF));
        m_pcm.push_back(std::uint8_t(std::uint16_t(sample) >> 8));
        if (m_pcm.size() == bytesPerFrame) {
            ++m_sequence;
            m_capturedFrames += std::int64_t(samplesPerLevel);
            output.frames.push_back({ std::move(m_pcm), m_sequence, m_capturedFrames, timeNs });
            m_pcm = {};
            m_pcm.reserve(bytesPerFrame);
        }
    }
}

} // namespace vq::host::mock_interview
