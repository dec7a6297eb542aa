#include "mock_audio/engine_streams_win.h"
#include "mock_audio/mock_audio_platform.h"
#include "mock_audio/platform_dispatcher_win.h"

namespace vq::host::mock_interview {

std::unique_ptr<AudioEngineInterface> createPlatformAudioEngine(std::shared_ptr<channels::TaskRunner>)
{
    AudioEngineDependencies deps;
    deps.dispatcher = std::make_shared<Win32Dispatcher>();
    deps.backend = createWasapiStreamBackend();
    deps.voiceProcessors = createVoiceProcessor;
    deps.monitors = &createWindowsSystemEventMonitor;
    return std::make_unique<WindowsAudioEngine>(true, std::move(deps));
}

} // namespace vq::host::mock_interview
