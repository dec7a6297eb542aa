#pragma once

#include "resume_analysis/api/resume_analysis_api.h"
#include "resume_analysis/domain/resume_analysis_records.h"

#include "utils/result.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace vq {

// The one way into resume analyses for the whole application: the analysis view model, the
// resume list's badges, onboarding, Home's likely questions and the mock-interview workbench. The
// API's failures come back as the very same error object.
class ResumeAnalysisRepository
{
public:
    virtual ~ResumeAnalysisRepository();

    virtual QCoro::Task<Result<ResumeAnalysisConfig>> getConfig() = 0;
    // `tier`: the backend tier id; blank sends none.
    virtual QCoro::Task<Result<ResumeAnalysisCreateResult>> createAnalysis(QString requestId, qint64 resumeId, std::optional<QString> tier) = 0;
    // One page (from 1); without a resume id the user's attempts of every resume.
    virtual QCoro::Task<Result<ResumeAnalysisAttemptList>> listAttempts(int page, std::optional<qint64> resumeId = std::nullopt) = 0;
    virtual QCoro::Task<Result<ResumeAnalysisAttemptDetail>> getAttempt(qint64 attemptId) = 0;
};

class ResumeAnalysisRepositoryImpl final : public ResumeAnalysisRepository
{
public:
    explicit ResumeAnalysisRepositoryImpl(ResumeAnalysisApi &api)
        : m_api(api)
    {
    }

    QCoro::Task<Result<ResumeAnalysisConfig>> getConfig() override;
    QCoro::Task<Result<ResumeAnalysisCreateResult>> createAnalysis(QString requestId, qint64 resumeId, std::optional<QString> tier) override;
    QCoro::Task<Result<ResumeAnalysisAttemptList>> listAttempts(int page, std::optional<qint64> resumeId = std::nullopt) override;
    QCoro::Task<Result<ResumeAnalysisAttemptDetail>> getAttempt(qint64 attemptId) override;

private:
    ResumeAnalysisApi &m_api;
};

// The wire records as domain records; a list item's update time and error code are dropped.
[[nodiscard]] ResumeAnalysisConfig toDomain(const ResumeAnalysisConfigApiModel &model);
[[nodiscard]] ResumeAnalysisCreateResult toDomain(const ResumeAnalysisCreateResponseApiModel &model);
[[nodiscard]] ResumeAnalysisAttemptList toDomain(const ResumeAnalysisAttemptListResponseApiModel &model);
[[nodiscard]] ResumeAnalysisAttemptDetail toDomain(const ResumeAnalysisAttemptDetailApiModel &model);

} // namespace vq
