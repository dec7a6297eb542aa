#pragma once

#include <channels/binary_messenger.h>
#include <channels/task_runner.h>

#include <functional>
#include <memory>
#include <string>

namespace vq::host {

// What a service library gets from the program when it is loaded: the messenger its channels are
// installed on, the main thread's runner, and the program's log.
struct ServiceModuleContext {
    channels::BinaryMessenger *messenger = nullptr;
    std::shared_ptr<channels::TaskRunner> mainThread;
    std::function<void(const std::string &)> log;
};

// A service made by its library. Destroying it leaves its channels.
class LoadedService
{
public:
    virtual ~LoadedService() = default;
};

// Every service library exports this one function, which installs the service's channels.
using ServiceModuleEntry = LoadedService *(*)(const ServiceModuleContext &context);
inline constexpr const char *serviceModuleEntrySymbol = "velmotin_service_create";

} // namespace vq::host
