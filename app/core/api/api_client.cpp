#include "api_client.h"

#include "sse_client.h"

#include "utils/detached_task.h"
#include "utils/guarded.h"
#include "utils/signal_wait.h"

#include <QCoreApplication>
#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroSignal>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrlQuery>

namespace vq {

namespace {

struct DeleteLater {
    void operator()(QObject *object) const
    {
        if (!object) {
            return;
        }
        // While the application is being destroyed its posted events are dropped under a lock
        // that deleteLater() would take again: a stream released by such an event deletes at once.
        if (QCoreApplication::closingDown()) {
            delete object;
        } else {
            object->deleteLater();
        }
    }
};

// Any JSON value from its text; throws FormatException when the text is not exactly one value.
QJsonValue decodeJsonValue(const QString &text)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson("[" + text.toUtf8() + "]", &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1) {
        throw FormatException(QStringLiteral("Event data is not JSON"));
    }
    return document.array().first();
}

QString decodeUtf8Strict(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        throw FormatException(QStringLiteral("Response body is not valid UTF-8"));
    }
    return text;
}

// The HTTP status with which the server refused a WebSocket handshake, when it refused one. Qt 6.4's
// WebSocket keeps that status only in its error text ("QWebSocketPrivate::processHandshake:
// Unhandled http status code: 401 (Unauthorized).").
std::optional<int> refusedHandshakeStatus(const QString &errorText)
{
    static const QRegularExpression pattern(QStringLiteral("Unhandled http status code: ([0-9]{3})\\b"));
    const QRegularExpressionMatch match = pattern.match(errorText);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return match.captured(1).toInt();
}

// Settles once: the socket connected (true), failed or timed out (false).
class WebSocketOpening : public detail::SignalRace
{
public:
    bool timedOut = false;
    QAbstractSocket::SocketError error = QAbstractSocket::UnknownSocketError;
    QString errorText;
};

// One event stream, opened once someone listens; cancelling also stops one not yet opened.
template<typename T>
struct EventStreamState {
    std::optional<StreamController<T>> out;
    std::shared_ptr<SseClient> client;
    Stream<SseEvent> inner;
    bool cancelled = false;

    void cancel()
    {
        cancelled = true;
        if (client) {
            client->close();
        }
    }
};

} // namespace

JsonBody::JsonBody(const QJsonValue &value)
    : m_text(encodeJsonValue(value))
{ }

JsonBody::JsonBody(const QJsonObject &object)
    : m_text(QJsonDocument(object).toJson(QJsonDocument::Compact))
{ }

JsonBody::JsonBody(const OrderedJsonObject &object)
    : m_text(object.toJson())
{ }

QByteArray httpMethodName(HttpMethod method)
{
    switch (method) {
    case HttpMethod::Get:
        return "GET";
    case HttpMethod::Post:
        return "POST";
    case HttpMethod::Put:
        return "PUT";
    case HttpMethod::Patch:
        return "PATCH";
    case HttpMethod::Delete:
        return "DELETE";
    }
    Q_UNREACHABLE();
}

void ApiRequestCancellation::cancel()
{
    if (m_cancelled) {
        return;
    }
    m_cancelled = true;
    if (m_reply) {
        m_reply->abort();
    }
}

void ApiRequestCancellation::attach(QNetworkReply *reply)
{
    m_reply = reply;
    if (m_cancelled && reply) {
        reply->abort();
    }
}

void ApiRequestCancellation::detach(QNetworkReply *reply)
{
    if (m_reply == reply) {
        m_reply = nullptr;
    }
}

std::optional<QString> BaseApiClient::authorizationValue() const
{
    if (!m_authHeaderProvider) {
        return std::nullopt;
    }
    return m_authHeaderProvider();
}

void BaseApiClient::handleUnauthorized(const std::optional<QString> &sent)
{
    const std::optional<QString> current = authorizationValue();
    if (current && sent != current) {
        return;
    }
    // Copies: a hook may replace the slots.
    const Hook onUnauthorized = m_onUnauthorized;
    const Hook onLoginRequired = m_onLoginRequired;
    QPointer<BaseApiClient> self(this);
    if (onUnauthorized) {
        onUnauthorized();
    }
    if (self && onLoginRequired) {
        onLoginRequired();
    }
}

