// Home on a phone against a real PC relay: the suite runs on a network of its own (the PC at
// 10.200.0.1), Home's copilot has the real session coordinator over the fake cloud, and only the
// scanner's answers are scripted. A scanned address opens the session on the PC's sound; with
// nothing listening there, the connect-failure sheet comes once the 20 s budget is spent.
#include "scripted_pc_connect.h"

#include "../pc_relay/relay_test_network.h"
#include "../pc_relay/relay_test_pc.h"

#include "interview/audio/interview_audio_frame_codec.h"
#include "interview/relay/pc_relay_connect.h"

#include <QGuiApplication>
#include <QTest>

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;

namespace {

// Each finished try to reach the PC is counted, so that the test moves time only while the
// coordinator waits between tries.
QCoro::Task<Result<WebSocketChannel>> countedConnect(Clock &clock, std::shared_ptr<int> finished, QString host, int port,
                                                     std::shared_ptr<OneShotCompletion> cancel,
                                                     std::chrono::milliseconds timeout)
{
    Result<WebSocketChannel> result = co_await connectToPcRelay(clock, std::move(host), port, std::move(cancel), timeout);
    ++*finished;
    co_return result;
}

// The fake cloud's interview area and the session coordinator Home's copilot gets: the real one
// over the real interview repository, on the copilot's clock.
struct PhoneCloud {
    ApiRig api;
    InterviewApiImpl interviewApi{*api.client};
    InterviewRepositoryImpl repository{interviewApi, ApiOrigin::parse(api.cloud.origin()), api.preferences, api.clock,
                                       std::make_shared<InterviewLanguageCatalogCacheState>()};
    RecordedAnalytics analytics;
    ScriptedAudioSource microphone;
    std::shared_ptr<int> triesFinished = std::make_shared<int>(0);

    PhoneCloud()
    {
        api.signIn(QStringLiteral("login-secret-home-relay"));
        api.cloud.addArea<FakeInterviewCloud>();
    }

    FakeInterviewSessionPeer *peer()
    {
        const auto peers = api.cloud.area<FakeInterviewCloud>().sessionPeers();
        return peers.isEmpty() ? nullptr : peers.last();
    }

    std::shared_ptr<InterviewSessionCoordinator> coordinator(Clock &clock, InterviewSessionCoordinatorWiring wiring)
    {
        std::shared_ptr<int> finished = triesFinished;
        InterviewSessionCoordinatorOptions options;
        options.connectToPc = [&clock, finished](QString host, int port, std::shared_ptr<OneShotCompletion> cancel,
                                                 std::chrono::milliseconds timeout) {
            return countedConnect(clock, finished, std::move(host), port, std::move(cancel), timeout);
        };
        return std::make_shared<InterviewSessionCoordinatorImpl>(analytics, wiring.buildDiagnosticsPayload, nullptr, repository,
                                                                 microphone, clock, std::move(options));
    }
};

// Home on a phone whose copilot reaches the cloud and the PC for real.
struct RelayPhoneHome {
    PhoneCloud cloud;
    PhoneScanHome phone;
    HomeRig &home = phone.home;
    ScriptedPcConnect *&pcConnect = phone.pcConnect;
    RecordingNotifications &notifications = phone.notifications;

    HomeScreenState &ready()
    {
        home.copilot.makeCoordinator = [this](InterviewSessionCoordinatorWiring wiring) {
            return cloud.coordinator(home.copilot.clock, std::move(wiring));
        };
        return phone.ready();
    }
};

} // namespace

