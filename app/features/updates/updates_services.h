#pragma once

namespace vq {

class ServiceRegistry;
struct AppEnvironment;

// Declares the update services: the update check (AppUpdateRepository), the Windows updater with
// its hand-off to the host, the update prompts (AppUpdatePrompter, showAppUpdateDialog), the
// version notice and the rating bookkeeping. The updaters are app-lifetime entries that start-up
// creates before the first view (createUpdatersAtStartUp); nothing is checked or downloaded then.
void registerUpdatesServices(ServiceRegistry &registry, const AppEnvironment &environment);
void createUpdatersAtStartUp(ServiceRegistry &registry);

} // namespace vq
