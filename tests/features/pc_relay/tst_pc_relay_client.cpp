// The phone's end of the relay: a PC written in the test sends frames; the client turns them into
// events and the relay audio source into session packets.
#include "await_task.h"
#include "suite_main.h"

#include "interview/relay/pc_relay_audio_source.h"
#include "interview/relay/pc_relay_client.h"

#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>

using namespace vq;
using namespace vq::test;

namespace {

// A PC that accepts one phone and sends what the test asks.
struct ScriptedPc {
    QWebSocketServer server{QStringLiteral("scripted-pc"), QWebSocketServer::NonSecureMode};
    QWebSocket *phone = nullptr;

    ScriptedPc()
    {
        if (!server.listen(QHostAddress(QStringLiteral("127.0.0.70")))) {
            qFatal("no listener");
        }
        // The server hands the phone's socket over without a parent: the server keeps it from here.
        QObject::connect(&server, &QWebSocketServer::newConnection, &server, [this] {
            phone = server.nextPendingConnection();
            phone->setParent(&server);
        });
    }
    void send(const QByteArray &frame) const { phone->sendTextMessage(QString::fromUtf8(frame)); }
};

// An open channel to the PC.
WebSocketChannel connectTo(ScriptedPc &pc)
{
    auto socket = std::make_unique<QWebSocket>();
    QWebSocket *raw = socket.get();
    WebSocketChannel channel(new WebSocketConnection(std::move(socket)), [](WebSocketConnection *c) { c->deleteLater(); });
    QSignalSpy connected(raw, &QWebSocket::connected);
    raw->open(QUrl(QStringLiteral("ws://127.0.0.70:%1/").arg(pc.server.serverPort())));
    if (!connected.wait(5000) || !QTest::qWaitFor([&] { return pc.phone != nullptr; }, 5000)) {
        return nullptr;
    }
    return channel;
}

} // namespace

class TestPcRelayClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void skipsUnknownFramesAndGoesOnAfterABadOne();
    void turnsAudioEventsIntoSessionPackets();
    void endsWithTheConnection();
};

void TestPcRelayClient::skipsUnknownFramesAndGoesOnAfterABadOne()
{
    ScriptedPc pc;
    WebSocketChannel channel = connectTo(pc);
    QVERIFY(channel);
    PcRelayClient client(channel);
    QSignalSpy events(&client, &PcRelayClient::eventReceived);
    QSignalSpy failures(&client, &PcRelayClient::eventFailed);
    pc.send(R"({"type":"weather","message":"sunny"})");
    pc.send("{not json");
    pc.send(R"({"type":"error","code":"busy","message":"A screenshot request is already in progress","request_id":"r2"})");
    QTRY_COMPARE(events.count(), 1);
    QCOMPARE(failures.count(), 1);
    QCOMPARE(events.at(0).at(0).value<PcRelayEvent>(),
             PcRelayEvent(PcRelayErrorEvent{QStringLiteral("busy"), QStringLiteral("A screenshot request is already in progress"),
                                            QStringLiteral("r2")}));
    QVERIFY(failures.at(0).at(0).toString().startsWith(QStringLiteral("PcRelayDecodeException")));
}

void TestPcRelayClient::turnsAudioEventsIntoSessionPackets()
{
    ScriptedPc pc;
    WebSocketChannel channel = connectTo(pc);
    QVERIFY(channel);
    PcRelayClient client(channel);
    PcRelayAudioSource source(client);
    QSignalSpy packets(&source, &InterviewAudioSource::packetReady);
    QSignalSpy failures(&source, &InterviewAudioSource::failed);
    const QByteArray microphone(640, '\x05');
    const QByteArray system(320, '\x06');
    pc.send(PcRelayCodec::encodeAudioMessage(PcRelayAudioType::microphone, microphone));
    pc.send(PcRelayCodec::encodeReady(2, PcRelayWirePurpose::writtenTest));
    pc.send(PcRelayCodec::encodeAck(QStringLiteral("screenshot"), QStringLiteral("r")));
    pc.send(R"({"type":"system_audio","message":"QUJD"})"); // does not decrypt
    pc.send(PcRelayCodec::encodeAudioMessage(PcRelayAudioType::system, system));
    QTRY_COMPARE(packets.count(), 2);
    QCOMPARE(packets.at(0).at(0).value<InterviewAudioPacket>(),
             (InterviewAudioPacket{InterviewAudioPacketSource::microphone, InterviewAudioPacketFormat::wavPcm16, microphone}));
    QCOMPARE(packets.at(1).at(0).value<InterviewAudioPacket>(),
             (InterviewAudioPacket{InterviewAudioPacketSource::system, InterviewAudioPacketFormat::wavPcm16, system}));
    QCOMPARE(failures.count(), 1);
}

void TestPcRelayClient::endsWithTheConnection()
{
    ScriptedPc pc;
    WebSocketChannel channel = connectTo(pc);
    QVERIFY(channel);
    PcRelayClient client(channel);
    PcRelayAudioSource source(client);
    QSignalSpy clientEnded(&client, &PcRelayClient::ended);
    QSignalSpy sourceEnded(&source, &InterviewAudioSource::ended);
    pc.phone->close();
    QTRY_COMPARE(clientEnded.count(), 1);
    QCOMPARE(sourceEnded.count(), 1);
    QVERIFY(client.isClosed());
    QVERIFY(!client.sendText("{}"));
    // Closing an ended client returns at once.
    QVERIFY(complete(awaiting::asBool(client.close())).value);
}

VQ_TEST_GUILESS_MAIN(TestPcRelayClient)
#include "tst_pc_relay_client.moc"