class TestHomePhoneRelay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // "扫码连接电脑" and the PC's code: the session opens and carries what the PC hears.
    void aScannedPcCarriesItsSoundIntoTheSession()
    {
        RelayTestPc pc;
        const std::optional<PcRelayBindCandidate> candidate = pc.candidate();
        QVERIFY2(candidate, "10.200.0.1 was not among the enumerated candidates");
        const PcRelayServerEndpoint endpoint = *complete(pc.service.start(candidate->address, true)).value;
        QCOMPARE(endpoint.pairingAddress(), QStringLiteral("10.200.0.1:1212"));

        RelayPhoneHome phone;
        HomeScreenState &state = phone.ready();
        phone.pcConnect->scans = {PcScanResult(InterviewRelayScanResult{QStringLiteral("10.200.0.1"), 1212})};
        state.scanComputer();
        QTRY_COMPARE(phone.home.navigator.pushes.size(), 1);
        QCOMPARE(phone.home.navigator.pushes.first().location, QStringLiteral("/copilot/interview/session"));
        QCOMPARE(pc.server.clientAddress(), kRelayPcAddress);
        QCOMPARE(state.controller().mode(), HomeInterviewMode::advanced);
        QCOMPARE(phone.pcConnect->names(), QStringList{QStringLiteral("scanner")});

        QByteArray system(640, Qt::Uninitialized);
        for (int i = 0; i < system.size(); ++i) {
            system[i] = char(i * 3);
        }
        pc.capture.emitPacket(system, InterviewAudioPacketSource::system);
        FakeInterviewSessionPeer *session = phone.cloud.peer();
        QVERIFY(session);
        QTRY_COMPARE(session->binaryFrames().size(), 1);
        QCOMPARE(session->binaryFrames().first(),
                 InterviewAudioFrameCodec::encodeFramedV1(
                     InterviewAudioPacket{InterviewAudioPacketSource::system, InterviewAudioPacketFormat::wavPcm16, system}, 0));
        // The phone's own microphone stays off: the PC hears for it.
        QCOMPARE(phone.cloud.microphone.startCount, 0);

        // The session page ends the session as it closes; then the PC is free again.
        awaitTask(state.controller().copilot().closeConnection());
        QVERIFY(!state.controller().copilot().isConnected());
        phone.home.navigator.pageOpen.open();
        QTRY_VERIFY(!state.starting());
        QTRY_VERIFY(pc.server.clientAddress().isNull());
    }

    // Nothing listens at the scanned address: tries go on for 20 s of the phone's clock, then
    // "连不上这台电脑" with the address, and no session page.
    void nothingListeningEndsInTheFailureSheetAfterTwentySeconds()
    {
        RelayPhoneHome phone;
        HomeScreenState &state = phone.ready();
        phone.pcConnect->scans = {PcScanResult(InterviewRelayScanResult{QStringLiteral("10.200.0.1"), 1212})};
        state.scanComputer();
        FakeClock &clock = phone.home.copilot.clock;
        for (int second = 0; second < 19; ++second) {
            QTRY_COMPARE(*phone.cloud.triesFinished, second + 1);
            QCOMPARE(phone.pcConnect->names(), QStringList{QStringLiteral("scanner")});
            clock.advance(1s);
        }
        // The twentieth try, refused at 19 s; the budget ends with the pause after it.
        QTRY_COMPARE(*phone.cloud.triesFinished, 20);
        QCOMPARE(phone.pcConnect->names(), QStringList{QStringLiteral("scanner")});
        clock.advance(1s);
        QTRY_COMPARE(phone.pcConnect->names(), (QStringList{QStringLiteral("scanner"), QStringLiteral("failure")}));
        QCOMPARE(phone.pcConnect->failureAddresses, QStringList{QStringLiteral("10.200.0.1:1212")});
        QCOMPARE(*phone.cloud.triesFinished, 20);
        QTRY_VERIFY(!state.starting());
        QVERIFY(phone.home.navigator.pushes.isEmpty());
        QVERIFY(phone.cloud.peer() == nullptr);
        QCOMPARE(phone.notifications.durations.size(), 0);
    }
};

VQ_RELAY_NETWORK_TEST_MAIN(TestHomePhoneRelay, QGuiApplication)

#include "tst_home_phone_relay.moc"
