#pragma once

namespace vq {

// The web engine's sandbox refuses to run as root (as in a container), and the engine then ends
// the whole process at its first page. Run as root, this switches the sandbox off (unless the
// environment already decides) before the engine is set up; true when it did.
bool allowWebEngineAsRoot();

} // namespace vq
