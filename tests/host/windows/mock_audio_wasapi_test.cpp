// The mock-interview engine on WASAPI under Wine, over a PulseAudio null sink: the message-window
// dispatcher, and a run that plays the interviewer's PCM and hears it back through the sink's
// monitor as its microphone. Voice processing is the tests' pass-through processor here: the
// echo canceller's library has no Windows build on this machine.
#include "audio_capture/capture_format_win.h"
#include "mock_audio/audio_engine.h"
#include "mock_audio/engine_streams_win.h"
#include "mock_audio/platform_dispatcher_win.h"
#include "mock_audio_fakes.h"
#include "win_test.h"

#include <objbase.h>

#include <cmath>

using namespace vq::host::mock_interview;
using namespace vq::wintest;
namespace channels = vq::channels;

namespace {

struct WasapiRig {
    std::shared_ptr<Win32Dispatcher> dispatcher = std::make_shared<Win32Dispatcher>();
    std::unique_ptr<WindowsAudioEngine> engine;
    std::vector<channels::EncodableMap> events;
    std::vector<std::int16_t> captured;
    std::shared_ptr<std::vector<int>> processorRates = std::make_shared<std::vector<int>>();

    WasapiRig()
    {
        AudioEngineDependencies deps;
        deps.dispatcher = dispatcher;
        deps.backend = createWasapiStreamBackend();
        deps.voiceProcessors = [rates = processorRates](const VoiceProcessorSettings &settings) -> std::unique_ptr<VoiceProcessor> {
            rates->push_back(settings.captureRate);
            if (settings.captureRate % settings.outputRate != 0) {
                return nullptr;
            }
            return std::make_unique<vq::host::test::DecimatingVoiceProcessor>(settings);
        };
        deps.monitors = &createWindowsSystemEventMonitor;
        engine = std::make_unique<WindowsAudioEngine>(true, std::move(deps));
        engine->setEventSink([this](const channels::EncodableMap &event) {
            events.push_back(event);
            if (*event.at("type").getIf<std::string>() == "inputFrame") {
                const auto &pcm = *event.at("pcm").getIf<channels::ByteArray>();
                for (std::size_t i = 0; i + 1 < pcm.size(); i += 2) {
                    captured.push_back(std::int16_t(std::uint16_t(pcm[i] | (pcm[i + 1] << 8))));
                }
            }
        });
    }
    ~WasapiRig() { engine.reset(); }

    bool has(const std::string &type, const std::string &responseId = {}) const
    {
        for (const auto &e : events) {
            if (*e.at("type").getIf<std::string>() == type && (responseId.empty() || *e.at("responseId").getIf<std::string>() == responseId)) {
                return true;
            }
        }
        return false;
    }
};

channels::ByteArray tone(std::size_t samples, double hz, double amplitude)
{
    channels::ByteArray bytes(samples * 2);
    for (std::size_t i = 0; i < samples; ++i) {
        const auto v = std::int16_t(std::lround(amplitude * 32767.0 * std::sin(2 * 3.14159265358979 * hz * double(i) / 24000.0)));
        bytes[2 * i] = std::uint8_t(std::uint16_t(v) & 0xFF);
        bytes[2 * i + 1] = std::uint8_t(std::uint16_t(v) >> 8);
    }
    return bytes;
}

double rms(const std::vector<std::int16_t> &x, std::size_t from, std::size_t to)
{
    double sum = 0;
    to = std::min(to, x.size());
    for (std::size_t i = from; i < to; ++i) {
        sum += double(x[i]) * x[i];
    }
    return to > from ? std::sqrt(sum / double(to - from)) / 32768.0 : 0.0;
}

// Runs a program of the Linux side (the test's PulseAudio tools) and waits for it.
bool runUnixCommand(const std::wstring &command)
{
    // Wine's start.exe can fail to launch while the machine is busy: a second and third try, each
    // reported, before the case fails.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        std::wstring line = L"C:\\windows\\system32\\start.exe /wait /unix " + command;
        STARTUPINFOW startup {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process {};
        if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
            std::printf("  start.exe did not start (error %lu, attempt %d)\n", GetLastError(), attempt);
            continue;
        }
        const bool finished = WaitForSingleObject(process.hProcess, 20000) == WAIT_OBJECT_0;
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
        if (finished) {
            return true;
        }
        std::printf("  start.exe did not finish in 20 s (attempt %d)\n", attempt);
    }
    return false;
}

