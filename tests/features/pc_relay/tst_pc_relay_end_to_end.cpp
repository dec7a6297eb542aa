// The relay end to end on a network of its own: the test runs itself in a new network namespace
// with a veth pair (10.200.0.1 and 10.200.0.2), so the PC side enumerates real interfaces and binds
// a real non-loopback address, while the phone side pairs by the texts the PC shows. The fake
// cloud stays on the namespace's loopback.
#include "interview_session_rig.h"
#include "raw_relay_phone.h"
#include "relay_test_network.h"
#include "relay_test_pc.h"

#include "interview/audio/interview_audio_frame_codec.h"
#include "interview/relay/pc_relay_client.h"
#include "interview/relay/pc_relay_connect.h"

#include <QBuffer>
#include <QImage>

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;

namespace {

const QHostAddress kOtherPhoneAddress = kRelayOtherDeviceAddress;

QByteArray pngOfTwoPixels()
{
    QImage image(2, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(0, 0, 255));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

class TestPcRelayEndToEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void phoneSessionCarriesThePcsSound();
    void writtenTestPhoneGetsTheScreen();
};

void TestPcRelayEndToEnd::phoneSessionCarriesThePcsSound()
{
    RelayTestPc pc;
    const std::optional<PcRelayBindCandidate> candidate = pc.candidate();
    QVERIFY2(candidate, "10.200.0.1 was not among the enumerated candidates");
    const PcRelayServerEndpoint endpoint = *complete(pc.service.start(candidate->address, true)).value;
    QCOMPARE(endpoint.pairingAddress(), QStringLiteral("10.200.0.1:1212"));

    // The phone types what the PC shows.
    const PcRelayPairingInfo pairing = PcRelayPairingInfo::parse(QStringLiteral("10.200.0.1:1212"));
    SessionRig phone;
    InterviewSessionCoordinatorImpl coordinator(phone.analytics, [](const InterviewSessionDiagnosticsSnapshot &) { return OrderedJsonObject(); },
                                                nullptr, phone.repository, phone.microphone, phone.clock);
    auto request = startRequest(InterviewCopilotSessionMode::doubleStream);
    request->useDesktopAudioCapture = false;
    request->pcRelayHost = pairing.host;
    request->pcRelayPort = pairing.port;
    const InterviewSessionStartOperationResult result = *awaitTask(coordinator.startSessionOperation(request));
    QVERIFY2(result.result.isOk(), qPrintable(result.result.errorText()));
    QTRY_COMPARE(pc.server.clientAddress(), kRelayPcAddress);

    // Another device on the network is refused while the phone listens.
    RawRelayPhone other;
    QVERIFY(other.open(kRelayPcAddress, 1212, kOtherPhoneAddress));
    QCOMPARE(other.waitForStatus(), 101);
    QVERIFY(other.waitForTexts(1));
    QVERIFY(other.texts().at(0).contains("client_already_connected"));
    QVERIFY(other.waitForClose());

    QByteArray system(640, Qt::Uninitialized);
    QByteArray microphone(640, Qt::Uninitialized);
    for (int i = 0; i < 640; ++i) {
        system[i] = char(i * 7);
        microphone[i] = char(255 - i);
    }
    pc.capture.emitPacket(system, InterviewAudioPacketSource::system);
    pc.capture.emitPacket(microphone, InterviewAudioPacketSource::microphone);
    FakeInterviewSessionPeer *cloud = phone.peer();
    QVERIFY(cloud);
    QTRY_COMPARE(cloud->binaryFrames().size(), 2);
    QCOMPARE(cloud->binaryFrames().at(0),
             InterviewAudioFrameCodec::encodeFramedV1(
                 InterviewAudioPacket{InterviewAudioPacketSource::system, InterviewAudioPacketFormat::wavPcm16, system}, 0));
    QCOMPARE(cloud->binaryFrames().at(1),
             InterviewAudioFrameCodec::encodeFramedV1(
                 InterviewAudioPacket{InterviewAudioPacketSource::microphone, InterviewAudioPacketFormat::wavPcm16, microphone}, 1));
    awaitTask(coordinator.close(true));
}

void TestPcRelayEndToEnd::writtenTestPhoneGetsTheScreen()
{
    RelayTestPc pc;
    const QByteArray png = pngOfTwoPixels();
    pc.screen.answer = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
    const std::optional<PcRelayBindCandidate> candidate = pc.candidate();
    QVERIFY(candidate);
    const PcRelayServerEndpoint endpoint = *complete(pc.service.start(candidate->address, false)).value;

    // The phone scans the canonical pairing URI.
    const PcRelayPairingInfo pairing = PcRelayPairingInfo::parseSecureWrittenTest(endpoint.pairingAddress());
    QCOMPARE(pairing.host, QStringLiteral("10.200.0.1"));
    FakeClock phoneClock;
    const Result<WebSocketChannel> channel =
        *awaitTask(connectToPcRelay(phoneClock, pairing.host, pairing.port, nullptr, 10s));
    QVERIFY2(channel.isOk(), qPrintable(channel.errorText()));
    PcRelayClient client(channel.value(), pairing);
    QSignalSpy events(&client, &PcRelayClient::eventReceived);
    client.sendText(QByteArrayLiteral(R"({"action":"hello","protocol_version":2,"purpose":"written_test","token":")")
                    + pairing.token->toLatin1() + "\"}");
    QTRY_COMPARE(events.count(), 1);
    QCOMPARE(events.at(0).at(0).value<PcRelayEvent>(), PcRelayEvent(PcRelayReadyEvent{2, PcRelayWirePurpose::writtenTest}));

    client.sendText(R"({"action":"screenshot","request_id":"q1"})");
    QTRY_COMPARE(events.count(), 3); // ack, screenshot
    const auto screenshot = std::get<PcRelayScreenshotEvent>(events.at(2).at(0).value<PcRelayEvent>());
    QCOMPARE(QByteArray::fromBase64(screenshot.base64.toLatin1()), png);
    QCOMPARE(screenshot.requestId, std::optional<QString>(QStringLiteral("q1")));

    // A capture that never answers.
    pc.screen.hang = true;
    client.sendText(R"({"action":"screenshot","request_id":"q2"})");
    QTRY_COMPARE(events.count(), 4);
    pc.clock.advance(7s);
    QTRY_COMPARE(events.count(), 5);
    const auto error = std::get<PcRelayErrorEvent>(events.at(4).at(0).value<PcRelayEvent>());
    QCOMPARE(error.code, QStringLiteral("desktop_screenshot_timeout"));
    QCOMPARE(error.message, QStringLiteral("电脑截图超时，请切回题目窗口后重试。"));
    QCOMPARE(error.requestId, std::optional<QString>(QStringLiteral("q2")));
}

VQ_RELAY_NETWORK_TEST_MAIN(TestPcRelayEndToEnd, QCoreApplication)

#include "tst_pc_relay_end_to_end.moc"
