#pragma once

#include "api_errors.h"
#include "api_origin.h"
#include "http_request.h"
#include "sse.h"
#include "stream_response.h"
#include "user_writes.h"
#include "web_socket_channel.h"

#include "app_info/app_info.h"
#include "utils/clock.h"
#include "utils/guarded.h"
#include "utils/ordered_json.h"
#include "utils/result.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QWebSocket>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace vq {

enum class HttpMethod { Get, Post, Put, Patch, Delete };
QByteArray httpMethodName(HttpMethod method);

// Cancels one REST call by force-closing its connection. Owned by the caller; one token per call.
// Cancelled before the request leaves: the call yields Error(ApiRequestCancelledException) and
// nothing is sent. Cancelled while it runs: the connection is aborted and the call yields the
// Error of the aborted connection (a NetworkException).
class ApiRequestCancellation : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The first call sets the flag and aborts the attached connection; later calls do nothing.
    void cancel();
    [[nodiscard]] bool isCancelled() const { return m_cancelled; }

private:
    friend class ApiClientImpl;
    // Keeps `reply`, aborting it at once when already cancelled.
    void attach(QNetworkReply *reply);
    // Forgets `reply` when it is still the attached one.
    void detach(QNetworkReply *reply);

    QPointer<QNetworkReply> m_reply;
    bool m_cancelled = false;
};

// The JSON text of a request body, encoded once. From a QJsonValue (whose objects sort their keys)
// or, where the wire's key order matters, from an ordered object.
class JsonBody
{
public:
    // Implicit: a body is given as the value it encodes.
    JsonBody(const QJsonValue &value); // NOLINT(google-explicit-constructor)
    JsonBody(const QJsonObject &object); // NOLINT(google-explicit-constructor)
    JsonBody(const OrderedJsonObject &object); // NOLINT(google-explicit-constructor)

    [[nodiscard]] const QByteArray &text() const { return m_text; }

private:
    QByteArray m_text;
};

// Which login a call belongs to: the authorization in place when it was taken (none: signed out).
// Two are equal when they stand for the same login; it shows nothing of the token. Default: signed
// out.
class ApiLogin
{
public:
    ApiLogin() = default;
    friend bool operator==(const ApiLogin &, const ApiLogin &) = default;

private:
    friend class BaseApiClient;
    explicit ApiLogin(std::optional<QString> authorization)
        : m_authorization(std::move(authorization))
    {
    }
    std::optional<QString> m_authorization;
};

// The named arguments of a REST call.
struct RequestOptions {
    QPointer<ApiRequestCancellation> cancellation;
    // Sent as JSON ("application/json; charset=utf-8"); without it no body and no content type.
    std::optional<JsonBody> jsonBody;
    std::optional<QueryParams> queryParams;
    // With false the authorization header is never sent and a 401 runs no hook.
    bool requireAuth = true;
    // An authorised call sent only under this login: when another is in place as it is about to go
    // out (signed out, or in as another account, meanwhile), it ends with
    // Error(ApiLoginChangedException) and nothing is sent. For the later steps of a write that goes
    // on after its page: they belong to the account that began it.
    std::optional<ApiLogin> login;
    // The call writes what the user made, changed or removed on the cloud: it counts among the
    // user's writes in flight (UserWrites) until its answer, so that the program's end waits for it.
    bool userWrite = false;
};

// `options` with the call marked as a write of the user's (RequestOptions::userWrite).
inline RequestOptions asUserWrite(RequestOptions options = {})
{
    options.userWrite = true;
    return options;
}

namespace detail {
template<typename T> struct IsOptional : std::false_type { };
template<typename T> struct IsOptional<std::optional<T>> : std::true_type { };
} // namespace detail

// The one place where a reply's data becomes the value of a call: Ok(reader(data)), or the Error
// of whatever the reader throws. A format error, a strict reader's TypeError (no std::exception)
// and anything else alike: a reply of the wrong shape ends that call and never escapes it.
template<typename F>
auto readReplyData(F &&reader, const QJsonValue &data) -> Result<std::invoke_result_t<F, const QJsonValue &>>
{
    using T = std::invoke_result_t<F, const QJsonValue &>;
    try {
        return Result<T>::ok(reader(data));
    } catch (...) {
        return Result<T>::error(std::current_exception());
    }
}