void dispatcherRunsPostedTasksInOrderOnItsWindow()
{
    Win32Dispatcher dispatcher;
    VQ_REQUIRE(dispatcher.hasWindow());
    std::vector<int> ran;
    std::thread poster([&] {
        for (int i = 0; i < 1000; ++i) {
            dispatcher.post([&ran, i] { ran.push_back(i); });
        }
    });
    poster.join();
    VQ_CHECK(pumpUntil([&] { return ran.size() == 1000; }));
    VQ_CHECK(std::is_sorted(ran.begin(), ran.end()));
}

void dispatcherTimerFiresOnceAfterTheLastScheduling()
{
    Win32Dispatcher dispatcher;
    int fired = 0;
    dispatcher.scheduleTimer(1, std::chrono::milliseconds(100), [&] { fired += 1; });
    dispatcher.scheduleTimer(1, std::chrono::milliseconds(100), [&] { fired += 10; });
    VQ_CHECK(pumpUntil([&] { return fired != 0; }, 5000));
    VQ_CHECK_EQ(fired, 10);
    dispatcher.scheduleTimer(2, std::chrono::milliseconds(10), [&] { fired += 100; });
    dispatcher.cancelTimer(2);
    dispatcher.post([&] { fired += 1000; });
    VQ_CHECK(pumpUntil([&] { return fired >= 1000; }, 5000));
    VQ_CHECK_EQ(fired, 1010);
}

void dispatcherDropsTasksAfterStop()
{
    Win32Dispatcher dispatcher;
    bool ran = false;
    dispatcher.post([&] { ran = true; });
    dispatcher.stop();
    dispatcher.post([&] { ran = true; });
    pumpUntil([] { return false; }, 200);
    VQ_CHECK(!ran);
}

void playbackIsHeardBackThroughTheMonitor()
{
    WasapiRig rig;
    VQ_CHECK_EQ(*rig.engine->checkPermission().at("status").getIf<std::string>(), std::string("granted"));
    channels::EncodableMap reply;
    EngineError error;
    const bool started = rig.engine->start(reply, error);
    if (!started) {
        std::fprintf(stderr, "  start: %s %s\n", error.code.c_str(), error.message.c_str());
    }
    VQ_REQUIRE(started);
    const std::int64_t g = *reply.at("generation").getIf<std::int64_t>();
    // 200 ms of silence, then one second of a 440 Hz tone in ten chunks.
    channels::EncodableMap enqueued;
    VQ_REQUIRE(rig.engine->enqueue(g, "q1", channels::ByteArray(9600, 0), false, enqueued, error));
    for (int i = 0; i < 10; ++i) {
        VQ_REQUIRE(rig.engine->enqueue(g, "q1", tone(2400, 440, 0.5), i == 9, enqueued, error));
    }
    VQ_CHECK(pumpUntil([&] { return rig.has("playbackCompleted", "q1"); }, 15000));
    VQ_CHECK(rig.has("playbackStarted", "q1"));
    VQ_CHECK(pumpUntil([&] { return rig.captured.size() >= 16000 * 2; }, 15000));
    rig.engine->stop();
    VQ_CHECK(!rig.has("error"));
    // Somewhere in what the microphone heard is the tone at about its played level (0.35 rms).
    double loudest = 0;
    for (std::size_t at = 0; at + 1600 <= rig.captured.size(); at += 1600) {
        loudest = std::max(loudest, rms(rig.captured, at, at + 1600));
    }
    std::printf("  loudest 100 ms of the monitor: %.3f rms; %zu frames; capture at %d Hz\n", loudest, rig.captured.size() / 1600,
        rig.processorRates->back());
    VQ_CHECK(loudest > 0.2);
    const auto diagnostics = rig.engine->diagnostics();
    VQ_CHECK(*diagnostics.at("captureBufferMs").getIf<std::int64_t>() > 0);
    // Stopping sent the end of the run.
    VQ_CHECK(*rig.events.back().at("state").getIf<std::string>() == "stopped");
}

void restartGivesTheNextGenerationOnFreshStreams()
{
    WasapiRig rig;
    channels::EncodableMap reply;
    EngineError error;
    VQ_REQUIRE(rig.engine->start(reply, error));
    VQ_REQUIRE(rig.engine->start(reply, error));
    VQ_CHECK_EQ(*reply.at("generation").getIf<std::int64_t>(), std::int64_t(2));
    VQ_CHECK(pumpUntil([&] { return rig.captured.size() >= 1600; }, 10000));
    rig.engine->dispose();
    VQ_CHECK_EQ(*rig.events.back().at("state").getIf<std::string>(), std::string("disposed"));
}

