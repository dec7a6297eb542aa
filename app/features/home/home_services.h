#pragma once

namespace vq {

class ServiceRegistry;

// Declares Home's services: the account scope, the remembered choices, the default job of the
// next interview and the analyses the likely questions come from.
void registerHomeServices(ServiceRegistry &registry);

} // namespace vq
