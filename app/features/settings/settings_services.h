#pragma once

namespace vq {

class ServiceRegistry;

// Declares the settings services: the addresses the Settings screen opens.
void registerSettingsServices(ServiceRegistry &registry);

} // namespace vq