// The capture stream reads the container size of each format (desktop capture's reading, which
// the engine shares); extensible formats by sub-format.
void deviceFormatsMapToSampleKinds()
{
    using SampleKind = vq::host::CaptureSampleType;
    const GUID pcm { 0x00000001, 0x0000, 0x0010, { 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 } };
    const GUID ieee { 0x00000003, 0x0000, 0x0010, { 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 } };
    const GUID other { 0x00000092, 0x0000, 0x0010, { 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 } };
    const auto plain = [](WORD tag, WORD bits) {
        WAVEFORMATEXTENSIBLE format {};
        format.Format.wFormatTag = tag;
        format.Format.wBitsPerSample = bits;
        return format;
    };
    const auto extensible = [](const GUID &sub, WORD bits, WORD extra) {
        WAVEFORMATEXTENSIBLE format {};
        format.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
        format.Format.wBitsPerSample = bits;
        format.Format.nChannels = 6;
        format.Format.cbSize = extra;
        format.Samples.wValidBitsPerSample = 24;
        format.SubFormat = sub;
        return format;
    };
    const struct {
        WAVEFORMATEXTENSIBLE format;
        SampleKind kind;
    } rows[] = {
        { plain(WAVE_FORMAT_PCM, 16), SampleKind::Int16 },
        { plain(WAVE_FORMAT_PCM, 24), SampleKind::Int24 },
        { plain(WAVE_FORMAT_PCM, 8), SampleKind::Unsupported },
        { plain(WAVE_FORMAT_IEEE_FLOAT, 32), SampleKind::Float32 },
        { plain(WAVE_FORMAT_IEEE_FLOAT, 64), SampleKind::Unsupported },
        { plain(WAVE_FORMAT_ALAW, 8), SampleKind::Unsupported },
        { extensible(pcm, 32, 22), SampleKind::Int32 }, // 24-bit samples in 32-bit containers
        { extensible(ieee, 32, 22), SampleKind::Float32 },
        { extensible(ieee, 64, 22), SampleKind::Unsupported },
        { extensible(other, 16, 22), SampleKind::Unsupported },
        { extensible(pcm, 16, 21), SampleKind::Unsupported }, // extension too short
    };
    for (const auto &row : rows) {
        VQ_CHECK(vq::host::captureSampleTypeOf(row.format.Format) == row.kind);
    }
}

// The speaker and microphone of the run go away: the streams fail with a lost device, and the
// engine ends the run for a restart instead of reporting an error.
void vanishingDeviceEndsTheRunForRestart()
{
    VQ_REQUIRE(runUnixCommand(L"/usr/bin/pactl load-module module-null-sink sink_name=usb_sink"));
    VQ_REQUIRE(runUnixCommand(L"/usr/bin/pactl set-default-sink usb_sink"));
    VQ_REQUIRE(runUnixCommand(L"/usr/bin/pactl set-default-source usb_sink.monitor"));
    WasapiRig rig;
    channels::EncodableMap reply;
    EngineError error;
    VQ_REQUIRE(rig.engine->start(reply, error));
    VQ_CHECK(pumpUntil([&] { return !rig.captured.empty(); }, 10000));
    VQ_REQUIRE(runUnixCommand(L"/usr/bin/pactl unload-module module-null-sink"));
    VQ_CHECK(pumpUntil([&] { return rig.has("status") && *rig.events.back().at("type").getIf<std::string>() == "status"
                                 && *rig.events.back().at("state").getIf<std::string>() == "needsRestart"; },
        10000));
    VQ_CHECK(rig.has("routeChanged"));
    VQ_CHECK(!rig.has("error"));
    for (const auto &event : rig.events) {
        if (*event.at("type").getIf<std::string>() == "routeChanged") {
            std::printf("  route change: %s\n", event.at("reason").getIf<std::string>()->c_str());
        }
    }
}

} // namespace

int main()
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const int failed = run("mock_audio_wasapi",
        {
            { "dispatcherRunsPostedTasksInOrderOnItsWindow", dispatcherRunsPostedTasksInOrderOnItsWindow },
            { "dispatcherTimerFiresOnceAfterTheLastScheduling", dispatcherTimerFiresOnceAfterTheLastScheduling },
            { "dispatcherDropsTasksAfterStop", dispatcherDropsTasksAfterStop },
            { "playbackIsHeardBackThroughTheMonitor", playbackIsHeardBackThroughTheMonitor },
            { "restartGivesTheNextGenerationOnFreshStreams", restartGivesTheNextGenerationOnFreshStreams },
            { "deviceFormatsMapToSampleKinds", deviceFormatsMapToSampleKinds },
            // Last: it removes the daemon's sinks.
            { "vanishingDeviceEndsTheRunForRestart", vanishingDeviceEndsTheRunForRestart },
        });
    CoUninitialize();
    return failed;
}
