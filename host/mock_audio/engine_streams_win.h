#pragma once

#include "mock_audio/engine_streams.h"
#include "mock_audio/system_events.h"

#include <memory>

namespace vq::host::mock_interview {

// The streams on Core Audio: event-driven shared-mode WASAPI on the default communications
// endpoints, each stream thread in the "Pro Audio" multimedia class.
std::shared_ptr<AudioStreamBackend> createWasapiStreamBackend();

// Endpoint notifications (default device changed, device removed or inactive) and power suspend
// and resume, posted to the engine through the dispatcher.
std::unique_ptr<SystemEventMonitor> createWindowsSystemEventMonitor(std::weak_ptr<PlatformDispatcher> dispatcher, SystemEventHandler &handler);

} // namespace vq::host::mock_interview
