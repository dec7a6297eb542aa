#pragma once

#include "jd_analysis/api/jd_analysis_api.h"
#include "jd_analysis/domain/jd_analysis_records.h"

#include "utils/result.h"

#include <QStringList>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace vq {

// The one way into the job-description analyses for the whole application: the analysis screen,
// onboarding, the interview's job picker and Home's likely questions all read this one service.
// Failures come back as the very error object of the API client.
class JdAnalysisRepository
{
public:
    virtual ~JdAnalysisRepository();

    virtual QCoro::Task<Result<JdAnalysisConfig>> getConfig() = 0;
    // One page, numbered from 1; further pages are never fetched on their own.
    virtual QCoro::Task<Result<JdAnalysisAttemptList>> listAttempts(int page) = 0;
    virtual QCoro::Task<Result<JdAnalysisAttemptDetail>> getAttempt(qint64 attemptId) = 0;
    virtual QCoro::Task<Result<JdAnalysisCreateResult>> createAnalysis(QStringList imageKeys, QString jdText, QString requestId,
                                                                       std::optional<QString> tier)
        = 0;
    // Ok(the image key).
    virtual QCoro::Task<Result<QString>> uploadImage(JdAnalysisImageUploadInput input,
                                                     std::shared_ptr<JdAnalysisUploadCancellation> cancellation = nullptr)
        = 0;
};

class JdAnalysisRepositoryImpl final : public JdAnalysisRepository
{
public:
    explicit JdAnalysisRepositoryImpl(JdAnalysisApi &api)
        : m_api(api)
    {
    }

    QCoro::Task<Result<JdAnalysisConfig>> getConfig() override;
    QCoro::Task<Result<JdAnalysisAttemptList>> listAttempts(int page) override;
    QCoro::Task<Result<JdAnalysisAttemptDetail>> getAttempt(qint64 attemptId) override;
    QCoro::Task<Result<JdAnalysisCreateResult>> createAnalysis(QStringList imageKeys, QString jdText, QString requestId,
                                                               std::optional<QString> tier) override;
    QCoro::Task<Result<QString>> uploadImage(JdAnalysisImageUploadInput input,
                                             std::shared_ptr<JdAnalysisUploadCancellation> cancellation = nullptr) override;

private:
    JdAnalysisApi &m_api;
};

// The wire records as domain records, field by field.
[[nodiscard]] JdAnalysisConfig toDomain(const JdAnalysisConfigApiModel &model);
[[nodiscard]] JdAnalysisAttemptList toDomain(const JdAnalysisAttemptListResponseApiModel &model);
[[nodiscard]] JdAnalysisAttemptDetail toDomain(const JdAnalysisAttemptDetailApiModel &model);
[[nodiscard]] JdAnalysisCreateResult toDomain(const JdAnalysisCreateResponseApiModel &model);

} // namespace vq
