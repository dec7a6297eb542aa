#include "http_analysis_repositories.h"

#include "api/api_client.h"
#include "utils/exceptions.h"

#include <QJsonArray>
#include <QJsonObject>

namespace vq {

namespace {

QJsonObject requireObject(const QJsonValue &value)
{
    if (!value.isObject()) {
        throw FormatException(QStringLiteral("analysis attempt is not an object"));
    }
    return value.toObject();
}

template<typename Status>
Status statusOf(const QString &text, const QList<std::pair<QString, Status>> &names)
{
    for (const auto &[name, status] : names) {
        if (name == text) {
            return status;
        }
    }
    throw FormatException(QStringLiteral("unknown analysis status: ") + text);
}

ResumeAnalysisAttemptStatus resumeStatus(const QString &text)
{
    return statusOf<ResumeAnalysisAttemptStatus>(text, {{QStringLiteral("queued"), ResumeAnalysisAttemptStatus::queued},
                                                        {QStringLiteral("running"), ResumeAnalysisAttemptStatus::running},
                                                        {QStringLiteral("succeeded"), ResumeAnalysisAttemptStatus::succeeded},
                                                        {QStringLiteral("failed"), ResumeAnalysisAttemptStatus::failed},
                                                        {QStringLiteral("abandoned"), ResumeAnalysisAttemptStatus::failed}});
}

std::optional<QList<AnalysisTopic>> reportOfSchema(const QJsonObject &object, int schema)
{
    if (object.value(QStringLiteral("report_schema_version")).toInt() != schema || !object.value(QStringLiteral("report")).isObject()) {
        return std::nullopt;
    }
    return parseAnalysisTopics(object.value(QStringLiteral("report")));
}

} // namespace

QList<AnalysisTopic> parseAnalysisTopics(const QJsonValue &report)
{
    QList<AnalysisTopic> topics;
    for (const QJsonValue &topicValue : report.toObject().value(QStringLiteral("topics")).toArray()) {
        const QJsonObject topic = topicValue.toObject();
        AnalysisTopic parsed{topic.value(QStringLiteral("title")).toString(), {}};
        for (const QJsonValue &question : topic.value(QStringLiteral("questions")).toArray()) {
            const QString text = question.toObject().value(QStringLiteral("text")).toString();
            if (!text.trimmed().isEmpty()) {
                parsed.questions.append(text);
            }
        }
        topics.append(parsed);
    }
    return topics;
}

HttpResumeAnalysisRepository::HttpResumeAnalysisRepository(BaseApiClient &api)
    : m_api(api)
{
}

QCoro::Task<Result<QList<ResumeAnalysisAttempt>>> HttpResumeAnalysisRepository::listAttempts(int page, qint64 resumeId)
{
    RequestOptions options;
    options.queryParams = QueryParams{{QStringLiteral("page"), QString::number(page)}, {QStringLiteral("resume_id"), QString::number(resumeId)}};
    co_return co_await m_api.sendRequest(
        [](const QJsonValue &data) {
            QList<ResumeAnalysisAttempt> attempts;
            for (const QJsonValue &item : requireObject(data).value(QStringLiteral("items")).toArray()) {
                const QJsonObject object = requireObject(item);
                attempts.append({object.value(QStringLiteral("id")).toInteger(), resumeStatus(object.value(QStringLiteral("status")).toString())});
            }
            return attempts;
        },
        HttpMethod::Get, QStringLiteral("/api/resume-analysis/attempts"), options);
}

QCoro::Task<Result<ResumeAnalysisAttemptDetail>> HttpResumeAnalysisRepository::getAttempt(qint64 attemptId)
{
    co_return co_await m_api.sendRequest(
        [](const QJsonValue &data) {
            const QJsonObject object = requireObject(data);
            return ResumeAnalysisAttemptDetail{object.value(QStringLiteral("id")).toInteger(), reportOfSchema(object, 5)};
        },
        HttpMethod::Get, QStringLiteral("/api/resume-analysis/attempts/") + QString::number(attemptId));
}

} // namespace vq
