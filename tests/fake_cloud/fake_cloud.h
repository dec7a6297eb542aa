#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <typeindex>
#include <utility>
#include <vector>

class QTcpServer;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

namespace vq::test {

using HeaderPairs = QList<std::pair<QByteArray, QByteArray>>;

// The keys of the objects in a JSON text, in the order they were written (QJsonDocument sorts
// them), by the object's path: "" for the top level, "payload", "payload.data"; an array adds "[]"
// ("items[]"). Of several objects on one path (array elements) the first is kept. Empty when the
// text is not well-formed JSON.
QHash<QString, QStringList> jsonKeyOrders(const QByteArray &text);

// One request as it arrived, kept for assertions. `path` is the path as sent (percent-encoded);
// `query` holds the decoded items in order ("+" stays "+": the client must encode blanks).
struct RecordedRequest {
    QByteArray method;
    QString path;
    QString rawQuery;
    QList<std::pair<QString, QString>> query;
    HeaderPairs headers;
    QByteArray body;
    bool webSocket = false;
    // The client's port: two requests on one connection share it.
    quint16 peerPort = 0;
    // The values of the route's "{name}" segments.
    QMap<QString, QString> pathParams;
    // What the checks found wrong (empty when the request was as expected).
    QStringList violations;

    [[nodiscard]] bool hasHeader(const QByteArray &name) const;
    // The value of `name` in any letter case, or an empty array.
    [[nodiscard]] QByteArray header(const QByteArray &name) const;
    [[nodiscard]] bool hasQuery(const QString &name) const;
    [[nodiscard]] QString queryValue(const QString &name) const;
    // The body as JSON (undefined when it is not JSON).
    [[nodiscard]] QJsonValue json() const;
    // The keys of the body's object at `path` in the order sent (see jsonKeyOrders).
    [[nodiscard]] QStringList keyOrder(const QString &path = {}) const;
    // "GET /path" (never the query, which may hold a token).
    [[nodiscard]] QString describe() const;
};

class FakeCloud;

// One request and its answer. A handler answers at once, or keeps the exchange (FakeCloud::
// unanswered()) and answers later: that is how a test scripts a slow or hanging reply. Every
// answer closes the connection after it ("Connection: close").
class Exchange : public QObject
{
    Q_OBJECT

public:
    [[nodiscard]] const RecordedRequest &request() const { return m_request; }
    [[nodiscard]] bool isAnswered() const { return m_answered; }
    // The client is still connected.
    [[nodiscard]] bool isConnected() const;

    // A whole answer with Content-Length.
    void respond(int status, const QByteArray &body, const QByteArray &contentType = "application/json", const HeaderPairs &headers = {});
    void respondJson(int status, const QJsonObject &body);
    // The cloud's envelope: {"code": 0, "data": data}; an undefined `data` leaves the key out.
    void respondOk(const QJsonValue &data = QJsonValue(QJsonValue::Undefined));
    // HTTP 200 with {"code": code, "msg": message}.
    void respondBusinessError(qint64 code, const QString &message);

    // An answer sent chunk by chunk ("Transfer-Encoding: chunked"), as event streams are.
    void startStream(int status = 200, const QByteArray &contentType = "text/event-stream");
    void sendChunk(const QByteArray &bytes);
    // One event in the event-stream format (data split into lines, then a blank line).
    void sendEvent(const QString &data, const QString &event = {}, const QString &id = {});
    // The last chunk; the connection then closes.
    void endStream();

    // Closes the connection at once, before or in the middle of an answer (a stream: inside a chunk).
    void drop();

    // WebSocket upgrades: complete the handshake (onOpen gets the server's socket), refuse it with
    // an HTTP answer, or do neither (the client then waits for its time-out).
    void acceptWebSocket(const std::function<void(QWebSocket *)> &onOpen = {});
    void refuseWebSocket(int status, const QByteArray &body = {});

Q_SIGNALS:
    void answered();

private:
    friend class FakeCloud;
    Exchange(FakeCloud *cloud, QTcpSocket *socket, RecordedRequest request);
    void writeHead(int status, const HeaderPairs &headers);
    void finishConnection();

