#pragma once

#include "resume_import_api_models.h"

#include "api/stream_response.h"
#include "resumes/data/resume_import_pending_store.h"
#include "utils/result.h"

#include <QObject>
#include <QPointer>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vq {

class BaseApiClient;

// Stops a direct upload from outside (its time limit, a sign-out): the connection is aborted and
// the upload ends with "transport_failed".
class ResumeImportUploadCancellation : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    void cancel()
    {
        if (!m_cancelled) {
            m_cancelled = true;
            Q_EMIT cancelled();
        }
    }
    [[nodiscard]] bool isCancelled() const { return m_cancelled; }

Q_SIGNALS:
    void cancelled();

private:
    bool m_cancelled = false;
};

// The client of the resume-import endpoints. Stateless: time-outs and retries belong to the
// coordinator.
class ResumeImportJobApi
{
public:
    using Progress = std::function<void(qint64 sent, qint64 total)>;

    virtual ~ResumeImportJobApi();

    virtual QCoro::Task<Result<ResumeImportUploadTargetApiModel>> createUploadTarget(ResumeImportUploadFileApiModel file) = 0;
    // Straight to the storage URL the server issued; see ResumeImportJobApiImpl.
    virtual QCoro::Task<Result<void>> uploadToTarget(ResumeImportUploadTargetApiModel target, ResumeImportUploadFileApiModel file,
                                                     Progress onProgress, QPointer<ResumeImportUploadCancellation> cancellation) = 0;
    // Throws std::invalid_argument for quotaThenPoints without a price above 0.
    virtual QCoro::Task<Result<ResumeImportJobCreateApiModel>> createJob(QString requestId, QString uploadRef,
                                                                         ResumeImportPaymentPolicy paymentPolicy,
                                                                         std::optional<qint64> expectedPointPrice) = 0;
    virtual QCoro::Task<Result<ResumeImportJobApiModel>> getJob(qint64 jobId) = 0;
    // Throws FormatException "invalid resume import request id" for an empty id or one with "/".
    virtual QCoro::Task<Result<ResumeImportJobApiModel>> getJobByRequest(QString requestId) = 0;
    virtual QCoro::Task<Result<ResumeImportJobApiModel>> acknowledgeJob(qint64 jobId) = 0;
    virtual QCoro::Task<Result<ResumeImportJobListApiModel>> listRecoverableJobs(int limit) = 0;
    // Throws std::out_of_range for a job id below 1 and FormatException "invalid resume import
    // Last-Event-ID" for a malformed id, before anything is sent.
    virtual StreamResponse<ResumeImportStreamEventApiModel> streamJobEvents(qint64 jobId, std::optional<QString> lastEventId) = 0;
};

class ResumeImportJobApiImpl final : public ResumeImportJobApi
{
public:
    static constexpr qint64 uploadPieceSize = 65536;

    explicit ResumeImportJobApiImpl(BaseApiClient &client);

    QCoro::Task<Result<ResumeImportUploadTargetApiModel>> createUploadTarget(ResumeImportUploadFileApiModel file) override;
    // Refused before a byte is sent: a file above the target's max bytes ("resume exceeds upload
    // limit"), and a URL that is not https (plain http only to this machine's loopback), since a
    // resume is personal data ("invalid_target"). Then the target's method (PUT when blank) and
    // headers, "content-type" unless the target names one, a fixed Content-Length, no common API
    // headers and no token, over a client of its own; progress (0, total) first and after each
    // 65,536-byte piece. 2xx: Ok; another status: "http_" + status; no answer: "transport_failed".
    QCoro::Task<Result<void>> uploadToTarget(ResumeImportUploadTargetApiModel target, ResumeImportUploadFileApiModel file, Progress onProgress,
                                             QPointer<ResumeImportUploadCancellation> cancellation) override;
    QCoro::Task<Result<ResumeImportJobCreateApiModel>> createJob(QString requestId, QString uploadRef, ResumeImportPaymentPolicy paymentPolicy,
                                                                 std::optional<qint64> expectedPointPrice) override;
    QCoro::Task<Result<ResumeImportJobApiModel>> getJob(qint64 jobId) override;
    QCoro::Task<Result<ResumeImportJobApiModel>> getJobByRequest(QString requestId) override;
    QCoro::Task<Result<ResumeImportJobApiModel>> acknowledgeJob(qint64 jobId) override;
    QCoro::Task<Result<ResumeImportJobListApiModel>> listRecoverableJobs(int limit) override;
    // Only "job" and "preview" events; a job event of another job and a preview without a valid
    // id are errors of the stream, which goes on.
    StreamResponse<ResumeImportStreamEventApiModel> streamJobEvents(qint64 jobId, std::optional<QString> lastEventId) override;

private:
    BaseApiClient &m_client;
};

} // namespace vq
