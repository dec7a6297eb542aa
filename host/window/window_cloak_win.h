#pragma once

#include <windows.h>

namespace vq::host {

// Cloaks `window` (the desktop's compositor draws nothing of it, though it counts as shown and its
// content is rendered) or uncloaks it. The main window is shown cloaked and uncloaked once the app
// has drawn its first frame in it, so that no empty window is ever seen. False when the compositor
// refused.
bool setWindowCloaked(HWND window, bool cloaked);

} // namespace vq::host
