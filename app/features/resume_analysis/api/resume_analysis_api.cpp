#include "resume_analysis_api.h"

#include "api/api_client.h"
#include "utils/ordered_json.h"

namespace vq {

namespace {

const QString kResumeAnalysisBase = QStringLiteral("/api/resume-analysis");

template<typename T>
QCoro::Task<Result<T>> sendResumeAnalysisCall(QPointer<BaseApiClient> client, HttpMethod method, QString path, RequestOptions options = {})
{
    if (!client) {
        co_return Result<T>::error(StateException(QStringLiteral("the API client is gone")));
    }
    co_return co_await client->sendRequest(&resumeAnalysisDataFromJson<T>, method, std::move(path), std::move(options));
}

} // namespace

ResumeAnalysisApi::~ResumeAnalysisApi() = default;

ResumeAnalysisApiImpl::ResumeAnalysisApiImpl(BaseApiClient &client)
    : m_client(&client)
{
}

QCoro::Task<Result<ResumeAnalysisConfigApiModel>> ResumeAnalysisApiImpl::getConfig()
{
    return sendResumeAnalysisCall<ResumeAnalysisConfigApiModel>(m_client, HttpMethod::Get, kResumeAnalysisBase + QStringLiteral("/config"));
}

QCoro::Task<Result<ResumeAnalysisCreateResponseApiModel>> ResumeAnalysisApiImpl::createAnalysis(QString requestId, qint64 resumeId,
                                                                                                std::optional<QString> tier)
{
    OrderedJsonObject body;
    body.add(QStringLiteral("resume_id"), resumeId).add(QStringLiteral("request_id"), requestId);
    if (tier && !resume_analysis_json::trimWhiteSpace(*tier).isEmpty()) {
        body.add(QStringLiteral("tier"), *tier);
    }
    RequestOptions options;
    options.jsonBody = JsonBody(body);
    return sendResumeAnalysisCall<ResumeAnalysisCreateResponseApiModel>(m_client, HttpMethod::Post,
                                                                        kResumeAnalysisBase + QStringLiteral("/analyze"), std::move(options));
}

QCoro::Task<Result<ResumeAnalysisAttemptListResponseApiModel>> ResumeAnalysisApiImpl::listAttempts(int page, std::optional<qint64> resumeId)
{
    QueryParams query{{QStringLiteral("page"), QString::number(page)}};
    if (resumeId) {
        query.insert(QStringLiteral("resume_id"), QString::number(*resumeId));
    }
    RequestOptions options;
    options.queryParams = std::move(query);
    return sendResumeAnalysisCall<ResumeAnalysisAttemptListResponseApiModel>(
        m_client, HttpMethod::Get, kResumeAnalysisBase + QStringLiteral("/attempts"), std::move(options));
}

QCoro::Task<Result<ResumeAnalysisAttemptDetailApiModel>> ResumeAnalysisApiImpl::getAttempt(qint64 attemptId)
{
    return sendResumeAnalysisCall<ResumeAnalysisAttemptDetailApiModel>(
        m_client, HttpMethod::Get, kResumeAnalysisBase + QStringLiteral("/attempts/") + QString::number(attemptId));
}

} // namespace vq
