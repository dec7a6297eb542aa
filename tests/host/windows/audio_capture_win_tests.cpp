// Desktop capture through WASAPI, run under Wine over a PulseAudio daemon that
// run_with_pulse.sh starts for it (its null sink's monitor is the default capture
// endpoint). Arguments: the daemon's address and the folder holding the test signal.
//
// Wine's audio driver cannot capture loopback: IAudioClient::GetService refuses the capture
// client on a render endpoint (AUDCLNT_E_WRONG_ENDPOINT_TYPE). Under Wine the system session is
// therefore tested as the start failure it gives, and the signal path (mix, resampling, frames,
// levels, reconnects) through the microphone endpoint; on Windows the loopback must deliver.
#include "audio_capture/audio_capture_controller.h"
#include "audio_capture/capture_backend_win.h"
#include "win_test.h"

#include "../audio_capture_signal_check.h"

#include <channels/event_channel.h>
#include <channels/in_process_messenger.h>
#include <channels/method_channel.h>

#include <audioclient.h>
#include <mmdeviceapi.h>

#include <fstream>
#include <iterator>
#include <thread>

using namespace vq::host;
using namespace vq::wintest;
using namespace vq::channels;
using vq::host::test::appendPcm16Samples;
using vq::host::test::bestCorrelation;
using vq::host::test::findOnset;
using vq::host::test::rmsOf;
using vq::host::test::toneFrequency;