// The one client of the cloud API: REST calls with the JSON envelope, server-sent event streams and
// WebSockets, all on one origin. It knows no endpoint; callers give the method, the path, the body
// and a parser. It adds the common headers, turns every outcome into a Result and, on an expired
// login, runs the hooks that the auth repository installs.
//
// REST outcomes: 200 with `code` 0 → Ok(parser(data)); 200 with another code → ApiError(200, code,
// body); 401 on an authenticated call → onUnauthorized, onLoginRequired, ApiError(401, 0, body);
// any other status (201 and 204 included) → ApiError(status, 0, body); a body that is not UTF-8,
// not JSON, not an object or without an integer `code`, a parser exception, a connection failure
// → Error(that exception).
class BaseApiClient : public QObject
{
    Q_OBJECT

public:
    // The whole `authorization` value ("Bearer " + token), or none when signed out. Read anew for
    // every request, stream and socket.
    using AuthHeaderProvider = std::function<std::optional<QString>()>;
    using Hook = std::function<void()>;
    // The analytics request headers ("X-Analytics-…"), added to every request.
    using AnalyticsHeadersProvider = std::function<QCoro::Task<HeaderList>()>;

    using QObject::QObject;

    // Slots filled by the auth repository; empty until then (requests then go out without
    // authorization and a 401 runs no hook).
    void setAuthHeaderProvider(AuthHeaderProvider provider) { m_authHeaderProvider = std::move(provider); }
    void setOnUnauthorized(Hook hook) { m_onUnauthorized = std::move(hook); }
    void setOnLoginRequired(Hook hook) { m_onLoginRequired = std::move(hook); }

    // The login in place now, for binding later calls to it (RequestOptions::login).
    [[nodiscard]] ApiLogin currentLogin() const { return ApiLogin(authorizationValue()); }

    // A REST call whose `data` is converted by `parser` (a callable from const QJsonValue & to T).
    // When `data` is absent or null the parser is not called: a parser returning std::optional
    // gives Ok(none); any other parser gives Error(FormatException("Response has no data")).
    // Whatever the parser throws (a format error, or a reader's type error that is no
    // std::exception) becomes the Error of the call: a reply of the wrong shape never escapes.
    template<typename F>
    auto sendRequest(F parser, HttpMethod method, QString path, RequestOptions options = {})
        -> QCoro::Task<Result<std::invoke_result_t<F, const QJsonValue &>>>;

    // A REST call whose `data`, if any, is not needed.
    QCoro::Task<Result<void>> sendRequest(HttpMethod method, QString path, RequestOptions options = {});

    // The REST call itself: Ok(data), Ok(none) when `data` is absent or null, or the Error.
    virtual QCoro::Task<Result<std::optional<QJsonValue>>> sendJsonRequest(HttpMethod method, QString path, RequestOptions options) = 0;

    // GET event stream with the common headers, authorization and "Last-Event-ID" when given. A
    // refused stream ends with ApiError(status, business code of the body, body), running the 401
    // hooks on a 401; other errors pass unchanged.
    virtual StreamResponse<SseEvent> sendRawSseRequest(QString path, std::optional<QString> lastEventId = std::nullopt) = 0;

    // POST event stream with `body` as its JSON text: each event's data is decoded as JSON and given to
    // `parser`. An event that does not decode or parse becomes an error and the stream goes on. A
    // refused stream ends with SseResponseException unchanged (no 401 hooks).
    template<typename F>
    auto sendStreamRequest(QString path, JsonBody body, F parser) -> StreamResponse<std::invoke_result_t<F, const QJsonValue &>>
    {
        return sendJsonStreamRequest(std::move(path), std::move(body)).map(std::move(parser));
    }
    // The same with each event's data decoded as JSON (any JSON value).
    virtual StreamResponse<QJsonValue> sendJsonStreamRequest(QString path, JsonBody body) = 0;

    // WebSockets yield an open connection whose frames wait until its owner calls startReceiving().
    //
    // A WebSocket to a path on the API origin, or to an absolute ws/wss address. With `requireAuth`
    // the login token (without "Bearer ") travels as the query parameter `token` (empty when
    // signed out) and only to the API origin: another address is refused. Without it the query is
    // sent as given (an edge node's own token). Common headers, no authorization header; 15 s to
    // connect.
    virtual QCoro::Task<Result<WebSocketChannel>> connectWebSocket(QString pathOrUrl, QueryParams query = {}, bool requireAuth = true) = 0;

    // A WebSocket on the API origin only, authorised by the `authorization` header (never by the
    // query). Refusals are RawWebSocketSecurityException with fixed texts; a handshake refused with
    // 401 runs the 401 path as above.
    virtual QCoro::Task<Result<WebSocketChannel>> connectRawSameOriginWebSocket(QString url) = 0;

protected:
    // The provider's value, when the slot is set and yields one.
    [[nodiscard]] std::optional<QString> authorizationValue() const;
    // The 401 path: onUnauthorized, then onLoginRequired; neither is awaited. `sent` is the
    // authorization the refused call carried: when another login is in place by the answer (signed
    // in, or out and in again, meanwhile), the refusal is not of that login and no hook runs.
    void handleUnauthorized(const std::optional<QString> &sent);
    // The login that `authorization` stands for.
    [[nodiscard]] static ApiLogin loginOf(std::optional<QString> authorization) { return ApiLogin(std::move(authorization)); }

private:
    AuthHeaderProvider m_authHeaderProvider;
    Hook m_onUnauthorized;
    Hook m_onLoginRequired;
};

