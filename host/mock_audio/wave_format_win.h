#pragma once

#include "mock_audio/engine_streams.h"

#include <windows.h>

#include <mmreg.h>

namespace vq::host::mock_interview {

// How the capture stream reads a device format: by its container size (wBitsPerSample), an
// extensible format by its sub-format; anything else is unsupported.
stream_core::SampleKind sampleKindOf(const WAVEFORMATEX &format);

} // namespace vq::host::mock_interview
