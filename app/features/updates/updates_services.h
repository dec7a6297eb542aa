#pragma once

namespace vq {

class ServiceRegistry;
struct AppEnvironment;

// Declares the update services: the update check (AppUpdateRepository), the Windows updater with
// its hand-off to the host, the update prompts (AppUpdatePrompter, showAppUpdateDialog), the
// version notice and the rating bookkeeping.
void registerUpdatesServices(ServiceRegistry &registry, const AppEnvironment &environment);

} // namespace vq
