// The desktop relay service over the real relay server on loopback (each case on its own
// 127.0.0.N), a scripted audio source and a scripted screenshot client; and the network choice.
#include "raw_relay_phone.h"
#include "relay_rig.h"
#include "suite_main.h"

#include "await_task.h"
#include "fake_clock.h"

#include "interview/audio/interview_audio_source.h"
#include "interview/audio/mac_desktop_audio_source.h"
#include "pc_relay/service/desktop_pc_relay_service.h"
#include "pc_relay/service/relay_network_choice.h"
#include "utils/completion.h"
#include "utils/signal_wait.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;

namespace {

QHostAddress serviceLoopback(int n)
{
    return QHostAddress(QStringLiteral("127.0.0.%1").arg(n));
}

void finishService(QCoro::Task<void> task)
{
    (void)complete(awaiting::asBool(std::move(task)));
}

QCoro::Task<void> waitFor(std::shared_ptr<OneShotCompletion> gate)
{
    if (!gate->isDone()) {
        co_await waitForSignalOrDestroyed(gate.get(), &OneShotCompletion::finished);
    }
}

class ScriptedAudioSource final : public InterviewAudioSource
{
public:
    std::optional<QString> startFailure;
    int starts = 0;
    int stops = 0;

    QCoro::Task<void> start() override
    {
        ++starts;
        if (startFailure) {
            throw InterviewAudioSourceException(InterviewAudioSourceFailureCode::captureFailed, *startFailure);
        }
        co_return;
    }
    QCoro::Task<void> stop(bool) override
    {
        ++stops;
        co_return;
    }
};

// Answers each capture when the test opens the gate, with the scripted answer or failure.
class ScriptedScreenshots final : public DesktopScreenshotClient
{
public:
    std::shared_ptr<OneShotCompletion> gate = std::make_shared<OneShotCompletion>();
    std::optional<QString> answer;
    std::exception_ptr failure;
    int captures = 0;

    QCoro::Task<std::optional<QString>> capturePrimaryDisplay() override
    {
        ++captures;
        co_await waitFor(gate);
        if (failure) {
            std::rethrow_exception(failure);
        }
        co_return std::optional<QString>(answer);
    }
    QCoro::Task<DesktopScreenshotPermissionStatus> checkPermissions() override { co_return DesktopScreenshotPermissionStatus{true}; }
    QCoro::Task<DesktopScreenshotPermissionStatus> requestPermissions() override { co_return DesktopScreenshotPermissionStatus{true}; }
};

// A server whose start waits for the test (a bind that takes a while).
class GatedServer final : public PcRelayServer
{
public:
    using PcRelayServer::PcRelayServer;
    std::shared_ptr<OneShotCompletion> gate = std::make_shared<OneShotCompletion>();
    int starts = 0;

    QCoro::Task<PcRelayServerEndpoint> start(QHostAddress address, PcRelayWirePurpose purpose) override
    {
        ++starts;
        co_await waitFor(gate);
        co_return co_await PcRelayServer::start(address, purpose);
    }
};

template<typename Server = PcRelayServer>
struct ServiceRig {
    FakeClock clock;
    Server server{PcRelayServerDependencies{clock, systemRelayRandomBytes(), systemRelayInterfaces()}};
    ScriptedAudioSource audio;
    ScriptedScreenshots screenshots;
    DesktopPcRelayService service{server, audio, screenshots, clock};

    ~ServiceRig() { finishService(service.dispose()); }
};

QByteArray serviceHello(const QString &token)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("action"), QStringLiteral("hello")},
                                     {QStringLiteral("protocol_version"), 2},
                                     {QStringLiteral("purpose"), QStringLiteral("written_test")},
                                     {QStringLiteral("token"), token}})
        .toJson(QJsonDocument::Compact);
}

QJsonObject serviceJson(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

} // namespace

class TestDesktopPcRelayService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void twoStartsBindOnce();
    void stopWhileBindingCancelsTheStart();
    void interviewWithoutCaptureLeavesNothingBound();
    void forwardsCapturedAudioToThePhone();
    void passesOnTheDesktopSourcesLevels();
    void answersAScreenshotCommand_data();
    void answersAScreenshotCommand();
    void aCaptureAfterStopSendsNothing();
    void refusesToStartOnceDisposed();
    void classifiesNetworks_data();
    void classifiesNetworks();
    void prefersTheLikeliestNetwork();
};

