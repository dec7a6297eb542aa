#pragma once

#include "mock_audio/engine_streams.h"
#include "mock_audio/system_events.h"

#include <functional>
#include <memory>
#include <thread>

namespace vq::host::mock_interview {

// Starts a stream's thread running `body`; throws std::system_error when the system cannot create
// one, as std::thread does.
using StreamThreadStarter = std::function<std::thread(std::function<void()> body)>;

// The streams on PulseAudio: the default sink and source stand for the communications endpoints.
// `startThread` starts their threads (std::thread when empty).
std::shared_ptr<AudioStreamBackend> createPulseStreamBackend(StreamThreadStarter startThread = {});

// The server's default sink and source changes and removed devices, posted to the engine through
// the dispatcher. (Suspend and resume are not followed on Linux.)
std::unique_ptr<SystemEventMonitor> createPulseSystemEventMonitor(std::weak_ptr<PlatformDispatcher> dispatcher, SystemEventHandler &handler);

} // namespace vq::host::mock_interview
