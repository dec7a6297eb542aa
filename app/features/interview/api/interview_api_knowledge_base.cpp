// The knowledge-base endpoints of the interview API and the streamed document upload.

#include "interview_api_impl.h"
#include "interview_api_reply.h"
#include "interview_upload.h"

#include "api/api_errors.h"
#include "api/http_request.h"
#include "utils/exceptions.h"
#include "utils/signal_wait.h"

#include <QBuffer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <algorithm>

namespace vq {

namespace {

const QString kQaPairsPath = QStringLiteral("/api/interview/qa_pairs");
const QString kImportBatchesPath = QStringLiteral("/api/interview/qa_pairs/import_batches");
const QString kSaveAttemptsPath = QStringLiteral("/api/interview/qa_pairs/import_save_attempts");

template<typename T>
QCoro::Task<Result<T>> failedWith(std::exception_ptr error)
{
    co_return Result<T>::error(std::move(error));
}

using interview_api::readReply;

RequestOptions withBody(const OrderedJsonObject &body)
{
    RequestOptions options;
    options.jsonBody = JsonBody(body);
    return options;
}

OrderedJsonObject pairsBody(const QString &key, const QList<QByteArray> &pairs)
{
    OrderedJsonObject body;
    body.addRaw(key, encodeRawJsonArray(pairs));
    return body;
}

std::unique_ptr<QIODevice> openSource(const KnowledgeImportFile &file)
{
    std::unique_ptr<QIODevice> source;
    if (file.path.isEmpty()) {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(file.bytes);
        source = std::move(buffer);
    } else {
        source = std::make_unique<QFile>(file.path);
    }
    if (!source->open(QIODevice::ReadOnly)) {
        return nullptr;
    }
    return source;
}

template<typename E>
Result<void> failure(E error)
{
    return Result<void>::error(std::make_exception_ptr(std::move(error)));
}

} // namespace

QCoro::Task<Result<GetQaPairsResponseApiModel>> InterviewApiImpl::getQaPairs(int page)
{
    RequestOptions options;
    options.queryParams = QueryParams { { QStringLiteral("page"), QString::number(page) } };
    return readReply(m_client, &GetQaPairsResponseApiModel::fromData, HttpMethod::Get, kQaPairsPath, std::move(options));
}

QCoro::Task<Result<void>> InterviewApiImpl::storeQaPairs(QList<QaPairApiModel> pairs)
{
    QList<QByteArray> encoded;
    for (const QaPairApiModel &pair : std::as_const(pairs)) {
        OrderedJsonObject json;
        json.add(QStringLiteral("q"), pair.q).add(QStringLiteral("a"), pair.a);
        encoded.append(json.toJson());
    }
    return m_client.sendRequest(HttpMethod::Post, kQaPairsPath, asUserWrite(withBody(pairsBody(QStringLiteral("pairs"), encoded))));
}

QCoro::Task<Result<void>> InterviewApiImpl::updateQaPair(QaPairApiModel pair)
{
    OrderedJsonObject body;
    body.add(QStringLiteral("id"), pair.id).add(QStringLiteral("q"), pair.q).add(QStringLiteral("a"), pair.a);
    return m_client.sendRequest(HttpMethod::Put, kQaPairsPath, asUserWrite(withBody(body)));
}

QCoro::Task<Result<void>> InterviewApiImpl::deleteQaPair(QStringList ids)
{
    OrderedJsonObject body;
    body.add(QStringLiteral("ids"), QJsonArray::fromStringList(ids));
    return m_client.sendRequest(HttpMethod::Delete, kQaPairsPath, asUserWrite(withBody(body)));
}

QCoro::Task<Result<qint64>> InterviewApiImpl::getNumberOfQaPairsLimit()
{
    return readReply(m_client, &qaPairsLimitFromData, HttpMethod::Get, kQaPairsPath + QStringLiteral("/limit"));
}

QCoro::Task<Result<KnowledgeImportUploadTargetApiModel>> InterviewApiImpl::createKnowledgeImportUpload(KnowledgeImportFile file)
{
    if (auto problem = knowledgeImportFileProblem(file)) {
        return failedWith<KnowledgeImportUploadTargetApiModel>(std::make_exception_ptr(*problem));
    }
    return readReply(m_client, &KnowledgeImportUploadTargetApiModel::fromData, HttpMethod::Post, kQaPairsPath + QStringLiteral("/import_uploads"),
                     withBody(KnowledgeImportFileApiModel::fromFile(file).toJson()));
}

QCoro::Task<Result<void>> InterviewApiImpl::uploadKnowledgeImportFile(KnowledgeImportUploadTargetApiModel target, KnowledgeImportFile file,
                                                                      std::function<void(double)> onProgress,
                                                                      QPointer<KnowledgeImportUploadCancellation> cancellation)
{
    // Whether the caller asked to stop; a token the caller dropped stops nothing.
    auto isCancelled = [cancellation] { return cancellation && cancellation->isCancelled(); };
    auto report = [&onProgress](double fraction) {
        if (onProgress) {
            onProgress(fraction);
        }
    };

    if (auto problem = knowledgeImportFileProblem(file)) {
        co_return failure(*problem);
    }
    if (file.size > target.maxBytes) {
        co_return failure(FormatException(QStringLiteral("Knowledge import file (%1 bytes) exceeds the signed upload limit (%2 bytes)")
                                              .arg(file.size)
                                              .arg(target.maxBytes)));
    }
    if (isCancelled()) {
        co_return failure(KnowledgeImportUploadCancelledException());
    }
    const QUrl url(target.uploadUrl, QUrl::StrictMode);
    if (!isAcceptableUploadTarget(url)) {
        co_return failure(FormatException(QStringLiteral("Knowledge import upload target must be an https address")));
    }
    std::unique_ptr<QIODevice> source = openSource(file);
    if (!source) {
        co_return failure(KnowledgeImportUploadException(QStringLiteral("knowledge import upload failed: the file cannot be read")));
    }

    // The target's headers go out as given (they are part of its signature); the file's content
    // type only when the target names none.
    report(0.0);
    if (isCancelled()) {
        co_return failure(KnowledgeImportUploadCancelledException());
    }
    auto onSent = [cancellation](QNetworkReply *reply) {
        if (cancellation) {
            QObject::connect(cancellation, &KnowledgeImportUploadCancellation::cancelled, reply, &QNetworkReply::abort);
        }
    };
    const StreamedUploadOutcome outcome = // no object to guard: only the upload's outcome and its own callbacks are read after it
        co_await sendStreamedUpload(url, uploadTargetHeaders(target.headers, file.contentType), uploadTargetMethod(target.method),
                                    std::move(source), file.size, onProgress, isCancelled, onSent);
    if (outcome.cancelled) {
        co_return failure(KnowledgeImportUploadCancelledException());
    }
    if (outcome.bodyFailure) {
        co_return failure(KnowledgeImportUploadException(QStringLiteral("knowledge import upload failed: ") + *outcome.bodyFailure));
    }
    if (outcome.transportFailure) {
        co_return Result<void>::error(outcome.transportFailure);
    }
    const int status = outcome.status.value_or(0);
    if (status < 200 || status > 299) {
        co_return failure(KnowledgeImportUploadException(QStringLiteral("knowledge import upload failed: ") + QString::number(status), status));
    }
    report(1.0);
    co_return Result<void>::ok();
}

QCoro::Task<Result<KnowledgeImportBatchApiModel>> InterviewApiImpl::createKnowledgeImportBatch(QString requestId, QStringList uploadRefs)
{
    OrderedJsonObject body;
    body.add(QStringLiteral("request_id"), requestId).add(QStringLiteral("upload_refs"), QJsonArray::fromStringList(uploadRefs));
    return readReply(m_client, &KnowledgeImportBatchApiModel::fromData, HttpMethod::Post, kImportBatchesPath, withBody(body));
}

QCoro::Task<Result<KnowledgeImportBatchListApiModel>> InterviewApiImpl::listKnowledgeImportBatches(int limit, QStringList statuses)
{
    QueryParams query { { QStringLiteral("limit"), QString::number(limit) } };
    if (!statuses.isEmpty()) {
        query.insert(QStringLiteral("status"), statuses.join(QLatin1Char(',')));
    }
    RequestOptions options;
    options.queryParams = std::move(query);
    return readReply(m_client, &KnowledgeImportBatchListApiModel::fromData, HttpMethod::Get, kImportBatchesPath, std::move(options));
}

QCoro::Task<Result<KnowledgeImportBatchApiModel>> InterviewApiImpl::getKnowledgeImportBatch(qint64 id)
{
    return readReply(m_client, &KnowledgeImportBatchApiModel::fromData, HttpMethod::Get,
                     kImportBatchesPath + QLatin1Char('/') + QString::number(id));
}

QCoro::Task<Result<KnowledgeImportSaveAttemptApiModel>>
InterviewApiImpl::createKnowledgeImportSaveAttempt(QString requestId, QList<KnowledgeImportCandidateApiModel> candidates)
{
    QList<QByteArray> encoded;
    for (const auto &candidate : std::as_const(candidates)) {
        encoded.append(candidate.toSaveJson().toJson());
    }
    OrderedJsonObject body;
    body.add(QStringLiteral("request_id"), requestId).addRaw(QStringLiteral("pairs"), encodeRawJsonArray(encoded));
    return readReply(m_client, &KnowledgeImportSaveAttemptApiModel::fromData, HttpMethod::Post, kSaveAttemptsPath,
                     asUserWrite(withBody(body)));
}

QCoro::Task<Result<KnowledgeImportSaveAttemptApiModel>> InterviewApiImpl::getKnowledgeImportSaveAttempt(qint64 id)
{
    return readReply(m_client, &KnowledgeImportSaveAttemptApiModel::fromData, HttpMethod::Get,
                     kSaveAttemptsPath + QLatin1Char('/') + QString::number(id));
}

} // namespace vq
