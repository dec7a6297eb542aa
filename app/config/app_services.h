#pragma once

#include "service_registry.h"

#include <QString>

namespace vq {

namespace channels {
class BinaryMessenger;
}

// What the app-wide services stand on that only the running program can give: where the
// preferences file lives and the app's end of the host channels.
struct AppEnvironment {
    QString preferencesFile;
    channels::BinaryMessenger *hostMessenger = nullptr;
};

// Declares every app-wide service of this build in the registry. Nothing is created here: each
// entry is built on its first read.
void registerAppServices(ServiceRegistry &registry, const AppEnvironment &environment);

} // namespace vq
