#pragma once

#include "mock_interview/domain/mock_interview_plan_records.h"

#include "utils/result.h"

#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace vq {

class BaseApiClient;

// The cloud's plan ("prep") and mock-interview session endpoints, one authenticated REST call per
// operation. A refused argument sends nothing and completes with Error(FormatException) on a later
// turn of the event loop; a reply whose `data` does not read gives the reader's format error.
class MockInterviewApi
{
public:
    virtual ~MockInterviewApi();

    // GET /api/prep/protocol/attempts?page=<page>
    virtual QCoro::Task<Result<MockInterviewPlanPage>> listPlans(int page) = 0;
    // GET /api/prep/config
    virtual QCoro::Task<Result<MockInterviewPrepConfig>> getPrepConfig() = 0;
    // POST /api/prep/ensure {resume_analysis_attempt_id, jd_attempt_id, request_id, tier}; the
    // request id and tier are sent as given. Repeating a request id finds the same fit attempt.
    virtual QCoro::Task<Result<MockInterviewPrepEnsureResult>> ensurePrep(qint64 jdAttemptId, QString requestId,
                                                                          qint64 resumeAnalysisAttemptId, QString tier)
        = 0;
    // GET /api/prep/fit/<id>
    virtual QCoro::Task<Result<MockInterviewFitStatus>> getFitStatus(qint64 fitAttemptId) = 0;
    // GET /api/prep/fit/<id>/protocol
    virtual QCoro::Task<Result<MockInterviewProtocolStatus>> getProtocolStatusByFit(qint64 fitAttemptId) = 0;
    // POST /api/mock-interview/prepare {protocol_attempt_id[, request_id][, onboarding_trial: true]}
    virtual QCoro::Task<Result<MockInterviewPrepareResult>> prepare(qint64 protocolAttemptId,
                                                                    std::optional<QString> requestId = std::nullopt,
                                                                    bool onboardingTrial = false)
        = 0;
    // POST /api/mock-interview/continue {from_session_id}
    virtual QCoro::Task<Result<MockInterviewPrepareResult>> continueFrom(qint64 sessionId) = 0;
    // GET /api/mock-interview/session/<id>
    virtual QCoro::Task<Result<MockInterviewSessionDetail>> getSessionDetail(qint64 sessionId) = 0;
};

// Over the app's one API client; keeps no state between calls.
class MockInterviewApiImpl final : public MockInterviewApi
{
public:
    explicit MockInterviewApiImpl(BaseApiClient &client);

    QCoro::Task<Result<MockInterviewPlanPage>> listPlans(int page) override;
    QCoro::Task<Result<MockInterviewPrepConfig>> getPrepConfig() override;
    QCoro::Task<Result<MockInterviewPrepEnsureResult>> ensurePrep(qint64 jdAttemptId, QString requestId,
                                                                  qint64 resumeAnalysisAttemptId, QString tier) override;
    QCoro::Task<Result<MockInterviewFitStatus>> getFitStatus(qint64 fitAttemptId) override;
    QCoro::Task<Result<MockInterviewProtocolStatus>> getProtocolStatusByFit(qint64 fitAttemptId) override;
    QCoro::Task<Result<MockInterviewPrepareResult>> prepare(qint64 protocolAttemptId, std::optional<QString> requestId = std::nullopt,
                                                            bool onboardingTrial = false) override;
    QCoro::Task<Result<MockInterviewPrepareResult>> continueFrom(qint64 sessionId) override;
    QCoro::Task<Result<MockInterviewSessionDetail>> getSessionDetail(qint64 sessionId) override;

private:
    QPointer<BaseApiClient> m_client;
};

} // namespace vq
