#include "audio_capture/capture_dsp.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vq::host {

int captureSampleBytes(CaptureSampleType type)
{
    switch (type) {
    case CaptureSampleType::Float32:
    case CaptureSampleType::Int32:
        return 4;
    case CaptureSampleType::Int16:
        return 2;
    case CaptureSampleType::Int24:
        return 3;
    case CaptureSampleType::Unsupported:
        break;
    }
    return 0;
}

CaptureSampleType captureSampleType(const CaptureWaveFormat &format)
{
    const auto pcmType = [&] {
        switch (format.bitsPerSample) {
        case 16:
            return CaptureSampleType::Int16;
        case 24:
            return CaptureSampleType::Int24;
        case 32:
            return CaptureSampleType::Int32;
        default:
            return CaptureSampleType::Unsupported;
        }
    };
    switch (format.tag) {
    case CaptureWaveFormat::Tag::IeeeFloat:
        return format.bitsPerSample == 32 ? CaptureSampleType::Float32 : CaptureSampleType::Unsupported;
    case CaptureWaveFormat::Tag::Pcm:
        return pcmType();
    case CaptureWaveFormat::Tag::Extensible:
        if (format.extraSize < 22) {
            return CaptureSampleType::Unsupported;
        }
        if (format.subFormat == CaptureWaveFormat::SubFormat::IeeeFloat) {
            return format.bitsPerSample == 32 ? CaptureSampleType::Float32 : CaptureSampleType::Unsupported;
        }
        if (format.subFormat == CaptureWaveFormat::SubFormat::Pcm) {
            return pcmType();
        }
        return CaptureSampleType::Unsupported;
    case CaptureWaveFormat::Tag::Other:
        break;
    }
    return CaptureSampleType::Unsupported;
}

namespace {

// Samples are read byte by byte: device buffers carry no alignment promise.
inline float sampleAt(const std::uint8_t *p, CaptureSampleType type)
{
    switch (type) {
    case CaptureSampleType::Float32: {
        float value;
        std::memcpy(&value, p, sizeof value);
        return value;
    }
    case CaptureSampleType::Int16: {
        std::int16_t value;
        std::memcpy(&value, p, sizeof value);
        return float(value) / 32768.0F;
    }
    case CaptureSampleType::Int24: {
        // Three little-endian bytes; the top byte's sign extends into the fourth.
        const std::int32_t value = std::int32_t(
            std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | ((p[2] & 0x80U) != 0 ? 0xFF000000U : 0U));
        return float(value) / 8388608.0F;
    }
    case CaptureSampleType::Int32: {
        std::int32_t value;
        std::memcpy(&value, p, sizeof value);
        return float(double(value) / 2147483648.0);
    }
    case CaptureSampleType::Unsupported:
        break;
    }
    return 0.0F;
}

template<CaptureSampleType Type> void mixTyped(const std::uint8_t *data, std::size_t frames, int channels, float *out)
{
    constexpr int bytes = Type == CaptureSampleType::Int16 ? 2 : Type == CaptureSampleType::Int24 ? 3 : 4;
    const float weight = 1.0F / float(channels);
    const std::size_t stride = std::size_t(bytes) * std::size_t(channels);
    if (channels == 1) {
        for (std::size_t i = 0; i < frames; ++i) {
            out[i] = sampleAt(data + i * bytes, Type);
        }
        return;
    }
    for (std::size_t i = 0; i < frames; ++i) {
        const std::uint8_t *frame = data + i * stride;
        float sum = 0.0F;
        for (int c = 0; c < channels; ++c) {
            sum += sampleAt(frame + std::size_t(c) * bytes, Type);
        }
        out[i] = sum * weight;
    }
}

} // namespace

void mixToMono(const std::uint8_t *data, std::size_t frames, int channels, CaptureSampleType type, std::vector<float> &mono)
{
    if (channels <= 0 || type == CaptureSampleType::Unsupported) {
        mono.clear();
        return;
    }
    mono.resize(frames);
    switch (type) {
    case CaptureSampleType::Float32:
        mixTyped<CaptureSampleType::Float32>(data, frames, channels, mono.data());
        break;
    case CaptureSampleType::Int16:
        mixTyped<CaptureSampleType::Int16>(data, frames, channels, mono.data());
        break;
    case CaptureSampleType::Int24:
        mixTyped<CaptureSampleType::Int24>(data, frames, channels, mono.data());
        break;
    case CaptureSampleType::Int32:
        mixTyped<CaptureSampleType::Int32>(data, frames, channels, mono.data());
        break;
    case CaptureSampleType::Unsupported:
        break;
    }
}

void CaptureResampler::reset(int inputRate)
{
    m_step = double(inputRate > 0 ? inputRate : captureOutputRate) / double(captureOutputRate);
    m_boxLength = m_step >= 2.0 ? std::size_t(std::floor(m_step)) : 1;
    m_window.assign(m_boxLength, 0.0F);
    m_windowStart = 0;
    m_windowCount = 0;
    m_windowSum = 0.0;
    m_work.clear();
    m_position = 0.0;
    m_carry = 0.0F;
    m_hasCarry = false;
}

