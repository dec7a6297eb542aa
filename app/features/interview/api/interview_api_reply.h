#pragma once

#include "api/api_client.h"
#include "utils/result.h"

#include <QJsonValue>

#include <QCoro/QCoroTask>

#include <optional>
#include <type_traits>

namespace vq::interview_api {

// One REST call whose `data` is read by `read`. An absent or null `data` is read as null. Whatever
// the reader throws (a format error, a strict reader's TypeError) is the Error of the call, as for
// every reply of the client.
template<typename Read>
auto readReply(BaseApiClient &client, Read read, HttpMethod method, QString path, RequestOptions options = {})
    -> QCoro::Task<Result<std::invoke_result_t<Read, const QJsonValue &>>>
{
    using T = std::invoke_result_t<Read, const QJsonValue &>;
    // no object to guard: only the reply and the reader, the task's own, are read after it
    const Result<std::optional<QJsonValue>> outcome = co_await client.sendJsonRequest(method, std::move(path), std::move(options));
    if (outcome.isError()) {
        co_return Result<T>::error(outcome.error());
    }
    co_return readReplyData(read, outcome.value().value_or(QJsonValue(QJsonValue::Null)));
}

} // namespace vq::interview_api
