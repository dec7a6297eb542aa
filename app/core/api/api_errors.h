#pragma once

#include "utils/exceptions.h"

#include <QAbstractSocket>
#include <QNetworkReply>
#include <QString>

#include <exception>
#include <optional>

namespace vq {

// A failed cloud API call: an HTTP status other than 200, or 200 with a business code other than 0.
// `businessCode` is 0 when the HTTP status alone decided; `response` is the raw body.
class ApiError : public Exception
{
public:
    ApiError(int httpStatusCode, qint64 businessCode, QString response);

    [[nodiscard]] int httpStatusCode() const { return m_httpStatusCode; }
    [[nodiscard]] qint64 businessCode() const { return m_businessCode; }
    [[nodiscard]] const QString &response() const { return m_response; }

    // "API Error httpStatusCode: <status>, businessCode: <code>\nResponse: <body>".
    [[nodiscard]] QString toString() const override;

    // The server's own words for the failure: the first of `msg`, `message` and `error` in the body
    // that is a non-empty text, else none. Screens decide whether to show it.
    [[nodiscard]] std::optional<QString> serverMessage() const;

private:
    int m_httpStatusCode;
    qint64 m_businessCode;
    QString m_response;
};

// The text of a failure as a screen may show it: for a refused API call the server's own words
// (serverMessage()), else its status and business code, never the raw body it answered; for any
// other failure its text form.
[[nodiscard]] QString shownErrorText(const std::exception_ptr &error);

// The `code` of an error body: its integer value when the body is a JSON object whose `code` is a
// finite number without a fractional part, else 0.
qint64 businessCodeFromResponse(const QString &body);

// A REST call whose cancellation token was cancelled before its request left.
class ApiRequestCancelledException : public Exception
{
public:
    ApiRequestCancelledException();
    [[nodiscard]] QString toString() const override;
};

// A REST call bound to a login (RequestOptions::login) that was no longer in place as it was about
// to go out (signed out, or signed in as another account meanwhile): nothing was sent.
class ApiLoginChangedException : public Exception
{
public:
    ApiLoginChangedException();
    [[nodiscard]] QString toString() const override;
};

// A WebSocket address or credential that the client refuses to use.
class RawWebSocketSecurityException : public Exception
{
public:
    using Exception::Exception;
    [[nodiscard]] QString toString() const override;
};

// The connection of an HTTP request failed (refused, reset, TLS, aborted by a cancel) before a whole
// answer arrived. The text names the failure and the path, never a query or a header.
class NetworkException : public Exception
{
public:
    NetworkException(QNetworkReply::NetworkError error, QString message);
    [[nodiscard]] QNetworkReply::NetworkError error() const { return m_error; }
    [[nodiscard]] QString toString() const override;

private:
    QNetworkReply::NetworkError m_error;
};

// A WebSocket could not be opened: refused handshake, connection failure or connect time-out.
// The text never holds the address (its query may carry a token).
class WebSocketConnectException : public Exception
{
public:
    enum class Reason { Failed, TimedOut };
    WebSocketConnectException(Reason reason, QAbstractSocket::SocketError error, QString message);
    [[nodiscard]] Reason reason() const { return m_reason; }
    [[nodiscard]] QAbstractSocket::SocketError socketError() const { return m_socketError; }
    [[nodiscard]] QString toString() const override;

private:
    Reason m_reason;
    QAbstractSocket::SocketError m_socketError;
};

} // namespace vq
