#include "pc_relay_services.h"

#include "pc_relay/connect/pc_connect_sheets.h"
#include "pc_relay/view_models/pc_relay_view_model.h"

#include "services/service_registry.h"
#include "utils/clock.h"

namespace vq {

PcRelayViewModelFactory::~PcRelayViewModelFactory() = default;

namespace {

class PlatformPcRelayViewModelFactory final : public PcRelayViewModelFactory
{
public:
    explicit PlatformPcRelayViewModelFactory(Clock &clock)
        : m_clock(clock)
    {
    }
    std::unique_ptr<PcRelayViewModel> create(PcRelayPurpose purpose, bool preselectPreferredNetwork) override
    {
        return PcRelayViewModel::createPlatformDefault(purpose, m_clock, preselectPreferredNetwork);
    }

private:
    Clock &m_clock;
};

} // namespace

void registerPcRelayServices(ServiceRegistry &registry)
{
    registry.add<PcRelayViewModelFactory>(
        [](ServiceRegistry &r) { return std::make_unique<PlatformPcRelayViewModelFactory>(r.get<Clock>()); });
    registry.add<PcConnectPlatform>([](ServiceRegistry &) { return std::make_unique<PcConnectPlatform>(); });
}

} // namespace vq
