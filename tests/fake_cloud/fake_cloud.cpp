#include "fake_cloud.h"

#include "fake_cloud_areas.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>

namespace vq::test {

namespace {

constexpr qsizetype kMaxHeadSize = qsizetype(64) * 1024;

QByteArray reasonPhrase(int status)
{
    static const QHash<int, QByteArray> phrases {
        { 101, "Switching Protocols" },
        { 200, "OK" },
        { 201, "Created" },
        { 204, "No Content" },
        { 301, "Moved Permanently" },
        { 302, "Found" },
        { 304, "Not Modified" },
        { 400, "Bad Request" },
        { 401, "Unauthorized" },
        { 403, "Forbidden" },
        { 404, "Not Found" },
        { 405, "Method Not Allowed" },
        { 409, "Conflict" },
        { 422, "Unprocessable Entity" },
        { 429, "Too Many Requests" },
        { 500, "Internal Server Error" },
        { 502, "Bad Gateway" },
        { 503, "Service Unavailable" },
    };
    return phrases.value(status, "Status");
}

QString decodeComponent(const QByteArray &encoded)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(encoded));
}

// Transport headers that the network stack adds on its own; every other header is checked.
const QSet<QByteArray> &transportHeaders()
{
    static const QSet<QByteArray> names { "host", "connection", "content-length", "accept-encoding", "accept-language", "user-agent" };
    return names;
}

const QSet<QByteArray> &webSocketHandshakeHeaders()
{
    static const QSet<QByteArray> names { "upgrade", "sec-websocket-key", "sec-websocket-version", "sec-websocket-extensions",
        "sec-websocket-protocol" };
    return names;
}

QString routeKey(const QByteArray &method, const QString &path)
{
    return QString::fromLatin1(method) + QLatin1Char(' ') + path;
}

// A reader of JSON text that keeps the order of object keys; it checks only as much syntax as it
// needs to find them.
class KeyOrderReader
{
public:
    explicit KeyOrderReader(const QByteArray &text)
        : m_text(text)
    { }

    bool read()
    {
        if (!value(QString())) {
            return false;
        }
        skipSpace();
        return m_pos == m_text.size();
    }

    QHash<QString, QStringList> orders;

private:
    void skipSpace()
    {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' || m_text[m_pos] == '\n' || m_text[m_pos] == '\r')) {
            ++m_pos;
        }
    }

    bool value(const QString &path)
    {
        skipSpace();
        if (m_pos >= m_text.size()) {
            return false;
        }
        switch (m_text[m_pos]) {
        case '{':
            return object(path);
        case '[':
            return array(path);
        case '"':
            return string().has_value();
        default:
            return scalar();
        }
    }

    bool object(const QString &path)
    {
        ++m_pos;
        QStringList keys;
        skipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == '}') {
            ++m_pos;
            if (!orders.contains(path)) {
                orders.insert(path, keys);
            }
            return true;
        }
        while (true) {
            skipSpace();
            const auto key = string();
            if (!key) {
                return false;
            }
            keys.append(*key);
            skipSpace();
            if (m_pos >= m_text.size() || m_text[m_pos] != ':') {
                return false;
            }
            ++m_pos;
            if (!value(path.isEmpty() ? *key : path + QLatin1Char('.') + *key)) {
                return false;
            }
            skipSpace();
            if (m_pos < m_text.size() && m_text[m_pos] == ',') {
                ++m_pos;
                continue;
            }
            if (m_pos < m_text.size() && m_text[m_pos] == '}') {
                ++m_pos;
                if (!orders.contains(path)) {
                    orders.insert(path, keys);
                }
                return true;
            }
            return false;
        }
    }

    bool array(const QString &path)
    {
        ++m_pos;
        skipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == ']') {
            ++m_pos;
            return true;
        }
        while (true) {
            if (!value(path + QStringLiteral("[]"))) {
                return false;
            }
            skipSpace();
            if (m_pos < m_text.size() && m_text[m_pos] == ',') {
                ++m_pos;
                continue;
            }
            if (m_pos < m_text.size() && m_text[m_pos] == ']') {
                ++m_pos;
                return true;
            }
            return false;
        }
    }

    // A string token, decoded.
    std::optional<QString> string()
    {
        if (m_pos >= m_text.size() || m_text[m_pos] != '"') {
            return std::nullopt;
        }
        const qsizetype start = m_pos++;
        while (m_pos < m_text.size() && m_text[m_pos] != '"') {
            m_pos += m_text[m_pos] == '\\' ? 2 : 1;
        }
        if (m_pos >= m_text.size()) {
            return std::nullopt;
        }
        ++m_pos;
        const QJsonDocument decoded = QJsonDocument::fromJson("[" + m_text.mid(start, m_pos - start) + "]");
        if (!decoded.isArray() || !decoded.array().first().isString()) {
            return std::nullopt;
        }
        return decoded.array().first().toString();
    }

    bool scalar()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && !QByteArrayView(",]} \t\r\n").contains(m_text[m_pos])) {
            ++m_pos;
        }
        return m_pos > start;
    }

    const QByteArray &m_text;
    qsizetype m_pos = 0;
};

} // namespace

