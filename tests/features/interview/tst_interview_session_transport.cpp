#include "interview/data/interview_mappers.h"
#include "interview/session/interview_session_transport.h"
#include "suite_main.h"

#include "await_task.h"
#include "fake_clock.h"

#include <QCryptographicHash>
#include <QTcpServer>
#include <QTcpSocket>

#include <QHostAddress>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>

using namespace vq;

namespace {

// A socket that records what is sent and lets the test deliver frames.
class FakeSocket final : public InterviewSessionSocket
{
    Q_OBJECT

public:
    bool sendText(const QString &message) override
    {
        if (throwOnSend) {
            throw std::runtime_error("broken pipe");
        }
        if (!open) {
            return false;
        }
        texts.append(message);
        return true;
    }
    bool sendBinary(const QByteArray &message) override
    {
        if (throwOnSend) {
            throw std::runtime_error("broken pipe");
        }
        if (!open) {
            return false;
        }
        binaries.append(message);
        return true;
    }
    QCoro::Task<void> close() override
    {
        ++closeCount;
        open = false;
        Q_EMIT closed();
        co_return;
    }

    QStringList texts;
    QList<QByteArray> binaries;
    bool open = true;
    bool throwOnSend = false;
    int closeCount = 0;
};

QJsonObject parse(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

} // namespace

class TestInterviewSessionTransport : public QObject
{
    Q_OBJECT

private:
    FakeSocket *m_socket = nullptr;
    std::unique_ptr<InterviewSessionTransport> m_transport;

private Q_SLOTS:
    void init()
    {
        auto socket = std::make_unique<FakeSocket>();
        m_socket = socket.get();
        m_transport = std::make_unique<InterviewSessionTransport>(std::move(socket),
                                                                  &vq::encodeInterviewCopilotInSessionSettings);
    }

    void cleanup()
    {
        m_transport.reset();
        m_socket = nullptr;
    }

    void framesBecomeEventsInArrivalOrder()
    {
        QSignalSpy events(m_transport.get(), &InterviewSessionTransport::eventReceived);
        Q_EMIT m_socket->textReceived(QStringLiteral("{\"code\":0,\"data\":{\"id\":\"1\",\"question\":\"Q\"}}"));
        Q_EMIT m_socket->textReceived(QStringLiteral("not json"));
        Q_EMIT m_socket->binaryReceived(QByteArray("\x00", 1));
        Q_EMIT m_socket->textReceived(QStringLiteral("{\"type\":\"edge_session_ready\",\"session_id\":3}"));
        QCOMPARE(events.count(), 4);
        auto eventAt = [&](int i) { return events.at(i).at(0).value<InterviewSessionTransportEvent>(); };
        QVERIFY(std::holds_alternative<InterviewSessionMessageEvent>(eventAt(0)));
        QCOMPARE(std::get<InterviewSessionMessageEvent>(eventAt(0)).message.question, QStringLiteral("Q"));
        // A bad frame is a non-terminal error and the stream goes on.
        QVERIFY(std::holds_alternative<InterviewSessionTransportErrorEvent>(eventAt(1)));
        QVERIFY(!std::get<InterviewSessionTransportErrorEvent>(eventAt(1)).terminal);
        QVERIFY(std::holds_alternative<InterviewSessionTransportErrorEvent>(eventAt(2)));
        QVERIFY(std::holds_alternative<InterviewSessionReadyEvent>(eventAt(3)));
    }

    void endAndErrorOfTheChannelPassThrough()
    {
        QSignalSpy errors(m_transport.get(), &InterviewSessionTransport::streamError);
        QSignalSpy done(m_transport.get(), &InterviewSessionTransport::done);
        Q_EMIT m_socket->errorOccurred(
            InterviewSessionSocketException(QAbstractSocket::RemoteHostClosedError, QStringLiteral("connection reset")));
        Q_EMIT m_socket->closed();
        QCOMPARE(errors.count(), 1);
        const auto error = errors.first().first().value<InterviewSessionSocketException>();
        QCOMPARE(error.socketError(), QAbstractSocket::RemoteHostClosedError);
        QCOMPARE(error.message(), QStringLiteral("connection reset"));
        QCOMPARE(done.count(), 1);
    }

