#pragma once

// Test doubles of the mock-interview engine's seams: a clock whose timers fire when the test
// advances it, streams driven by hand, and a voice processor that only resamples.

#include "common/host_timer.h"
#include "mock_audio/audio_engine.h"
#include "mock_audio/platform_dispatcher.h"

#include <channels/task_runner.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace vq::host::test {

// Time that moves only when the test advances it; its timers fire in deadline order.
class ManualClock
{
public:
    class Timer final : public HostTimer
    {
    public:
        explicit Timer(ManualClock &clock)
            : m_clock(clock)
        { }
        void start(std::chrono::milliseconds delay, std::function<void()> onTimeout) override
        {
            m_deadline = m_clock.now() + delay;
            m_onTimeout = std::move(onTimeout);
            m_clock.m_timers.push_back(this);
        }
        void stop() override { m_onTimeout = nullptr; }
        [[nodiscard]] bool isActive() const override { return bool(m_onTimeout); }
        ~Timer() override { std::erase(m_clock.m_timers, this); }

    private:
        friend class ManualClock;
        ManualClock &m_clock;
        std::chrono::milliseconds m_deadline { 0 };
        std::function<void()> m_onTimeout;
    };

    [[nodiscard]] std::chrono::milliseconds now() const { return m_now; }

    std::unique_ptr<HostTimer> makeTimer() { return std::make_unique<Timer>(*this); }

    // Moves time forward by `delta`, firing every timer that falls due on the way.
    void advance(std::chrono::milliseconds delta)
    {
        const auto end = m_now + delta;
        for (;;) {
            Timer *next = nullptr;
            for (Timer *timer : m_timers) {
                if (timer->isActive() && timer->m_deadline <= end && (!next || timer->m_deadline < next->m_deadline)) {
                    next = timer;
                }
            }
            if (!next) {
                break;
            }
            m_now = next->m_deadline;
            auto callback = std::move(next->m_onTimeout);
            next->m_onTimeout = nullptr;
            callback();
        }
        m_now = end;
    }

private:
    std::chrono::milliseconds m_now { 0 };
    std::vector<Timer *> m_timers;
};

// Keeps every n-th sample: no echo cancellation, only the rate change (capture rates that are
// whole multiples of the output rate).
class DecimatingVoiceProcessor final : public mock_interview::VoiceProcessor
{
public:
    explicit DecimatingVoiceProcessor(const mock_interview::VoiceProcessorSettings &settings)
        : m_settings(settings)
    { }
    bool processReverse(const float *) override
    {
        ++reverseFrames;
        return true;
    }
    bool processCapture(const float *frame, int delayMs, float *output) override
    {
        lastDelayMs = delayMs;
        ++captureFrames;
        if (failNext) {
            return false;
        }
        const std::size_t step = captureFrameSize() / outputFrameSize();
        for (std::size_t i = 0; i < outputFrameSize(); ++i) {
            output[i] = frame[i * step];
        }
        return true;
    }
    [[nodiscard]] std::size_t captureFrameSize() const override { return std::size_t(m_settings.captureRate / 100); }
    [[nodiscard]] std::size_t reverseFrameSize() const override { return std::size_t(m_settings.reverseRate / 100); }
    [[nodiscard]] std::size_t outputFrameSize() const override { return std::size_t(m_settings.outputRate / 100); }

    int reverseFrames = 0;
    int captureFrames = 0;
    int lastDelayMs = -1;
    bool failNext = false;

private:
    mock_interview::VoiceProcessorSettings m_settings;
};

class FakeEndpoint final : public mock_interview::AudioEndpoint
{
};

// Streams whose position, progress, outputs and failures the test drives.
struct FakeStreams {
    struct Render final : mock_interview::RenderStream {
        explicit Render(FakeStreams &owner, mock_interview::PlaybackSource &source)
            : owner(owner)
            , source(source)
        { }
        mock_interview::HResult open(mock_interview::AudioEndpoint &) override { return owner.renderOpen; }
        mock_interview::HResult start(mock_interview::ProgressCallback p, mock_interview::ErrorCallback e) override
        {
            progress = std::move(p);
            error = std::move(e);
            return owner.renderStart;
        }
        void stop() override { ++owner.renderStops; }
        std::int64_t position() override { return owner.renderPosition; }
        std::int64_t rearm() override
        {
            ++owner.rearms;
            return owner.renderPosition;
        }
        [[nodiscard]] std::int32_t paddingFrames() const override { return owner.renderPaddingFrames; }
        [[nodiscard]] std::int32_t latencyMs() const override { return owner.renderLatencyMs; }

