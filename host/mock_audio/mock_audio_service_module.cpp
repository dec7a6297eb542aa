// The mock-interview audio engine as a library of its own, loaded by the program on the first call
// of its channels: the audio system's client library and the echo canceller come with it.
#include "mock_audio/mock_audio_channel.h"
#include "mock_audio/mock_audio_platform.h"
#include "service/service_module.h"

#ifdef _WIN32
#define VQ_SERVICE_EXPORT extern "C" __declspec(dllexport)
#else
#define VQ_SERVICE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace vq::host {
namespace {

class MockAudioService final : public LoadedService
{
public:
    explicit MockAudioService(const ServiceModuleContext &context)
        : m_service([runner = context.mainThread] { return mock_interview::createPlatformAudioEngine(runner); })
    {
        m_service.create(*context.messenger);
    }

private:
    MockInterviewAudioService m_service;
};

} // namespace
} // namespace vq::host

VQ_SERVICE_EXPORT vq::host::LoadedService *velmotin_service_create(const vq::host::ServiceModuleContext &context)
{
    return new vq::host::MockAudioService(context);
}
