#pragma once

namespace vq {

class ServiceRegistry;

// Declares the purchase services: the order API and repository and the paywall presenter
// (showPaywall), which every feature that runs short of points uses.
void registerPurchaseServices(ServiceRegistry &registry);

} // namespace vq