QHash<QString, QStringList> jsonKeyOrders(const QByteArray &text)
{
    KeyOrderReader reader(text);
    if (!reader.read()) {
        return {};
    }
    return reader.orders;
}

// ---------------------------------------------------------------------------------------------
// RecordedRequest

bool RecordedRequest::hasHeader(const QByteArray &name) const
{
    return std::any_of(
        headers.cbegin(), headers.cend(), [&name](const auto &h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
}

QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

bool RecordedRequest::hasQuery(const QString &name) const
{
    return std::any_of(query.cbegin(), query.cend(), [&name](const auto &item) { return item.first == name; });
}

QString RecordedRequest::queryValue(const QString &name) const
{
    for (const auto &[key, value] : query) {
        if (key == name) {
            return value;
        }
    }
    return {};
}

QJsonValue RecordedRequest::json() const
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson("[" + body + "]", &error);
    if (error.error != QJsonParseError::NoError || document.array().size() != 1) {
        return QJsonValue(QJsonValue::Undefined);
    }
    return document.array().first();
}

QStringList RecordedRequest::keyOrder(const QString &path) const
{
    return jsonKeyOrders(body).value(path);
}

QString RecordedRequest::describe() const
{
    return QString::fromLatin1(method) + QLatin1Char(' ') + path + (webSocket ? QStringLiteral(" (WebSocket)") : QString());
}

// ---------------------------------------------------------------------------------------------
// Exchange

Exchange::Exchange(FakeCloud *cloud, QTcpSocket *socket, RecordedRequest request)
    : QObject(cloud)
    , m_cloud(cloud)
    , m_socket(socket)
    , m_request(std::move(request))
{ }

bool Exchange::isConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void Exchange::writeHead(int status, const HeaderPairs &headers)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    for (const auto &[name, value] : headers) {
        head += name + ": " + value + "\r\n";
    }
    head += "Connection: close\r\n\r\n";
    m_socket->write(head);
}

void Exchange::finishConnection()
{
    if (m_socket) {
        m_socket->flush();
        m_socket->disconnectFromHost();
    }
}

void Exchange::respond(int status, const QByteArray &body, const QByteArray &contentType, const HeaderPairs &headers)
{
    if (m_answered || !m_socket) {
        return;
    }
    m_answered = true;
    HeaderPairs all = headers;
    if (!contentType.isEmpty()) {
        all.append({ "Content-Type", contentType });
    }
    all.append({ "Content-Length", QByteArray::number(body.size()) });
    writeHead(status, all);
    m_socket->write(body);
    finishConnection();
    Q_EMIT answered();
}