    void audioIsOneBinaryMessageAndEmptyAudioIsNotSent()
    {
        QVERIFY(!m_transport->sendAudio(QByteArray()));
        QVERIFY(m_socket->binaries.isEmpty());
        QVERIFY(m_transport->sendAudio(QByteArray("abc")));
        QCOMPARE(m_socket->binaries, QList<QByteArray>{QByteArray("abc")});
        m_socket->open = false;
        QVERIFY(!m_transport->sendAudio(QByteArray("abc")));
    }

    void sendsNeverThrow()
    {
        m_socket->throwOnSend = true;
        QVERIFY(!m_transport->sendAudio(QByteArray("abc")));
        QVERIFY(!m_transport->sendSettings(InterviewCopilotInSessionSettings{}));
        QVERIFY(!m_transport->sendLifecycle(QJsonObject{}, true));
        QVERIFY(!m_transport->sendDiagnostics(QJsonObject{}));
    }

    void settingsMessageHasAllFiveKeysInOrder()
    {
        InterviewCopilotInSessionSettings settings;
        settings.modelTier = QStringLiteral("quality");
        settings.cut = QStringLiteral("ignored");
        QVERIFY(m_transport->sendSettings(settings));
        QCOMPARE(m_socket->texts,
                 QStringList{
                     "{\"question\":\"\",\"cut\":\"\",\"model_tier\":\"quality\",\"knowledge_base\":null,\"answer_instruction\":\"\"}"});

        InterviewCopilotInSessionSettings knowledge;
        knowledge.knowledgeBase = false;
        QVERIFY(m_transport->sendSettings(knowledge));
        QCOMPARE(parse(m_socket->texts.last()).value(QStringLiteral("knowledge_base")), QJsonValue(false));
    }

    void lifecycleDeclaresCapabilitiesOnlyWhenAsked()
    {
        const QJsonObject payload{{QStringLiteral("seq"), 1}, {QStringLiteral("state"), QStringLiteral("active")}};
        QVERIFY(m_transport->sendLifecycle(payload, true));
        QVERIFY(m_transport->sendLifecycle(payload, false));
        QCOMPARE(m_socket->texts.at(0),
                 QStringLiteral("{\"client_capabilities\":{\"session_lifecycle\":1},\"client_lifecycle\":{\"seq\":1,\"state\":\"active\"}}"));
        QCOMPARE(parse(m_socket->texts.at(1)), (QJsonObject{{QStringLiteral("client_lifecycle"), payload}}));
    }

    void diagnosticsAreWrapped()
    {
        const QJsonObject payload{{QStringLiteral("sent_packets"), 12}};
        QVERIFY(m_transport->sendDiagnostics(payload));
        QCOMPARE(parse(m_socket->texts.first()), (QJsonObject{{QStringLiteral("diagnostics"), payload}}));
    }

    void closeClosesTheSocket()
    {
        QSignalSpy done(m_transport.get(), &InterviewSessionTransport::done);
        QVERIFY(vq::test::awaitTask(m_transport->close()));
        QCOMPARE(m_socket->closeCount, 1);
        QCOMPARE(done.count(), 1);
        QVERIFY(!m_transport->sendAudio(QByteArray("late")));
    }

    // The session socket against a loopback server: frames both ways and a clean close.
    void webSocketAdapterOnLoopback()
    {
        QWebSocketServer server(QStringLiteral("test"), QWebSocketServer::NonSecureMode);
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        QSignalSpy connections(&server, &QWebSocketServer::newConnection);

        auto socket = std::make_unique<QWebSocket>();
        QWebSocket *client = socket.get();
        auto channel = std::make_shared<WebSocketConnection>(std::move(socket));
        QSignalSpy connected(client, &QWebSocket::connected);
        client->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(server.serverPort())));
        QVERIFY(connected.wait());
        QTRY_VERIFY(connections.count() > 0 || server.hasPendingConnections());
        std::unique_ptr<QWebSocket> peer(server.nextPendingConnection());
        QVERIFY(peer);
        QSignalSpy peerTexts(peer.get(), &QWebSocket::textMessageReceived);
        QSignalSpy peerBinaries(peer.get(), &QWebSocket::binaryMessageReceived);

