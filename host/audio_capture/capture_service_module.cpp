// The desktop audio capture as a library of its own, loaded by the program on the first call of its
// channels: the audio system's client library comes with it.
#include "audio_capture/audio_capture_controller.h"
#include "service/service_module.h"

#ifdef _WIN32
#include "audio_capture/capture_backend_win.h"
#define VQ_SERVICE_EXPORT extern "C" __declspec(dllexport)
#else
#include "audio_capture/capture_backend_linux.h"
#define VQ_SERVICE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace vq::host {
namespace {

class CaptureService final : public LoadedService
{
public:
    explicit CaptureService(const ServiceModuleContext &context)
        : m_log([log = context.log](const std::string &line) {
            if (log) {
                log(line);
            }
        })
#ifdef _WIN32
        , m_backend(m_log)
#else
        , m_backend({}, m_log)
#endif
    {
        auto emitter = std::make_shared<DesktopAudioEmitter>(m_log);
#ifdef _WIN32
        m_emitterWindow = std::make_unique<Win32EmitterWindow>(emitter);
#else
        emitter->setWakeup(taskRunnerEmitterWakeup(context.mainThread, emitter));
#endif
        m_controller = std::make_unique<AudioCaptureController>(*context.messenger, m_backend, emitter);
    }

private:
    CaptureLog m_log;
#ifdef _WIN32
    WasapiCaptureBackend m_backend;
    std::unique_ptr<Win32EmitterWindow> m_emitterWindow;
#else
    PulseCaptureBackend m_backend;
#endif
    std::unique_ptr<AudioCaptureController> m_controller;
};

} // namespace
} // namespace vq::host

VQ_SERVICE_EXPORT vq::host::LoadedService *velmotin_service_create(const vq::host::ServiceModuleContext &context)
{
    return new vq::host::CaptureService(context);
}