void CaptureResampler::process(const float *input, std::size_t count, std::vector<float> &out)
{
    m_work.clear();
    m_work.reserve(count + 1);
    if (m_hasCarry) {
        m_work.push_back(m_carry);
    }
    if (m_boxLength > 1) {
        for (std::size_t i = 0; i < count; ++i) {
            const float x = input[i];
            if (m_windowCount == m_boxLength) {
                m_windowSum -= m_window[m_windowStart];
                m_window[m_windowStart] = x;
                m_windowStart = (m_windowStart + 1) % m_boxLength;
            } else {
                m_window[(m_windowStart + m_windowCount) % m_boxLength] = x;
                ++m_windowCount;
            }
            m_windowSum += x;
            m_work.push_back(float(m_windowSum / double(m_windowCount)));
        }
    } else {
        m_work.insert(m_work.end(), input, input + count);
    }

    const std::size_t n = m_work.size();
    if (n >= 2) {
        const double end = double(n - 1);
        while (m_position < end) {
            const auto i = std::size_t(m_position);
            const double f = m_position - double(i);
            out.push_back(float(double(m_work[i + 1]) * f + double(m_work[i]) * (1.0 - f)));
            m_position += m_step;
        }
        m_carry = m_work[n - 1];
        m_hasCarry = true;
        m_position -= end;
    } else if (n == 1) {
        m_carry = m_work[0];
        m_hasCarry = true;
    }
}

CaptureLevel measureCaptureLevel(const float *samples, std::size_t count)
{
    if (count == 0) {
        return {};
    }
    double peak = 0.0;
    double squares = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double v = samples[i];
        peak = std::max(peak, std::fabs(v));
        squares += v * v;
    }
    return { std::clamp(std::sqrt(squares / double(count)), 0.0, 1.0), std::clamp(peak, 0.0, 1.0) };
}

void appendPcm16(const float *samples, std::size_t count, std::vector<std::uint8_t> &out)
{
    const std::size_t start = out.size();
    out.resize(start + count * 2);
    std::uint8_t *p = out.data() + start;
    for (std::size_t i = 0; i < count; ++i) {
        const auto value = std::int16_t(std::clamp(samples[i], -1.0F, 1.0F) * 32767.0F);
        const auto bits = std::uint16_t(value);
        p[2 * i] = std::uint8_t(bits & 0xFFU);
        p[2 * i + 1] = std::uint8_t(bits >> 8);
    }
}

CaptureFrameCutter::CaptureFrameCutter(LevelHandler onLevel, FrameHandler onFrame)
    : m_onLevel(std::move(onLevel))
    , m_onFrame(std::move(onFrame))
{ }

void CaptureFrameCutter::streamOpened(std::int64_t nowMs)
{
    m_pending.clear();
    m_sentSamples = 0;
    m_baselineMs = nowMs;
    m_baselineSamples = 0;
    m_lastDeliveryMs = nowMs;
}

void CaptureFrameCutter::deviceDelivered(std::int64_t nowMs)
{
    m_lastDeliveryMs = nowMs;
    m_baselineMs = nowMs;
    m_baselineSamples = m_sentSamples + std::int64_t(m_pending.size());
}

void CaptureFrameCutter::append(const std::vector<float> &samples)
{
    m_pending.insert(m_pending.end(), samples.begin(), samples.end());
}

std::size_t CaptureFrameCutter::fillSilence(std::int64_t nowMs)
{
    if (nowMs - m_lastDeliveryMs < captureSilenceIdleMs) {
        return 0;
    }
    const std::int64_t due = (nowMs - m_baselineMs) * (captureOutputRate / 1000);
    const std::int64_t missing = due - (m_sentSamples + std::int64_t(m_pending.size()) - m_baselineSamples);
    if (missing < captureSilenceFillThreshold) {
        return 0;
    }
    m_pending.resize(m_pending.size() + std::size_t(missing), 0.0F);
    return std::size_t(missing);
}

bool CaptureFrameCutter::cut(bool force, std::int64_t nowMs)
{
    if (m_pending.empty() || (!force && m_pending.size() < captureMinimumFrameSamples)) {
        return false;
    }
    if (nowMs - m_lastLevelMs >= captureLevelIntervalMs) {
        m_lastLevelMs = nowMs;
        if (m_onLevel) {
            m_onLevel(measureCaptureLevel(m_pending.data(), m_pending.size()), nowMs);
        }
    }
    m_pcm.clear();
    appendPcm16(m_pending.data(), m_pending.size(), m_pcm);
    m_sentSamples += std::int64_t(m_pending.size());
    m_pending.clear();
    if (m_onFrame) {
        m_onFrame(m_pcm, m_sequence, nowMs);
    }
    ++m_sequence;
    return true;
}

} // namespace vq::host