void Exchange::respondJson(int status, const QJsonObject &body)
{
    respond(status, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

void Exchange::respondOk(const QJsonValue &data)
{
    respondJson(200, FakeCloud::envelope(data));
}

void Exchange::respondBusinessError(qint64 code, const QString &message)
{
    respondJson(200, QJsonObject { { QStringLiteral("code"), code }, { QStringLiteral("msg"), message } });
}

void Exchange::startStream(int status, const QByteArray &contentType)
{
    if (m_answered || !m_socket) {
        return;
    }
    m_answered = true;
    m_streaming = true;
    writeHead(status, { { "Content-Type", contentType }, { "Cache-Control", "no-cache" }, { "Transfer-Encoding", "chunked" } });
    m_socket->flush();
    Q_EMIT answered();
}

void Exchange::sendChunk(const QByteArray &bytes)
{
    if (!m_streaming || !m_socket || bytes.isEmpty()) {
        return;
    }
    m_socket->write(QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n");
    m_socket->flush();
}

void Exchange::sendEvent(const QString &data, const QString &event, const QString &id)
{
    QByteArray text;
    if (!event.isEmpty()) {
        text += "event: " + event.toUtf8() + '\n';
    }
    if (!id.isEmpty()) {
        text += "id: " + id.toUtf8() + '\n';
    }
    for (const QString &line : data.split(QLatin1Char('\n'))) {
        text += "data: " + line.toUtf8() + '\n';
    }
    sendChunk(text + '\n');
}

void Exchange::endStream()
{
    if (!m_streaming || !m_socket) {
        return;
    }
    m_streaming = false;
    m_socket->write("0\r\n\r\n");
    finishConnection();
}

void Exchange::drop()
{
    m_answered = true;
    if (m_socket && m_streaming) {
        // Qt's client takes a connection closed between two chunks for the body's end at times (it
        // races its reading of the close against the socket's error), so a drop there would make
        // a test's failure depend on the machine's load. A connection lost in the middle of a chunk
        // always fails the answer: the stream is dropped there.
        m_socket->write("40\r\npartial");
        m_socket->flush();
    }
    m_streaming = false;
    if (m_socket) {
        m_socket->abort();
    }
    Q_EMIT answered();
}

void Exchange::acceptWebSocket(const std::function<void(QWebSocket *)> &onOpen)
{
    if (m_answered || !m_socket || !m_request.webSocket) {
        return;
    }
    m_answered = true;
    m_cloud->openWebSocket(*this, onOpen);
    Q_EMIT answered();
}

void Exchange::refuseWebSocket(int status, const QByteArray &body)
{
    respond(status, body, "text/plain");
}

// ---------------------------------------------------------------------------------------------
QStringList checkKeys(const QJsonValue &json, const QString &where, const QStringList &keys)
{
    if (!json.isObject()) {
        return { where + QStringLiteral(": not a JSON object") };
    }
    QStringList problems;
    const QJsonObject object = json.toObject();
    for (const QString &key : object.keys()) {
        if (!keys.contains(key)) {
            problems.append(where + QStringLiteral(": unexpected key \"%1\"").arg(key));
        }
    }
    for (const QString &key : keys) {
        if (!object.contains(key)) {
            problems.append(where + QStringLiteral(": key \"%1\" missing").arg(key));
        }
    }
    return problems;
}

// Ready-made answers

namespace reply {

Handler ok(const QJsonValue &data)
{
    return [data](Exchange &exchange) { exchange.respondOk(data); };
}

Handler businessError(qint64 code, const QString &message)
{
    return [code, message](Exchange &exchange) { exchange.respondBusinessError(code, message); };
}

Handler status(int status, const QByteArray &body, const QByteArray &contentType)
{
    return [status, body, contentType](Exchange &exchange) { exchange.respond(status, body, contentType); };
}

Handler hang()
{
    return [](Exchange &) {};
}

Handler drop()
{
    return [](Exchange &exchange) { exchange.drop(); };
}

} // namespace reply

// ---------------------------------------------------------------------------------------------
// FakeCloud

FakeCloudArea::~FakeCloudArea() = default;

struct FakeCloud::Connection {
    bool headParsed = false;
    bool handled = false;
    qsizetype bodyLength = 0;
    RecordedRequest request;
};

FakeCloud::FakeCloud(quint16 port, QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
    , m_webSocketServer(new QWebSocketServer(QStringLiteral("fake-cloud"), QWebSocketServer::NonSecureMode, this))
{
    connect(m_server, &QTcpServer::newConnection, this, &FakeCloud::handleNewConnection);
    connect(m_webSocketServer, &QWebSocketServer::newConnection, this, &FakeCloud::handleNewWebSocket);
    if (!m_server->listen(QHostAddress::LocalHost, port)) {
        qWarning("fake cloud: cannot listen on 127.0.0.1:%u: %s", unsigned(port), qPrintable(m_server->errorString()));
    }
    installFakeCloudAreas(*this);
}

FakeCloud::~FakeCloud()
{
    for (const auto &socket : std::as_const(m_webSockets)) {
        if (socket) {
            socket->abort();
        }
    }
    const auto sockets = m_connections.keys();
    for (QTcpSocket *socket : sockets) {
        socket->disconnect(this);
        socket->abort();
    }
}

bool FakeCloud::isListening() const
{
    return m_server->isListening();
}

quint16 FakeCloud::port() const
{
    return m_server->serverPort();
}

QString FakeCloud::origin() const
{
    return QStringLiteral("http://127.0.0.1:") + QString::number(port());
}

QString FakeCloud::url(const QString &path) const
{
    return origin() + path;
}

QString FakeCloud::webSocketUrl(const QString &path) const
{
    return QStringLiteral("ws://127.0.0.1:") + QString::number(port()) + path;
}

void FakeCloud::route(Route route, Handler handler)
{
    m_routes.removeIf([&route](const RouteEntry &entry) {
        return entry.route.method == route.method && entry.route.path == route.path && entry.route.webSocket == route.webSocket;
    });
    m_routes.append({ std::move(route), std::move(handler) });
}

void FakeCloud::script(const QByteArray &method, const QString &path, Handler handler)
{
    m_scripts[routeKey(method, path)].append(std::move(handler));
}

void FakeCloud::addValidToken(const QString &token)
{
    m_validTokens.insert(token);
}

void FakeCloud::removeValidToken(const QString &token)
{
    m_validTokens.remove(token);
}

bool FakeCloud::isValidToken(const QString &token) const
{
    return !token.isEmpty() && m_validTokens.contains(token);
}

QList<RecordedRequest> FakeCloud::requestsTo(const QByteArray &method, const QString &pathPattern) const
{
    QList<RecordedRequest> out;
    for (const auto &request : m_requests) {
        RecordedRequest copy = request;
        const RouteEntry *entry = match(copy);
        if (entry && entry->route.method == method && entry->route.path == pathPattern) {
            out.append(request);
        }
    }
    return out;
}

QList<Exchange *> FakeCloud::unanswered() const
{
    QList<Exchange *> out;
    for (const auto &exchange : m_exchanges) {
        if (exchange && !exchange->isAnswered() && exchange->isConnected()) {
            out.append(exchange);
        }
    }
    return out;
}

QList<QWebSocket *> FakeCloud::webSockets() const
{
    QList<QWebSocket *> out;
    for (const auto &socket : m_webSockets) {
        if (socket) {
            out.append(socket);
        }
    }
    return out;
}

void FakeCloud::seedDemo()
{
    for (FakeCloudArea *area : m_areaOrder) {
        area->seedDemo(*this);
    }
}

QJsonObject FakeCloud::envelope(const QJsonValue &data)
{
    QJsonObject body { { QStringLiteral("code"), 0 } };
    if (!data.isUndefined()) {
        body.insert(QStringLiteral("data"), data);
    }
    return body;
}

void FakeCloud::handleNewConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        m_connections.insert(socket, std::make_shared<Connection>());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { handleReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_connections.remove(socket);
            socket->deleteLater();
        });
    }
}

void FakeCloud::handleReadyRead(QTcpSocket *socket)
{
    const auto found = m_connections.find(socket);
    if (found == m_connections.end()) {
        return;
    }
    const std::shared_ptr<Connection> connection = *found;
    if (connection->handled) {
        socket->readAll(); // one request per connection; anything after it is ignored
        return;
    }
    RecordedRequest &request = connection->request;
    if (!connection->headParsed) {
        const QByteArray peeked = socket->peek(socket->bytesAvailable());
        const qsizetype end = peeked.indexOf("\r\n\r\n");
        if (end < 0) {
            if (peeked.size() > kMaxHeadSize) {
                report(QStringLiteral("request head larger than 64 KiB"));
                socket->abort();
            }
            return;
        }
        const QList<QByteArray> lines = peeked.left(end).split('\n');
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1.")) {
            report(QStringLiteral("malformed request line: ") + QString::fromLatin1(lines.first().trimmed().left(200)));
            socket->abort();
            return;
        }
        request.method = requestLine[0];
        request.peerPort = socket->peerPort();
        const QByteArray &target = requestLine[1];
        const qsizetype question = target.indexOf('?');
        request.path = QString::fromLatin1(question < 0 ? target : target.left(question));
        if (question >= 0) {
            const QByteArray rawQuery = target.mid(question + 1);
            request.rawQuery = QString::fromLatin1(rawQuery);
            for (const QByteArray &part : rawQuery.split('&')) {
                if (part.isEmpty()) {
                    continue;
                }
                const qsizetype equals = part.indexOf('=');
                request.query.append({ decodeComponent(equals < 0 ? part : part.left(equals)),
                    equals < 0 ? QString() : decodeComponent(part.mid(equals + 1)) });
            }
        }
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0) {
                continue;
            }
            request.headers.append({ line.left(colon).trimmed(), line.mid(colon + 1).trimmed() });
        }
        const bool upgrade = request.header("upgrade").compare("websocket", Qt::CaseInsensitive) == 0;
        if (upgrade) {
            // The handshake stays unread: the WebSocket server reads it if the upgrade is accepted.
            connection->handled = true;
            request.webSocket = true;
            handleRequest(socket, request);
            return;
        }
        socket->read(end + 4);
        connection->headParsed = true;
        if (!request.header("transfer-encoding").isEmpty()) {
            connection->handled = true;
            violation(request, QStringLiteral("%1: chunked request body (the client sends whole bodies)").arg(request.describe()));
            m_requests.append(request);
            auto *exchange = new Exchange(this, socket, request);
            exchange->respond(400, "{\"code\":400,\"msg\":\"chunked request body\"}");
            return;
        }
        bool ok = true;
        connection->bodyLength = request.hasHeader("content-length") ? request.header("content-length").toLongLong(&ok) : 0;
        if (!ok || connection->bodyLength < 0) {
            connection->bodyLength = 0;
        }
    }
    const qsizetype missing = connection->bodyLength - request.body.size();
    if (missing > 0) {
        request.body += socket->read(missing);
    }
    if (request.body.size() < connection->bodyLength) {
        return;
    }
    connection->handled = true;
    handleRequest(socket, request);
}