        // Renders `frames` of the source as the render thread would; returns what went to the device.
        std::vector<std::int16_t> renderFrames(std::size_t frames)
        {
            std::vector<std::int16_t> out(frames);
            source.read(out.data(), frames);
            return out;
        }

        FakeStreams &owner;
        mock_interview::PlaybackSource &source;
        mock_interview::ProgressCallback progress;
        mock_interview::ErrorCallback error;
    };
    struct Capture final : mock_interview::CaptureStream {
        explicit Capture(FakeStreams &owner)
            : owner(owner)
        { }
        mock_interview::HResult open(mock_interview::AudioEndpoint &) override { return owner.captureOpen; }
        mock_interview::HResult start(std::unique_ptr<mock_interview::VoiceProcessor> p, mock_interview::OutputCallback o,
            mock_interview::ErrorCallback e) override
        {
            processor = std::move(p);
            output = std::move(o);
            error = std::move(e);
            return owner.captureStart;
        }
        void stop() override { ++owner.captureStops; }
        [[nodiscard]] std::int32_t sampleRate() const override { return owner.captureRate; }
        [[nodiscard]] std::int32_t latencyMs() const override { return 12; }
        [[nodiscard]] std::int32_t devicePeriodMs() const override { return 10; }
        [[nodiscard]] std::int32_t bufferMs() const override { return 1000; }

        FakeStreams &owner;
        std::unique_ptr<mock_interview::VoiceProcessor> processor;
        mock_interview::OutputCallback output;
        mock_interview::ErrorCallback error;
    };

    struct Backend final : mock_interview::AudioStreamBackend {
        explicit Backend(FakeStreams &owner)
            : owner(owner)
        { }
        mock_interview::EndpointLookup defaultEndpoint(mock_interview::DataFlow flow) override
        {
            const bool render = flow == mock_interview::DataFlow::render;
            mock_interview::EndpointLookup lookup;
            lookup.hr = render ? owner.speakerLookup : owner.microphoneLookup;
            lookup.id = render ? owner.speakerId : owner.microphoneId;
            lookup.device = std::make_shared<FakeEndpoint>();
            return lookup;
        }
        mock_interview::HResult probeMicrophoneAccess() override { return owner.probe; }
        std::unique_ptr<mock_interview::RenderStream> createRenderStream(
            mock_interview::PlaybackSource &source, mock_interview::ReferenceRing &, mock_interview::AudioDiagnostics &diagnostics) override
        {
            owner.diagnostics = &diagnostics;
            auto render = std::make_unique<Render>(owner, source);
            owner.render = render.get();
            return render;
        }
        std::unique_ptr<mock_interview::CaptureStream> createCaptureStream(
            mock_interview::ReferenceRing &, mock_interview::RenderStream &, mock_interview::AudioDiagnostics &) override
        {
            auto capture = std::make_unique<Capture>(owner);
            owner.capture = capture.get();
            return capture;
        }
        FakeStreams &owner;
    };

    mock_interview::HResult microphoneLookup = mock_interview::hrOk;
    mock_interview::HResult speakerLookup = mock_interview::hrOk;
    mock_interview::HResult captureOpen = mock_interview::hrOk;
    mock_interview::HResult renderOpen = mock_interview::hrOk;
    mock_interview::HResult captureStart = mock_interview::hrOk;
    mock_interview::HResult renderStart = mock_interview::hrOk;
    mock_interview::HResult probe = mock_interview::hrOk;
    std::string microphoneId = "mic-1";
    std::string speakerId = "speaker-1";
    std::int32_t captureRate = 48000;
    std::int64_t renderPosition = 0;
    // What the render device reports: frames waiting in its buffer (50 ms) and its latency.
    std::int32_t renderPaddingFrames = 1200;
    std::int32_t renderLatencyMs = 30;
    int renderStops = 0;
    int captureStops = 0;
    int rearms = 0;
    // The streams of the latest session (dangling once it ends).
    Render *render = nullptr;
    Capture *capture = nullptr;
    mock_interview::AudioDiagnostics *diagnostics = nullptr;
};

