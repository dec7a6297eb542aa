#include "home_relay_controller.h"

#include "pc_relay/pc_relay_services.h"
#include "pc_relay/view_models/pc_relay_view_model.h"

#include "services/service_registry.h"
#include "utils/guarded.h"
#include "utils/signal_wait.h"

#include <QPointer>

namespace vq {

namespace {

bool homeRelayInTransition(const PcRelayViewModel &viewModel)
{
    return viewModel.state() == PcRelayViewModel::ViewState::Starting || viewModel.state() == PcRelayViewModel::ViewState::Stopping;
}

} // namespace

HomeRelayControllerImpl::HomeRelayControllerImpl(ViewModelFactory createViewModel, bool supported)
    : m_create(std::move(createViewModel))
    , m_supported(supported)
{
}

HomeRelayControllerImpl::~HomeRelayControllerImpl()
{
    // A screen's wait may be guarded by the relay, whose dispose ends its work: it counts as gone first.
    markGone(this);
    dispose();
}

PcRelayViewModel *HomeRelayControllerImpl::viewModel()
{
    if (!m_supported || m_disposed) {
        return nullptr;
    }
    if (!m_viewModel && m_create) {
        m_viewModel = m_create();
        // Made once: a factory that made none is not asked again.
        m_create = {};
    }
    return m_viewModel.get();
}

bool HomeRelayControllerImpl::isRelaying() const
{
    if (!m_viewModel) {
        return false;
    }
    const PcRelayViewModel::ViewState state = m_viewModel->state();
    return state == PcRelayViewModel::ViewState::Starting || state == PcRelayViewModel::ViewState::Running
           || state == PcRelayViewModel::ViewState::Stopping;
}

bool HomeRelayControllerImpl::phoneConnected() const
{
    return m_viewModel && m_viewModel->state() == PcRelayViewModel::ViewState::Running && m_viewModel->phoneConnected();
}

QCoro::Task<void> HomeRelayControllerImpl::stopRelay()
{
    QPointer<PcRelayViewModel> viewModel(m_viewModel.get());
    if (!viewModel) {
        co_return;
    }
    // The waits are the relay view model's: one that goes meanwhile leaves nothing running to stop.
    try {
        while (homeRelayInTransition(*viewModel)) {
            co_await guarded(viewModel.data(), waitForSignalOrDestroyed(viewModel.data(), &PcRelayViewModel::changed));
        }
        if (viewModel->state() == PcRelayViewModel::ViewState::Running) {
            co_await guarded(viewModel.data(), viewModel->stop());
        }
    } catch (const OwnerGone &) {
    }
}

void HomeRelayControllerImpl::dispose()
{
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    if (m_viewModel) {
        m_viewModel->dispose();
        m_viewModel.reset();
    }
}

void registerHomeRelayController(ServiceRegistry &registry)
{
    registry.add<HomeRelayController>(
        [](ServiceRegistry &r) {
            PcRelayViewModelFactory *factory = r.find<PcRelayViewModelFactory>();
            return std::make_unique<HomeRelayControllerImpl>(
                [factory]() -> std::unique_ptr<PcRelayViewModel> {
                    return factory ? factory->create(PcRelayPurpose::interview, true) : nullptr;
                },
                factory != nullptr);
        },
        ServiceRegistry::Kind::plainWithDisposal, [](HomeRelayController &controller) { static_cast<HomeRelayControllerImpl &>(controller).dispose(); });
}

} // namespace vq