void TestDesktopPcRelayService::twoStartsBindOnce()
{
    ServiceRig<GatedServer> rig;
    auto first = launch(rig.service.start(serviceLoopback(40), true));
    auto second = launch(rig.service.start(serviceLoopback(40), true));
    rig.server.gate->settle();
    QTRY_VERIFY(first->done && second->done);
    QVERIFY(first->value && second->value);
    QCOMPARE(*first->value, *second->value);
    QCOMPARE(rig.server.starts, 1);
    QCOMPARE(rig.audio.starts, 1);
    QVERIFY(rig.service.isRunning());
    auto third = complete(rig.service.start(serviceLoopback(40), true));
    QCOMPARE(*third.value, *first->value);
    QCOMPARE(rig.server.starts, 1);
}

void TestDesktopPcRelayService::stopWhileBindingCancelsTheStart()
{
    ServiceRig<GatedServer> rig;
    auto start = launch(rig.service.start(serviceLoopback(41), false));
    finishService(rig.service.stop());
    rig.server.gate->settle();
    QTRY_VERIFY(start->done);
    const std::optional<StateException> error = start->raisedAs<StateException>();
    QVERIFY(error);
    QCOMPARE(error->message(), QStringLiteral("PC relay start was cancelled"));
    QVERIFY(!rig.server.hasBoundServer());
    QVERIFY(!rig.service.isRunning());
}

void TestDesktopPcRelayService::interviewWithoutCaptureLeavesNothingBound()
{
    ServiceRig rig;
    rig.audio.startFailure = QStringLiteral("需要允许屏幕与系统音频权限");
    auto start = complete(rig.service.start(serviceLoopback(42), true));
    const std::optional<InterviewAudioSourceException> error = start.raisedAs<InterviewAudioSourceException>();
    QVERIFY(error);
    QCOMPARE(error->message(), QStringLiteral("需要允许屏幕与系统音频权限"));
    QVERIFY(!rig.server.hasBoundServer());
    QVERIFY(!rig.service.isRunning());
}

void TestDesktopPcRelayService::forwardsCapturedAudioToThePhone()
{
    ServiceRig rig;
    const PcRelayServerEndpoint endpoint = *complete(rig.service.start(serviceLoopback(43), true)).value;
    RawRelayPhone phone;
    QVERIFY(phone.open(serviceLoopback(43), quint16(endpoint.port)));
    QCOMPARE(phone.waitForStatus(), 101);
    QTRY_VERIFY(!rig.server.clientAddress().isNull());
    const QByteArray microphone(640, '\x11');
    const QByteArray system(640, '\x22');
    Q_EMIT rig.audio.packetReady(InterviewAudioPacket{InterviewAudioPacketSource::microphone,
                                                      InterviewAudioPacketFormat::pcmS16le16kMono, microphone});
    Q_EMIT rig.audio.packetReady(InterviewAudioPacket{InterviewAudioPacketSource::system,
                                                      InterviewAudioPacketFormat::pcmS16le16kMono, system});
    QVERIFY(phone.waitForTexts(2));
    const auto first = std::get<PcRelayAudioEvent>(*PcRelayCodec::parseEvent(phone.texts().at(0)));
    const auto second = std::get<PcRelayAudioEvent>(*PcRelayCodec::parseEvent(phone.texts().at(1)));
    QCOMPARE(first, (PcRelayAudioEvent{PcRelayAudioType::microphone, microphone}));
    QCOMPARE(second, (PcRelayAudioEvent{PcRelayAudioType::system, system}));

    finishService(rig.service.stop());
    QCOMPARE(rig.audio.stops, 1);
    QVERIFY(!rig.server.hasBoundServer());
}

