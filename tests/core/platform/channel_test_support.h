#pragma once

#include "await_task.h"

#include <channels/in_process_messenger.h>

#include <QCoro/QCoroTask>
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

private:
    QObject m_context;
};

// Both ends of the channels, delivering on the Qt main loop.
struct LoopMessenger {
    std::shared_ptr<QtLoopTaskRunner> runner = std::make_shared<QtLoopTaskRunner>();
    channels::InProcessMessenger messenger { runner };
    channels::BinaryMessenger &host() { return messenger.hostSide(); }
    channels::BinaryMessenger &app() { return messenger.appSide(); }
};

} // namespace vq::test
