#pragma once

#include "service/service_module.h"

#include <QLibrary>
#include <QString>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vq::host {

// A native service whose library is loaded when one of its channels is first called, so that its
// platform libraries (audio system, codecs, echo canceller) cost nothing until they are used.
// Until then it holds the channels itself; the first message loads the library, lets it install its
// handlers, and hands them that message and every later one. When the library cannot be loaded,
// every call is answered with the service's start error.
class LazyService
{
public:
    struct Options {
        // The library's base name, looked up in `data` beside the executable.
        QString library;
        std::vector<std::string> channels;
        std::string failureCode;
        std::string failureMessage;
    };

    explicit LazyService(Options options);
    ~LazyService();
    LazyService(const LazyService &) = delete;
    LazyService &operator=(const LazyService &) = delete;

    // Holds the channels on `context.messenger` until the first call. Does nothing when installed.
    void install(ServiceModuleContext context);
    // Destroys the loaded service and leaves the channels: later calls go unanswered (not
    // implemented), and nothing is loaded any more.
    void teardown();

    [[nodiscard]] bool loaded() const { return m_service != nullptr; }

private:
    class Relay;

    void deliver(const std::string &channel, const channels::ByteArray &message, channels::BinaryReply reply);
    bool load();

    Options m_options;
    ServiceModuleContext m_context;
    std::unique_ptr<Relay> m_relay;
    QLibrary m_library;
    std::unique_ptr<LoadedService> m_service;
    bool m_installed = false;
    bool m_failed = false;
};

} // namespace vq::host
