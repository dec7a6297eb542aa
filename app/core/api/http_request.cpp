#include "http_request.h"

#include <QMetaEnum>

#include <cstring>

namespace vq {

void setHeader(HeaderList &headers, const QByteArray &name, const QByteArray &value)
{
    headers.removeIf([&name](const auto &entry) { return entry.first.compare(name, Qt::CaseInsensitive) == 0; });
    headers.append({ name, value });
}

QByteArray headerValue(const HeaderList &headers, const QByteArray &name)
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

QNetworkRequest makeNetworkRequest(const QUrl &url, const HeaderList &headers)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    for (const auto &[name, value] : headers) {
        request.setRawHeader(name, value);
    }
    return request;
}

namespace {

// A body that can be read once: sequential and not resettable, so it cannot be sent twice.
class OneShotUpload final : public QIODevice
{
public:
    OneShotUpload(QByteArray data, QObject *parent)
        : QIODevice(parent)
        , m_data(std::move(data))
    {
        open(QIODevice::ReadOnly);
    }

    [[nodiscard]] bool isSequential() const override { return true; }
    bool reset() override { return false; }
    [[nodiscard]] qint64 bytesAvailable() const override { return m_data.size() - m_position + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *out, qint64 max) override
    {
        const qint64 count = std::min<qint64>(max, m_data.size() - m_position);
        if (count <= 0) {
            return m_position >= m_data.size() ? -1 : 0;
        }
        std::memcpy(out, m_data.constData() + m_position, size_t(count));
        m_position += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_position = 0;
};

} // namespace

QNetworkReply *sendOnce(QNetworkAccessManager &network, QNetworkRequest request, const QByteArray &verb, const QByteArray &body)
{
    if (verb == "GET" || verb == "HEAD" || verb == "DELETE") {
        return body.isEmpty() ? network.sendCustomRequest(request, verb) : network.sendCustomRequest(request, verb, body);
    }
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    auto *upload = new OneShotUpload(body, nullptr);
    QNetworkReply *reply = network.sendCustomRequest(request, verb, upload);
    upload->setParent(reply);
    return reply;
}

bool isTransportError(QNetworkReply::NetworkError error)
{
    // Connection and proxy failures (1-199) and broken HTTP; every other error code is the network
    // layer's name for an answer's status (400 becomes ProtocolInvalidOperationError, 401
    // AuthenticationRequiredError, 5xx the server errors), which the caller judges by the status.
    const int code = int(error);
    return (code >= 1 && code < 200) || error == QNetworkReply::ProtocolUnknownError || error == QNetworkReply::ProtocolFailure;
}

QString transportErrorText(const QNetworkReply &reply)
{
    const char *name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(int(reply.error()));
    return QString::fromLatin1(name ? name : "UnknownNetworkError") + QStringLiteral(" on ") + reply.request().url().path();
}

} // namespace vq
