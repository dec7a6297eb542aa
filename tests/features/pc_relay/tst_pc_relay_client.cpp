// The phone's end of the relay: a PC written in the test sends frames; the client turns them into
// events and the relay audio source into session packets.
#include "await_task.h"
#include "fake_clock.h"
#include "suite_main.h"

#include "interview/relay/pc_relay_audio_source.h"
#include "interview/relay/pc_relay_client.h"
#include "interview/relay/pc_relay_connect.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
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

// A PC written from the socket up: it answers the phone's upgrade, then announces one text frame
// (or a message in fragments) of any length and streams its payload a megabyte at a time, as long
// as the phone keeps the connection, so that the test itself never holds the frame.
class StreamingPc : public QObject
{
public:
    StreamingPc()
    {
        if (!m_server.listen(QHostAddress(QStringLiteral("127.0.0.71")))) {
            qFatal("no listener");
        }
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            m_phone = m_server.nextPendingConnection();
            connect(m_phone, &QTcpSocket::readyRead, this, &StreamingPc::readRequest);
            connect(m_phone, &QTcpSocket::bytesWritten, this, &StreamingPc::pump);
            connect(m_phone, &QTcpSocket::disconnected, this, [this] { m_phoneGone = true; });
        });
    }

    [[nodiscard]] quint16 port() const { return m_server.serverPort(); }
    [[nodiscard]] bool upgraded() const { return m_upgraded; }
    [[nodiscard]] bool phoneGone() const { return m_phoneGone; }
    [[nodiscard]] qint64 payloadSent() const { return m_sent; }

    // A text message of `length` bytes of "x", in frames of at most `fragment` bytes.
    void send(qint64 length, qint64 fragment)
    {
        m_length = length;
        m_fragment = fragment;
        m_sent = 0;
        m_frameLeft = 0;
        pump();
    }

private:
    void readRequest()
    {
        m_request += m_phone->readAll();
        if (m_upgraded || !m_request.contains("\r\n\r\n")) {
            return;
        }
        QByteArray key;
        for (const QByteArray &line : m_request.split('\n')) {
            if (line.toLower().startsWith("sec-websocket-key:")) {
                key = line.mid(line.indexOf(':') + 1).trimmed();
            }
        }
        const QByteArray accept =
            QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11", QCryptographicHash::Sha1).toBase64();
        m_phone->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                       "Sec-WebSocket-Accept: "
                       + accept + "\r\n\r\n");
        m_upgraded = true;
    }

    void pump()
    {
        static const QByteArray chunk(1024 * 1024, 'x');
        while (m_phone && !m_phoneGone && m_sent < m_length && m_phone->bytesToWrite() < chunk.size()) {
            if (m_frameLeft == 0) {
                const qint64 frame = std::min(m_fragment, m_length - m_sent);
                const bool first = m_sent == 0;
                const bool last = m_sent + frame == m_length;
                QByteArray header;
                header.append(char((last ? 0x80 : 0x00) | (first ? 0x1 : 0x0)));
                // The length in the fewest bytes, as the protocol requires.
                if (frame < 126) {
                    header.append(char(frame));
                } else if (frame < 65536) {
                    header.append(char(126)).append(char(frame >> 8)).append(char(frame & 0xFF));
                } else {
                    header.append(char(127));
                    for (int shift = 56; shift >= 0; shift -= 8) {
                        header.append(char((frame >> shift) & 0xFF));
                    }
                }
                m_phone->write(header);
                m_frameLeft = frame;
            }
            const qint64 n = std::min<qint64>(chunk.size(), m_frameLeft);
            m_phone->write(chunk.constData(), n);
            m_frameLeft -= n;
            m_sent += n;
        }
    }

    QTcpServer m_server;
    QPointer<QTcpSocket> m_phone;
    QByteArray m_request;
    bool m_upgraded = false;
    bool m_phoneGone = false;
    qint64 m_length = 0;
    qint64 m_fragment = 0;
    qint64 m_sent = 0;
    qint64 m_frameLeft = 0;
};

// The process's peak resident memory since the last reset, in KiB.
qint64 peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return -1;
}

// Starts a new peak: the kernel sets the high-water mark back to the current resident size.
bool resetPeakResident()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

} // namespace

class TestPcRelayClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void skipsUnknownFramesAndGoesOnAfterABadOne();
    void turnsAudioEventsIntoSessionPackets();
    void endsWithTheConnection();
    void refusesMoreThanAScreenshotFromAPc_data();
    void refusesMoreThanAScreenshotFromAPc();
    void takesAFullScreenScreenshot();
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

void TestPcRelayClient::refusesMoreThanAScreenshotFromAPc_data()
{
    QTest::addColumn<qint64>("length");
    QTest::addColumn<qint64>("fragment");
    QTest::addColumn<bool>("memoryStaysFlat");
    // 96 MiB: a 3840 × 2160 screenshot that does not compress, scrambled, in its JSON frame.
    QTest::newRow("one frame one byte over") << qint64(100663297) << qint64(100663297) << true;
    QTest::newRow("one frame of 200 MB") << qint64(200000000) << qint64(200000000) << true;
    // Each fragment is allowed; the message they add up to is not (the phone has buffered the
    // fragments up to then, as it would a screenshot).
    QTest::newRow("fragments one byte over") << qint64(100663297) << qint64(8 * 1024 * 1024) << false;
}

void TestPcRelayClient::refusesMoreThanAScreenshotFromAPc()
{
    QFETCH(qint64, length);
    QFETCH(qint64, fragment);
    QFETCH(bool, memoryStaysFlat);
    StreamingPc pc;
    FakeClock clock;
    auto opened = complete(connectToPcRelay(clock, QStringLiteral("127.0.0.71"), pc.port(), nullptr, std::chrono::seconds(10)));
    QVERIFY(opened.value && opened.value->isOk());
    WebSocketChannel channel = opened.value->value();
    PcRelayClient client(channel);
    QSignalSpy events(&client, &PcRelayClient::eventReceived);
    QSignalSpy failures(&client, &PcRelayClient::eventFailed);
    QSignalSpy ended(&client, &PcRelayClient::ended);

    QVERIFY(resetPeakResident());
    const qint64 before = peakResidentKiB();
    pc.send(length, fragment);
    QVERIFY(ended.wait(20000));
    const qint64 rise = peakResidentKiB() - before;
    qInfo("%s: %lld of %lld payload bytes went out before the phone closed; peak resident memory rose by %lld KiB",
          QTest::currentDataTag(), pc.payloadSent(), length, rise);
    QCOMPARE(channel->socket()->closeCode(), QWebSocketProtocol::CloseCodeTooMuchData);
    QCOMPARE(events.count(), 0);
    QCOMPARE(failures.count(), 0);
    QTRY_VERIFY(pc.phoneGone());
    if (memoryStaysFlat) {
        QVERIFY2(rise < 16 * 1024, qPrintable(QString::number(rise)));
    }
}

void TestPcRelayClient::takesAFullScreenScreenshot()
{
    // A busy 2560 × 1440 desktop as PNG is a few megabytes.
    QByteArray png(6 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < png.size(); ++i) {
        png[i] = char((i * 7919) >> 3);
    }
    const QString base64 = QString::fromLatin1(png.toBase64());
    ScriptedPc pc;
    FakeClock clock;
    QSignalSpy connectedPhone(&pc.server, &QWebSocketServer::newConnection);
    auto opened = complete(connectToPcRelay(clock, QStringLiteral("127.0.0.70"), pc.server.serverPort(), nullptr,
                                            std::chrono::seconds(10)));
    QVERIFY(opened.value && opened.value->isOk());
    QTRY_VERIFY(pc.phone);
    PcRelayClient client(opened.value->value());
    QSignalSpy events(&client, &PcRelayClient::eventReceived);
    // As the PC's relay does: one frame per message.
    pc.phone->setOutgoingFrameSize(QWebSocket::maxOutgoingFrameSize());
    pc.send(PcRelayCodec::encodeScreenshotMessage(base64, QStringLiteral("r1"), QStringLiteral("screenshot")));
    QVERIFY(events.wait(20000));
    QCOMPARE(events.at(0).at(0).value<PcRelayEvent>(), PcRelayEvent(PcRelayScreenshotEvent{base64, QStringLiteral("r1")}));
}

VQ_TEST_GUILESS_MAIN(TestPcRelayClient)
#include "tst_pc_relay_client.moc"
