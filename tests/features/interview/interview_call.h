#pragma once

// Running interview API and repository calls from a test: some failures are raised to the awaiting
// caller instead of coming back as an Error value, so a call ends with a value or a raised error.

#include "api_test_rig.h"
#include "await_task.h"

#include "utils/exceptions.h"
#include "utils/type_error.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include <exception>
#include <optional>

namespace vq::test {

// The request's query as name=value texts, sorted (the order of a query carries no meaning).
// The query's "name=value" items in the order they were sent.
inline QStringList sentQuery(const RecordedRequest &request)
{
    QStringList items;
    for (const auto &[name, value] : request.query) {
        items.append(name + QLatin1Char('=') + value);
    }
    return items;
}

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
