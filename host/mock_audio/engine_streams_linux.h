#pragma once

#include "mock_audio/engine_streams.h"
#include "mock_audio/system_events.h"

#include <memory>

namespace vq::host::mock_interview {

// The streams on PulseAudio: the default sink and source stand for the communications endpoints.
std::shared_ptr<AudioStreamBackend> createPulseStreamBackend();

// The server's default sink and source changes and removed devices, posted to the engine through
// the dispatcher. (Suspend and resume are not followed on Linux.)
std::unique_ptr<SystemEventMonitor> createPulseSystemEventMonitor(std::weak_ptr<PlatformDispatcher> dispatcher, SystemEventHandler &handler);

} // namespace vq::host::mock_interview
