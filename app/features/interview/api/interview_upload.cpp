#include "interview_upload.h"

#include "api/api_errors.h"
#include "utils/signal_wait.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <cstring>

namespace vq {

HeaderList uploadTargetHeaders(const QMap<QString, QString> &headers)
{
    HeaderList out;
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
        out.append({ it.key().toUtf8(), it.value().toUtf8() });
    }
    return out;
}

QByteArray uploadTargetMethod(const QString &method)
{
    const QString trimmed = method.trimmed();
    return trimmed.isEmpty() ? QByteArray("PUT") : trimmed.toUtf8();
}

HeaderList uploadTargetHeaders(const QMap<QString, QString> &headers, const QString &contentType)
{
    HeaderList out = uploadTargetHeaders(headers);
    const bool named = std::any_of(headers.keyBegin(), headers.keyEnd(), [](const QString &name) {
        return name.compare(QStringLiteral("content-type"), Qt::CaseInsensitive) == 0;
    });
    if (!named) {
        out.append({ "content-type", contentType.toUtf8() });
    }
    return out;
}

QCoro::Task<StreamedUploadOutcome> sendStreamedUpload(QUrl url, HeaderList headers, QByteArray method, std::unique_ptr<QIODevice> source,
                                                      qint64 size, std::function<void(double)> onProgress,
                                                      std::function<bool()> isCancelled, std::function<void(QNetworkReply *)> onSent)
{
    StreamedUploadOutcome outcome;
    QNetworkRequest request = makeNetworkRequest(url, headers);
    request.setHeader(QNetworkRequest::ContentLengthHeader, size);
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);

    // A fresh client for this upload alone; it goes (aborting whatever is left) when this ends.
    auto network = std::make_unique<QNetworkAccessManager>();
    auto *body = new StreamedUploadBody(std::move(source), size, std::move(onProgress), isCancelled);
    QNetworkReply *reply = network->sendCustomRequest(request, method, body);
    body->setParent(reply);
    ReplyOwner owner(reply);
    QObject::connect(body, &StreamedUploadBody::failed, reply, &QNetworkReply::abort);
    if (onSent) {
        onSent(reply);
    }
    if (!reply->isFinished()) {
        // no object to guard: only the upload's own reply and outcome are read after it
        co_await waitForSignalOrDestroyed(reply, &QNetworkReply::finished);
    }
    if (!owner.get()) {
        outcome.transportFailure = std::make_exception_ptr(NetworkException(QNetworkReply::OperationCanceledError,
                                                                            QStringLiteral("upload request was dropped")));
        co_return outcome;
    }
    if (reply->isOpen()) {
        (void)reply->readAll();
    }
    if ((isCancelled && isCancelled()) || body->wasCancelled()) {
        outcome.cancelled = true;
        co_return outcome;
    }
    if (body->failure()) {
        outcome.bodyFailure = body->failure();
        co_return outcome;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        outcome.transportFailure = std::make_exception_ptr(NetworkException(reply->error(), transportErrorText(*reply)));
        co_return outcome;
    }
    outcome.status = status.toInt();
    co_return outcome;
}

bool isSecureOrLoopbackUrl(const QUrl &url, const QString &secureScheme, const QString &plainScheme)
{
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == secureScheme) {
        return true;
    }
    if (scheme != plainScheme) {
        return false;
    }
    const QString host = url.host().toLower();
    const QHostAddress address(host);
    return host == QStringLiteral("localhost") || (!address.isNull() && address.isLoopback());
}

bool isAcceptableUploadTarget(const QUrl &url)
{
    return isSecureOrLoopbackUrl(url, QStringLiteral("https"), QStringLiteral("http"));
}

StreamedUploadBody::StreamedUploadBody(std::unique_ptr<QIODevice> source, qint64 size, std::function<void(double)> onProgress,
                                       std::function<bool()> isCancelled, QObject *parent)
    : QIODevice(parent)
    , m_source(std::move(source))
    , m_size(size)
    , m_onProgress(std::move(onProgress))
    , m_isCancelled(std::move(isCancelled))
{
    // Unbuffered: QIODevice keeps no copy of its own; every read reaches readData.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

StreamedUploadBody::~StreamedUploadBody() = default;

qint64 StreamedUploadBody::bytesAvailable() const
{
    return (m_piece.size() - m_piecePosition) + QIODevice::bytesAvailable();
}

bool StreamedUploadBody::atEnd() const
{
    return m_failure || m_cancelled || (m_loaded >= m_size && m_piecePosition >= m_piece.size());
}

qint64 StreamedUploadBody::readData(char *data, qint64 maxSize)
{
    if (m_failure || m_cancelled) {
        return -1;
    }
    if (m_piecePosition >= m_piece.size()) {
        if (m_loaded >= m_size) {
            return -1;
        }
        // The next piece comes after a turn of the event loop; readyRead() tells the reader.
        scheduleNextPiece();
        return 0;
    }
    const qint64 count = std::min<qint64>(maxSize, m_piece.size() - m_piecePosition);
    std::memcpy(data, m_piece.constData() + m_piecePosition, size_t(count));
    m_piecePosition += count;
    m_handedOut += count;
    if (m_piecePosition >= m_piece.size()) {
        // Released at once: the body never holds more than one piece.
        m_piece = QByteArray();
        m_piecePosition = 0;
    }
    return count;
}

qint64 StreamedUploadBody::writeData(const char *, qint64)
{
    return -1;
}

void StreamedUploadBody::scheduleNextPiece()
{
    if (m_loadScheduled) {
        return;
    }
    m_loadScheduled = true;
    QMetaObject::invokeMethod(this, &StreamedUploadBody::loadNextPiece, Qt::QueuedConnection);
}

void StreamedUploadBody::loadNextPiece()
{
    m_loadScheduled = false;
    if (m_failure || m_cancelled || m_loaded >= m_size) {
        return;
    }
    if (m_isCancelled && m_isCancelled()) {
        m_cancelled = true;
        Q_EMIT readChannelFinished();
        return;
    }
    const qint64 wanted = std::min(pieceSize, m_size - m_loaded);
    m_piece = m_source->read(wanted);
    m_piecePosition = 0;
    if (m_piece.size() != wanted) {
        m_piece = QByteArray();
        fail(m_source->errorString().isEmpty() || m_source->atEnd() ? QStringLiteral("the file ended before its announced size")
                                                                     : m_source->errorString());
        return;
    }
    m_loaded += wanted;
    QPointer<StreamedUploadBody> self(this);
    if (m_onProgress) {
        m_onProgress(m_size > 0 ? double(m_loaded) / double(m_size) : 1.0);
    }
    if (self && !m_failure && !m_cancelled) {
        Q_EMIT readyRead();
    }
}

void StreamedUploadBody::fail(const QString &why)
{
    m_failure = why;
    setErrorString(why);
    Q_EMIT failed();
}

} // namespace vq
