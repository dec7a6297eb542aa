#pragma once

#include <QCoro/QCoroTask>
#include <QTest>

#include <optional>

namespace vq::test {

// Runs `task` to completion from a test function: at once when it never suspends, else by
// processing events until it completes (at most `timeoutMs`; a test fails on the empty value).
template<typename T>
std::optional<T> awaitTask(QCoro::Task<T> task, int timeoutMs = 5000)
{
    std::optional<T> out;
    auto runner = [](QCoro::Task<T> t, std::optional<T> &o) -> QCoro::Task<void> { o.emplace(co_await std::move(t)); };
    runner(std::move(task), out);
    if (!out) {
        (void)QTest::qWaitFor([&] { return out.has_value(); }, timeoutMs);
    }
    return out;
}

inline bool awaitTask(QCoro::Task<void> task, int timeoutMs = 5000)
{
    bool done = false;
    auto runner = [](QCoro::Task<void> t, bool &d) -> QCoro::Task<void> {
        co_await std::move(t);
        d = true;
    };
    runner(std::move(task), done);
    if (!done) {
        (void)QTest::qWaitFor([&] { return done; }, timeoutMs);
    }
    return done;
}

} // namespace vq::test
