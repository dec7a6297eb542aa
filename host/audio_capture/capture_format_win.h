#pragma once

#include "audio_capture/capture_dsp.h"

#include <windows.h>

#include <mmreg.h>

namespace vq::host {

// How a WASAPI device format is read, for desktop capture and the mock-interview engine alike: by
// its container size (wBitsPerSample), an extensible format by its sub-format (PCM or IEEE float);
// anything else is unsupported.
[[nodiscard]] CaptureSampleType captureSampleTypeOf(const WAVEFORMATEX &format);

} // namespace vq::host
