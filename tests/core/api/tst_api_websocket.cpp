#include "api_test_rig.h"
#include "suite_main.h"

#include "log_capture.h"
#include "refusing_port.h"

#include <QSignalSpy>
#include <QTest>

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;

namespace {

Route sessionSocket()
{
    Route route;
    route.path = QStringLiteral("/api/interview/session/v2");
    route.webSocket = true;
    route.auth = Auth::QueryToken;
    route.query = { QStringLiteral("lang"), QStringLiteral("mode") };
    return route;
}

Route mockInterviewSocket()
{
    Route route;
    route.path = QStringLiteral("/api/mock-interview/session");
    route.webSocket = true;
    route.auth = Auth::Bearer;
    route.requiredQuery = { QStringLiteral("session_id") };
    return route;
}

} // namespace

class TestApiWebSocket : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The live-interview socket: the login token travels in `token` without "Bearer ", with the
    // common headers and no authorization header; frames flow once connected.
    void connectsWithTokenInQuery_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("signed in") << true;
        QTest::newRow("signed out: empty token") << false;
    }
    void connectsWithTokenInQuery()
    {
        QFETCH(bool, signedIn);
        ApiRig rig;
        rig.cloud.route(sessionSocket(), [](Exchange &exchange) {
            exchange.acceptWebSocket([](QWebSocket *socket) {
                socket->sendTextMessage(QStringLiteral(R"({"type":"ready"})"));
                QObject::connect(socket, &QWebSocket::textMessageReceived, socket, [socket](const QString &message) {
                    if (message == QStringLiteral("ping")) {
                        socket->sendTextMessage(QStringLiteral("pong"));
                    }
                });
            });
        });
        if (signedIn) {
            rig.signIn(QStringLiteral("tok-7"));
        }
        QStringList ran;
        rig.client->setOnUnauthorized([&ran] { ran.append(QStringLiteral("logout")); });

        const auto result = awaitTask(rig.client->connectWebSocket(QStringLiteral("/api/interview/session/v2"),
            { { QStringLiteral("lang"), QStringLiteral("zh") }, { QStringLiteral("mode"), QStringLiteral("a b+c") } }));
        QVERIFY(result);
        const RecordedRequest &sent = rig.cloud.requests().first();
        QCOMPARE(sent.queryValue(QStringLiteral("token")), signedIn ? QStringLiteral("tok-7") : QString());
        QVERIFY(sent.hasQuery(QStringLiteral("token")));
        QCOMPARE(sent.queryValue(QStringLiteral("mode")), QStringLiteral("a b+c"));
        QVERIFY(!sent.hasHeader("authorization"));
        if (!signedIn) {
            // The fake cloud refuses the empty token as the cloud does: a 401, as for a REST call.
            QVERIFY2(errorOf<ApiError>(*result), qPrintable(result->toString()));
            QCOMPARE(errorOf<ApiError>(*result)->httpStatusCode(), 401);
            QCOMPARE(ran, QStringList { QStringLiteral("logout") });
            return;
        }
        QVERIFY2(result->isOk(), qPrintable(result->toString()));
        const WebSocketChannel socket = result->value();
        // The server spoke right after the handshake: its frame waits for the owner.
        QSignalSpy messages(socket.get(), &WebSocketConnection::textMessageReceived);
        QSignalSpy arrived(socket->socket(), &QWebSocket::textMessageReceived);
        socket->sendTextMessage(QStringLiteral("ping"));
        // The answer follows the first frame on the same connection: both are here now.
        QTRY_VERIFY(!arrived.isEmpty() && arrived.last().first().toString() == QStringLiteral("pong"));
        QCOMPARE(messages.size(), 0);
        socket->startReceiving();
        QTRY_COMPARE(messages.size(), 2);
        QCOMPARE(messages.first().first().toString(), QStringLiteral(R"({"type":"ready"})"));
        QCOMPARE(messages.last().first().toString(), QStringLiteral("pong"));
        QTRY_COMPARE(rig.cloud.webSockets().size(), 1);
        QVERIFY(ran.isEmpty());
        socket->close();
    }

    // A handshake refused with 401 on an authenticated socket is an expired login, as a REST 401:
    // both hooks once, in order, then ApiError(401, 0, ""). Not so for another refusal, for an edge
    // node's own token, or for a login that another has replaced by the answer.
    void aRefusedLoginRunsThe401Path_data()
    {
        QTest::addColumn<QString>("socket");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QStringList>("hooks");
        const QStringList both { QStringLiteral("logout"), QStringLiteral("login") };
        QTest::newRow("session socket, token revoked") << "session"
                                                       << "revoked" << both;
        QTest::newRow("mock-interview socket, token revoked") << "mock"
                                                              << "revoked" << both;
        QTest::newRow("session socket, 403") << "session"
                                             << "403" << QStringList();
        QTest::newRow("mock-interview socket, 403") << "mock"
                                                    << "403" << QStringList();
        QTest::newRow("edge node, 401 to its own token") << "edge"
                                                         << "401" << QStringList();
        QTest::newRow("session socket, 401 to a login replaced meanwhile") << "session"
                                                                           << "replaced" << QStringList();
    }
    void aRefusedLoginRunsThe401Path()
    {
        QFETCH(QString, socket);
        QFETCH(QString, refusal);
        QFETCH(QStringList, hooks);
        ApiRig rig;
        rig.signIn(QStringLiteral("tok-1"));
        QStringList ran;
        rig.client->setOnUnauthorized([&ran] { ran.append(QStringLiteral("logout")); });
        rig.client->setOnLoginRequired([&ran] { ran.append(QStringLiteral("login")); });
        Route route = socket == QLatin1String("mock") ? mockInterviewSocket() : sessionSocket();
        if (socket == QLatin1String("edge")) {
            route.auth = Auth::None;
            route.query = { QStringLiteral("token") };
        }
        if (refusal == QLatin1String("revoked")) {
            rig.cloud.route(route);
            rig.cloud.removeValidToken(QStringLiteral("tok-1"));
        } else if (refusal == QLatin1String("replaced")) {
            // Another sign-in lands while the handshake is on its way; the old token is refused.
            rig.cloud.route(route, [&rig](Exchange &exchange) {
                rig.signIn(QStringLiteral("tok-2"));
                exchange.refuseWebSocket(401, R"({"code":401})");
            });
        } else {
            rig.cloud.route(route, [status = refusal.toInt()](Exchange &exchange) { exchange.refuseWebSocket(status, R"({"code":0})"); });
        }

        std::optional<Result<WebSocketChannel>> result;
        if (socket == QLatin1String("mock")) {
            result = awaitTask(rig.client->connectRawSameOriginWebSocket(QStringLiteral("/api/mock-interview/session?session_id=42")));
        } else if (socket == QLatin1String("edge")) {
            result = awaitTask(rig.client->connectWebSocket(rig.cloud.webSocketUrl(QStringLiteral("/api/interview/session/v2")),
                { { QStringLiteral("token"), QStringLiteral("edge-1") } }, false));
        } else {
            result = awaitTask(rig.client->connectWebSocket(QStringLiteral("/api/interview/session/v2"),
                { { QStringLiteral("lang"), QStringLiteral("zh") }, { QStringLiteral("mode"), QStringLiteral("single") } }));
        }
        QVERIFY(result);
        QVERIFY(result->isError());
        QCOMPARE(rig.cloud.requests().size(), 1);
        QCOMPARE(ran, hooks);
        if (refusal == QLatin1String("403") || socket == QLatin1String("edge")) {
            const auto error = errorOf<WebSocketConnectException>(*result);
            QVERIFY2(error, qPrintable(result->toString()));
            QCOMPARE(error->reason(), WebSocketConnectException::Reason::Failed);
            return;
        }
        const auto error = errorOf<ApiError>(*result);
        QVERIFY2(error, qPrintable(result->toString()));
        QCOMPARE(error->httpStatusCode(), 401);
        QCOMPARE(error->businessCode(), 0);
        QCOMPARE(error->response(), QString());
    }

    // The peer resets an open connection. Its owner hears the failure while Qt still reports the
    // socket connected, its descriptor already gone, and answers it at once (sends, a close):
    // nothing is written to the gone connection, nothing is logged, and the end still arrives.
    void aConnectionResetByThePeerIsNeverWrittenTo()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        ApiRig rig;
        rig.signIn(QStringLiteral("tok-1"));
        rig.cloud.route(sessionSocket());
        const auto result = awaitTask(rig.client->connectWebSocket(QStringLiteral("/api/interview/session/v2"),
            { { QStringLiteral("lang"), QStringLiteral("zh") }, { QStringLiteral("mode"), QStringLiteral("single") } }));
        QVERIFY(result);
        QVERIFY2(result->isOk(), qPrintable(result->toString()));
        const WebSocketChannel channel = result->value();
        channel->startReceiving();
        QSignalSpy ended(channel.get(), &WebSocketConnection::disconnected);
        std::optional<qint64> sentText;
        std::optional<qint64> sentAudio;
        std::optional<bool> openThen;
        QObject::connect(channel->socket(), qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), channel.get(), [&] {
            openThen = channel->isOpen();
            sentText = channel->sendTextMessage(QStringLiteral("still there?"));
            sentAudio = channel->sendBinaryMessage(QByteArray(32, '\x01'));
            channel->close();
        });
        QTRY_COMPARE(rig.cloud.webSockets().size(), 1);

        rig.cloud.webSockets().first()->abort();
        QVERIFY(ended.wait());
        QCOMPARE(openThen, std::optional(false));
        QCOMPARE(sentText, std::optional<qint64>(-1));
        QCOMPARE(sentAudio, std::optional<qint64>(-1));
        QVERIFY(!channel->isOpen());
        QCOMPARE(ended.size(), 1);
    }

    // A handshake the server never answers fails after exactly 15 s of the client's clock.
    void connectTimesOut()
    {
        ApiRig rig;
        rig.signIn();
        rig.cloud.route(sessionSocket(), reply::hang());
        auto task = rig.client->connectWebSocket(QStringLiteral("/api/interview/session/v2"));
        QTRY_COMPARE(rig.cloud.requests().size(), 1);
        // The time limit is a timer of the client's clock: still pending 1 ms before its end.
        const int timers = rig.clock.activeTimerCount();
        QVERIFY(timers > 0);
        rig.clock.advance(14'999ms);
        QCOMPARE(rig.clock.activeTimerCount(), timers);
        rig.clock.advance(1ms);
        QCOMPARE(rig.clock.activeTimerCount(), timers - 1);
        const auto result = awaitTask(std::move(task));
        QVERIFY(result);
        const auto error = errorOf<WebSocketConnectException>(*result);
        QVERIFY2(error, qPrintable(result->toString()));
        QCOMPARE(error->reason(), WebSocketConnectException::Reason::TimedOut);
        // The half-open connection is closed.
        QTRY_VERIFY(rig.cloud.unanswered().isEmpty());
    }

    // A refused handshake or a closed port is an Error, never a socket.
    void connectRefused_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::newRow("handshake refused with 403") << "403";
        QTest::newRow("connection refused") << "port";
    }
    void connectRefused()
    {
        QFETCH(QString, refusal);
        ApiRig rig;
        rig.signIn(QStringLiteral("tok-secret"));
        rig.cloud.route(sessionSocket(), [](Exchange &exchange) { exchange.refuseWebSocket(403, "forbidden"); });
        std::unique_ptr<ApiClientImpl> closedClient;
        const RefusingPort refusing;
        if (refusal == QLatin1String("port")) {
            QVERIFY(refusing.isValid());
            closedClient = std::make_unique<ApiClientImpl>(ApiOrigin::parse(refusing.origin()), rig.network, rig.clock, rig.appInfo, rig.deviceInfo);
            closedClient->setAuthHeaderProvider([] { return std::optional(QStringLiteral("Bearer tok-secret")); });
        }
        LogCapture logs;
        ApiClientImpl &client = closedClient ? *closedClient : *rig.client;
        const auto result = awaitTask(client.connectWebSocket(QStringLiteral("/api/interview/session/v2")));
        QVERIFY(result);
        const auto error = errorOf<WebSocketConnectException>(*result);
        QVERIFY2(error, qPrintable(result->toString()));
        QCOMPARE(error->reason(), WebSocketConnectException::Reason::Failed);
        // Neither the error nor any log line holds the address with its token.
        QVERIFY2(!result->toString().contains(QStringLiteral("tok-secret")), qPrintable(result->toString()));
        QVERIFY(!logs.mentions(QStringLiteral("tok-secret")));
    }

    // The login token never leaves for another origin; an absolute address on the API origin gets
    // it, its own query kept beside the given one (the given one wins).
    void loginTokenStaysOnTheApiOrigin()
    {
        ApiRig rig;
        rig.signIn(QStringLiteral("tok-7"));
        rig.cloud.route(sessionSocket());
        FakeCloud elsewhere;

        const auto refused = awaitTask(rig.client->connectWebSocket(elsewhere.webSocketUrl(QStringLiteral("/api/interview/session/v2"))));
        QVERIFY(refused);
        QCOMPARE(errorOf<RawWebSocketSecurityException>(*refused)->toString(),
            QStringLiteral("RawWebSocketSecurityException: WebSocket URL must use the configured API origin."));
        QVERIFY(elsewhere.requests().isEmpty());

        const auto sameOrigin = awaitTask(
            rig.client->connectWebSocket(rig.cloud.webSocketUrl(QStringLiteral("/api/interview/session/v2?lang=en&token=forged&mode=x")),
                { { QStringLiteral("mode"), QStringLiteral("y") } }));
        QVERIFY(sameOrigin);
        QVERIFY2(sameOrigin->isOk(), qPrintable(sameOrigin->toString()));
        const RecordedRequest &sent = rig.cloud.requests().last();
        QCOMPARE(sent.query,
            (QList<std::pair<QString, QString>> { { QStringLiteral("lang"), QStringLiteral("en") },
                { QStringLiteral("token"), QStringLiteral("tok-7") }, { QStringLiteral("mode"), QStringLiteral("y") } }));
        sameOrigin->value()->close();
    }

    // An edge node (an address the API returned) gets its own one-time token, never the login.
    void edgeNodeWithoutLogin()
    {
        ApiRig rig;
        rig.signIn(QStringLiteral("tok-7"));
        FakeCloud edge;
        Route route = sessionSocket();
        route.path = QStringLiteral("/edge/ws");
        route.query = { QStringLiteral("node") };
        edge.route(route);
        edge.addValidToken(QStringLiteral("edge-1"));

        const auto result = awaitTask(rig.client->connectWebSocket(
            edge.webSocketUrl(QStringLiteral("/edge/ws?node=sh1")), { { QStringLiteral("token"), QStringLiteral("edge-1") } }, false));
        QVERIFY(result);
        QVERIFY2(result->isOk(), qPrintable(result->toString()));
        const RecordedRequest &sent = edge.requests().first();
        QCOMPARE(sent.queryValue(QStringLiteral("token")), QStringLiteral("edge-1"));
        QCOMPARE(sent.queryValue(QStringLiteral("node")), QStringLiteral("sh1"));
        QVERIFY(!sent.hasHeader("authorization"));
        result->value()->close();
    }

    // The same-origin rules of the authenticated raw socket, each refusal with its own text.
    void sameOriginRules_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected"); // the resolved address, or the refusal text

        QTest::newRow("relative path") << "/api/mock-interview/session?session_id=42"
                                       << "wss://api.example.com:443/api/mock-interview/session?session_id=42";
        QTest::newRow("absolute on the origin") << "wss://API.example.com/api/mock-interview/session?session_id=1"
                                                << "wss://api.example.com/api/mock-interview/session?session_id=1";
        QTest::newRow("explicit port 443") << "wss://api.example.com:443/s"
                                           << "wss://api.example.com:443/s";
        QTest::newRow("blank") << "  "
                               << "WebSocket URL is invalid.";
        QTest::newRow("token in query, any case") << "/api/mock-interview/session?TOKEN=abc"
                                                  << "WebSocket credentials must not be placed in the query.";
        QTest::newRow("other port") << "wss://api.example.com:8443/s"
                                    << "WebSocket URL must use the configured API origin.";
        QTest::newRow("plain ws") << "ws://api.example.com/s"
                                  << "WebSocket URL must use the configured API origin.";
        QTest::newRow("other host") << "wss://evil.example.com/s"
                                    << "WebSocket URL must use the configured API origin.";
        QTest::newRow("https scheme") << "https://api.example.com/s"
                                      << "WebSocket URL must use the configured API origin.";
        QTest::newRow("relative without slash") << "api/mock-interview/session"
                                                << "Relative WebSocket URL must start with /.";
        QTest::newRow("user info") << "wss://user@api.example.com/s"
                                   << "WebSocket URL must not contain user info or a fragment.";
        QTest::newRow("fragment") << "/s#frag"
                                  << "WebSocket URL must not contain user info or a fragment.";
        QTest::newRow("protocol-relative host") << "//evil.example.com/s"
                                                << "WebSocket URL must use the configured API origin.";
    }
    void sameOriginRules()
    {
        QFETCH(QString, url);
        QFETCH(QString, expected);
        FakeClock clock;
        QNetworkAccessManager network;
        FakeAppInfoProvider appInfo;
        ControlledDeviceInfoProvider deviceInfo;
        ApiClientImpl client(ApiOrigin::parse(QStringLiteral("https://api.example.com")), network, clock, appInfo, deviceInfo);
        try {
            QCOMPARE(client.sameOriginWebSocketUrl(url).toString(), expected);
        } catch (const RawWebSocketSecurityException &refused) {
            QCOMPARE(refused.message(), expected);
        }
    }

    // The mock-interview socket: the bearer value as authorization, never in the query; without a
    // login nothing is opened.
    void rawSameOriginSocket()
    {
        ApiRig rig;
        rig.cloud.route(mockInterviewSocket());
        const auto withoutLogin
            = awaitTask(rig.client->connectRawSameOriginWebSocket(QStringLiteral("/api/mock-interview/session?session_id=42")));
        QVERIFY(withoutLogin);
        QCOMPARE(errorOf<RawWebSocketSecurityException>(*withoutLogin)->message(),
            QStringLiteral("Authenticated WebSocket requires a Bearer token."));
        rig.client->setAuthHeaderProvider([] { return std::optional(QStringLiteral("  ")); });
        QVERIFY(
            awaitTask(rig.client->connectRawSameOriginWebSocket(QStringLiteral("/api/mock-interview/session?session_id=42")))->isError());
        QVERIFY(rig.cloud.requests().isEmpty());

        rig.signIn(QStringLiteral("tok-3"));
        const auto result
            = awaitTask(rig.client->connectRawSameOriginWebSocket(QStringLiteral("/api/mock-interview/session?session_id=42")));
        QVERIFY(result);
        QVERIFY2(result->isOk(), qPrintable(result->toString()));
        const RecordedRequest &sent = rig.cloud.requests().first();
        QCOMPARE(sent.header("authorization"), QByteArray("Bearer tok-3"));
        QCOMPARE(sent.query, (QList<std::pair<QString, QString>> { { QStringLiteral("session_id"), QStringLiteral("42") } }));
        result->value()->close();
    }
};

VQ_TEST_GUILESS_MAIN(TestApiWebSocket)
#include "tst_api_websocket.moc"
