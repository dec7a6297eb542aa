#pragma once

#include "await_task.h"

#include <channels/in_process_messenger.h>

#include <QCoro/QCoroTask>
#include <QCoreApplication>
#include <QObject>
#include <QTest>

#include <exception>
#include <optional>
#include <stdexcept>

namespace vq::test {

// Delivers channel messages on the Qt main loop, as the host does, so that coroutines awaiting a
// reply complete while a test processes events.
class QtLoopTaskRunner final : public channels::TaskRunner
{
public:
    void post(std::function<void()> task) override { QMetaObject::invokeMethod(&m_context, std::move(task), Qt::QueuedConnection); }
    // Drops the deliveries not yet run. After the messenger's shutdown they carry no reply: each
    // caller was told there that the channel closed.
    void dropQueued() { QCoreApplication::removePostedEvents(&m_context, QEvent::MetaCall); }

private:
    QObject m_context;
};

// Both ends of the channels, delivering on the Qt main loop.
struct LoopMessenger {
    std::shared_ptr<QtLoopTaskRunner> runner = std::make_shared<QtLoopTaskRunner>();
    channels::InProcessMessenger messenger { runner };
    channels::BinaryMessenger &host() { return messenger.hostSide(); }
    channels::BinaryMessenger &app() { return messenger.appSide(); }

    // The calls still in flight end while both ends are still there: a client that answers "the
    // channel closed" with a call of its own (a dispose after its stop) meets a stopped end, as
    // it would in the application, whose channels last for the process, not a freed one.
    ~LoopMessenger()
    {
        messenger.shutdown();
        runner->dropQueued();
    }
    LoopMessenger() = default;
    LoopMessenger(const LoopMessenger &) = delete;
    LoopMessenger &operator=(const LoopMessenger &) = delete;
};

} // namespace vq::test