QCoro::Task<Result<void>> BaseApiClient::sendRequest(HttpMethod method, QString path, RequestOptions options)
{
    // no object to guard: only the reply is read after it
    const Result<std::optional<QJsonValue>> outcome = co_await sendJsonRequest(method, std::move(path), std::move(options));
    co_return outcome.isOk() ? Result<void>::ok() : Result<void>::error(outcome.error());
}

ApiClientImpl::ApiClientImpl(ApiOrigin origin, QNetworkAccessManager &network, Clock &clock, AppInfoProvider &appInfo,
    AppDeviceInfoProvider &deviceInfo, AnalyticsHeadersProvider analyticsHeaders, QObject *parent)
    : BaseApiClient(parent)
    , m_origin(std::move(origin))
    , m_network(network)
    , m_clock(clock)
    , m_appInfo(appInfo)
    , m_deviceInfo(deviceInfo)
    , m_analyticsHeaders(std::move(analyticsHeaders))
{ }

QCoro::Task<HeaderList> ApiClientImpl::baseHeaders()
{
    HeaderList headers {
        { "X-App-Biz", "interview" },
        { "X-App-Bundle-Id", "com.tesvard.vasterquill" },
        { "X-JD-Report-Schema", "2" },
    };
    GuardedPointer<ApiClientImpl> self(this);
    try {
        // no object to guard: `self` is looked at before the client is read again
        const AppInfoSnapshot info = co_await m_appInfo.getAppInfo();
        headers.append({ "X-App-Version", info.version.toUtf8() });
        headers.append({ "X-App-Build-Number", info.buildNumberText.toUtf8() });
        if (info.platform != QStringLiteral("unknown")) {
            headers.append({ "X-App-Platform", info.platform.toUtf8() });
            headers.append({ "X-App-OS-Name", info.platform.toUtf8() });
        }
    } catch (const std::exception &) {
        // Without app information the request still goes out, without these four headers.
    }
    if (!self) {
        co_return headers;
    }
    // no object to guard: as above
    const AppDeviceInfo device = co_await bestEffortAppDeviceInfo(m_deviceInfo, m_clock);
    if (!self) {
        co_return headers;
    }
    const auto properties = device.toAnalyticsProperties();
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        headers.append({ it.key().toUtf8(), it.value().toUtf8() });
    }
    if (m_analyticsHeaders) {
        try {
            // no object to guard: only the headers, a local, are read after it
            const HeaderList analytics = co_await m_analyticsHeaders();
            headers += analytics;
        } catch (const std::exception &) {
            // Analytics never stops a request.
        }
    }
    co_return headers;
}

namespace {

// The call's answer, with the user's write it carries counted until then.
QCoro::Task<Result<std::optional<QJsonValue>>> countedWhileInFlight(UserWrites::Write write, QCoro::Task<Result<std::optional<QJsonValue>>> call)
{
    // no object to guard: only the write and the call, the task's own, are read after it
    Result<std::optional<QJsonValue>> outcome = co_await std::move(call);
    write.end(outcome.isOk());
    co_return outcome;
}

} // namespace

QCoro::Task<Result<std::optional<QJsonValue>>> ApiClientImpl::sendJsonRequest(HttpMethod method, QString path, RequestOptions options)
{
    // Counted from the call on, before anything of the request is awaited.
    if (options.userWrite && m_userWrites) {
        UserWrites::Write write = m_userWrites->begin();
        return countedWhileInFlight(std::move(write), exchange(method, std::move(path), std::move(options)));
    }
    return exchange(method, std::move(path), std::move(options));
}

