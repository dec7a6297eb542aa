#pragma once

#include "common/host_timer.h"

#include <QTimer>

namespace vq::host {

// HostTimer on a single-shot QTimer.
class QtHostTimer final : public HostTimer
{
public:
    QtHostTimer();
    void start(std::chrono::milliseconds delay, std::function<void()> onTimeout) override;
    void stop() override;
    [[nodiscard]] bool isActive() const override;

private:
    QTimer m_timer;
    std::function<void()> m_onTimeout;
};

} // namespace vq::host
