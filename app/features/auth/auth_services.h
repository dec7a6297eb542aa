#pragma once

namespace vq {

class ServiceRegistry;

// Declares the sign-in services: the auth API, the one-tap phone client, the captcha page, the
// sign-in state (whose creation installs the bearer provider and the 401 hooks into the API
// client) and the country codes.
void registerAuthServices(ServiceRegistry &registry);

} // namespace vq