QCoro::Task<Result<std::optional<QJsonValue>>> ApiClientImpl::exchange(HttpMethod method, QString path, RequestOptions options)
{
    using Outcome = Result<std::optional<QJsonValue>>;
    const QPointer<ApiRequestCancellation> cancellation = options.cancellation;
    if (cancellation && cancellation->isCancelled()) {
        co_return Outcome::error(ApiRequestCancelledException());
    }
    const QUrl url = m_origin.httpUrl(path, options.queryParams ? encodeQuery(queryItems(*options.queryParams)) : QString());

    GuardedPointer<ApiClientImpl> self(this);
    // no object to guard: `self` is looked at before the client is read; a request outliving it answers that the client is gone
    HeaderList headers = co_await baseHeaders();
    if (!self) {
        co_return Outcome::error(StateException(QStringLiteral("The API client is gone")));
    }
    if (cancellation && cancellation->isCancelled()) {
        co_return Outcome::error(ApiRequestCancelledException());
    }
    std::optional<QString> sentAuthorization;
    if (options.requireAuth) {
        sentAuthorization = authorizationValue();
        // Checked where the authorization is read: nothing can change the login between the check
        // and the request.
        if (options.login && *options.login != loginOf(sentAuthorization)) {
            co_return Outcome::error(ApiLoginChangedException());
        }
        if (sentAuthorization) {
            headers.append({ "authorization", sentAuthorization->toUtf8() });
        }
    }
    QByteArray body;
    if (options.jsonBody) {
        headers.append(HeaderList::value_type("Content-Type", "application/json; charset=utf-8"));
        body = options.jsonBody->text();
    }
    // One connection per call: the server closes it after its answer.
    headers.append(HeaderList::value_type("Connection", "close"));

    const QNetworkRequest request = makeNetworkRequest(url, headers);
    const QByteArray verb = httpMethodName(method);
    const ReplyOwner reply(sendOnce(m_network, request, verb, body));
    if (cancellation) {
        cancellation->attach(reply.get());
    }
    if (!reply->isFinished()) {
        // Also resumes when the reply goes unfinished (its network manager destroyed first).
        // no object to guard: as above
        co_await waitForSignalOrDestroyed(reply.get(), &QNetworkReply::finished);
    }
    if (cancellation && reply.get()) {
        cancellation->detach(reply.get());
    }
    if (!self || !reply.get()) {
        co_return Outcome::error(StateException(QStringLiteral("The API client is gone")));
    }
    co_return outcomeOf(*reply.get(), options.requireAuth, sentAuthorization);
}

Result<std::optional<QJsonValue>> ApiClientImpl::outcomeOf(QNetworkReply &reply, bool requireAuth, const std::optional<QString> &sentAuthorization)
{
    using Outcome = Result<std::optional<QJsonValue>>;
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (isTransportError(reply.error()) || !status.isValid()) {
        return Outcome::error(NetworkException(reply.error(), transportErrorText(reply)));
    }
    const int statusCode = status.toInt();
    QString text;
    try {
        text = decodeUtf8Strict(reply.readAll());
    } catch (const std::exception &) {
        return Outcome::error(std::current_exception());
    }
    if (statusCode == 401) {
        if (requireAuth) {
            handleUnauthorized(sentAuthorization);
        }
        return Outcome::error(ApiError(401, 0, text));
    }
    if (statusCode != 200) {
        return Outcome::error(ApiError(statusCode, 0, text));
    }
    QJsonParseError parseError {};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        return Outcome::error(FormatException(QStringLiteral("Response body is not JSON")));
    }
    if (!document.isObject()) {
        return Outcome::error(FormatException(QStringLiteral("Response body is not a JSON object")));
    }
    const QJsonObject envelope = document.object();
    const QJsonValue code = envelope.value(QStringLiteral("code"));
    const qint64 businessCode = businessCodeFromResponse(text);
    if (!code.isDouble() || double(businessCode) != code.toDouble()) {
        return Outcome::error(FormatException(QStringLiteral("Response code is missing or not an integer")));
    }
    if (businessCode != 0) {
        return Outcome::error(ApiError(200, businessCode, text));
    }
    const QJsonValue data = envelope.value(QStringLiteral("data"));
    if (data.isUndefined() || data.isNull()) {
        return Outcome::ok(std::nullopt);
    }
    return Outcome::ok(data);
}