// An engine over fake streams, a hand-driven task runner and a manual clock.
struct EngineRig {
    std::shared_ptr<channels::ManualTaskRunner> runner = std::make_shared<channels::ManualTaskRunner>();
    ManualClock clock;
    FakeStreams streams;
    int processorsMade = 0;
    bool processorsAvailable = true;
    std::shared_ptr<mock_interview::TaskRunnerDispatcher> dispatcher
        = std::make_shared<mock_interview::TaskRunnerDispatcher>(runner, [this] { return clock.makeTimer(); });
    std::unique_ptr<mock_interview::WindowsAudioEngine> engine;
    std::vector<channels::EncodableMap> events;

    EngineRig()
    {
        mock_interview::AudioEngineDependencies deps;
        deps.dispatcher = dispatcher;
        deps.backend = std::make_shared<FakeStreams::Backend>(streams);
        deps.voiceProcessors = [this](const mock_interview::VoiceProcessorSettings &settings) -> std::unique_ptr<mock_interview::VoiceProcessor> {
            ++processorsMade;
            if (!processorsAvailable) {
                return nullptr;
            }
            return std::make_unique<DecimatingVoiceProcessor>(settings);
        };
        engine = std::make_unique<mock_interview::WindowsAudioEngine>(true, std::move(deps));
        engine->setEventSink([this](const channels::EncodableMap &event) { events.push_back(event); });
    }

    ~EngineRig() { engine.reset(); }
    EngineRig(const EngineRig &) = delete;
    EngineRig &operator=(const EngineRig &) = delete;

    // The events' short forms: "type" or "type:detail".
    [[nodiscard]] std::vector<std::string> eventNames() const
    {
        std::vector<std::string> names;
        for (const auto &event : events) {
            const auto text = [&](const char *key) {
                const auto it = event.find(key);
                const auto *s = it == event.end() ? nullptr : it->second.getIf<std::string>();
                return s ? *s : std::string();
            };
            std::string name = text("type");
            if (name == "status") {
                name += ":" + text("state");
            } else if (name == "routeChanged") {
                name += ":" + text("reason");
            } else if (name.rfind("playback", 0) == 0) {
                name += ":" + text("responseId");
                const auto it = event.find("playedMs");
                if (it != event.end()) {
                    name += ":" + std::to_string(*it->second.getIf<std::int64_t>());
                }
            }
            const auto g = event.find("generation");
            if (g != event.end()) {
                name += "@" + std::to_string(*g->second.getIf<std::int64_t>());
            }
            names.push_back(name);
        }
        return names;
    }

    std::int64_t start()
    {
        channels::EncodableMap reply;
        mock_interview::EngineError error;
        if (!engine->start(reply, error)) {
            return -1;
        }
        return *reply["generation"].getIf<std::int64_t>();
    }

    // `samples` samples of `value` (0 when not given).
    bool enqueue(const std::string &id, std::size_t samples, bool isFinal, mock_interview::EngineError *error = nullptr, std::int16_t value = 0)
    {
        channels::EncodableMap reply;
        mock_interview::EngineError ignored;
        channels::ByteArray pcm(samples * 2);
        for (std::size_t i = 0; i < samples; ++i) {
            pcm[2 * i] = std::uint8_t(std::uint16_t(value) & 0xFF);
            pcm[2 * i + 1] = std::uint8_t(std::uint16_t(value) >> 8);
        }
        return engine->enqueue(engine->generation(), id, pcm, isFinal, reply, error ? *error : ignored);
    }

    // The device's clock moves on by `frames` (already rendered) and the render thread reports it.
    void hear(std::int64_t frames)
    {
        streams.renderPosition += frames;
        streams.render->progress();
        runner->runUntilIdle();
    }

    // The render thread plays `frames` and reports progress, which the UI thread then handles.
    void play(std::int64_t frames)
    {
        streams.render->renderFrames(std::size_t(frames));
        streams.renderPosition += frames;
        streams.render->progress();
        runner->runUntilIdle();
    }
};

} // namespace vq::host::test
