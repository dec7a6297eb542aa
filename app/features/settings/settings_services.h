#pragma once

namespace vq {

class ServiceRegistry;

// Declares the settings services: the addresses the Settings screen opens and what it uses of the
// update check.
void registerSettingsServices(ServiceRegistry &registry);

} // namespace vq
