#pragma once

namespace vq {

namespace channels {
class BinaryMessenger;
}

// The app's end of the channels to the host, handed over once by the app's entry point. The
// composition root reads it to build the channel clients; nothing else should. Null until then
// (and in tests, which build their own messengers).
void setHostMessenger(channels::BinaryMessenger *messenger);
[[nodiscard]] channels::BinaryMessenger *hostMessenger();

} // namespace vq
