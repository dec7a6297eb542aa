#pragma once

#include "mock_interview/api/mock_interview_api.h"

namespace vq {

// What the workbench and onboarding are given of the plan and session endpoints: the API's eight
// operations with the same signatures and results.
class MockInterviewRepository
{
public:
    virtual ~MockInterviewRepository();

    virtual QCoro::Task<Result<MockInterviewPlanPage>> listPlans(int page) = 0;
    virtual QCoro::Task<Result<MockInterviewPrepConfig>> getPrepConfig() = 0;
    virtual QCoro::Task<Result<MockInterviewPrepEnsureResult>> ensurePrep(qint64 jdAttemptId, QString requestId,
                                                                          qint64 resumeAnalysisAttemptId, QString tier)
        = 0;
    virtual QCoro::Task<Result<MockInterviewFitStatus>> getFitStatus(qint64 fitAttemptId) = 0;
    virtual QCoro::Task<Result<MockInterviewProtocolStatus>> getProtocolStatusByFit(qint64 fitAttemptId) = 0;
    virtual QCoro::Task<Result<MockInterviewPrepareResult>> prepare(qint64 protocolAttemptId,
                                                                    std::optional<QString> requestId = std::nullopt,
                                                                    bool onboardingTrial = false)
        = 0;
    virtual QCoro::Task<Result<MockInterviewPrepareResult>> continueFrom(qint64 sessionId) = 0;
    virtual QCoro::Task<Result<MockInterviewSessionDetail>> getSessionDetail(qint64 sessionId) = 0;
};

// Passes every call to the API unchanged: no caching, retry or mapping.
class MockInterviewRepositoryImpl final : public MockInterviewRepository
{
public:
    explicit MockInterviewRepositoryImpl(MockInterviewApi &api)
        : m_api(api)
    {
    }

    QCoro::Task<Result<MockInterviewPlanPage>> listPlans(int page) override { return m_api.listPlans(page); }
    QCoro::Task<Result<MockInterviewPrepConfig>> getPrepConfig() override { return m_api.getPrepConfig(); }
    QCoro::Task<Result<MockInterviewPrepEnsureResult>> ensurePrep(qint64 jdAttemptId, QString requestId, qint64 resumeAnalysisAttemptId,
                                                                  QString tier) override
    {
        return m_api.ensurePrep(jdAttemptId, std::move(requestId), resumeAnalysisAttemptId, std::move(tier));
    }
    QCoro::Task<Result<MockInterviewFitStatus>> getFitStatus(qint64 fitAttemptId) override { return m_api.getFitStatus(fitAttemptId); }
    QCoro::Task<Result<MockInterviewProtocolStatus>> getProtocolStatusByFit(qint64 fitAttemptId) override
    {
        return m_api.getProtocolStatusByFit(fitAttemptId);
    }
    QCoro::Task<Result<MockInterviewPrepareResult>> prepare(qint64 protocolAttemptId, std::optional<QString> requestId = std::nullopt,
                                                            bool onboardingTrial = false) override
    {
        return m_api.prepare(protocolAttemptId, std::move(requestId), onboardingTrial);
    }
    QCoro::Task<Result<MockInterviewPrepareResult>> continueFrom(qint64 sessionId) override { return m_api.continueFrom(sessionId); }
    QCoro::Task<Result<MockInterviewSessionDetail>> getSessionDetail(qint64 sessionId) override
    {
        return m_api.getSessionDetail(sessionId);
    }

private:
    MockInterviewApi &m_api;
};

} // namespace vq
