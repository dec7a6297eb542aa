#include "mock_audio/engine_streams_linux.h"
#include "mock_audio/mock_audio_platform.h"
#include "shell/qt_host_timer.h"

namespace vq::host::mock_interview {

std::unique_ptr<AudioEngineInterface> createPlatformAudioEngine(std::shared_ptr<channels::TaskRunner> mainThread)
{
    AudioEngineDependencies deps;
    deps.dispatcher = std::make_shared<TaskRunnerDispatcher>(std::move(mainThread), [] { return std::make_unique<QtHostTimer>(); });
    deps.backend = createPulseStreamBackend();
    deps.voiceProcessors = createVoiceProcessor;
    deps.monitors = &createPulseSystemEventMonitor;
    return std::make_unique<WindowsAudioEngine>(true, std::move(deps));
}

} // namespace vq::host::mock_interview
