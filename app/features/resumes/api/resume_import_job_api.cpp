#include "resume_import_job_api.h"

#include "interview/api/interview_upload.h"

#include "api/api_client.h"
#include "utils/exceptions.h"

#include <QBuffer>
#include <QJsonDocument>

#include <stdexcept>

namespace vq {

namespace {

const QString kImportJobsPath = QStringLiteral("/api/resumes/import_jobs");

Result<void> uploadFailure(const char *code)
{
    return Result<void>::error(ResumeImportUploadException(QLatin1String(code)));
}

// One event of the job's stream, or nothing for an event of another name.
std::optional<ResumeImportStreamEventApiModel> readImportEvent(const SseEvent &event, qint64 jobId)
{
    if (event.event != QLatin1String("job") && event.event != QLatin1String("preview")) {
        return std::nullopt;
    }
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(event.data.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        throw FormatException(QStringLiteral("resume import event is not JSON"));
    }
    const QJsonValue data = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    if (event.event == QLatin1String("job")) {
        ResumeImportJobApiModel job = ResumeImportJobApiModel::fromJson(data);
        if (job.jobId != jobId) {
            throw FormatException(QStringLiteral("resume import stream returned wrong job"));
        }
        return ResumeImportJobStreamEventApiModel{std::move(job)};
    }
    if (!event.id || !isResumeImportEventId(*event.id)) {
        throw FormatException(QStringLiteral("preview event must include a valid id"));
    }
    return ResumeImportPreviewStreamEventApiModel{*event.id, ResumeImportPreviewApiModel::fromJson(data)};
}

} // namespace

ResumeImportJobApi::~ResumeImportJobApi() = default;

ResumeImportJobApiImpl::ResumeImportJobApiImpl(BaseApiClient &client)
    : m_client(client)
{
}

QCoro::Task<Result<ResumeImportUploadTargetApiModel>> ResumeImportJobApiImpl::createUploadTarget(ResumeImportUploadFileApiModel file)
{
    OrderedJsonObject body;
    body.add(QStringLiteral("name"), file.name)
        .add(QStringLiteral("content_type"), file.contentType)
        .add(QStringLiteral("size"), qint64(file.bytes.size()));
    RequestOptions options;
    options.jsonBody = JsonBody(body);
    co_return co_await m_client.sendRequest(&ResumeImportUploadTargetApiModel::fromJson, HttpMethod::Post,
                                            QStringLiteral("/api/resumes/import_uploads"), std::move(options));
}

QCoro::Task<Result<void>> ResumeImportJobApiImpl::uploadToTarget(ResumeImportUploadTargetApiModel target, ResumeImportUploadFileApiModel file,
                                                                 Progress onProgress, QPointer<ResumeImportUploadCancellation> cancellation)
{
    const qint64 total = file.bytes.size();
    if (total > target.maxBytes) {
        co_return Result<void>::error(FormatException(QStringLiteral("resume exceeds upload limit")));
    }
    const QUrl url(target.uploadUrl, QUrl::StrictMode);
    if (url.scheme().isEmpty() || url.authority().isEmpty() || !isAcceptableUploadTarget(url)) {
        co_return uploadFailure("invalid_target");
    }
    // A throwing progress callback must not end the upload.
    auto progress = [onProgress, total](double fraction) {
        if (!onProgress) {
            return;
        }
        try {
            onProgress(qint64(fraction * double(total) + 0.5), total);
        } catch (...) {
        }
    };
    progress(0.0);
    if (cancellation && cancellation->isCancelled()) {
        co_return uploadFailure("transport_failed");
    }
    auto source = std::make_unique<QBuffer>();
    source->setData(file.bytes);
    source->open(QIODevice::ReadOnly);
    auto isCancelled = [cancellation] { return cancellation && cancellation->isCancelled(); };
    auto onSent = [cancellation](QNetworkReply *reply) {
        if (cancellation) {
            QObject::connect(cancellation, &ResumeImportUploadCancellation::cancelled, reply, &QNetworkReply::abort);
        }
    };
    const StreamedUploadOutcome outcome = // no object to guard: only the upload's outcome is read after it
        co_await sendStreamedUpload(url, uploadTargetHeaders(target.headers, file.contentType), uploadTargetMethod(target.method),
                                    std::move(source), total, progress, isCancelled, onSent);
    if (outcome.cancelled || outcome.bodyFailure || outcome.transportFailure || !outcome.status) {
        co_return uploadFailure("transport_failed");
    }
    if (*outcome.status < 200 || *outcome.status > 299) {
        co_return Result<void>::error(ResumeImportUploadException(QStringLiteral("http_") + QString::number(*outcome.status)));
    }
    co_return Result<void>::ok();
}

QCoro::Task<Result<ResumeImportJobCreateApiModel>> ResumeImportJobApiImpl::createJob(QString requestId, QString uploadRef,
                                                                                     ResumeImportPaymentPolicy paymentPolicy,
                                                                                     std::optional<qint64> expectedPointPrice)
{
    const bool paid = paymentPolicy == ResumeImportPaymentPolicy::quotaThenPoints;
    if (paid && (!expectedPointPrice || *expectedPointPrice <= 0)) {
        throw std::invalid_argument("expectedPointPrice must be above 0 with quota_then_points");
    }
    OrderedJsonObject body;
    body.add(QStringLiteral("request_id"), requestId).add(QStringLiteral("upload_ref"), uploadRef);
    if (paid) {
        body.add(QStringLiteral("payment_policy"), resumeImportPaymentPolicyWire(paymentPolicy))
            .add(QStringLiteral("expected_point_price"), *expectedPointPrice);
    }
    RequestOptions options;
    options.jsonBody = JsonBody(body);
    co_return co_await m_client.sendRequest(&ResumeImportJobCreateApiModel::fromJson, HttpMethod::Post, kImportJobsPath, std::move(options));
}

QCoro::Task<Result<ResumeImportJobApiModel>> ResumeImportJobApiImpl::getJob(qint64 jobId)
{
    co_return co_await m_client.sendRequest(&ResumeImportJobApiModel::fromJson, HttpMethod::Get,
                                            kImportJobsPath + QLatin1Char('/') + QString::number(jobId));
}

QCoro::Task<Result<ResumeImportJobApiModel>> ResumeImportJobApiImpl::getJobByRequest(QString requestId)
{
    if (requestId.isEmpty() || requestId.contains(QLatin1Char('/'))) {
        throw FormatException(QStringLiteral("invalid resume import request id"));
    }
    co_return co_await m_client.sendRequest(&ResumeImportJobApiModel::fromJson, HttpMethod::Get,
                                            kImportJobsPath + QStringLiteral("/by_request/") + QString::fromLatin1(QUrl::toPercentEncoding(requestId)));
}

QCoro::Task<Result<ResumeImportJobApiModel>> ResumeImportJobApiImpl::acknowledgeJob(qint64 jobId)
{
    co_return co_await m_client.sendRequest(&ResumeImportJobApiModel::fromJson, HttpMethod::Post,
                                            kImportJobsPath + QLatin1Char('/') + QString::number(jobId) + QStringLiteral("/acknowledge"));
}

QCoro::Task<Result<ResumeImportJobListApiModel>> ResumeImportJobApiImpl::listRecoverableJobs(int limit)
{
    RequestOptions options;
    options.queryParams = QueryParams{{QStringLiteral("recoverable"), QStringLiteral("true")}, {QStringLiteral("limit"), QString::number(limit)}};
    co_return co_await m_client.sendRequest(&ResumeImportJobListApiModel::fromJson, HttpMethod::Get, kImportJobsPath, std::move(options));
}

StreamResponse<ResumeImportStreamEventApiModel> ResumeImportJobApiImpl::streamJobEvents(qint64 jobId, std::optional<QString> lastEventId)
{
    if (jobId < 1) {
        throw std::out_of_range("jobId must be at least 1");
    }
    if (lastEventId && !isResumeImportEventId(*lastEventId)) {
        throw FormatException(QStringLiteral("invalid resume import Last-Event-ID"));
    }
    StreamResponse<SseEvent> raw =
        m_client.sendRawSseRequest(kImportJobsPath + QLatin1Char('/') + QString::number(jobId) + QStringLiteral("/events"), lastEventId);
    auto [controller, stream] = StreamController<ResumeImportStreamEventApiModel>::create();
    Stream<SseEvent> source = raw.stream;
    controller.setOnListen([source, controller = controller, jobId]() {
        source.listen(nullptr, {[controller, jobId](const SseEvent &event) {
                                    try {
                                        if (auto item = readImportEvent(event, jobId)) {
                                            controller.add(std::move(*item));
                                        }
                                    } catch (...) {
                                        // A strict reader's TypeError too: one bad event is an
                                        // error of the stream, which goes on.
                                        controller.addError(std::current_exception());
                                    }
                                },
                                [controller](const std::exception_ptr &error) { controller.addError(error); },
                                [controller] { controller.close(); }});
    });
    controller.setOnCancel([source] { source.cancel(); });
    return {stream, raw.cancel};
}

} // namespace vq
