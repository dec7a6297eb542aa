#include "audio_capture/audio_capture_controller.h"

#include <channels/event_channel.h>
#include <channels/method_channel.h>

namespace vq::host {

using channels::EncodableList;
using channels::EncodableMap;
using channels::EncodableValue;
using channels::MethodCall;
using channels::MethodResult;

namespace {

constexpr const char *startFailedCode = "desktop_audio_start_failed";

struct RequestedSources {
    bool system = false;
    bool microphone = false;
};

// "system" and "microphone" from {"sources": [...]}; anything else is ignored, and asking for
// nothing valid asks for both.
RequestedSources readSources(const EncodableValue &arguments)
{
    RequestedSources sources;
    if (const EncodableValue *value = arguments.find("sources")) {
        if (const auto *list = value->getIf<EncodableList>()) {
            for (const EncodableValue &element : *list) {
                const auto *text = element.getIf<std::string>();
                if (text && *text == "system") {
                    sources.system = true;
                } else if (text && *text == "microphone") {
                    sources.microphone = true;
                }
            }
        }
    }
    if (!sources.system && !sources.microphone) {
        sources = { true, true };
    }
    return sources;
}

std::string startErrorMessage(bool system, const CaptureFailure &failure)
{
    switch (failure.kind) {
    case CaptureFailure::Kind::AccessDenied:
        return system ? "系统拒绝了声音采集请求。" : "未获得麦克风权限，请在系统设置中允许后重试。";
    case CaptureFailure::Kind::NoDevice:
        return system ? "未找到可用的声音输出设备，无法采集电脑系统声音。" : "未检测到麦克风设备，请连接麦克风后重试。";
    case CaptureFailure::Kind::Other:
        break;
    }
    return (system ? "系统声音采集启动失败：" : "麦克风采集启动失败：") + failure.text;
}

EncodableMap captureStatus(const std::string &state)
{
    return EncodableMap { { "type", "status" }, { "state", state }, { "message", "" } };
}

} // namespace

struct AudioCaptureController::State {
    State(channels::BinaryMessenger &messenger, CaptureBackend &backend, std::shared_ptr<DesktopAudioEmitter> emitter, CaptureTiming timing)
        : methods(messenger, desktopAudioCaptureChannelName)
        , events(messenger, desktopAudioCaptureEventsChannelName)
        , backend(backend)
        , emitter(std::move(emitter))
        , timing(timing)
    { }

    channels::MethodChannel methods;
    channels::EventChannel events;
    CaptureBackend &backend;
    std::shared_ptr<DesktopAudioEmitter> emitter;
    CaptureTiming timing;
    std::unique_ptr<DesktopCaptureSession> systemSession;
    std::unique_ptr<DesktopCaptureSession> microphoneSession;

    void handleCall(const MethodCall &call, MethodResult result)
    {
        if (call.method == "checkPermissions") {
            result.success(permissions());
        } else if (call.method == "requestPermissions") {
            requestPermissions(call.arguments, std::move(result));
        } else if (call.method == "start") {
            start(call.arguments, std::move(result));
        } else if (call.method == "stop") {
            stopSessions();
            emitter->emitEvent(captureStatus("stopped"));
            result.success();
        } else {
            result.notImplemented();
        }
    }

    MicrophoneProbeResult probeMicrophone()
    {
        const CaptureOpenResult opened = backend.open(false);
        if (opened.stream) {
            return MicrophoneProbeResult::Ok;
        }
        switch (opened.failure.kind) {
        case CaptureFailure::Kind::NoDevice:
            return MicrophoneProbeResult::NoDevice;
        case CaptureFailure::Kind::AccessDenied:
            return MicrophoneProbeResult::Denied;
        case CaptureFailure::Kind::Other:
            break;
        }
        return MicrophoneProbeResult::Failed;
    }

    EncodableMap permissions()
    {
        const MicrophoneProbeResult probe = probeMicrophone();
        return EncodableMap { { "screen_capture_granted", true }, { "microphone_granted", probe == MicrophoneProbeResult::Ok },
            { "microphone_device_present", probe != MicrophoneProbeResult::NoDevice } };
    }

    void requestPermissions(const EncodableValue &arguments, MethodResult result)
    {
        if (readSources(arguments).microphone) {
            switch (probeMicrophone()) {
            case MicrophoneProbeResult::NoDevice:
            case MicrophoneProbeResult::Failed:
                backend.openSettingsPage("ms-settings:sound");
                break;
            case MicrophoneProbeResult::Denied:
                backend.openSettingsPage("ms-settings:privacy-microphone");
                break;
            case MicrophoneProbeResult::Ok:
                break;
            }
        }
        result.success(permissions());
    }

    void start(const EncodableValue &arguments, MethodResult result)
    {
        const RequestedSources sources = readSources(arguments);
        stopSessions();
        emitter->emitEvent(captureStatus("stopped"));
        if (sources.system) {
            systemSession = makeSession("system", true, backend.generations().render);
            if (const auto failure = systemSession->start()) {
                systemSession.reset();
                result.error(startFailedCode, startErrorMessage(true, *failure));
                return;
            }
        }
        if (sources.microphone) {
            microphoneSession = makeSession("microphone", false, backend.generations().capture);
            if (const auto failure = microphoneSession->start()) {
                microphoneSession.reset();
                systemSession.reset();
                result.error(startFailedCode, startErrorMessage(false, *failure));
                return;
            }
        }
        emitter->emitEvent(captureStatus("recording"));
        result.success();
    }

    std::unique_ptr<DesktopCaptureSession> makeSession(const char *name, bool loopback, const std::atomic<std::uint64_t> &generation)
    {
        return std::make_unique<DesktopCaptureSession>(name, loopback, backend, *emitter, generation, timing);
    }

    // Each session sends its last samples before it ends, so a status emitted after this follows
    // every event of the stopped threads.
    void stopSessions()
    {
        systemSession.reset();
        microphoneSession.reset();
    }
};

AudioCaptureController::AudioCaptureController(
    channels::BinaryMessenger &messenger, CaptureBackend &backend, std::shared_ptr<DesktopAudioEmitter> emitter, CaptureTiming timing)
    : m_state(std::make_shared<State>(messenger, backend, std::move(emitter), timing))
{
    const std::weak_ptr<State> weak = m_state;
    m_state->methods.setMethodCallHandler([weak](const MethodCall &call, MethodResult result) {
        if (const auto state = weak.lock()) {
            state->handleCall(call, std::move(result));
        }
    });
    m_state->events.setStreamHandler({
        [weak](const EncodableValue &, channels::EventSink sink) -> std::optional<channels::MethodError> {
            if (const auto state = weak.lock()) {
                state->emitter->setSink(std::move(sink));
            }
            return std::nullopt;
        },
        [weak](const EncodableValue &) -> std::optional<channels::MethodError> {
            if (const auto state = weak.lock()) {
                state->emitter->setSink(std::nullopt);
            }
            return std::nullopt;
        },
    });
}

AudioCaptureController::~AudioCaptureController()
{
    m_state->methods.setMethodCallHandler({});
    m_state->events.setStreamHandler({});
    m_state->stopSessions();
    m_state->emitter->setSink(std::nullopt);
}

MicrophoneProbeResult AudioCaptureController::probeMicrophone()
{
    return m_state->probeMicrophone();
}

} // namespace vq::host