const FakeCloud::RouteEntry *FakeCloud::match(RecordedRequest &request) const
{
    const QStringList segments = request.path.split(QLatin1Char('/'));
    for (const auto &entry : m_routes) {
        if (entry.route.method != request.method || entry.route.webSocket != request.webSocket) {
            continue;
        }
        const QStringList pattern = entry.route.path.split(QLatin1Char('/'));
        if (pattern.size() != segments.size()) {
            continue;
        }
        QMap<QString, QString> params;
        bool matches = true;
        for (qsizetype i = 0; i < pattern.size() && matches; ++i) {
            const QString decoded = decodeComponent(segments[i].toLatin1());
            if (pattern[i].startsWith(QLatin1Char('{')) && pattern[i].endsWith(QLatin1Char('}'))) {
                matches = !decoded.isEmpty();
                params.insert(pattern[i].mid(1, pattern[i].size() - 2), decoded);
            } else {
                matches = pattern[i] == segments[i];
            }
        }
        if (matches) {
            request.pathParams = params;
            return &entry;
        }
    }
    return nullptr;
}

void FakeCloud::checkRequest(const Route &route, RecordedRequest &request) const
{
    const QString where = request.describe();
    auto fail = [&request, &where](const QString &text) { request.violations.append(where + QStringLiteral(": ") + text); };

    // Every header must be one that is expected here, sent once.
    QHash<QByteArray, int> counts;
    for (const auto &header : std::as_const(request.headers)) {
        ++counts[header.first.toLower()];
    }
    QSet<QByteArray> allowed = transportHeaders();
    if (request.webSocket) {
        allowed.unite(webSocketHandshakeHeaders());
    }
    QHash<QByteArray, QByteArray> exact;
    QSet<QByteArray> optional;

    if (route.apiHeaders) {
        exact.insert("x-app-biz", "interview");
        exact.insert("x-app-bundle-id", "com.tesvard.vasterquill");
        exact.insert("x-jd-report-schema", "2");
        if (m_expectations.appInfoHeaders) {
            exact.insert("x-app-version", m_expectations.appVersion.toUtf8());
            exact.insert("x-app-build-number", m_expectations.buildNumber.toUtf8());
            exact.insert("x-app-platform", m_expectations.platform.toUtf8());
            exact.insert("x-app-os-name", m_expectations.platform.toUtf8());
        }
        if (m_expectations.analyticsHeaders) {
            exact.insert("x-analytics-trigger-source", "app");
            static const QRegularExpression anonymousId(
                QStringLiteral("^anon_[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
            const QByteArray id = request.header("x-analytics-anonymous-id");
            if (!anonymousId.match(QString::fromLatin1(id)).hasMatch()) {
                fail(QStringLiteral("X-Analytics-Anonymous-Id is not \"anon_\" + a UUID v4: \"%1\"").arg(QString::fromLatin1(id)));
            }
            optional.unite({ "x-analytics-anonymous-id", "x-analytics-screen", "x-analytics-screen-section" });
            for (const QByteArray &name : { QByteArray("x-analytics-screen"), QByteArray("x-analytics-screen-section") }) {
                if (request.hasHeader(name) && request.header(name).isEmpty()) {
                    fail(QStringLiteral("%1 sent empty").arg(QString::fromLatin1(name)));
                }
            }
        }
    }
    if (route.auth == Auth::Bearer) {
        optional.insert("authorization");
        if (request.hasHeader("authorization") && !request.header("authorization").startsWith("Bearer ")) {
            fail(QStringLiteral("authorization is not \"Bearer <token>\""));
        }
    }
    if (route.jsonContentType) {
        exact.insert("content-type", *route.jsonContentType);
        if (request.json().isUndefined()) {
            fail(QStringLiteral("the body is not JSON"));
        }
    } else if (!request.body.isEmpty() && !route.rawBody) {
        fail(QStringLiteral("a body was sent where none is expected"));
    }
    for (const auto &[name, value] : route.requiredHeaders) {
        exact.insert(name.toLower(), value);
    }
    for (const QByteArray &name : route.optionalHeaders) {
        optional.insert(name.toLower());
    }

    for (auto it = exact.cbegin(); it != exact.cend(); ++it) {
        if (!request.hasHeader(it.key())) {
            fail(QStringLiteral("header %1 missing").arg(QString::fromLatin1(it.key())));
        } else if (request.header(it.key()) != it.value()) {
            fail(QStringLiteral("header %1 is \"%2\", expected \"%3\"")
                     .arg(QString::fromLatin1(it.key()), QString::fromUtf8(request.header(it.key())), QString::fromUtf8(it.value())));
        }
    }
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > 1) {
            fail(QStringLiteral("header %1 sent %2 times").arg(QString::fromLatin1(it.key())).arg(it.value()));
        }
        if (!route.anyHeaders && !allowed.contains(it.key()) && !exact.contains(it.key()) && !optional.contains(it.key())) {
            fail(QStringLiteral("unexpected header %1").arg(QString::fromLatin1(it.key())));
        }
    }

    // The query holds exactly the parameters of the route.
    QSet<QString> allowedQuery = route.query;
    allowedQuery.unite(route.requiredQuery);
    if (route.auth == Auth::QueryToken) {
        allowedQuery.insert(QStringLiteral("token"));
    }
    QSet<QString> seen;
    for (const auto &[name, value] : std::as_const(request.query)) {
        if (seen.contains(name)) {
            fail(QStringLiteral("query parameter %1 sent twice").arg(name));
        }
        seen.insert(name);
        if (!allowedQuery.contains(name)) {
            fail(QStringLiteral("unexpected query parameter %1").arg(name));
        }
    }
    for (const QString &name : route.requiredQuery) {
        if (!seen.contains(name)) {
            fail(QStringLiteral("query parameter %1 missing").arg(name));
        }
    }
    if (!route.keyOrder.isEmpty()) {
        const QHash<QString, QStringList> orders = jsonKeyOrders(request.body);
        for (const auto &[path, order] : route.keyOrder) {
            const QStringList sent = orders.value(path);
            QStringList listed;
            for (const QString &key : order) {
                if (sent.contains(key)) {
                    listed.append(key);
                }
            }
            if (sent.mid(0, listed.size()) != listed) {
                fail(QStringLiteral("the keys of %1 are sent as %2, expected in the order %3")
                         .arg(path.isEmpty() ? QStringLiteral("the body") : path, sent.join(u','), order.join(u',')));
            }
        }
    }
    if (route.check) {
        for (const QString &text : route.check(request)) {
            fail(text);
        }
    }
}

