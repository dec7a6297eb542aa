#pragma once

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

// Runs `task` to completion while processing events, and gives its value or raises its exception
// (QCoro::waitFor never returns from a task that throws). A task still running after `timeoutMs`
// raises std::runtime_error.
template<typename T> T completed(QCoro::Task<T> task, int timeoutMs = 5000)
{
    struct Outcome {
        bool done = false;
        std::optional<T> value;
        std::exception_ptr error;
    };
    auto outcome = std::make_shared<Outcome>();
    auto runner = [](QCoro::Task<T> t, std::shared_ptr<Outcome> o) -> QCoro::Task<void> {
        try {
            o->value.emplace(co_await std::move(t));
        } catch (...) {
            o->error = std::current_exception();
        }
        o->done = true;
    };
    runner(std::move(task), outcome);
    if (!outcome->done && !QTest::qWaitFor([&] { return outcome->done; }, timeoutMs)) {
        throw std::runtime_error("the task did not complete");
    }
    if (outcome->error) {
        std::rethrow_exception(outcome->error);
    }
    return std::move(*outcome->value);
}

inline void completed(QCoro::Task<void> task, int timeoutMs = 5000)
{
    auto wrap = [](QCoro::Task<void> t) -> QCoro::Task<bool> {
        co_await std::move(t);
        co_return true;
    };
    completed(wrap(std::move(task)), timeoutMs);
}

} // namespace vq::test
