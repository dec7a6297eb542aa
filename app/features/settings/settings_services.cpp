#include "settings_services.h"

#include "settings/view_models/settings_links.h"

#include "services/service_registry.h"

namespace vq {

void registerSettingsServices(ServiceRegistry &registry)
{
    using R = ServiceRegistry;
    registry.add<SettingsLinks>([](R &) { return std::make_unique<SettingsLinks>(SettingsLinks::fromBuildConfig()); });
}

} // namespace vq