void FakeCloud::handleRequest(QTcpSocket *socket, RecordedRequest request)
{
    const RouteEntry *entry = match(request);
    if (!entry) {
        violation(request, QStringLiteral("unexpected request %1: no route").arg(request.describe()));
    } else {
        checkRequest(entry->route, request);
        for (const QString &text : std::as_const(request.violations)) {
            report(text);
        }
        m_violations += request.violations;
    }
    m_requests.append(request);
    Q_EMIT requestReceived(request);

    auto *exchange = new Exchange(this, socket, request);
    m_exchanges.append(exchange);
    connect(socket, &QObject::destroyed, exchange, [exchange] { exchange->deleteLater(); });
    if (!entry) {
        exchange->respondJson(404, { { QStringLiteral("code"), 404 }, { QStringLiteral("msg"), QStringLiteral("fake cloud: no route") } });
        return;
    }
    if (!request.violations.isEmpty()) {
        exchange->respondJson(400,
            { { QStringLiteral("code"), 400 },
                { QStringLiteral("msg"), QStringLiteral("fake cloud: ") + request.violations.join(QStringLiteral("; ")) } });
        return;
    }
    const Route &route = entry->route;
    bool authorised = true;
    if (route.auth == Auth::Bearer) {
        const QByteArray authorization = request.header("authorization");
        authorised = authorization.startsWith("Bearer ") && isValidToken(QString::fromUtf8(authorization.mid(7)));
    } else if (route.auth == Auth::QueryToken) {
        authorised = isValidToken(request.queryValue(QStringLiteral("token")));
    }
    if (!authorised) {
        exchange->respondJson(401, { { QStringLiteral("code"), 401 }, { QStringLiteral("msg"), QStringLiteral("登录已过期") } });
        return;
    }

    if (m_holdPredicate && m_holdPredicate(exchange->request())) {
        m_held.append(exchange);
        return;
    }
    answer(*exchange, *entry);
}

