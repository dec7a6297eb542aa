#pragma once

#include "navigation/route_extras.h"

#include <memory>

namespace vq {

class PcRelayViewModel;
class ServiceRegistry;

// Makes the relay view models of the page and of Home's relay card (tests and previews register
// their own).
class PcRelayViewModelFactory
{
public:
    virtual ~PcRelayViewModelFactory();
    // None when the platform has no host to relay from.
    [[nodiscard]] virtual std::unique_ptr<PcRelayViewModel> create(PcRelayPurpose purpose, bool preselectPreferredNetwork) = 0;
};

// Declares the platform's relay view-model factory (over the host's channels and the app's clock).
void registerPcRelayServices(ServiceRegistry &registry);

} // namespace vq
