#pragma once

namespace vq {

class ServiceRegistry;

// Declares the account services: the user and account APIs, the user's profile and points, and
// the signal that the points balance changed.
void registerAccountServices(ServiceRegistry &registry);

} // namespace vq
