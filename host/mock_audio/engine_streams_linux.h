#pragma once

#include "mock_audio/engine_streams.h"

#include <memory>

namespace vq::host::mock_interview {

// The streams on PulseAudio: the default sink and source stand for the communications endpoints.
std::shared_ptr<AudioStreamBackend> createPulseStreamBackend();

} // namespace vq::host::mock_interview
