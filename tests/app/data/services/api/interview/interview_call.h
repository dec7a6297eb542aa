#pragma once

// Running interview API and repository calls from a test: some failures are raised to the awaiting
// caller instead of coming back as an Error value, so a call ends with a value or a raised error.

#include "api_test_rig.h"

#include "utils/exceptions.h"
#include "utils/type_error.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include <exception>
#include <optional>

namespace vq::test {

template<typename T> struct Completion {
    std::optional<T> value;
    std::exception_ptr raised;
    bool done = false;

    [[nodiscard]] bool returned() const { return value.has_value(); }
    // The raised error as E, if it is one.
    template<typename E> [[nodiscard]] std::optional<E> raisedAs() const
    {
        if (!raised) {
            return std::nullopt;
        }
        try {
            std::rethrow_exception(raised);
        } catch (const E &e) {
            return e;
        } catch (...) {
            return std::nullopt;
        }
    }
};

// Runs `task` to its end, processing events (at most 5 s of real time; the fake cloud answers at once).
template<typename T> Completion<T> complete(QCoro::Task<T> task)
{
    Completion<T> out;
    auto runner = [](QCoro::Task<T> t, Completion<T> &o) -> QCoro::Task<void> {
        try {
            o.value.emplace(co_await std::move(t));
        } catch (...) {
            o.raised = std::current_exception();
        }
        o.done = true;
    };
    runner(std::move(task), out);
    if (!out.done) {
        QTest::qWaitFor([&out] { return out.done; }, 5000);
    }
    return out;
}

// The request's query as name=value texts, sorted (the order of a query carries no meaning).
inline QStringList sortedQuery(const RecordedRequest &request)
{
    QStringList items;
    for (const auto &[name, value] : request.query) {
        items.append(name + QLatin1Char('=') + value);
    }
    items.sort();
    return items;
}

} // namespace vq::test
