#include "jd_analysis_repository.h"

#include "utils/type_error.h"

#include <QJsonArray>
#include <QJsonObject>

namespace vq {

namespace {

JdAnalysisAttemptStatus statusOf(const QString &text)
{
    static const QHash<QString, JdAnalysisAttemptStatus> known{
        {QStringLiteral("queued"), JdAnalysisAttemptStatus::queued},
        {QStringLiteral("running"), JdAnalysisAttemptStatus::running},
        {QStringLiteral("succeeded"), JdAnalysisAttemptStatus::succeeded},
        {QStringLiteral("failed"), JdAnalysisAttemptStatus::failed},
        {QStringLiteral("abandoned"), JdAnalysisAttemptStatus::abandoned},
    };
    return known.value(text, JdAnalysisAttemptStatus::unknown);
}

bool isWholeNumber(const QJsonValue &value)
{
    return value.isDouble() && value.toDouble() == double(value.toInteger());
}

} // namespace

JdAnalysisAttemptList JdAnalysisAttemptList::fromData(const QJsonValue &data)
{
    if (!data.isObject()) {
        throw TypeError(QStringLiteral("JdAnalysisAttemptList: data must be an object"));
    }
    const QJsonObject object = data.toObject();
    const QJsonValue attempts = object.value(QStringLiteral("attempts"));
    if (!attempts.isArray()) {
        throw TypeError(QStringLiteral("JdAnalysisAttemptList: \"attempts\" must be a list"));
    }
    JdAnalysisAttemptList list;
    const QJsonValue pages = object.value(QStringLiteral("total_pages"));
    if (!pages.isUndefined() && !pages.isNull()) {
        if (!isWholeNumber(pages)) {
            throw TypeError(QStringLiteral("JdAnalysisAttemptList: \"total_pages\" must be an integer"));
        }
        list.totalPages = int(pages.toInteger());
    }
    for (const QJsonValue &item : attempts.toArray()) {
        const QJsonObject attempt = item.toObject();
        const QJsonValue id = attempt.value(QStringLiteral("attempt_id"));
        const QJsonValue status = attempt.value(QStringLiteral("status"));
        const QJsonValue title = attempt.value(QStringLiteral("title"));
        if (!item.isObject() || !isWholeNumber(id) || !status.isString() || !title.isString()) {
            throw TypeError(QStringLiteral("JdAnalysisAttemptSummary: attempt_id, status and title are required"));
        }
        list.attempts.append({id.toInteger(), statusOf(status.toString()), title.toString()});
    }
    return list;
}

QCoro::Task<Result<JdAnalysisAttemptList>> ApiJdAnalysisRepository::listAttempts(int page)
{
    RequestOptions options;
    options.queryParams = QueryParams{{QStringLiteral("page"), QString::number(page)}};
    const Result<std::optional<QJsonValue>> outcome
        = co_await m_client.sendJsonRequest(HttpMethod::Get, QStringLiteral("/api/jd-analysis/attempts"), std::move(options));
    if (outcome.isError()) {
        co_return Result<JdAnalysisAttemptList>::error(outcome.error());
    }
    try {
        co_return Result<JdAnalysisAttemptList>::ok(JdAnalysisAttemptList::fromData(outcome.value().value_or(QJsonValue())));
    } catch (...) {
        co_return Result<JdAnalysisAttemptList>::error(std::current_exception());
    }
}

} // namespace vq
