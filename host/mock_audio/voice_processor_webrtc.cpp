// The voice processor over the system's webrtc-audio-processing library (the 0.3 series: its echo
// canceller is the older, delay-reported one).
#include "mock_audio/voice_processing.h"

#include <webrtc/modules/audio_processing/include/audio_processing.h>

#include <vector>

namespace vq::host::mock_interview {

namespace {

bool usableRate(std::int32_t rate)
{
    return rate >= 8000 && rate % 100 == 0;
}

class WebRtcVoiceProcessor final : public VoiceProcessor
{
public:
    WebRtcVoiceProcessor(webrtc::AudioProcessing *module, const VoiceProcessorSettings &settings)
        : m_module(module)
        , m_capture(settings.captureRate, 1)
        , m_output(settings.outputRate, 1)
        , m_reverse(settings.reverseRate, 1)
        , m_scratch(m_reverse.num_frames())
    { }
    ~WebRtcVoiceProcessor() override { delete m_module; }

    bool processReverse(const float *frame) override
    {
        const float *source[] = { frame };
        float *destination[] = { m_scratch.data() };
        return m_module->ProcessReverseStream(source, m_reverse, m_reverse, destination) == webrtc::AudioProcessing::kNoError;
    }

    bool processCapture(const float *frame, int delayMs, float *output) override
    {
        // A delay the library finds out of range is clamped by it and only warned about.
        m_module->set_stream_delay_ms(delayMs < 0 ? 0 : delayMs);
        const float *source[] = { frame };
        float *destination[] = { output };
        return m_module->ProcessStream(source, m_capture, m_output, destination) == webrtc::AudioProcessing::kNoError;
    }

    [[nodiscard]] std::size_t captureFrameSize() const override { return m_capture.num_frames(); }
    [[nodiscard]] std::size_t reverseFrameSize() const override { return m_reverse.num_frames(); }
    [[nodiscard]] std::size_t outputFrameSize() const override { return m_output.num_frames(); }

private:
    webrtc::AudioProcessing *m_module;
    webrtc::StreamConfig m_capture;
    webrtc::StreamConfig m_output;
    webrtc::StreamConfig m_reverse;
    std::vector<float> m_scratch;
};

} // namespace

std::unique_ptr<VoiceProcessor> createVoiceProcessor(const VoiceProcessorSettings &settings)
{
    if (!usableRate(settings.captureRate) || !usableRate(settings.outputRate) || !usableRate(settings.reverseRate)) {
        return nullptr;
    }
    // This echo canceller aligns the two streams by the delay it is told, and a stream's own latency
    // figures miss part of the real path (the server's or the driver's side of it). It is asked to
    // estimate the delay itself and to use its longer filter, so that a wrong figure costs nothing.
    webrtc::Config config;
    config.Set<webrtc::ExtendedFilter>(new webrtc::ExtendedFilter(true));
    config.Set<webrtc::DelayAgnostic>(new webrtc::DelayAgnostic(true));
    webrtc::AudioProcessing *module = webrtc::AudioProcessing::Create(config);
    if (!module) {
        return nullptr;
    }
    bool ok = module->high_pass_filter()->Enable(true) == webrtc::AudioProcessing::kNoError;
    // The desktop echo canceller (not the mobile one), with the delay the streams report.
    ok = ok && module->echo_cancellation()->enable_drift_compensation(false) == webrtc::AudioProcessing::kNoError;
    ok = ok && module->echo_cancellation()->Enable(settings.echoCancellation) == webrtc::AudioProcessing::kNoError;
    ok = ok && module->noise_suppression()->set_level(webrtc::NoiseSuppression::kModerate) == webrtc::AudioProcessing::kNoError;
    ok = ok && module->noise_suppression()->Enable(settings.noiseSuppression) == webrtc::AudioProcessing::kNoError;
    webrtc::ProcessingConfig formats;
    formats.input_stream() = webrtc::StreamConfig(settings.captureRate, 1);
    formats.output_stream() = webrtc::StreamConfig(settings.outputRate, 1);
    formats.reverse_input_stream() = webrtc::StreamConfig(settings.reverseRate, 1);
    formats.reverse_output_stream() = webrtc::StreamConfig(settings.reverseRate, 1);
    ok = ok && module->Initialize(formats) == webrtc::AudioProcessing::kNoError;
    if (!ok) {
        delete module;
        return nullptr;
    }
    return std::make_unique<WebRtcVoiceProcessor>(module, settings);
}

} // namespace vq::host::mock_interview
