#pragma once

#include "channels/binary_messenger.h"
#include "channels/task_runner.h"

#include <memory>

namespace vq::channels {

// The two ends of the channels between the host and the app inside one process. A message sent on
// one end reaches the other end's handler of the same channel; both the message and its reply are
// posted to the main thread's task runner, so nothing is delivered re-entrantly.
class InProcessMessenger
{
public:
    // `runner` must outlive every message in flight; it is shared with the posted deliveries.
    explicit InProcessMessenger(std::shared_ptr<TaskRunner> runner);
    ~InProcessMessenger();
    InProcessMessenger(const InProcessMessenger &) = delete;
    InProcessMessenger &operator=(const InProcessMessenger &) = delete;

    [[nodiscard]] BinaryMessenger &hostSide();
    [[nodiscard]] BinaryMessenger &appSide();

    // Stops all delivery: later messages and replies, and those still queued, are dropped, and
    // the handlers are released. Every reply still owed is dropped inside this call: its sender's
    // callback is destroyed uncalled here, whoever holds the message or its answer (a queued
    // task, the far side's handler), so that what that ends happens now, not wherever those go
    // later. Both ends stay usable as objects.
    void shutdown();

private:
    struct Core;
    class Endpoint;
    class ReplyState;
    std::shared_ptr<Core> m_core;
    std::unique_ptr<Endpoint> m_host;
    std::unique_ptr<Endpoint> m_app;
};

} // namespace vq::channels