void FakeCloud::answer(Exchange &exchange, const RouteEntry &entry)
{
    const Route &route = entry.route;
    auto scripts = m_scripts.find(routeKey(route.method, route.path));
    Handler handler = m_interceptor ? m_interceptor(exchange.request(), route) : Handler();
    if (handler) {
        handler(exchange);
        return;
    }
    if (scripts != m_scripts.end() && !scripts->isEmpty()) {
        handler = scripts->takeFirst();
    } else {
        handler = entry.handler;
    }
    if (!handler) {
        handler = route.webSocket ? Handler([](Exchange &e) { e.acceptWebSocket(); }) : reply::ok();
    }
    handler(exchange);
}

QList<Exchange *> FakeCloud::held() const
{
    QList<Exchange *> out;
    for (const auto &exchange : m_held) {
        if (exchange && !exchange->isAnswered() && exchange->isConnected()) {
            out.append(exchange);
        }
    }
    return out;
}

qsizetype FakeCloud::releaseHeld()
{
    const QList<QPointer<Exchange>> held = std::exchange(m_held, {});
    qsizetype answered = 0;
    for (const QPointer<Exchange> &exchange : held) {
        // A handler may answer (and so close) another exchange: each is looked at in its turn.
        if (!exchange || exchange->isAnswered() || !exchange->isConnected()) {
            continue;
        }
        RecordedRequest request = exchange->request();
        if (const RouteEntry *entry = match(request)) {
            answer(*exchange, *entry);
            ++answered;
        }
    }
    return answered;
}

