#pragma once

#include "resume_analysis_api_models.h"

#include "utils/result.h"

#include <QPointer>

#include <QCoro/QCoroTask>

#include <optional>

namespace vq {

class BaseApiClient;

// The four authenticated calls of /api/resume-analysis, each read into its wire record. No state,
// cache, retry or time-out of its own.
class ResumeAnalysisApi
{
public:
    virtual ~ResumeAnalysisApi();

    virtual QCoro::Task<Result<ResumeAnalysisConfigApiModel>> getConfig() = 0;
    // Body {resume_id, request_id, tier (only when not blank; sent untrimmed)} in this order.
    virtual QCoro::Task<Result<ResumeAnalysisCreateResponseApiModel>> createAnalysis(QString requestId, qint64 resumeId,
                                                                                     std::optional<QString> tier)
        = 0;
    // Query page and, when given, resume_id; without it the user's attempts of every resume.
    virtual QCoro::Task<Result<ResumeAnalysisAttemptListResponseApiModel>> listAttempts(int page, std::optional<qint64> resumeId) = 0;
    virtual QCoro::Task<Result<ResumeAnalysisAttemptDetailApiModel>> getAttempt(qint64 attemptId) = 0;
};

class ResumeAnalysisApiImpl final : public ResumeAnalysisApi
{
public:
    explicit ResumeAnalysisApiImpl(BaseApiClient &client);

    QCoro::Task<Result<ResumeAnalysisConfigApiModel>> getConfig() override;
    QCoro::Task<Result<ResumeAnalysisCreateResponseApiModel>> createAnalysis(QString requestId, qint64 resumeId,
                                                                             std::optional<QString> tier) override;
    QCoro::Task<Result<ResumeAnalysisAttemptListResponseApiModel>> listAttempts(int page, std::optional<qint64> resumeId) override;
    QCoro::Task<Result<ResumeAnalysisAttemptDetailApiModel>> getAttempt(qint64 attemptId) override;

private:
    QPointer<BaseApiClient> m_client;
};

} // namespace vq
