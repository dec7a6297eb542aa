#pragma once

#include <chrono>
#include <functional>

namespace vq::host {

// A one-shot timer on the main thread. The host's own seam for time-outs, so that tests fire them
// by hand instead of waiting.
class HostTimer
{
public:
    virtual ~HostTimer() = default;
    // Starts (or restarts) the timer; `onTimeout` runs once on the main thread unless stopped first.
    virtual void start(std::chrono::milliseconds delay, std::function<void()> onTimeout) = 0;
    virtual void stop() = 0;
    [[nodiscard]] virtual bool isActive() const = 0;
};

} // namespace vq::host
