#pragma once

#include "copilot_view_model.h"

#include "platform/app_platform.h"

#include <memory>

namespace vq {

class ServiceRegistry;

// Builds Home's copilot view model over the app's services: the host's capture client (when the
// app runs inside the host), the session coordinator with its desktop and microphone sources, and
// the HTTP latency probe.
class CopilotViewModelFactory
{
public:
    // `mainNodePingUrl`: the main node's latency target; empty: "/ping" of the build's web host.
    CopilotViewModelFactory(ServiceRegistry &registry, QUrl mainNodePingUrl);
    virtual ~CopilotViewModelFactory() = default;

    // A view model for `platform`'s variant: a phone's sessions take their sound from a PC relay.
    [[nodiscard]] virtual std::unique_ptr<CopilotViewModel> create(AppPlatform platform);

private:
    ServiceRegistry &m_registry;
    QUrl m_mainNodePingUrl;
};

} // namespace vq
