#pragma once

namespace vq {

class ServiceRegistry;

// The live-interview copilot: the rating and store-review services it reports to, the factory of
// its view model and Home's hand-off of a job description or resume.
void registerCopilotServices(ServiceRegistry &registry);

} // namespace vq
