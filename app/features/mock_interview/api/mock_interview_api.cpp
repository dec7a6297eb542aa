#include "mock_interview_api.h"

#include "mock_interview_api_models.h"

#include "api/api_client.h"
#include "utils/exceptions.h"
#include "utils/ordered_json.h"

#include <QCoro/QCoroTimer>

#include <chrono>

namespace vq {

namespace {

using namespace std::chrono_literals;

template<typename T>
QCoro::Task<Result<T>> refused(QString message)
{
    // Callers are told on a later turn of the event loop, never while they are still calling.
    co_await QCoro::sleepFor(0ms); // no object to guard: nothing of an object follows
    co_return Result<T>::error(FormatException(std::move(message)));
}

template<typename T, typename F>
QCoro::Task<Result<T>> call(QPointer<BaseApiClient> client, F reader, HttpMethod method, QString path, RequestOptions options = {})
{
    if (!client) {
        co_return Result<T>::error(StateException(QStringLiteral("the API client is gone")));
    }
    co_return co_await client->sendRequest(std::move(reader), method, std::move(path), std::move(options));
}

RequestOptions withBody(const OrderedJsonObject &body)
{
    RequestOptions options;
    options.jsonBody = JsonBody(body);
    return options;
}

} // namespace

MockInterviewApi::~MockInterviewApi() = default;

MockInterviewApiImpl::MockInterviewApiImpl(BaseApiClient &client)
    : m_client(&client)
{
}

QCoro::Task<Result<MockInterviewPlanPage>> MockInterviewApiImpl::listPlans(int page)
{
    RequestOptions options;
    options.queryParams = QueryParams{{QStringLiteral("page"), QString::number(page)}};
    return call<MockInterviewPlanPage>(m_client, &mock_interview_wire::readPlanPage, HttpMethod::Get,
                                       QStringLiteral("/api/prep/protocol/attempts"), std::move(options));
}

QCoro::Task<Result<MockInterviewPrepConfig>> MockInterviewApiImpl::getPrepConfig()
{
    return call<MockInterviewPrepConfig>(m_client, &mock_interview_wire::readPrepConfig, HttpMethod::Get, QStringLiteral("/api/prep/config"));
}

QCoro::Task<Result<MockInterviewPrepEnsureResult>> MockInterviewApiImpl::ensurePrep(qint64 jdAttemptId, QString requestId,
                                                                                    qint64 resumeAnalysisAttemptId, QString tier)
{
    if (resumeAnalysisAttemptId <= 0) {
        return refused<MockInterviewPrepEnsureResult>(QStringLiteral("resumeAnalysisAttemptId must be positive."));
    }
    if (jdAttemptId <= 0) {
        return refused<MockInterviewPrepEnsureResult>(QStringLiteral("jdAttemptId must be positive."));
    }
    OrderedJsonObject body;
    body.add(QStringLiteral("resume_analysis_attempt_id"), resumeAnalysisAttemptId)
        .add(QStringLiteral("jd_attempt_id"), jdAttemptId)
        .add(QStringLiteral("request_id"), requestId)
        .add(QStringLiteral("tier"), tier);
    return call<MockInterviewPrepEnsureResult>(m_client, &mock_interview_wire::readEnsureResult, HttpMethod::Post,
                                               QStringLiteral("/api/prep/ensure"), withBody(body));
}

QCoro::Task<Result<MockInterviewFitStatus>> MockInterviewApiImpl::getFitStatus(qint64 fitAttemptId)
{
    if (fitAttemptId <= 0) {
        return refused<MockInterviewFitStatus>(QStringLiteral("fitAttemptId must be positive."));
    }
    return call<MockInterviewFitStatus>(m_client, &mock_interview_wire::readFitStatus, HttpMethod::Get,
                                        QStringLiteral("/api/prep/fit/") + QString::number(fitAttemptId));
}

QCoro::Task<Result<MockInterviewProtocolStatus>> MockInterviewApiImpl::getProtocolStatusByFit(qint64 fitAttemptId)
{
    if (fitAttemptId <= 0) {
        return refused<MockInterviewProtocolStatus>(QStringLiteral("fitAttemptId must be positive."));
    }
    return call<MockInterviewProtocolStatus>(m_client, &mock_interview_wire::readProtocolStatus, HttpMethod::Get,
                                             QStringLiteral("/api/prep/fit/") + QString::number(fitAttemptId) + QStringLiteral("/protocol"));
}

QCoro::Task<Result<MockInterviewPrepareResult>> MockInterviewApiImpl::prepare(qint64 protocolAttemptId, std::optional<QString> requestId,
                                                                              bool onboardingTrial)
{
    if (protocolAttemptId < 1) {
        return refused<MockInterviewPrepareResult>(QStringLiteral("protocolAttemptId must be positive."));
    }
    if (requestId && requestId->trimmed().isEmpty()) {
        return refused<MockInterviewPrepareResult>(QStringLiteral("requestId must not be blank."));
    }
    OrderedJsonObject body;
    body.add(QStringLiteral("protocol_attempt_id"), protocolAttemptId);
    if (requestId) {
        body.add(QStringLiteral("request_id"), *requestId);
    }
    if (onboardingTrial) {
        body.add(QStringLiteral("onboarding_trial"), true);
    }
    return call<MockInterviewPrepareResult>(
        m_client, [](const QJsonValue &data) { return mock_interview_wire::readPrepareResult(data, QStringLiteral("prepare result")); },
        HttpMethod::Post, QStringLiteral("/api/mock-interview/prepare"), withBody(body));
}

QCoro::Task<Result<MockInterviewPrepareResult>> MockInterviewApiImpl::continueFrom(qint64 sessionId)
{
    if (sessionId <= 0) {
        return refused<MockInterviewPrepareResult>(QStringLiteral("sessionId must be positive."));
    }
    OrderedJsonObject body;
    body.add(QStringLiteral("from_session_id"), sessionId);
    return call<MockInterviewPrepareResult>(
        m_client, [](const QJsonValue &data) { return mock_interview_wire::readPrepareResult(data, QStringLiteral("continue result")); },
        HttpMethod::Post, QStringLiteral("/api/mock-interview/continue"), withBody(body));
}

QCoro::Task<Result<MockInterviewSessionDetail>> MockInterviewApiImpl::getSessionDetail(qint64 sessionId)
{
    if (sessionId <= 0) {
        return refused<MockInterviewSessionDetail>(QStringLiteral("sessionId must be positive."));
    }
    return call<MockInterviewSessionDetail>(m_client, &mock_interview_wire::readSessionDetail, HttpMethod::Get,
                                            QStringLiteral("/api/mock-interview/session/") + QString::number(sessionId));
}

} // namespace vq
