#include "resume_import_repository.h"

namespace vq {

namespace {

template<typename T, typename A, typename F>
Result<T> mapImportResult(const Result<A> &result, F convert)
{
    if (result.isError()) {
        return Result<T>::error(result.error());
    }
    return Result<T>::ok(convert(result.value()));
}

ResumeImportUploadFileApiModel toApiFile(const ResumeImportUploadFile &file)
{
    return {file.name, file.contentType, file.bytes};
}

ResumeImportUploadTargetApiModel toApiTarget(const ResumeImportUploadTarget &target)
{
    return {target.uploadRef, target.uploadUrl, target.method, target.headers, target.expiresAt, target.maxBytes};
}

ResumeImportUploadTarget toDomainTarget(const ResumeImportUploadTargetApiModel &target)
{
    return {target.uploadRef, target.uploadUrl, target.method, target.headers, target.expiresAt, target.maxBytes};
}

} // namespace

ResumeImportRepository::~ResumeImportRepository() = default;

ResumeImportRepositoryImpl::ResumeImportRepositoryImpl(ResumeImportJobApi &api)
    : m_api(api)
{
}

ResumeImportJob ResumeImportRepositoryImpl::toDomain(const ResumeImportJobApiModel &job)
{
    ResumeImportJob out;
    out.jobId = job.jobId;
    out.requestId = job.requestId;
    out.status = ResumeImportJobStatus(int(job.status));
    out.resumeId = job.resumeId;
    out.version = job.version;
    out.pollAfterMs = job.pollAfterMs;
    out.updatedAt = job.updatedAt;
    if (job.error) {
        out.error = ResumeImportJobError{job.error->message};
    }
    if (job.billingMethod == QLatin1String("quota")) {
        out.billingMethod = ResumeImportBillingMethod::quota;
    } else if (job.billingMethod == QLatin1String("points")) {
        out.billingMethod = ResumeImportBillingMethod::points;
    }
    out.billedPoints = job.billedPoints;
    return out;
}

ResumeImportStreamEvent ResumeImportRepositoryImpl::toDomain(const ResumeImportStreamEventApiModel &event)
{
    if (const auto *job = std::get_if<ResumeImportJobStreamEventApiModel>(&event)) {
        return ResumeImportJobStreamEvent{toDomain(job->job)};
    }
    const auto &preview = std::get<ResumeImportPreviewStreamEventApiModel>(event);
    ResumeImportPreview out;
    out.kind = preview.preview.kind == ResumeImportPreviewKindApiModel::reset ? ResumeImportPreviewKind::reset : ResumeImportPreviewKind::delta;
    out.generation = preview.preview.generation;
    out.sequence = preview.preview.sequence;
    out.delta = preview.preview.delta.value_or(QString());
    return ResumeImportPreviewStreamEvent{preview.eventId, out};
}

QCoro::Task<Result<ResumeImportUploadTarget>> ResumeImportRepositoryImpl::createUploadTarget(ResumeImportUploadFile file)
{
    const auto result = co_await m_api.createUploadTarget(toApiFile(file)); // no object to guard: only the answer is read after it
    co_return mapImportResult<ResumeImportUploadTarget>(result, &toDomainTarget);
}

QCoro::Task<Result<void>> ResumeImportRepositoryImpl::uploadToTarget(ResumeImportUploadTarget target, ResumeImportUploadFile file,
                                                                     Progress onProgress, QPointer<ResumeImportUploadCancellation> cancellation)
{
    co_return co_await m_api.uploadToTarget(toApiTarget(target), toApiFile(file), std::move(onProgress), cancellation);
}

QCoro::Task<Result<ResumeImportJobCreate>> ResumeImportRepositoryImpl::createJob(QString requestId, QString uploadRef,
                                                                                 ResumeImportPaymentPolicy paymentPolicy,
                                                                                 std::optional<qint64> expectedPointPrice)
{
    // no object to guard: only the answer is read after it
    const auto result = co_await m_api.createJob(std::move(requestId), std::move(uploadRef), paymentPolicy, expectedPointPrice);
    co_return mapImportResult<ResumeImportJobCreate>(result, [](const ResumeImportJobCreateApiModel &created) {
        return ResumeImportJobCreate{toDomain(created.job)};
    });
}

QCoro::Task<Result<ResumeImportJob>> ResumeImportRepositoryImpl::getJob(qint64 jobId)
{
    const auto result = co_await m_api.getJob(jobId); // no object to guard: only the answer is read after it
    co_return mapImportResult<ResumeImportJob>(result, [](const ResumeImportJobApiModel &job) { return toDomain(job); });
}

QCoro::Task<Result<ResumeImportJob>> ResumeImportRepositoryImpl::getJobByRequest(QString requestId)
{
    const auto result = co_await m_api.getJobByRequest(std::move(requestId)); // no object to guard: only the answer is read after it
    co_return mapImportResult<ResumeImportJob>(result, [](const ResumeImportJobApiModel &job) { return toDomain(job); });
}

QCoro::Task<Result<ResumeImportJob>> ResumeImportRepositoryImpl::acknowledgeJob(qint64 jobId)
{
    const auto result = co_await m_api.acknowledgeJob(jobId); // no object to guard: only the answer is read after it
    co_return mapImportResult<ResumeImportJob>(result, [](const ResumeImportJobApiModel &job) { return toDomain(job); });
}

QCoro::Task<Result<ResumeImportJobList>> ResumeImportRepositoryImpl::listRecoverableJobs(int limit)
{
    const auto result = co_await m_api.listRecoverableJobs(limit); // no object to guard: only the answer is read after it
    co_return mapImportResult<ResumeImportJobList>(result, [](const ResumeImportJobListApiModel &list) {
        ResumeImportJobList out;
        for (const auto &job : list.jobs) {
            out.jobs.append(toDomain(job));
        }
        return out;
    });
}

StreamResponse<ResumeImportStreamEvent> ResumeImportRepositoryImpl::streamJobEvents(qint64 jobId, std::optional<QString> lastEventId)
{
    return m_api.streamJobEvents(jobId, std::move(lastEventId)).map([](const ResumeImportStreamEventApiModel &event) { return toDomain(event); });
}

} // namespace vq