void TestDesktopPcRelayService::passesOnTheDesktopSourcesLevels()
{
    FakeClock clock;
    PcRelayServer server{PcRelayServerDependencies{clock, systemRelayRandomBytes(), systemRelayInterfaces()}};
    ScriptedCaptureChannels capture(clock);
    MacDesktopAudioSource audio(capture.client, clock);
    ScriptedScreenshots screenshots;
    DesktopPcRelayService service(server, audio, screenshots, clock);
    QSignalSpy levels(&service, &DesktopPcRelayService::audioLevels);

    QVERIFY(complete(service.start(serviceLoopback(50), true)).value);
    QCOMPARE(capture.calls("start"), 1);
    QVERIFY(capture.sendLevel(DesktopAudioCaptureSource::microphone, 0.001, 0.02));
    QTRY_COMPARE(levels.count(), 1);
    clock.advance(100ms);
    QVERIFY(capture.sendLevel(DesktopAudioCaptureSource::system, 0.3, 0.5));
    QTRY_COMPARE(levels.count(), 2);
    QCOMPARE(levels.at(0).at(0).value<DesktopAudioLevelEvent>(),
             (DesktopAudioLevelEvent{DesktopAudioCaptureSource::microphone, 0.001, 0.02}));
    QCOMPARE(levels.at(1).at(0).value<DesktopAudioLevelEvent>(),
             (DesktopAudioLevelEvent{DesktopAudioCaptureSource::system, 0.3, 0.5}));
    finishService(service.dispose());
}

void TestDesktopPcRelayService::answersAScreenshotCommand_data()
{
    QTest::addColumn<int>("host");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QByteArray>("expected"); // the frame after the ack; an image is named by its Base64 text
    QTest::addColumn<QString>("failure");     // the PC's message, or empty when sent
    QTest::newRow("data URI") << 44 << "data uri" << QByteArray("image QUJDRA==") << QString();
    QTest::newRow("bare Base64") << 45 << "bare" << QByteArray("image QUJDRA==") << QString();
    QTest::newRow("empty answer") << 46 << "empty"
                                  << QByteArray(R"({"type":"error","code":"desktop_screenshot_empty","message":"电脑没有生成有效截图，请确认屏幕可用后重试。","request_id":"r1"})")
                                  << QStringLiteral("电脑没有生成有效截图，请确认屏幕可用后重试。");
    QTest::newRow("no answer within 7 s") << 47 << "timeout"
                                          << QByteArray(R"({"type":"error","code":"desktop_screenshot_timeout","message":"电脑截图超时，请切回题目窗口后重试。","request_id":"r1"})")
                                          << QStringLiteral("电脑截图超时，请切回题目窗口后重试。");
    QTest::newRow("host's own failure") << 48 << "host failure"
                                        << QByteArray(R"({"type":"error","code":"desktop_screenshot_no_display","message":"没有显示器","request_id":"r1"})")
                                        << QStringLiteral("没有显示器");
    QTest::newRow("other failure") << 49 << "other failure"
                                   << QByteArray(R"({"type":"error","code":"desktop_screenshot_capture_failed","message":"截取电脑屏幕失败：Exception: gone","request_id":"r1"})")
                                   << QStringLiteral("截取电脑屏幕失败：Exception: gone");
}

