#include "jd_analysis_api.h"

#include "interview/api/interview_upload.h"

#include "api/http_request.h"
#include "utils/ordered_json.h"
#include "utils/signal_wait.h"

#include <QNetworkAccessManager>

#include <algorithm>

namespace vq {

namespace {

const QString kBase = QStringLiteral("/api/jd-analysis");

bool isUploadableType(const QString &contentType)
{
    return contentType == QLatin1String("image/png") || contentType == QLatin1String("image/jpeg");
}

template<typename T>
QCoro::Task<Result<T>> call(QPointer<BaseApiClient> client, HttpMethod method, QString path, RequestOptions options = {})
{
    if (!client) {
        co_return Result<T>::error(StateException(QStringLiteral("the API client is gone")));
    }
    co_return co_await client->sendRequest(&jdAnalysisDataFromJson<T>, method, std::move(path), std::move(options));
}

// The bytes to the issued target: its method and headers as given (the image's content type only
// when the target names none), no API header, no authorization, one connection of its own.
QCoro::Task<Result<void>> putImage(JdAnalysisImageUploadTargetApiModel target, QByteArray bytes, QString contentType,
                                   std::shared_ptr<JdAnalysisUploadCancellation> cancellation)
{
    const auto cancelled = [&cancellation] { return cancellation && cancellation->isCancelled(); };
    if (cancelled()) {
        co_return Result<void>::error(JdAnalysisUploadCancelledException());
    }
    const QUrl url(target.url, QUrl::StrictMode);
    // The server names the address; the screenshot goes only over https (plain http only to this
    // machine, where the tests' fake cloud listens), never in the clear across the network.
    if (!isAcceptableUploadTarget(url)) {
        co_return Result<void>::error(JdImageUploadException(QStringLiteral("JD image upload target must be an https address")));
    }
    HeaderList headers = uploadTargetHeaders(target.headers);
    if (std::none_of(target.headers.keyBegin(), target.headers.keyEnd(),
                        [](const QString &name) { return name.compare(QStringLiteral("content-type"), Qt::CaseInsensitive) == 0; })) {
        headers.append({"content-type", contentType.toUtf8()});
    }
    const QByteArray method = uploadTargetMethod(target.method);

    // A client for this upload alone; it goes, aborting whatever is left, when this ends.
    auto network = std::make_unique<QNetworkAccessManager>();
    QNetworkReply *reply = sendOnce(*network, makeNetworkRequest(url, headers), method, bytes);
    ReplyOwner owner(reply);
    if (cancellation) {
        cancellation->setUploadClient(reply);
    }
    if (!reply->isFinished()) {
        // no object to guard: only the upload's own client, reply and cancellation, which it holds, are read after it
        co_await waitForSignalOrDestroyed(reply, &QNetworkReply::finished);
    }
    if (cancellation) {
        cancellation->clearUploadClient(reply);
    }
    if (owner.get()) {
        (void)reply->readAll();
    }
    if (cancelled()) {
        co_return Result<void>::error(JdAnalysisUploadCancelledException());
    }
    if (!owner.get()) {
        co_return Result<void>::error(JdImageUploadException(QStringLiteral("JD image upload failed: the request was dropped")));
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        co_return Result<void>::error(NetworkException(reply->error(), transportErrorText(*reply)));
    }
    const int code = status.toInt();
    if (code < 200 || code > 299) {
        co_return Result<void>::error(JdImageUploadException(QStringLiteral("JD image upload failed: ") + QString::number(code), code));
    }
    co_return Result<void>::ok();
}

} // namespace

JdAnalysisUnsupportedImageTypeException::JdAnalysisUnsupportedImageTypeException(QString contentType)
    : Exception(QStringLiteral("Unsupported JD image content type: ") + contentType)
    , m_contentType(std::move(contentType))
{
}

QString JdAnalysisUnsupportedImageTypeException::toString() const
{
    return message();
}

JdAnalysisUploadCancelledException::JdAnalysisUploadCancelledException()
    : Exception(QStringLiteral("JD image upload cancelled"))
{
}

QString JdAnalysisUploadCancelledException::toString() const
{
    return message();
}

JdImageUploadException::JdImageUploadException(QString message, std::optional<int> statusCode)
    : Exception(std::move(message))
    , m_statusCode(statusCode)
{
}

QString JdImageUploadException::toString() const
{
    return message();
}

JdAnalysisUploadCancellation::JdAnalysisUploadCancellation(QObject *parent)
    : QObject(parent)
{
}

void JdAnalysisUploadCancellation::cancel()
{
    if (m_cancelled) {
        return;
    }
    m_cancelled = true;
    m_requestCancellation.cancel();
    if (QNetworkReply *reply = m_upload.data()) {
        m_upload.clear();
        reply->abort();
    }
}

void JdAnalysisUploadCancellation::setUploadClient(QNetworkReply *reply)
{
    if (m_cancelled) {
        if (reply) {
            reply->abort();
        }
        return;
    }
    m_upload = reply;
}

void JdAnalysisUploadCancellation::clearUploadClient(QNetworkReply *reply)
{
    if (m_upload.data() == reply) {
        m_upload.clear();
    }
}

JdAnalysisApi::~JdAnalysisApi() = default;

QCoro::Task<Result<JdAnalysisConfigApiModel>> JdAnalysisApiImpl::getConfig()
{
    return call<JdAnalysisConfigApiModel>(m_client, HttpMethod::Get, kBase + QStringLiteral("/config"));
}

QCoro::Task<Result<JdAnalysisAttemptListResponseApiModel>> JdAnalysisApiImpl::listAttempts(int page)
{
    RequestOptions options;
    options.queryParams = QueryParams{{QStringLiteral("page"), QString::number(page)}};
    return call<JdAnalysisAttemptListResponseApiModel>(m_client, HttpMethod::Get, kBase + QStringLiteral("/attempts"), std::move(options));
}

QCoro::Task<Result<JdAnalysisAttemptDetailApiModel>> JdAnalysisApiImpl::getAttempt(qint64 attemptId)
{
    return call<JdAnalysisAttemptDetailApiModel>(m_client, HttpMethod::Get, kBase + QStringLiteral("/attempts/") + QString::number(attemptId));
}

QCoro::Task<Result<JdAnalysisImageUploadTargetApiModel>>
JdAnalysisApiImpl::createImageUpload(QString contentType, std::shared_ptr<JdAnalysisUploadCancellation> cancellation)
{
    RequestOptions options;
    options.cancellation = cancellation ? cancellation->requestCancellation() : nullptr;
    OrderedJsonObject body;
    body.add(QStringLiteral("content_type"), contentType);
    options.jsonBody = JsonBody(body);
    co_return co_await call<JdAnalysisImageUploadTargetApiModel>(m_client, HttpMethod::Post, kBase + QStringLiteral("/images"),
                                                                 std::move(options));
}

QCoro::Task<Result<QString>> JdAnalysisApiImpl::uploadImage(JdAnalysisImageUploadInput input,
                                                            std::shared_ptr<JdAnalysisUploadCancellation> cancellation)
{
    if (!isUploadableType(input.contentType)) {
        co_return Result<QString>::error(JdAnalysisUnsupportedImageTypeException(input.contentType));
    }
    if (cancellation && cancellation->isCancelled()) {
        co_return Result<QString>::error(JdAnalysisUploadCancelledException());
    }
    // no object to guard: only the answers are read after these
    const Result<JdAnalysisImageUploadTargetApiModel> target = co_await createImageUpload(input.contentType, cancellation);
    if (target.isError()) {
        co_return Result<QString>::error(target.error());
    }
    // no object to guard: as above
    const Result<void> put = co_await putImage(target.value(), input.bytes, input.contentType, cancellation);
    if (put.isError()) {
        co_return Result<QString>::error(put.error());
    }
    co_return Result<QString>::ok(QString(target.value().key));
}

QCoro::Task<Result<JdAnalysisCreateResponseApiModel>> JdAnalysisApiImpl::createAnalysis(QString jdText, QString requestId,
                                                                                        std::optional<QString> tier, QStringList imageKeys)
{
    OrderedJsonObject body;
    body.add(QStringLiteral("jd_text"), jdText).add(QStringLiteral("request_id"), requestId);
    if (tier && !tier->trimmed().isEmpty()) {
        body.add(QStringLiteral("tier"), *tier);
    }
    if (!imageKeys.isEmpty()) {
        body.add(QStringLiteral("image_keys"), QJsonArray::fromStringList(imageKeys));
    }
    RequestOptions options;
    options.jsonBody = JsonBody(body);
    co_return co_await call<JdAnalysisCreateResponseApiModel>(m_client, HttpMethod::Post, kBase + QStringLiteral("/analyze"),
                                                              std::move(options));
}

} // namespace vq