    FakeCloud *m_cloud;
    QPointer<QTcpSocket> m_socket;
    RecordedRequest m_request;
    bool m_answered = false;
    bool m_streaming = false;
};

using Handler = std::function<void(Exchange &)>;

// What is wrong with a body that must be an object with exactly `keys` (every one present, nothing
// else), each problem prefixed with `where`; empty when it is right.
QStringList checkKeys(const QJsonValue &json, const QString &where, const QStringList &keys);

// Ready-made answers for handlers and scripts.
namespace reply {
Handler ok(const QJsonValue &data = QJsonValue(QJsonValue::Undefined));
Handler businessError(qint64 code, const QString &message = QStringLiteral("error"));
Handler status(int status, const QByteArray &body = "{}", const QByteArray &contentType = "application/json");
// Never answers; the exchange stays in FakeCloud::unanswered().
Handler hang();
// Closes the connection without an answer.
Handler drop();
} // namespace reply

// How a route is authorised.
enum class Auth {
    // "authorization: Bearer <token>"; a missing or unknown token is answered 401, as the cloud does.
    Bearer,
    // No authorization header may be sent.
    None,
    // The login token in the query parameter `token` (unknown → 401), no authorization header.
    QueryToken,
};

// What a route expects of a request. Every request is checked against it strictly; anything else
// the client sends is a violation.
struct Route {
    QByteArray method = "GET";
    // Literal segments and "{name}" placeholders, e.g. "/api/resumes/{id}".
    QString path;
    Auth auth = Auth::Bearer;
    // The common API headers (X-App-…, X-JD-Report-Schema, X-Analytics-…) are required.
    bool apiHeaders = true;
    // A JSON body with this content type is required; without it the request has no body and no
    // content type.
    std::optional<QByteArray> jsonContentType;
    // Query parameter names that may appear, and those that must.
    QSet<QString> query;
    QSet<QString> requiredQuery;
    // Headers that must be present with exactly these values, and names that may be present.
    HeaderPairs requiredHeaders;
    QList<QByteArray> optionalHeaders;
    // Any further header may come (a web page's request, whose headers are the browser's).
    bool anyHeaders = false;
    // A body of any type may come (a file sent to an upload target); the route's check judges it.
    bool rawBody = false;
    bool webSocket = false;
    // The key order of the body's objects, by path (see jsonKeyOrders): the listed keys that are
    // sent must come in this order, before any key not listed. The raw text is read, so a client
    // that lets its JSON library sort the keys is caught.
    QList<std::pair<QString, QStringList>> keyOrder;
    // Further checks of the area: each returned text is a violation.
    std::function<QStringList(const RecordedRequest &)> check;

    // The usual JSON content type of REST bodies.
    static QByteArray restJson() { return "application/json; charset=utf-8"; }
    // A route of the signed-in API: `method` on `path`, with a REST JSON body when `withBody`.
    static Route bearer(const QByteArray &method, const QString &path, bool withBody = false)
    {
        Route route;
        route.method = method;
        route.path = path;
        route.auth = Auth::Bearer;
        if (withBody) {
            route.jsonContentType = restJson();
        }
        return route;
    }
};

// Area of the fake cloud: a group of endpoints and their state (one file per API area). Areas are
// installed by installFakeCloudAreas() (fake_cloud_areas.cpp) when a FakeCloud is created.
class FakeCloudArea
{
public:
    virtual ~FakeCloudArea();
    virtual void install(FakeCloud &cloud) = 0;
    // A plausible state for trying the app by hand (tools/devcloud).
    virtual void seedDemo(FakeCloud &cloud) { Q_UNUSED(cloud); }
};

// What the client under test is expected to put into the common headers.
struct ClientExpectations {
    QString appVersion = QStringLiteral("1.2.3");
    QString buildNumber = QStringLiteral("45");
    QString platform = QStringLiteral("windows");
    // App headers expected (false: they must be absent, as when the app information fails).
    bool appInfoHeaders = true;
    // Analytics headers expected (false: they must be absent).
    bool analyticsHeaders = true;
};

// The cloud API on 127.0.0.1 (port 0 picks a free one): the JSON envelope, event streams sent chunk
// by chunk, WebSocket upgrades and the analytics collector. Every request is recorded and checked
// strictly against its route; a request that matches no route or breaks its route's rules is a
// violation: it fails the running test (QTest::qFail) with a clear message and is answered 400.
class FakeCloud : public QObject
{
    Q_OBJECT

public:
    explicit FakeCloud(quint16 port = 0, QObject *parent = nullptr);
    ~FakeCloud() override;

    [[nodiscard]] bool isListening() const;
    [[nodiscard]] quint16 port() const;
    // "http://127.0.0.1:<port>"
    [[nodiscard]] QString origin() const;
    [[nodiscard]] QString url(const QString &path) const;
    // "ws://127.0.0.1:<port>" + path
    [[nodiscard]] QString webSocketUrl(const QString &path) const;

    // Registers a route; a later route with the same method and path replaces it.
    void route(Route route, Handler handler = {});
    // The next matching request of `method` `path` (a route's pattern) gets `handler` instead of the
    // route's own; scripts queue up in order.
    void script(const QByteArray &method, const QString &path, Handler handler);

