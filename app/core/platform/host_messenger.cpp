#include "host_messenger.h"

namespace vq {

namespace {
channels::BinaryMessenger *s_hostMessenger = nullptr;
}

void setHostMessenger(channels::BinaryMessenger *messenger)
{
    s_hostMessenger = messenger;
}

channels::BinaryMessenger *hostMessenger()
{
    return s_hostMessenger;
}

} // namespace vq