void TestDesktopPcRelayService::answersAScreenshotCommand()
{
    QFETCH(int, host);
    QFETCH(QString, mode);
    QFETCH(QByteArray, expected);
    QFETCH(QString, failure);
    ServiceRig rig;
    if (mode == QLatin1String("data uri")) {
        rig.screenshots.answer = QStringLiteral("data:image/png;base64,QUJDRA==");
    } else if (mode == QLatin1String("bare")) {
        rig.screenshots.answer = QStringLiteral("QUJDRA==");
    } else if (mode == QLatin1String("empty")) {
        rig.screenshots.answer = QString();
    } else if (mode == QLatin1String("host failure")) {
        rig.screenshots.failure = std::make_exception_ptr(
            DesktopScreenshotException(QStringLiteral("desktop_screenshot_no_display"), QStringLiteral("没有显示器")));
    } else if (mode == QLatin1String("other failure")) {
        rig.screenshots.failure = std::make_exception_ptr(Exception(QStringLiteral("gone")));
    }
    QSignalSpy sent(&rig.service, &DesktopPcRelayService::screenshotSent);
    QSignalSpy failed(&rig.service, &DesktopPcRelayService::screenshotFailed);
    const PcRelayServerEndpoint endpoint = *complete(rig.service.start(serviceLoopback(host), false)).value;
    RawRelayPhone phone;
    QVERIFY(phone.open(serviceLoopback(host), quint16(endpoint.port)));
    QCOMPARE(phone.waitForStatus(), 101);
    phone.sendText(serviceHello(*endpoint.pairingToken));
    QVERIFY(phone.waitForTexts(1));
    phone.sendText(R"({"action":"screenshot","request_id":"r1"})");
    QVERIFY(phone.waitForTexts(2));
    QCOMPARE(phone.texts().at(1), QByteArray(R"({"type":"ack","action":"screenshot","request_id":"r1"})"));
    QTRY_COMPARE(rig.screenshots.captures, 1);
    if (mode == QLatin1String("timeout")) {
        rig.clock.advance(6999ms);
        QTest::qWait(20);
        QCOMPARE(phone.texts().size(), 2);
        rig.clock.advance(1ms);
    } else {
        rig.screenshots.gate->settle();
    }
    QVERIFY(phone.waitForTexts(3));
    const QByteArray frame = phone.texts().at(2);
    if (expected.startsWith("image ")) {
        const auto image = std::get<PcRelayScreenshotEvent>(*PcRelayCodec::parseEvent(frame));
        QCOMPARE(image.base64.toLatin1(), expected.mid(6));
        QCOMPARE(image.requestId, std::optional<QString>(QStringLiteral("r1")));
        QCOMPARE(serviceJson(frame).value(QStringLiteral("type")).toString(), QStringLiteral("screenshot"));
        QCOMPARE(sent.count(), 1);
        QCOMPARE(failed.count(), 0);
    } else {
        QCOMPARE(frame, expected);
        QCOMPARE(sent.count(), 0);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), failure);
    }
    // The next command is served again.
    rig.screenshots.answer = QStringLiteral("QUJD");
    rig.screenshots.failure = nullptr;
    rig.screenshots.gate->settle();
    phone.sendText(R"({"action":"recognize","request_id":"r2"})");
    QVERIFY(phone.waitForTexts(5));
    QCOMPARE(std::get<PcRelayScreenshotEvent>(*PcRelayCodec::parseEvent(phone.texts().at(4))).base64, QStringLiteral("QUJD"));
}

void TestDesktopPcRelayService::aCaptureAfterStopSendsNothing()
{
    ServiceRig rig;
    rig.screenshots.answer = QStringLiteral("QUJD");
    QSignalSpy sent(&rig.service, &DesktopPcRelayService::screenshotSent);
    QSignalSpy failed(&rig.service, &DesktopPcRelayService::screenshotFailed);
    const PcRelayServerEndpoint endpoint = *complete(rig.service.start(serviceLoopback(50), false)).value;
    RawRelayPhone phone;
    QVERIFY(phone.open(serviceLoopback(50), quint16(endpoint.port)));
    QCOMPARE(phone.waitForStatus(), 101);
    phone.sendText(serviceHello(*endpoint.pairingToken));
    QVERIFY(phone.waitForTexts(1));
    phone.sendText(R"({"action":"screenshot","request_id":"r1"})");
    QTRY_COMPARE(rig.screenshots.captures, 1);
    finishService(rig.service.stop());
    rig.screenshots.gate->settle();
    QVERIFY(phone.waitForClose());
    QTest::qWait(20);
    QCOMPARE(sent.count(), 0);
    QCOMPARE(failed.count(), 0);
    QCOMPARE(phone.texts().size(), 2); // ready and ack
}

void TestDesktopPcRelayService::refusesToStartOnceDisposed()
{
    ServiceRig rig;
    finishService(rig.service.dispose());
    auto start = complete(rig.service.start(serviceLoopback(51), true));
    const std::optional<StateException> error = start.raisedAs<StateException>();
    QVERIFY(error);
    QCOMPARE(error->message(), QStringLiteral("Desktop PC relay service is disposed"));
    QVERIFY(!rig.server.hasBoundServer());
}

