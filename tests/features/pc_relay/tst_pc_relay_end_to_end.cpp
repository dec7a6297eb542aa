// The relay end to end on a network of its own: the test runs itself in a new network namespace
// with a veth pair (10.200.0.1 and 10.200.0.2), so the PC side enumerates real interfaces and binds
// a real non-loopback address, while the phone side pairs by the texts the PC shows. The fake
// cloud stays on the namespace's loopback.
#include "interview_session_rig.h"
#include "raw_relay_phone.h"

#include "interview/audio/interview_audio_frame_codec.h"
#include "interview/relay/pc_relay_client.h"
#include "interview/relay/pc_relay_connect.h"
#include "pc_relay/service/desktop_pc_relay_service.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>

#include <cstdlib>
#include <unistd.h>

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;

namespace {

const char *const kInsideVariable = "VQ_RELAY_TEST_NETNS";
const QHostAddress kPcAddress(QStringLiteral("10.200.0.1"));
const QHostAddress kOtherPhoneAddress(QStringLiteral("10.200.0.2"));

// Screenshots answered at once with `answer`, or never when `hang`.
class PcScreen final : public DesktopScreenshotClient
{
public:
    QString answer;
    bool hang = false;
    std::unique_ptr<detail::SignalRace> never = std::make_unique<detail::SignalRace>();

    QCoro::Task<std::optional<QString>> capturePrimaryDisplay() override
    {
        if (hang) {
            co_await waitForSignalOrDestroyed(never.get(), &detail::SignalRace::finished);
        }
        co_return std::optional<QString>(answer);
    }
    QCoro::Task<DesktopScreenshotPermissionStatus> checkPermissions() override { co_return DesktopScreenshotPermissionStatus{true}; }
    QCoro::Task<DesktopScreenshotPermissionStatus> requestPermissions() override { co_return DesktopScreenshotPermissionStatus{true}; }
};

struct Pc {
    FakeClock clock;
    PcRelayServer server{PcRelayServerDependencies{clock, systemRelayRandomBytes(), systemRelayInterfaces()}};
    ScriptedAudioSource capture;
    PcScreen screen;
    DesktopPcRelayService service{server, capture, screen, clock};

    ~Pc() { (void)complete(awaiting::asBool(service.dispose())); }

    // The candidate the PC would offer for 10.200.0.1, found by real enumeration.
    std::optional<PcRelayBindCandidate> candidate()
    {
        auto listed = complete(service.listBindCandidates());
        if (!listed.value) {
            return std::nullopt;
        }
        for (const PcRelayBindCandidate &c : *listed.value) {
            if (c.address == kPcAddress) {
                return c;
            }
        }
        return std::nullopt;
    }
};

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
    Pc pc;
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
    QTRY_COMPARE(pc.server.clientAddress(), kPcAddress);

    // Another device on the network is refused while the phone listens.
    RawRelayPhone other;
    QVERIFY(other.open(kPcAddress, 1212, kOtherPhoneAddress));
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
    Pc pc;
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

namespace {

// Runs `command`; the reason it failed, or empty.
QString runIp(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("ip"), arguments);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        return QStringLiteral("ip ") + arguments.join(QLatin1Char(' ')) + QStringLiteral(" failed: ")
            + QString::fromLocal8Bit(process.readAllStandardError()).trimmed() + process.errorString();
    }
    return {};
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty(kInsideVariable)) {
        // Start again inside a network namespace of its own (root, or an unprivileged user
        // namespace mapped to root).
        ::setenv(kInsideVariable, "1", 1);
        std::vector<char *> arguments{const_cast<char *>("unshare"), const_cast<char *>("--net")};
        if (::geteuid() != 0) {
            arguments.push_back(const_cast<char *>("--map-root-user"));
        }
        arguments.push_back(const_cast<char *>("--"));
        for (int i = 0; i < argc; ++i) {
            arguments.push_back(argv[i]);
        }
        arguments.push_back(nullptr);
        ::execvp("unshare", arguments.data());
        std::fprintf(stderr, "FAIL: the end-to-end relay test needs a network namespace of its own, and 'unshare "
                             "--net' could not be started (util-linux missing?)\n");
        return 1;
    }
    QCoreApplication application(argc, argv);
    for (const QStringList &step :
         {QStringList{QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"), QStringLiteral("up")},
          QStringList{QStringLiteral("link"), QStringLiteral("add"), QStringLiteral("vq-relay0"), QStringLiteral("type"),
                      QStringLiteral("veth"), QStringLiteral("peer"), QStringLiteral("name"), QStringLiteral("vq-relay1")},
          QStringList{QStringLiteral("addr"), QStringLiteral("add"), QStringLiteral("10.200.0.1/24"), QStringLiteral("dev"), QStringLiteral("vq-relay0")},
          QStringList{QStringLiteral("addr"), QStringLiteral("add"), QStringLiteral("10.200.0.2/24"), QStringLiteral("dev"), QStringLiteral("vq-relay1")},
          QStringList{QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("vq-relay0"), QStringLiteral("up")},
          QStringList{QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("vq-relay1"), QStringLiteral("up")}}) {
        const QString failure = runIp(step);
        if (!failure.isEmpty()) {
            std::fprintf(stderr, "FAIL: the end-to-end relay test could not build its network (iproute2 and veth "
                                 "links are needed): %s\n",
                         qPrintable(failure));
            return 1;
        }
    }
    TestPcRelayEndToEnd test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pc_relay_end_to_end.moc"