namespace {

std::string g_server;
std::string g_folder;

bool underWine()
{
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// Starts a program of the host system (Wine runs Unix programs too); it is not waited for:
// tests wait for its effect instead. Its output goes to the test's (Wine does not hand other
// handles to a Unix program, and pactl then fails).
bool startUnixProgram(const std::string &commandLine)
{
    std::wstring wide(commandLine.begin(), commandLine.end());
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    if (!CreateProcessW(nullptr, wide.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        return false;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

bool pactl(const std::string &arguments)
{
    return startUnixProgram("/usr/bin/pactl --server=" + g_server + " " + arguments);
}

std::vector<float> readPcm16(const std::string &unixPath)
{
    std::ifstream file("Z:" + unixPath, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<float> samples;
    appendPcm16Samples(bytes, samples);
    return samples;
}

std::string textOf(const EncodableMap &event, const std::string &key)
{
    const auto it = event.find(key);
    const auto *value = it == event.end() ? nullptr : it->second.getIf<std::string>();
    return value ? *value : std::string("<absent>");
}

struct Capture {
    Capture()
        : controller(messenger.hostSide(), backend, emitter)
    {
        EventChannel(messenger.appSide(), "com.tesvard.vasterquill/desktop_audio_capture/events").listen({}, [this](const StreamEvent &event) {
            if (const auto *success = std::get_if<MethodSuccess>(&event)) {
                const EncodableMap &map = *success->value.getIf<EncodableMap>();
                events.push_back(map);
                if (textOf(map, "type") == "audio_frame" && textOf(map, "source") == "microphone") {
                    sequences.push_back(*map.at("sequence").getIf<std::int64_t>());
                    appendPcm16Samples(*map.at("bytes").getIf<ByteArray>(), microphone);
                }
            }
        });
        runner->runUntilIdle();
    }

    std::shared_ptr<ManualTaskRunner> runner = std::make_shared<ManualTaskRunner>();
    InProcessMessenger messenger { runner };
    WasapiCaptureBackend backend;
    std::shared_ptr<DesktopAudioEmitter> emitter = std::make_shared<DesktopAudioEmitter>();
    Win32EmitterWindow window { emitter };
    AudioCaptureController controller;
    std::vector<EncodableMap> events;
    std::vector<float> microphone;
    std::vector<std::int64_t> sequences;

    MethodReply call(const std::string &method, const EncodableValue &arguments = {})
    {
        std::optional<MethodReply> reply;
        MethodChannel(messenger.appSide(), "com.tesvard.vasterquill/desktop_audio_capture").invokeMethod(method, arguments, [&](const MethodReply &r) {
            reply = r;
        });
        runner->runUntilIdle();
        return reply.value_or(MethodReply(MethodNotImplemented {}));
    }

    // Delivers events (window messages, then channel tasks) until `done`.
    bool waitFor(const std::function<bool()> &done, DWORD timeoutMs = 10000)
    {
        return pumpUntil(
            [&] {
                runner->runUntilIdle();
                return done();
            },
            timeoutMs);
    }

    [[nodiscard]] std::vector<EncodableMap> ofType(const std::string &type, const std::string &source) const
    {
        std::vector<EncodableMap> found;
        for (const auto &e : events) {
            if (textOf(e, "type") == type && textOf(e, "source") == source) {
                found.push_back(e);
            }
        }
        return found;
    }

    [[nodiscard]] bool hasStatus(const std::string &source, const std::string &state, const std::string &message) const
    {
        for (const auto &e : events) {
            if (textOf(e, "type") == "status" && textOf(e, "source") == source && textOf(e, "state") == state
                && textOf(e, "message") == message) {
                return true;
            }
        }
        return false;
    }
};

EncodableValue sources(const char *name)
{
    return EncodableMap { { "sources", EncodableList { name } } };
}

bool isNullSuccess(const MethodReply &reply)
{
    const auto *success = std::get_if<MethodSuccess>(&reply);
    return success && success->value.isNull();
}

void hresultsBecomeKindsAndTexts()
{
    VQ_CHECK_EQ(hresultText(AUDCLNT_E_UNSUPPORTED_FORMAT), std::string("HRESULT 0x88890008"));
    VQ_CHECK_EQ(hresultText(HRESULT(0x0000002A)), std::string("HRESULT 0x0000002A"));
    VQ_CHECK(wasapiFailure(E_ACCESSDENIED).kind == CaptureFailure::Kind::AccessDenied);
    VQ_CHECK(wasapiFailure(HRESULT(0x80070490)).kind == CaptureFailure::Kind::NoDevice);
    VQ_CHECK(wasapiFailure(AUDCLNT_E_DEVICE_INVALIDATED).kind == CaptureFailure::Kind::Other);
}

void defaultDeviceChangesOfTheConsoleRoleAreCounted()
{
    WasapiCaptureBackend backend;
    IMMNotificationClient *client = backend.notificationClient();
    VQ_REQUIRE(client);
    struct Row {
        EDataFlow flow;
        ERole role;
        std::uint64_t render;
        std::uint64_t capture;
    };
    const Row rows[] = {
        { eRender, eConsole, 1, 0 },
        { eCapture, eConsole, 1, 1 },
        { eRender, eCommunications, 1, 1 },
        { eCapture, eMultimedia, 1, 1 },
        { eAll, eConsole, 1, 1 },
        { eRender, eConsole, 2, 1 },
    };
    for (const Row &row : rows) {
        VQ_CHECK(client->OnDefaultDeviceChanged(row.flow, row.role, L"{0.0.0.00000000}.{test}") == S_OK);
        VQ_CHECK_EQ(backend.generations().render.load(), row.render);
        VQ_CHECK_EQ(backend.generations().capture.load(), row.capture);
    }
    VQ_CHECK(client->OnDeviceRemoved(L"x") == S_OK);
    VQ_CHECK_EQ(client->AddRef(), ULONG(1));
    VQ_CHECK_EQ(client->Release(), ULONG(1));
    void *object = nullptr;
    VQ_CHECK(client->QueryInterface(__uuidof(IMMNotificationClient), &object) == S_OK && object == client);
    VQ_CHECK(client->QueryInterface(__uuidof(IAudioClient), &object) == E_NOINTERFACE && object == nullptr);
}

void eventsReachTheMainThreadThroughAMessageOnlyWindow()
{
    auto emitter = std::make_shared<DesktopAudioEmitter>();
    Win32EmitterWindow window(emitter);
    VQ_REQUIRE(window.window());
    VQ_CHECK(FindWindowExW(HWND_MESSAGE, nullptr, L"VelmotinDesktopAudioEmitter", nullptr) == window.window());
    // Emitted on another thread, queued until this thread handles WM_APP + 41.
    std::thread([&] {
        for (int i = 0; i < 3; ++i) {
            emitter->emitEvent(EncodableMap { { "type", "audio_frame" } });
        }
    }).join();
    VQ_CHECK_EQ(emitter->queuedCount(), std::size_t(3));
    MSG message;
    VQ_REQUIRE(PeekMessageW(&message, window.window(), 0, 0, PM_REMOVE));
    VQ_CHECK_EQ(message.message, UINT(WM_APP + 41));
    // One message for the whole batch.
    VQ_CHECK(!PeekMessageW(&message, window.window(), 0, 0, PM_NOREMOVE));
    DispatchMessageW(&message);
    VQ_CHECK_EQ(emitter->queuedCount(), std::size_t(0));
}

void microphoneIsGrantedAndPresent()
{
    Capture c;
    const MethodReply reply = c.call("checkPermissions");
    const auto *success = std::get_if<MethodSuccess>(&reply);
    VQ_REQUIRE(success);
    const EncodableValue expected
        = EncodableMap { { "screen_capture_granted", true }, { "microphone_granted", true }, { "microphone_device_present", true } };
    VQ_CHECK(success->value == expected);
}

void systemSoundLoopback()
{
    Capture c;
    const MethodReply reply = c.call("start", sources("system"));
    if (underWine()) {
        // Wine hands out no capture client on a render endpoint: the start fails with the
        // message of any other failure, and nothing is left running.
        std::printf(
            "  NOTE Wine cannot capture loopback (AUDCLNT_E_WRONG_ENDPOINT_TYPE); the system session is tested as a failed start\n");
        const auto *error = std::get_if<MethodError>(&reply);
        VQ_REQUIRE(error);
        VQ_CHECK_EQ(error->code, std::string("desktop_audio_start_failed"));
        VQ_CHECK_EQ(error->message.value_or(""), std::string("系统声音采集启动失败：HRESULT 0x88890003"));
        c.waitFor([] { return true; });
        VQ_CHECK(c.ofType("audio_frame", "system").empty());
        return;
    }
    VQ_REQUIRE(isNullSuccess(reply));
    // Nothing plays: frames of silence keep coming.
    VQ_CHECK(c.waitFor([&] { return c.ofType("audio_frame", "system").size() >= 5; }));
    VQ_CHECK(isNullSuccess(c.call("stop")));
}

void microphoneCapturesTheSignal()
{
    Capture c;
    VQ_REQUIRE(isNullSuccess(c.call("start", sources("microphone"))));
    VQ_REQUIRE(c.waitFor([&] { return c.microphone.size() >= 1600; }));
    VQ_CHECK(c.hasStatus("microphone", "recording", ""));
    const std::size_t before = c.microphone.size();
    VQ_REQUIRE(startUnixProgram("/usr/bin/paplay --server=" + g_server + " " + g_folder + "/signal.wav"));

    const std::vector<float> reference = readPcm16(g_folder + "/speech16k.raw");
    VQ_REQUIRE(reference.size() > 8000);
    const std::size_t signalSamples = std::size_t(1.2 * 16000) + reference.size();
    std::optional<std::size_t> toneAt;
    VQ_REQUIRE(c.waitFor(
        [&] { return (toneAt = findOnset(c.microphone, before, 0.05)) && c.microphone.size() >= *toneAt + signalSamples + 3200; }, 20000));
    VQ_CHECK(isNullSuccess(c.call("stop")));

    VQ_CHECK(rmsOf(c.microphone, 0, before) < vq::host::test::heardRms);
    const double frequency = toneFrequency(c.microphone, *toneAt + 800, *toneAt + 8800);
    VQ_CHECK(std::abs(frequency - 1000) <= 2);
    const double toneRms = rmsOf(c.microphone, *toneAt + 800, *toneAt + 8800);
    VQ_CHECK(std::abs(toneRms - 0.5 / std::sqrt(2.0)) <= 0.02);
    const std::size_t silenceAt = *toneAt + 9600;
    VQ_CHECK(rmsOf(c.microphone, silenceAt + 1600, silenceAt + 8000) < vq::host::test::heardRms);
    const auto speechAt = findOnset(c.microphone, silenceAt + 1600, 0.02);
    VQ_REQUIRE(speechAt);
    const double match = bestCorrelation(c.microphone, *speechAt, reference, *findOnset(reference, 0, 0.02), 400);
    std::printf("  tone %.1f Hz rms %.3f, speech correlation %.3f\n", frequency, toneRms, match);
    VQ_CHECK(match > 0.9);

    bool heard = false;
    for (const auto &level : c.ofType("level", "microphone")) {
        heard = heard || *level.at("rms").getIf<double>() > vq::host::test::heardRms;
    }
    VQ_CHECK(heard);
    for (std::size_t i = 0; i < c.sequences.size(); ++i) {
        VQ_CHECK_EQ(c.sequences[i], std::int64_t(i));
    }
}

void microphoneReconnectsWhenTheSinkComesBack()
{
    Capture c;
    VQ_REQUIRE(isNullSuccess(c.call("start", sources("microphone"))));
    VQ_REQUIRE(c.waitFor([&] { return c.microphone.size() >= 1600; }));
    VQ_REQUIRE(pactl("unload-module module-null-sink"));
    VQ_CHECK(c.waitFor([&] { return c.hasStatus("microphone", "restarting", "麦克风设备变化，正在重新连接。"); }));
    VQ_REQUIRE(pactl("load-module module-null-sink sink_name=vq_capture_sink rate=48000 channels=2"));
    VQ_CHECK(c.waitFor([&] { return c.hasStatus("microphone", "recording", "麦克风已重新连接。"); }));
    const std::size_t frames = c.sequences.size();
    VQ_CHECK(c.waitFor([&] { return c.sequences.size() > frames + 5; }));
    VQ_CHECK(c.ofType("error", "microphone").empty());
    for (std::size_t i = 0; i < c.sequences.size(); ++i) {
        VQ_CHECK_EQ(c.sequences[i], std::int64_t(i));
    }
    VQ_CHECK(isNullSuccess(c.call("stop")));
}

void microphoneThatStaysAwayEndsWithTheReconnectError()
{
    Capture c;
    VQ_REQUIRE(isNullSuccess(c.call("start", sources("microphone"))));
    VQ_REQUIRE(c.waitFor([&] { return c.microphone.size() >= 1600; }));
    VQ_REQUIRE(pactl("unload-module module-null-sink"));
    VQ_REQUIRE(c.waitFor([&] { return !c.ofType("error", "microphone").empty(); }, 15000));
    const EncodableMap error = c.ofType("error", "microphone").front();
    VQ_CHECK_EQ(textOf(error, "code"), std::string("microphone_reconnect_failed"));
    VQ_CHECK_EQ(textOf(error, "message"), std::string("麦克风设备变化后重新连接失败。"));
    VQ_CHECK(c.hasStatus("microphone", "restarting", "麦克风设备变化，正在重新连接。"));
    VQ_CHECK(!c.hasStatus("microphone", "recording", "麦克风已重新连接。"));
    VQ_CHECK(isNullSuccess(c.call("stop")));
    // The next test finds the sink again.
    VQ_CHECK(pactl("load-module module-null-sink sink_name=vq_capture_sink rate=48000 channels=2"));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: audio_capture_win_tests PULSE_SERVER SIGNAL_FOLDER (run_with_pulse.sh --signals passes them)\n");
        return 1;
    }
    g_server = argv[1];
    g_folder = argv[2];
    // As the host's main thread.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    return run("audio_capture_win",
        {
            { "hresultsBecomeKindsAndTexts", hresultsBecomeKindsAndTexts },
            { "defaultDeviceChangesOfTheConsoleRoleAreCounted", defaultDeviceChangesOfTheConsoleRoleAreCounted },
            { "eventsReachTheMainThreadThroughAMessageOnlyWindow", eventsReachTheMainThreadThroughAMessageOnlyWindow },
            { "microphoneIsGrantedAndPresent", microphoneIsGrantedAndPresent },
            { "systemSoundLoopback", systemSoundLoopback },
            { "microphoneCapturesTheSignal", microphoneCapturesTheSignal },
            { "microphoneReconnectsWhenTheSinkComesBack", microphoneReconnectsWhenTheSinkComesBack },
            { "microphoneThatStaysAwayEndsWithTheReconnectError", microphoneThatStaysAwayEndsWithTheReconnectError },
        });
}