        test::FakeClock clock;
        InterviewSessionTransport transport(std::make_unique<WebSocketChannelInterviewSessionSocket>(channel, clock),
                                            &vq::encodeInterviewCopilotInSessionSettings);
        QSignalSpy events(&transport, &InterviewSessionTransport::eventReceived);
        QSignalSpy done(&transport, &InterviewSessionTransport::done);
        transport.startReceiving();

        QVERIFY(transport.sendAudio(QByteArray(640, '\x05')));
        QVERIFY(transport.sendDiagnostics(QJsonObject{{QStringLiteral("n"), 1}}));
        QTRY_COMPARE(peerBinaries.count(), 1);
        QCOMPARE(peerBinaries.first().first().toByteArray().size(), 640);
        QTRY_COMPARE(peerTexts.count(), 1);

        peer->sendTextMessage(QStringLiteral("{\"code\":0,\"data\":{\"id\":\"9\",\"answer\":\"hi\"}}"));
        QTRY_COMPARE(events.count(), 1);
        QCOMPARE(std::get<InterviewSessionMessageEvent>(events.first().first().value<InterviewSessionTransportEvent>())
                     .message.answer,
                 QStringLiteral("hi"));

        QVERIFY(vq::test::awaitTask(transport.close()));
        QCOMPARE(done.count(), 1);
        QVERIFY(!transport.sendAudio(QByteArray("late")));
    }

    // The adapter over the API client's connection: frames that came before anyone listened (an
    // edge node's ready frame right after the handshake) reach the transport first, in order; the
    // close is a normal one, answered by the peer.
    void channelAdapterDeliversKeptFramesInOrder()
    {
        QWebSocketServer server(QStringLiteral("test"), QWebSocketServer::NonSecureMode);
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        std::unique_ptr<QWebSocket> peer;
        QObject::connect(&server, &QWebSocketServer::newConnection, [&] {
            peer.reset(server.nextPendingConnection());
            peer->sendTextMessage(QStringLiteral("{\"type\":\"edge_session_ready\",\"session_id\":4}"));
            peer->sendTextMessage(QStringLiteral("{\"code\":0,\"data\":{\"id\":\"1\",\"answer\":\"early\"}}"));
        });

        auto socket = std::make_unique<QWebSocket>();
        QWebSocket *raw = socket.get();
        QSignalSpy arrived(raw, &QWebSocket::textMessageReceived);
        auto channel = std::make_shared<WebSocketConnection>(std::move(socket));
        raw->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(server.serverPort())));
        QTRY_COMPARE(arrived.count(), 2);

        test::FakeClock clock;
        InterviewSessionTransport transport(std::make_unique<WebSocketChannelInterviewSessionSocket>(channel, clock),
                                            &vq::encodeInterviewCopilotInSessionSettings);
        QSignalSpy events(&transport, &InterviewSessionTransport::eventReceived);
        QSignalSpy done(&transport, &InterviewSessionTransport::done);
        QCOMPARE(events.count(), 0);
        transport.startReceiving();
        QCOMPARE(events.count(), 2);
        QVERIFY(std::holds_alternative<InterviewSessionReadyEvent>(events.at(0).first().value<InterviewSessionTransportEvent>()));
        QCOMPARE(std::get<InterviewSessionMessageEvent>(events.at(1).first().value<InterviewSessionTransportEvent>())
                     .message.answer,
                 QStringLiteral("early"));

        QSignalSpy peerBinaries(peer.get(), &QWebSocket::binaryMessageReceived);
        QVERIFY(transport.sendAudio(QByteArray(64, '\x07')));
        QTRY_COMPARE(peerBinaries.count(), 1);
        QVERIFY(vq::test::awaitTask(transport.close()));
        QTRY_COMPARE(done.count(), 1);
        QCOMPARE(peer->closeCode(), QWebSocketProtocol::CloseCodeNormal);
        QCOMPARE(clock.activeTimerCount(), 0);
    }

    // A dropped connection reaches the transport as the error value it is, then as its end.
    void channelAdapterReportsADroppedConnectionAsAnError()
    {
        QWebSocketServer server(QStringLiteral("test"), QWebSocketServer::NonSecureMode);
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        std::unique_ptr<QWebSocket> peer;
        QObject::connect(&server, &QWebSocketServer::newConnection, [&] { peer.reset(server.nextPendingConnection()); });
        auto socket = std::make_unique<QWebSocket>();
        QWebSocket *raw = socket.get();
        QSignalSpy connected(raw, &QWebSocket::connected);
        auto channel = std::make_shared<WebSocketConnection>(std::move(socket));
        raw->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(server.serverPort())));
        QVERIFY(connected.wait());
        QTRY_VERIFY(peer);

        test::FakeClock clock;
        InterviewSessionTransport transport(std::make_unique<WebSocketChannelInterviewSessionSocket>(channel, clock),
                                            &vq::encodeInterviewCopilotInSessionSettings);
        QSignalSpy errors(&transport, &InterviewSessionTransport::streamError);
        QSignalSpy done(&transport, &InterviewSessionTransport::done);
        transport.startReceiving();
        peer->abort();
        QTRY_COMPARE(done.count(), 1);
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.first().first().value<InterviewSessionSocketException>().socketError(),
                 QAbstractSocket::RemoteHostClosedError);
    }

    // A half-open connection takes nothing more: the socket cannot even flush its close. The close
    // still completes after its time limit, and the connection is dropped.
    void webSocketAdapterCloseEndsAHalfOpenConnection()
    {
        // A peer that completes the handshake and then never says a word.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        auto owned = std::make_unique<QWebSocket>();
        QWebSocket *client = owned.get();
        auto channel = std::make_shared<WebSocketConnection>(std::move(owned));
        QSignalSpy connected(client, &QWebSocket::connected);
        client->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(server.serverPort())));
        QVERIFY(server.waitForNewConnection(5000));
        std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());
        QByteArray request;
        QTRY_VERIFY((request += peer->readAll()).contains("\r\n\r\n"));
        QByteArray key;
        for (const QByteArray &line : request.split('\n')) {
            if (line.toLower().startsWith("sec-websocket-key:")) {
                key = line.mid(line.indexOf(':') + 1).trimmed();
            }
        }
        const QByteArray accept
            = QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11", QCryptographicHash::Sha1).toBase64();
        peer->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: " + accept
                    + "\r\n\r\n");
        QVERIFY(connected.wait());

        test::FakeClock clock;
        WebSocketChannelInterviewSessionSocket socket(channel, clock);
        bool closed = false;
        auto closing = [](InterviewSessionSocket &s, bool &done) -> QCoro::Task<void> {
            co_await s.close();
            done = true;
        };
        // More than the peer's buffers take: the peer reads nothing, as a vanished host would.
        QVERIFY(socket.sendBinary(QByteArray(64 << 20, '\x01')));
        startDetached(closing(socket, closed), "test close");
        QTRY_VERIFY(peer->bytesAvailable() > 0);
        QVERIFY(!closed);
        QCOMPARE(clock.activeTimerCount(), 1);
        clock.advance(std::chrono::milliseconds(4999));
        QCoreApplication::processEvents();
        QVERIFY(!closed);
        clock.advance(std::chrono::milliseconds(1));
        QTRY_VERIFY(closed);
        QCOMPARE(client->state(), QAbstractSocket::UnconnectedState);
    }
};

VQ_TEST_GUILESS_MAIN(TestInterviewSessionTransport)
#include "tst_interview_session_transport.moc"