// The client over Qt's network stack: one new connection per REST call ("Connection: close",
// nothing pooled, no cookies, no redirects followed, no time-out of its own).
class ApiClientImpl final : public BaseApiClient
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds webSocketConnectTimeout { 15'000 };

    ApiClientImpl(ApiOrigin origin, QNetworkAccessManager &network, Clock &clock, AppInfoProvider &appInfo,
        AppDeviceInfoProvider &deviceInfo, AnalyticsHeadersProvider analyticsHeaders = {}, QObject *parent = nullptr);

    [[nodiscard]] const ApiOrigin &origin() const { return m_origin; }
    // Where the calls marked `userWrite` are counted while in flight; none: nowhere. It must
    // outlive the client (a call that outlives both is counted no more).
    void setUserWrites(UserWrites *writes) { m_userWrites = writes; }

    // The common headers, built afresh: X-App-Biz, X-App-Bundle-Id, X-JD-Report-Schema, the app
    // information (left out when it cannot be read), the device properties (bounded to 500 ms) and
    // the analytics headers (left out when the provider is missing or fails).
    QCoro::Task<HeaderList> baseHeaders();

    QCoro::Task<Result<std::optional<QJsonValue>>> sendJsonRequest(HttpMethod method, QString path, RequestOptions options) override;
    StreamResponse<SseEvent> sendRawSseRequest(QString path, std::optional<QString> lastEventId = std::nullopt) override;
    StreamResponse<QJsonValue> sendJsonStreamRequest(QString path, JsonBody body) override;
    QCoro::Task<Result<WebSocketChannel>> connectWebSocket(QString pathOrUrl, QueryParams query = {}, bool requireAuth = true) override;
    QCoro::Task<Result<WebSocketChannel>> connectRawSameOriginWebSocket(QString text) override;

    // Where a same-origin WebSocket address leads, or RawWebSocketSecurityException (thrown) with
    // the text of the first check it fails.
    [[nodiscard]] QUrl sameOriginWebSocketUrl(const QString &text) const;

private:
    QCoro::Task<Result<std::optional<QJsonValue>>> exchange(HttpMethod method, QString path, RequestOptions options);
    Result<std::optional<QJsonValue>> outcomeOf(QNetworkReply &reply, bool requireAuth, const std::optional<QString> &sentAuthorization);
    // Opens the socket. With `requireAuth` a handshake refused with 401 runs the 401 path (for the
    // login `sentAuthorization` that the handshake carried) and yields ApiError(401, 0, "").
    QCoro::Task<Result<WebSocketChannel>> openWebSocket(
        QUrl url, HeaderList headers, bool requireAuth, std::optional<QString> sentAuthorization);
    // The headers of an authenticated event stream; none when the client went away or the stream
    // was cancelled while they were being read. Both arguments belong to the awaiting coroutine:
    // passed by reference, so that the co_await expression creates no temporary to destroy (g++ 12
    // can destroy such a temporary twice).
    static QCoro::Task<std::optional<HeaderList>> streamHeaders(const GuardedPointer<ApiClientImpl> &self, const bool &cancelled);

    ApiOrigin m_origin;
    QNetworkAccessManager &m_network;
    Clock &m_clock;
    AppInfoProvider &m_appInfo;
    AppDeviceInfoProvider &m_deviceInfo;
    AnalyticsHeadersProvider m_analyticsHeaders;
    QPointer<UserWrites> m_userWrites;
    GoneMark m_gone{this};
};

template<typename F>
auto BaseApiClient::sendRequest(F parser, HttpMethod method, QString path, RequestOptions options)
    -> QCoro::Task<Result<std::invoke_result_t<F, const QJsonValue &>>>
{
    using T = std::invoke_result_t<F, const QJsonValue &>;
    // no object to guard: only the reply and the parser, the task's own, are read after it
    const Result<std::optional<QJsonValue>> outcome = co_await sendJsonRequest(method, std::move(path), std::move(options));
    if (outcome.isError()) {
        co_return Result<T>::error(outcome.error());
    }
    const std::optional<QJsonValue> &data = outcome.value();
    if (!data) {
        if constexpr (detail::IsOptional<T>::value) {
            co_return Result<T>::ok(std::nullopt);
        } else {
            co_return Result<T>::error(FormatException(QStringLiteral("Response has no data")));
        }
    }
    co_return readReplyData(parser, *data);
}

} // namespace vq