QCoro::Task<std::optional<HeaderList>> ApiClientImpl::streamHeaders(const GuardedPointer<ApiClientImpl> &self,
                                                                    const bool &cancelled)
{
    if (!self) {
        co_return std::nullopt;
    }
    // no object to guard: `self` is looked at before the client is read, and a gone client ends the stream
    HeaderList headers = co_await self->baseHeaders();
    // The client may have gone, or the stream been cancelled, while the headers were read.
    if (!self || cancelled) {
        co_return std::nullopt;
    }
    if (const auto authorization = self->authorizationValue()) {
        headers.append({ "authorization", authorization->toUtf8() });
    }
    co_return headers;
}

StreamResponse<SseEvent> ApiClientImpl::sendRawSseRequest(QString path, std::optional<QString> lastEventId)
{
    using State = EventStreamState<SseEvent>;
    auto state = std::make_shared<State>();
    auto [controller, stream] = StreamController<SseEvent>::create();
    state->out = controller;
    const QUrl url = m_origin.httpUrl(path);
    GuardedPointer<ApiClientImpl> self(this);

    auto run = [](GuardedPointer<ApiClientImpl> self, std::shared_ptr<State> state, QUrl url,
                   std::optional<QString> lastEventId) -> QCoro::Task<void> {
        // no object to guard: only the stream's own state is read after it, the client through `self`
        std::optional<HeaderList> headers = co_await streamHeaders(self, state->cancelled);
        if (!headers) {
            state->out->close();
            co_return;
        }
        if (lastEventId) {
            headers->append({ "Last-Event-ID", lastEventId->toUtf8() });
        }
        std::optional<QString> sentAuthorization;
        for (const auto &[name, value] : std::as_const(*headers)) {
            if (name == "authorization") {
                sentAuthorization = QString::fromUtf8(value);
            }
        }
        state->client
            = std::shared_ptr<SseClient>(new SseClient(self->m_network, *headers, url.toString(QUrl::FullyEncoded)), DeleteLater());
        state->inner = state->client->connect();
        const StreamController<SseEvent> out = *state->out;
        state->inner.listen(nullptr,
            { [out](const SseEvent &event) { out.add(event); },
                [out, self, sentAuthorization](const std::exception_ptr &error) {
                    try {
                        std::rethrow_exception(error);
                    } catch (const SseResponseException &refused) {
                        if (refused.statusCode() == 401 && self) {
                            self->handleUnauthorized(sentAuthorization);
                        }
                        out.addError(std::make_exception_ptr(
                            ApiError(refused.statusCode(), businessCodeFromResponse(refused.body()), refused.body())));
                        out.close();
                    } catch (...) {
                        out.addError(error);
                    }
                },
                [out] { out.close(); } });
    };

    controller.setOnListen([run, self, state, url, lastEventId] { startDetached(run(self, state, url, lastEventId), "event stream"); });
    auto cancel = [state] { state->cancel(); };
    controller.setOnCancel(cancel);
    return { stream, cancel };
}

StreamResponse<QJsonValue> ApiClientImpl::sendJsonStreamRequest(QString path, JsonBody body)
{
    using State = EventStreamState<QJsonValue>;
    auto state = std::make_shared<State>();
    auto [controller, stream] = StreamController<QJsonValue>::create();
    state->out = controller;
    const QUrl url = m_origin.httpUrl(path);
    GuardedPointer<ApiClientImpl> self(this);

    auto run = [](GuardedPointer<ApiClientImpl> self, std::shared_ptr<State> state, QUrl url, QByteArray body) -> QCoro::Task<void> {
        // no object to guard: as above
        std::optional<HeaderList> headers = co_await streamHeaders(self, state->cancelled);
        if (!headers) {
            state->out->close();
            co_return;
        }
        state->client = std::shared_ptr<SseClient>(
            new SseClient(self->m_network, *headers, url.toString(QUrl::FullyEncoded), QStringLiteral("POST"), body), DeleteLater());
        state->inner = state->client->connect();
        const StreamController<QJsonValue> out = *state->out;
        state->inner.listen(nullptr,
            { [out](const SseEvent &event) {
                 try {
                     out.add(decodeJsonValue(event.data));
                 } catch (...) {
                     out.addError(std::current_exception());
                 }
             },
                [out](const std::exception_ptr &error) { out.addError(error); }, [out] { out.close(); } });
    };

    controller.setOnListen([run, self, state, url, text = body.text()] { startDetached(run(self, state, url, text), "JSON event stream"); });
    auto cancel = [state] { state->cancel(); };
    controller.setOnCancel(cancel);
    return { stream, cancel };
}

