#include "api_errors.h"

#include "utils/json_integer.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace vq {

ApiError::ApiError(int httpStatusCode, qint64 businessCode, QString response)
    : Exception(QStringLiteral("API Error"))
    , m_httpStatusCode(httpStatusCode)
    , m_businessCode(businessCode)
    , m_response(std::move(response))
{ }

QString ApiError::toString() const
{
    return QStringLiteral("API Error httpStatusCode: %1, businessCode: %2\nResponse: %3")
        .arg(m_httpStatusCode)
        .arg(m_businessCode)
        .arg(m_response);
}

std::optional<QString> ApiError::serverMessage() const
{
    const QJsonDocument document = QJsonDocument::fromJson(m_response.toUtf8());
    if (!document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject body = document.object();
    for (const auto &key : { QStringLiteral("msg"), QStringLiteral("message"), QStringLiteral("error") }) {
        const QJsonValue value = body.value(key);
        if (value.isString() && !value.toString().isEmpty()) {
            return value.toString();
        }
    }
    return std::nullopt;
}

qint64 businessCodeFromResponse(const QString &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body.toUtf8());
    if (!document.isObject()) {
        return 0;
    }
    // Beyond 2^53 a double no longer tells integers apart; such a code is not one the server sends.
    constexpr qint64 kExactLimit = qint64(1) << 53;
    return jsonIntegerInRange(document.object().value(QStringLiteral("code")), JsonFraction::refuse, -kExactLimit, kExactLimit)
        .value_or(0);
}

ApiRequestCancelledException::ApiRequestCancelledException()
    : Exception(QStringLiteral("API request cancelled"))
{ }

QString ApiRequestCancelledException::toString() const
{
    return message();
}

ApiLoginChangedException::ApiLoginChangedException()
    : Exception(QStringLiteral("API request not sent: the login changed"))
{ }

QString ApiLoginChangedException::toString() const
{
    return message();
}

QString RawWebSocketSecurityException::toString() const
{
    return QStringLiteral("RawWebSocketSecurityException: ") + message();
}

NetworkException::NetworkException(QNetworkReply::NetworkError error, QString message)
    : Exception(std::move(message))
    , m_error(error)
{ }

QString NetworkException::toString() const
{
    return QStringLiteral("NetworkException: ") + message();
}

WebSocketConnectException::WebSocketConnectException(Reason reason, QAbstractSocket::SocketError error, QString message)
    : Exception(std::move(message))
    , m_reason(reason)
    , m_socketError(error)
{ }

QString WebSocketConnectException::toString() const
{
    return QStringLiteral("WebSocketConnectException: ") + message();
}

QString shownErrorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ApiError &e) {
        if (const std::optional<QString> message = e.serverMessage()) {
            return *message;
        }
        return QStringLiteral("API Error httpStatusCode: %1, businessCode: %2").arg(e.httpStatusCode()).arg(e.businessCode());
    } catch (...) {
        return exceptionText(error);
    }
}

} // namespace vq
