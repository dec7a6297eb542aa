#pragma once

#include "resumes/api/resume_import_job_api.h"
#include "resumes/domain/resume_import_models.h"

#include "api/stream_response.h"
#include "utils/result.h"

#include <QCoro/QCoroTask>

namespace vq {

// The import endpoints in domain records. No behaviour beyond the conversion: no caching, no
// retries, no time-outs.
class ResumeImportRepository
{
public:
    using Progress = ResumeImportJobApi::Progress;

    virtual ~ResumeImportRepository();

    virtual QCoro::Task<Result<ResumeImportUploadTarget>> createUploadTarget(ResumeImportUploadFile file) = 0;
    virtual QCoro::Task<Result<void>> uploadToTarget(ResumeImportUploadTarget target, ResumeImportUploadFile file, Progress onProgress,
                                                     QPointer<ResumeImportUploadCancellation> cancellation) = 0;
    virtual QCoro::Task<Result<ResumeImportJobCreate>> createJob(QString requestId, QString uploadRef, ResumeImportPaymentPolicy paymentPolicy,
                                                                 std::optional<qint64> expectedPointPrice) = 0;
    virtual QCoro::Task<Result<ResumeImportJob>> getJob(qint64 jobId) = 0;
    virtual QCoro::Task<Result<ResumeImportJob>> getJobByRequest(QString requestId) = 0;
    virtual QCoro::Task<Result<ResumeImportJob>> acknowledgeJob(qint64 jobId) = 0;
    virtual QCoro::Task<Result<ResumeImportJobList>> listRecoverableJobs(int limit) = 0;
    virtual StreamResponse<ResumeImportStreamEvent> streamJobEvents(qint64 jobId, std::optional<QString> lastEventId) = 0;
};

class ResumeImportRepositoryImpl final : public ResumeImportRepository
{
public:
    explicit ResumeImportRepositoryImpl(ResumeImportJobApi &api);

    QCoro::Task<Result<ResumeImportUploadTarget>> createUploadTarget(ResumeImportUploadFile file) override;
    QCoro::Task<Result<void>> uploadToTarget(ResumeImportUploadTarget target, ResumeImportUploadFile file, Progress onProgress,
                                             QPointer<ResumeImportUploadCancellation> cancellation) override;
    QCoro::Task<Result<ResumeImportJobCreate>> createJob(QString requestId, QString uploadRef, ResumeImportPaymentPolicy paymentPolicy,
                                                         std::optional<qint64> expectedPointPrice) override;
    QCoro::Task<Result<ResumeImportJob>> getJob(qint64 jobId) override;
    QCoro::Task<Result<ResumeImportJob>> getJobByRequest(QString requestId) override;
    QCoro::Task<Result<ResumeImportJob>> acknowledgeJob(qint64 jobId) override;
    QCoro::Task<Result<ResumeImportJobList>> listRecoverableJobs(int limit) override;
    StreamResponse<ResumeImportStreamEvent> streamJobEvents(qint64 jobId, std::optional<QString> lastEventId) override;

    [[nodiscard]] static ResumeImportJob toDomain(const ResumeImportJobApiModel &job);
    [[nodiscard]] static ResumeImportStreamEvent toDomain(const ResumeImportStreamEventApiModel &event);

private:
    ResumeImportJobApi &m_api;
};

} // namespace vq