void TestDesktopPcRelayService::classifiesNetworks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("score");
    const int wifi = int(RelayNetworkKind::wifi);
    const int wired = int(RelayNetworkKind::wired);
    const int physical = int(RelayNetworkKind::physical);
    const int virt = int(RelayNetworkKind::virtual_);
    const int other = int(RelayNetworkKind::other);
    QTest::newRow("vEthernet (Default Switch)") << "vEthernet (Default Switch)" << "172.20.0.1" << virt << -85;
    QTest::newRow("Tailscale") << "Tailscale" << "100.64.0.9" << virt << -130;
    QTest::newRow("utun3") << "utun3" << "10.0.0.2" << virt << -85;
    QTest::newRow("wg0") << "wg0" << "10.0.0.3" << virt << -85;
    QTest::newRow("ap1") << "ap1" << "192.168.0.2" << virt << -80;
    QTest::newRow("Wi-Fi") << "Wi-Fi" << "192.168.1.20" << wifi << 60;
    QTest::newRow("WLAN") << " WLAN " << "8.8.8.8" << wifi << 40;
    QTest::newRow("无线网络连接") << "无线网络连接" << "172.16.0.5" << wifi << 55;
    QTest::newRow("Ethernet") << "Ethernet" << "10.0.0.5" << wired << 45;
    QTest::newRow("以太网") << "以太网" << "172.31.0.5" << wired << 45;
    QTest::newRow("enp3s0") << "enp3s0" << "198.18.0.1" << wired << -20;
    QTest::newRow("en0") << "en0" << "192.168.1.3" << physical << 55;
    QTest::newRow("en1") << "en1" << "172.32.0.1" << physical << 25;
    QTest::newRow("apple0") << "apple0" << "192.168.1.4" << other << 20;
    QTest::newRow("Bluetooth Network") << "Bluetooth Network" << "100.127.0.1" << other << -30;
    QTest::newRow("IPv6 on Wi-Fi") << "Wi-Fi" << "2001:db8::1" << wifi << 20;
}

void TestDesktopPcRelayService::classifiesNetworks()
{
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(int, kind);
    QFETCH(int, score);
    const PcRelayBindCandidate candidate{name, QHostAddress(address)};
    QCOMPARE(int(relayNetworkKind(candidate)), kind);
    QCOMPARE(relayBindCandidateScore(candidate), score);
}

void TestDesktopPcRelayService::prefersTheLikeliestNetwork()
{
    const PcRelayBindCandidate wifiHome{QStringLiteral("Wi-Fi"), QHostAddress(QStringLiteral("192.168.1.20"))};
    const PcRelayBindCandidate wiredOffice{QStringLiteral("Ethernet"), QHostAddress(QStringLiteral("10.0.0.5"))};
    const PcRelayBindCandidate wiredHome{QStringLiteral("Ethernet"), QHostAddress(QStringLiteral("192.168.1.5"))};
    const PcRelayBindCandidate wifiCarrier{QStringLiteral("Wi-Fi"), QHostAddress(QStringLiteral("100.64.0.3"))};
    const PcRelayBindCandidate wiredHomeTwin{QStringLiteral("Ethernet 2"), QHostAddress(QStringLiteral("192.168.1.6"))};
    QCOMPARE(preferredRelayBindCandidate({wiredOffice, wifiHome}), std::optional(wifiHome));
    QCOMPARE(preferredRelayBindCandidate({wifiCarrier, wiredHome}), std::optional(wiredHome));
    QCOMPARE(preferredRelayBindCandidate({wiredHome, wiredHomeTwin})->interfaceName, QStringLiteral("Ethernet"));
    QCOMPARE(preferredRelayBindCandidate({wiredHomeTwin, wiredHome})->interfaceName, QStringLiteral("Ethernet 2"));
    QCOMPARE(preferredRelayBindCandidate({}), std::nullopt);
}

VQ_TEST_GUILESS_MAIN(TestDesktopPcRelayService)
#include "tst_desktop_pc_relay_service.moc"
