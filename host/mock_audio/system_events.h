#pragma once

#include "mock_audio/engine_streams.h"
#include "mock_audio/platform_dispatcher.h"

#include <functional>
#include <memory>
#include <string>

namespace vq::host::mock_interview {

// The engine's reactions to device and power changes; each runs as a task on the UI thread.
class SystemEventHandler
{
public:
    virtual ~SystemEventHandler() = default;
    // The default communications endpoint of `flow` is now `deviceId` (empty: none).
    virtual void onDefaultDeviceChanged(DataFlow flow, const std::string &deviceId) = 0;
    // The endpoint was removed or left the active state.
    virtual void onDeviceGone(const std::string &deviceId) = 0;
    virtual void onSystemWillSleep() = 0;
    virtual void onSystemDidWake() = 0;
};

// Receives the platform's endpoint and power notifications on its own threads and posts each, as
// one task, to the handler through the dispatcher.
class SystemEventMonitor
{
public:
    virtual ~SystemEventMonitor() = default;
    // Ends the registrations; no notification is posted afterwards.
    virtual void unregister() = 0;
};

using SystemEventMonitorFactory
    = std::function<std::unique_ptr<SystemEventMonitor>(std::weak_ptr<PlatformDispatcher> dispatcher, SystemEventHandler &handler)>;

// Posts `task` when the dispatcher still exists; drops it otherwise.
inline void postIfAlive(const std::weak_ptr<PlatformDispatcher> &dispatcher, PlatformDispatcher::Task task)
{
    if (const auto strong = dispatcher.lock()) {
        strong->post(std::move(task));
    }
}

} // namespace vq::host::mock_interview
