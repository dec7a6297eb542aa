#pragma once

#include "mock_audio/audio_engine.h"

#include <channels/task_runner.h>

#include <memory>

namespace vq::host::mock_interview {

// The process's engine on this platform's streams, dispatcher and system notifications, with
// voice processing on. `mainThread` runs tasks on the UI thread (used where the platform has no
// message window of its own).
std::unique_ptr<AudioEngineInterface> createPlatformAudioEngine(std::shared_ptr<channels::TaskRunner> mainThread);

} // namespace vq::host::mock_interview
