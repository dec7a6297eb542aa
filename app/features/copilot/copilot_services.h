#pragma once

#include <QUrl>

namespace vq {

class ServiceRegistry;

// The live-interview copilot: the rating and store-review services it reports to, the factory of
// its view model and Home's hand-off of a job description or resume. The view models measure the
// main node at `mainNodePingUrl`; empty: "/ping" of the build's web host.
void registerCopilotServices(ServiceRegistry &registry, const QUrl &mainNodePingUrl);

} // namespace vq
