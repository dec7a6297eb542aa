#pragma once

#include "copilot/home/home_interview_controller.h"

#include <functional>
#include <memory>

namespace vq {

class PcRelayViewModel;

// The app-wide owner of Home's relay to a phone: one interview relay view model (the preferred
// network preselected), made on the first read and kept for the application's run, so that a
// running relay and the chosen network outlive the home screen. It answers the copilot's relay
// guards.
class HomeRelayControllerImpl final : public HomeRelayController
{
public:
    using ViewModelFactory = std::function<std::unique_ptr<PcRelayViewModel>()>;

    // Without `supported` it offers no view model (and Home shows no card).
    HomeRelayControllerImpl(ViewModelFactory createViewModel, bool supported);
    ~HomeRelayControllerImpl() override;

    // None while unsupported, after `dispose`, or when the factory made none.
    [[nodiscard]] PcRelayViewModel *viewModel();
    [[nodiscard]] bool isRelaying() const override;
    [[nodiscard]] bool phoneConnected() const override;
    // Waits for a start or stop in progress to settle (without time limit), then stops a running relay.
    QCoro::Task<void> stopRelay() override;
    // Once: disposes the view model and drops it.
    void dispose();

private:
    ViewModelFactory m_create;
    bool m_supported;
    bool m_disposed = false;
    std::unique_ptr<PcRelayViewModel> m_viewModel;
};

// Declares the controller (read as HomeRelayController) over the platform's relay view models.
void registerHomeRelayController(class ServiceRegistry &registry);

} // namespace vq
