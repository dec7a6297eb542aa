#pragma once

#include "services/core_services.h"

namespace vq {

// Declares every app-wide service of this build: the core's, then each feature's, lowest first.
// Nothing is created here: each entry is built on its first read.
void registerAppServices(ServiceRegistry &registry, const AppEnvironment &environment);

} // namespace vq