QCoro::Task<Result<WebSocketChannel>> ApiClientImpl::connectWebSocket(QString pathOrUrl, QueryParams query, bool requireAuth)
{
    using Outcome = Result<WebSocketChannel>;
    std::optional<QString> sentAuthorization;
    if (requireAuth) {
        sentAuthorization = authorizationValue();
        query.insert(QStringLiteral("token"), sentAuthorization.value_or(QString()).remove(QStringLiteral("Bearer ")));
    }

    QUrl url;
    const QUrl parsed(pathOrUrl, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (parsed.isValid() && (scheme == QStringLiteral("ws") || scheme == QStringLiteral("wss"))) {
        // The login token goes to the API origin only; an edge node gets its own token, unauthenticated.
        if (requireAuth && !m_origin.isSameWebSocketOrigin(parsed)) {
            co_return Outcome::error(RawWebSocketSecurityException(QStringLiteral("WebSocket URL must use the configured API origin.")));
        }
        // Its own parameters first; the given ones replace equal names, the rest follow.
        QueryItems items;
        QueryParams remaining = query;
        const auto own = QUrlQuery(parsed).queryItems(QUrl::FullyDecoded);
        for (const auto &[name, value] : own) {
            if (std::any_of(items.cbegin(), items.cend(), [&name = name](const auto &item) { return item.first == name; })) {
                continue;
            }
            items.append({ name, remaining.contains(name) ? remaining.take(name) : value });
        }
        items += queryItems(remaining);
        url = parsed;
        url.setQuery(encodeQuery(items), QUrl::StrictMode);
    } else {
        if (!pathOrUrl.startsWith(QLatin1Char('/'))) {
            co_return Outcome::error(FormatException(QStringLiteral("WebSocket path must start with /")));
        }
        url = m_origin.webSocketUrl(pathOrUrl, encodeQuery(queryItems(query)));
    }

    GuardedPointer<ApiClientImpl> self(this);
    // no object to guard: `self` is looked at before the client is read; a request outliving it answers that the client is gone
    HeaderList headers = co_await baseHeaders();
    if (!self) {
        co_return Outcome::error(StateException(QStringLiteral("The API client is gone")));
    }
    co_return co_await openWebSocket(url, headers, requireAuth, sentAuthorization);
}

QUrl ApiClientImpl::sameOriginWebSocketUrl(const QString &text) const
{
    const QString trimmed = text.trimmed();
    QUrl url(trimmed, QUrl::StrictMode);
    if (trimmed.isEmpty() || !url.isValid()) {
        throw RawWebSocketSecurityException(QStringLiteral("WebSocket URL is invalid."));
    }
    if (url.hasFragment() || !url.userInfo().isEmpty()) {
        throw RawWebSocketSecurityException(QStringLiteral("WebSocket URL must not contain user info or a fragment."));
    }
    const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    if (std::any_of(items.cbegin(), items.cend(),
            [](const auto &item) { return item.first.compare(QStringLiteral("token"), Qt::CaseInsensitive) == 0; })) {
        throw RawWebSocketSecurityException(QStringLiteral("WebSocket credentials must not be placed in the query."));
    }
    const bool relative = url.scheme().isEmpty() && url.authority().isEmpty();
    if (relative) {
        if (!url.path().startsWith(QLatin1Char('/'))) {
            throw RawWebSocketSecurityException(QStringLiteral("Relative WebSocket URL must start with /."));
        }
        return m_origin.webSocketUrl(url.path(QUrl::FullyEncoded), url.query(QUrl::FullyEncoded));
    }
    if (!m_origin.isSameWebSocketOrigin(url)) {
        throw RawWebSocketSecurityException(QStringLiteral("WebSocket URL must use the configured API origin."));
    }
    return url;
}

QCoro::Task<Result<WebSocketChannel>> ApiClientImpl::connectRawSameOriginWebSocket(QString text)
{
    using Outcome = Result<WebSocketChannel>;
    QUrl url;
    try {
        url = sameOriginWebSocketUrl(text);
    } catch (const RawWebSocketSecurityException &) {
        co_return Outcome::error(std::current_exception());
    }
    const std::optional<QString> authorization = authorizationValue();
    if (!authorization || authorization->trimmed().isEmpty()) {
        co_return Outcome::error(RawWebSocketSecurityException(QStringLiteral("Authenticated WebSocket requires a Bearer token.")));
    }
    GuardedPointer<ApiClientImpl> self(this);
    // no object to guard: as above
    HeaderList headers = co_await baseHeaders();
    if (!self) {
        co_return Outcome::error(StateException(QStringLiteral("The API client is gone")));
    }
    // The provider is read anew: the sign-in state may have changed while the headers were built.
    const std::optional<QString> current = authorizationValue();
    if (!current || current->trimmed().isEmpty()) {
        co_return Outcome::error(RawWebSocketSecurityException(QStringLiteral("Authenticated WebSocket requires a Bearer token.")));
    }
    headers.append({ "authorization", current->toUtf8() });
    co_return co_await openWebSocket(url, headers, true, current);
}

QCoro::Task<Result<WebSocketChannel>> ApiClientImpl::openWebSocket(
    QUrl url, HeaderList headers, bool requireAuth, std::optional<QString> sentAuthorization)
{
    using Outcome = Result<WebSocketChannel>;
    // The connection takes the socket before it opens, so that frames sent right after the
    // handshake wait for the caller instead of being emitted before anyone listens.
    WebSocketChannel channel(new WebSocketConnection(std::make_unique<QWebSocket>()), DeleteLater());
    QWebSocket *raw = channel->socket();
    QNetworkRequest request(url);
    for (const auto &[name, value] : std::as_const(headers)) {
        request.setRawHeader(name, value);
    }

    WebSocketOpening opening;
    QObject::connect(raw, &QWebSocket::connected, &opening, [&opening] { opening.settle(true); });
    QObject::connect(
        raw, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), &opening, [&opening, raw](QAbstractSocket::SocketError error) {
            if (!opening.done()) {
                opening.error = error;
                opening.errorText = raw->errorString();
            }
            opening.settle(false);
        });
    QObject::connect(raw, &QWebSocket::disconnected, &opening, [&opening] { opening.settle(false); });
    auto timer = m_clock.createTimer();
    timer->setSingleShot(true);
    QObject::connect(timer.get(), &AppTimer::timeout, &opening, [&opening] {
        if (!opening.done()) {
            opening.timedOut = true;
        }
        opening.settle(false);
    });
    timer->start(webSocketConnectTimeout);
    GuardedPointer<ApiClientImpl> self(this);
    raw->open(request);
    if (!opening.done()) {
        // no object to guard: only the opening's locals are read after it, the client through `self`
        co_await qCoro(&opening, &detail::SignalRace::finished);
    }
    timer->stop();
    QObject::disconnect(raw, nullptr, &opening, nullptr);
    if (opening.fired()) {
        co_return Outcome::ok(channel);
    }
    // Closes the half-open connection; the socket's texts never include the address.
    raw->abort();
    if (opening.timedOut) {
        co_return Outcome::error(WebSocketConnectException(WebSocketConnectException::Reason::TimedOut, QAbstractSocket::SocketTimeoutError,
            QStringLiteral("WebSocket connect timed out")));
    }
    // A handshake refused with 401 on an authenticated socket is an expired login, as for a REST
    // call: the same hooks, and the same error. The body is not to be had from Qt's socket.
    if (requireAuth && refusedHandshakeStatus(opening.errorText) == 401) {
        if (self) {
            handleUnauthorized(sentAuthorization);
        }
        co_return Outcome::error(ApiError(401, 0, QString()));
    }
    QString text = opening.errorText.isEmpty() ? QStringLiteral("WebSocket connection closed during the handshake") : opening.errorText;
    // Qt's texts may quote the address, whose query can hold a token.
    text.replace(url.toString(), url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo));
    text.replace(url.toString(QUrl::FullyEncoded), url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo));
    co_return Outcome::error(WebSocketConnectException(WebSocketConnectException::Reason::Failed, opening.error, text));
}

} // namespace vq
