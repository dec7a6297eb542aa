#pragma once

namespace vq {

class ServiceRegistry;

// Declares the interview engine's services: the interview API, its repository and the local
// interview settings.
void registerInterviewServices(ServiceRegistry &registry);

} // namespace vq