void FakeCloud::violation(RecordedRequest &request, const QString &text)
{
    request.violations.append(text);
    m_violations.append(text);
    report(text);
}

void FakeCloud::report(const QString &text)
{
    if (m_violationHandler) {
        m_violationHandler(text);
    } else if (QTest::currentTestFunction()) {
        QTest::qFail(qPrintable(QStringLiteral("fake cloud: ") + text), __FILE__, __LINE__);
    } else {
        qWarning("fake cloud: %s", qPrintable(text));
    }
}

void FakeCloud::openWebSocket(Exchange &exchange, const std::function<void(QWebSocket *)> &onOpen)
{
    QTcpSocket *socket = exchange.m_socket;
    if (!socket) {
        return;
    }
    socket->disconnect(this);
    m_connections.remove(socket);
    m_pendingUpgrades.insert(socket->peerPort(), onOpen);
    m_webSocketServer->handleConnection(socket);
    // The handshake is already buffered: the server must be told it is there.
    Q_EMIT socket->readyRead();
}

void FakeCloud::handleNewWebSocket()
{
    while (QWebSocket *socket = m_webSocketServer->nextPendingConnection()) {
        socket->setParent(this);
        m_webSockets.append(socket);
        const auto onOpen = m_pendingUpgrades.take(socket->peerPort());
        Q_EMIT webSocketOpened(socket);
        if (onOpen) {
            onOpen(socket);
        }
    }
}

} // namespace vq::test
