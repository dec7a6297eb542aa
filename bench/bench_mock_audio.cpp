// The mock-interview audio engine's hot paths: voice processing of one 10 ms microphone frame (with
// its reference frames), against its 10 ms real-time budget, and the playback queue's enqueue and
// played-chunk bookkeeping, which must not grow with the number of responses waiting.
#include "mock_audio/playback_queue.h"
#include "mock_audio/voice_processing.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>

using namespace vq::host::mock_interview;

namespace {

// Speech-like test signal: a few harmonics under a syllable-rate envelope, plus noise.
std::vector<float> speechLike(std::size_t samples, int rate, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<float> noise(0.0F, 0.01F);
    std::vector<float> out(samples);
    for (std::size_t i = 0; i < samples; ++i) {
        const double t = double(i) / rate;
        const double envelope = 0.5 + 0.5 * std::sin(2 * M_PI * 4.0 * t);
        double v = 0;
        for (int h = 1; h <= 5; ++h) {
            v += std::sin(2 * M_PI * 140.0 * h * t) / h;
        }
        out[i] = float(0.2 * envelope * v) + noise(random);
    }
    return out;
}

void voiceProcessingOfOneFrame(benchmark::State &state)
{
    const int captureRate = int(state.range(0));
    const auto processor = createVoiceProcessor({ captureRate, 16000, 24000, true, true });
    if (!processor) {
        state.SkipWithError("no voice processor");
        return;
    }
    const std::size_t seconds = 5;
    const auto capture = speechLike(std::size_t(captureRate) * seconds, captureRate, 1);
    const auto reverse = speechLike(24000 * seconds, 24000, 2);
    std::vector<float> output(processor->outputFrameSize());
    std::size_t frame = 0;
    const std::size_t frames = seconds * 100;
    for (auto _ : state) {
        processor->processReverse(reverse.data() + (frame % frames) * 240);
        processor->processCapture(capture.data() + (frame % frames) * processor->captureFrameSize(), 40, output.data());
        benchmark::DoNotOptimize(output.data());
        ++frame;
    }
    // Per cent of one core that real time takes: seconds per frame over the frame's 10 ms, × 100.
    state.counters["percent_of_core"]
        = benchmark::Counter(double(state.iterations()) * 0.0001, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(voiceProcessingOfOneFrame)->Arg(48000)->Arg(44100)->Arg(16000)->Unit(benchmark::kMicrosecond);

// One chunk in (a new response of 100 ms) and one played out (the oldest response completes), with
// `waiting` responses queued all the time (the 120 s cap allows at most 1,200 such responses).
void queueEnqueueAndPlayed(benchmark::State &state)
{
    const auto waiting = std::size_t(state.range(0));
    MockInterviewPlaybackQueue queue(std::int64_t(1) << 40);
    std::uint64_t generation = 0;
    std::size_t next = 0;
    std::size_t oldest = 0;
    std::int64_t played = 0;
    const auto refill = [&] {
        queue.reset(++generation);
        next = oldest = 0;
        played = 0;
        for (std::size_t i = 0; i < waiting; ++i) {
            queue.enqueue(generation, "r" + std::to_string(next++), 4800, true);
        }
    };
    refill();
    std::size_t sinceReset = 0;
    for (auto _ : state) {
        const auto accepted = queue.enqueue(generation, "r" + std::to_string(next++), 4800, true);
        played += 2400;
        auto events = queue.markStarted(played, generation);
        auto done = queue.onChunkPlayed("r" + std::to_string(oldest++), 2400, generation);
        benchmark::DoNotOptimize(accepted);
        benchmark::DoNotOptimize(events);
        benchmark::DoNotOptimize(done);
        // Ended responses stay until the next generation; start one now and then so that memory
        // stays bounded.
        if (++sinceReset == 20000) {
            state.PauseTiming();
            refill();
            sinceReset = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(queueEnqueueAndPlayed)->RangeMultiplier(8)->Range(8, 4096)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
