#pragma once

#include "guarded.h"
#include "result.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vq {

// Observable state of one asynchronous view-model action: whether it runs and what it last
// returned. Every execution that is not ignored emits changed() exactly twice: at start and end.
class Command : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Commands are created by view models")
    Q_PROPERTY(bool running READ running NOTIFY changed)
    Q_PROPERTY(bool error READ error NOTIFY changed)
    Q_PROPERTY(bool completed READ completed NOTIFY changed)

public:
    using QObject::QObject;

    [[nodiscard]] bool running() const { return m_running; }
    [[nodiscard]] virtual bool error() const = 0;
    [[nodiscard]] virtual bool completed() const = 0;

    // Forgets the last result and notifies, whatever the previous value.
    Q_INVOKABLE void clearResult();

Q_SIGNALS:
    void changed();

protected:
    virtual void resetResult() = 0;
    bool m_running = false;

private:
    GoneMark m_gone{this};
};

template<typename T>
class ResultCommand : public Command
{
public:
    using Command::Command;

    [[nodiscard]] const std::optional<Result<T>> &result() const { return m_result; }
    [[nodiscard]] bool error() const override { return m_result && m_result->isError(); }
    [[nodiscard]] bool completed() const override { return m_result && m_result->isOk(); }

protected:
    void resetResult() override { m_result.reset(); }

    // Shared by both forms: drop re-entry, notify at start and end, let an exception through
    // (leaving no result).
    QCoro::Task<void> run(std::function<QCoro::Task<Result<T>>()> action)
    {
        if (m_running) {
            co_return;
        }
        GuardedPointer<Command> self(this);
        m_running = true;
        m_result.reset();
        Q_EMIT changed();
        std::optional<Result<T>> outcome;
        // A command gone mid-run (with its view model) ends the run quietly, not with OwnerGone: whoever
        // awaits it may be another object, still there, that goes on without the result.
        try {
            // no object to guard: the command is read only through `self`
            outcome.emplace(co_await action());
        } catch (...) { // no object to guard: it reads the command only through `self`, and rethrows
            if (self) {
                m_running = false;
                Q_EMIT changed();
            }
            throw;
        }
        if (!self) {
            co_return;
        }
        m_result = std::move(outcome);
        m_running = false;
        Q_EMIT changed();
    }

private:
    std::optional<Result<T>> m_result;
};

// A command whose action takes no argument.
template<typename T>
class Command0 : public ResultCommand<T>
{
public:
    using Action = std::function<QCoro::Task<Result<T>>()>;

    explicit Command0(Action action, QObject *parent = nullptr)
        : ResultCommand<T>(parent)
        , m_action(std::move(action))
    {
    }

    // Completes when the run is over, or at once when a run is already going on.
    QCoro::Task<void> execute() { return this->run(m_action); }

private:
    Action m_action;
};

// A command whose action takes one argument; a call during a run drops its argument.
template<typename T, typename A>
class Command1 : public ResultCommand<T>
{
public:
    using Action = std::function<QCoro::Task<Result<T>>(A)>;

    explicit Command1(Action action, QObject *parent = nullptr)
        : ResultCommand<T>(parent)
        , m_action(std::move(action))
    {
    }

    QCoro::Task<void> execute(A argument)
    {
        return this->run([this, argument = std::move(argument)]() { return m_action(argument); });
    }

private:
    Action m_action;
};

} // namespace vq