    // Consulted for every authorised request before its route's scripts and handler: a handler it
    // returns answers the request instead (a whole state of the cloud: every read failing, or none
    // answered); an empty one leaves the request to its route. Empty: none.
    using Interceptor = std::function<Handler(const RecordedRequest &, const Route &)>;
    void setInterceptor(Interceptor interceptor) { m_interceptor = std::move(interceptor); }

    // Holding: a request that `picks` chooses, once it has passed its route's checks and its
    // authorisation, stays unanswered (held()) until releaseHeld() hands it on to the interceptor,
    // the route's scripts and its handler as if it had only then come: an answer that arrives
    // late, after whatever the client did meanwhile. What `picks` leaves is answered at once; an
    // empty one holds nothing more (the requests held so far stay held).
    using HoldPredicate = std::function<bool(const RecordedRequest &)>;
    void holdWhere(HoldPredicate picks) { m_holdPredicate = std::move(picks); }
    // The held requests whose client still waits, in the order they came.
    [[nodiscard]] QList<Exchange *> held() const;
    // Answers every held request whose client still waits, in the order they came, each through
    // what its route would have answered; the number answered. Those whose client went are let go.
    qsizetype releaseHeld();

    // Tokens accepted by Bearer and QueryToken routes.
    void addValidToken(const QString &token);
    void removeValidToken(const QString &token);
    [[nodiscard]] bool isValidToken(const QString &token) const;

    void setExpectations(const ClientExpectations &expectations) { m_expectations = expectations; }
    [[nodiscard]] const ClientExpectations &expectations() const { return m_expectations; }

    [[nodiscard]] const QList<RecordedRequest> &requests() const { return m_requests; }
    [[nodiscard]] QList<RecordedRequest> requestsTo(const QByteArray &method, const QString &pathPattern) const;
    void clearRequests() { m_requests.clear(); }
    [[nodiscard]] QList<Exchange *> unanswered() const;
    [[nodiscard]] QList<QWebSocket *> webSockets() const;

    // Violations seen so far. By default each also fails the running test; a handler replaces that
    // (the fake's own tests collect them, tools/devcloud logs them).
    [[nodiscard]] const QStringList &violations() const { return m_violations; }
    void setViolationHandler(std::function<void(const QString &)> handler) { m_violationHandler = std::move(handler); }

    // Installs an area (once per type) and returns it.
    template<typename A> A &addArea()
    {
        const std::type_index key(typeid(A));
        if (auto it = m_areas.find(key); it != m_areas.end()) {
            return static_cast<A &>(*it->second);
        }
        auto area = std::make_unique<A>();
        A &ref = *area;
        m_areas.emplace(key, std::move(area));
        m_areaOrder.push_back(&ref);
        ref.install(*this);
        return ref;
    }
    template<typename A> A &area() { return addArea<A>(); }
    // Every area's demo state.
    void seedDemo();

    static QJsonObject envelope(const QJsonValue &data = QJsonValue(QJsonValue::Undefined));

Q_SIGNALS:
    void requestReceived(const vq::test::RecordedRequest &request);
    void webSocketOpened(QWebSocket *socket);

private:
    friend class Exchange;
    struct RouteEntry {
        Route route;
        Handler handler;
    };
    struct Connection;

    void handleNewConnection();
    void handleReadyRead(QTcpSocket *socket);
    void handleRequest(QTcpSocket *socket, RecordedRequest request);
    void handleNewWebSocket();
    void violation(RecordedRequest &request, const QString &text);
    void report(const QString &text);
    [[nodiscard]] const RouteEntry *match(RecordedRequest &request) const;
    // What an authorised request gets: the interceptor's handler, the route's next script or its
    // own handler.
    void answer(Exchange &exchange, const RouteEntry &entry);
    void checkRequest(const Route &route, RecordedRequest &request) const;
    void openWebSocket(Exchange &exchange, const std::function<void(QWebSocket *)> &onOpen);

    QTcpServer *m_server;
    QWebSocketServer *m_webSocketServer;
    QList<RouteEntry> m_routes;
    QHash<QString, QList<Handler>> m_scripts;
    Interceptor m_interceptor;
    HoldPredicate m_holdPredicate;
    QList<QPointer<Exchange>> m_held;
    QSet<QString> m_validTokens;
    ClientExpectations m_expectations;
    QList<RecordedRequest> m_requests;
    QList<QPointer<Exchange>> m_exchanges;
    QList<QPointer<QWebSocket>> m_webSockets;
    QHash<quint16, std::function<void(QWebSocket *)>> m_pendingUpgrades;
    QHash<QTcpSocket *, std::shared_ptr<Connection>> m_connections;
    QStringList m_violations;
    std::function<void(const QString &)> m_violationHandler;
    std::map<std::type_index, std::unique_ptr<FakeCloudArea>> m_areas;
    std::vector<FakeCloudArea *> m_areaOrder;
};

} // namespace vq::test
