#pragma once

#include "copilot_gate.h"

#include "copilot/home/home_interview_controller.h"

namespace vq::test {

// Home's relay to a phone, running until its stop; `stopping` can hold the stop (the relay still
// stopping).
class GatedHomeRelay final : public HomeRelayController
{
public:
    bool relaying = true;
    bool phone = false;
    int stops = 0;
    Gate stopping;

    [[nodiscard]] bool isRelaying() const override { return relaying; }
    [[nodiscard]] bool phoneConnected() const override { return phone; }
    QCoro::Task<void> stopRelay() override;
};

} // namespace vq::test
