// A phone's interview on the audio of a PC: the session coordinator reaches the PC relay (a real
// relay server on its own 127.0.0.N), frames the relayed packets into the cloud session, and ends
// when the relay goes; the single connection try on its own.
#include "interview_session_rig.h"
#include "suite_main.h"

#include "interview/audio/interview_audio_frame_codec.h"
#include "interview/relay/pc_relay_client.h"
#include "interview/relay/pc_relay_connect.h"
#include "pc_relay/server/pc_relay_server.h"
#include "utils/timeout_exception.h"

#include <QTcpServer>

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;

namespace {

QHostAddress loopback(int n)
{
    return QHostAddress(QStringLiteral("127.0.0.%1").arg(n));
}

// A phone: no desktop source; the microphone idle.
struct PhoneRig {
    explicit PhoneRig(PcRelayConnector connector = {})
        : coordinator(analytics, [](const InterviewSessionDiagnosticsSnapshot &) { return OrderedJsonObject(); }, nullptr,
                      repository, microphone, clock, InterviewSessionCoordinatorOptions{false, nullptr, std::move(connector)})
    {
        api.signIn(QStringLiteral("login-secret-relay"));
        api.cloud.addArea<FakeInterviewCloud>();
    }

    FakeInterviewCloud &cloud() { return api.cloud.area<FakeInterviewCloud>(); }
    FakeInterviewSessionPeer *peer()
    {
        const auto peers = cloud().sessionPeers();
        return peers.isEmpty() ? nullptr : peers.last();
    }

    ApiRig api;
    InterviewApiImpl interviewApi{*api.client};
    InterviewRepositoryImpl repository{interviewApi, ApiOrigin::parse(api.cloud.origin()), api.preferences, api.clock,
                                       std::make_shared<InterviewLanguageCatalogCacheState>()};
    FakeClock clock;
    RecordedAnalytics analytics;
    ScriptedAudioSource microphone;
    InterviewSessionCoordinatorImpl coordinator;
    QSignalSpy errors{&coordinator, &InterviewSessionCoordinator::onError};
    QSignalSpy ended{&coordinator, &InterviewSessionCoordinator::onSessionEnded};
};

std::shared_ptr<InterviewSessionStartRequest> relayRequest(const QString &host, int port)
{
    auto request = startRequest(InterviewCopilotSessionMode::doubleStream);
    request->useDesktopAudioCapture = false;
    request->pcRelayHost = host;
    request->pcRelayPort = port;
    return request;
}

struct RelayPc {
    FakeClock clock;
    PcRelayServer server{PcRelayServerDependencies{clock, systemRelayRandomBytes(), systemRelayInterfaces()}};
    PcRelayServerEndpoint endpoint;

    explicit RelayPc(int host)
    {
        auto done = complete(server.start(loopback(host), PcRelayWirePurpose::interview));
        if (!done.value) {
            qFatal("the relay did not start");
        }
        endpoint = *done.value;
    }
    ~RelayPc() { (void)complete(awaiting::asBool(server.stop())); }
};

QByteArray pcm(char fill)
{
    return QByteArray(640, fill);
}

} // namespace

class TestInterviewSessionRelay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aTryIsCappedAt10Seconds();
    void aTryWithNoTimeFailsAtOnce();
    void aCancelledTryEndsAtOnce();
    void aRefusedTryIsASocketError();
    void streamsTheRelayedAudioFramed();
    void retriesARefusingRelayEverySecondFor20Seconds();
    void aTryThatFailsOtherwiseIsNotRepeated_data();
    void aTryThatFailsOtherwiseIsNotRepeated();
    void endsTheSessionWhenTheRelayGoes();
    void endsTheSessionWhenTheRelayedAudioFails();
    void aRelayLostWhileStartingFailsTheStart();
    void closingReleasesTheRelay();
};

void TestInterviewSessionRelay::aTryIsCappedAt10Seconds()
{
    // Accepts the connection and never answers the handshake.
    QTcpServer silent;
    QVERIFY(silent.listen(loopback(60)));
    FakeClock clock;
    auto attempt = launch(connectToPcRelay(clock, QStringLiteral("127.0.0.60"), silent.serverPort(),
                                           std::make_shared<OneShotCompletion>(), 25s));
    QVERIFY(QTest::qWaitFor([&] { return silent.hasPendingConnections(); }, 5000));
    clock.advance(9999ms);
    QTest::qWait(20);
    QVERIFY(!attempt->done);
    clock.advance(1ms);
    QTRY_VERIFY(attempt->done);
    const std::optional<TimeoutException> error = attempt->value->errorAs<TimeoutException>();
    QVERIFY(error);
    QCOMPARE(error->message(), QStringLiteral("PC relay connection timed out"));
}

void TestInterviewSessionRelay::aTryWithNoTimeFailsAtOnce()
{
    FakeClock clock;
    auto attempt = complete(connectToPcRelay(clock, QStringLiteral("127.0.0.61"), 1212, nullptr, 0ms));
    QVERIFY(attempt.value);
    QCOMPARE(attempt.value->errorAs<TimeoutException>()->message(), QStringLiteral("PC relay connection timed out"));
}

void TestInterviewSessionRelay::aCancelledTryEndsAtOnce()
{
    QTcpServer silent;
    QVERIFY(silent.listen(loopback(62)));
    FakeClock clock;
    auto cancel = std::make_shared<OneShotCompletion>();
    auto attempt = launch(connectToPcRelay(clock, QStringLiteral("127.0.0.62"), silent.serverPort(), cancel, 5s));
    QVERIFY(QTest::qWaitFor([&] { return silent.hasPendingConnections(); }, 5000));
    cancel->settle();
    QTRY_VERIFY(attempt->done);
    QCOMPARE(attempt->value->errorAs<Exception>()->message(), QStringLiteral("PC relay connection cancelled"));
}

void TestInterviewSessionRelay::aRefusedTryIsASocketError()
{
    FakeClock clock;
    auto attempt = launch(connectToPcRelay(clock, QStringLiteral("127.0.0.67"), 1212, nullptr, 5s));
    QTRY_VERIFY(attempt->done);
    const std::optional<PcRelaySocketException> error = attempt->value->errorAs<PcRelaySocketException>();
    QVERIFY2(error, qPrintable(attempt->value->errorText()));
    QVERIFY(error->isConnectionError());
}

void TestInterviewSessionRelay::streamsTheRelayedAudioFramed()
{
    RelayPc pc(63);
    PhoneRig phone;
    const InterviewSessionStartOperationResult result =
        *awaitTask(phone.coordinator.startSessionOperation(relayRequest(pc.endpoint.host, pc.endpoint.port)));
    QVERIFY2(result.result.isOk(), qPrintable(result.result.errorText()));
    QCOMPARE(result.outcome, InterviewSessionStartOutcome::started);
    QTRY_VERIFY(!pc.server.clientAddress().isNull());

    QVERIFY(pc.server.sendMicrophoneAudio(pcm('\x01')));
    QVERIFY(pc.server.sendSystemAudio(pcm('\x02')));
    FakeInterviewSessionPeer *peer = phone.peer();
    QVERIFY(peer);
    QTRY_COMPARE(peer->binaryFrames().size(), 2);
    // The relayed samples travel as wavPcm16 packets, framed, byte for byte.
    QCOMPARE(peer->binaryFrames().at(0),
             InterviewAudioFrameCodec::encodeFramedV1(
                 InterviewAudioPacket{InterviewAudioPacketSource::microphone, InterviewAudioPacketFormat::wavPcm16, pcm('\x01')}, 0));
    QCOMPARE(peer->binaryFrames().at(1),
             InterviewAudioFrameCodec::encodeFramedV1(
                 InterviewAudioPacket{InterviewAudioPacketSource::system, InterviewAudioPacketFormat::wavPcm16, pcm('\x02')}, 1));
    awaitTask(phone.coordinator.close(true));
}

void TestInterviewSessionRelay::retriesARefusingRelayEverySecondFor20Seconds()
{
    PhoneRig *rigPointer = nullptr;
    int tries = 0;
    auto refused = std::make_shared<int>(0);
    QList<qint64> triedAt;
    auto counted = [](QCoro::Task<Result<WebSocketChannel>> attempt, std::shared_ptr<int> ends) -> QCoro::Task<Result<WebSocketChannel>> {
        Result<WebSocketChannel> outcome = co_await std::move(attempt);
        ++*ends;
        co_return outcome;
    };
    PhoneRig phone([&](QString host, int port, std::shared_ptr<OneShotCompletion> cancel, std::chrono::milliseconds timeout) {
        ++tries;
        triedAt.append(rigPointer->clock.elapsedMs());
        return counted(connectToPcRelay(rigPointer->clock, std::move(host), port, std::move(cancel), timeout), refused);
    });
    rigPointer = &phone;
    // Nothing listens on this address: every try is refused.
    auto start = launch(phone.coordinator.startSessionOperation(relayRequest(QStringLiteral("127.0.0.64"), 1212)));
    for (int second = 1; second <= 20; ++second) {
        // Waits for a state: generous, for a loaded machine, where a refusal once took over 5 s.
        QVERIFY2(QTest::qWaitFor([&] { return *refused == second; }, 30'000),
                 qPrintable(QStringLiteral("second %1: %2 tries, %3 refused").arg(second).arg(tries).arg(*refused)));
        QVERIFY(!start->done);
        // The clock moves only once the wait for the next try (after the last: the end of the 20
        // seconds) is armed, so that it falls due.
        QVERIFY(QTest::qWaitFor([&] { return phone.clock.hasTimerDueIn(1s); }, 30'000));
        phone.clock.advance(1s);
    }
    QTRY_VERIFY(start->done);
    QCOMPARE(tries, 20);
    QCOMPARE(triedAt.first(), 0);
    QCOMPARE(triedAt.last(), 19'000);
    QCOMPARE(start->value->outcome, InterviewSessionStartOutcome::failed);
    QVERIFY(start->value->result.errorAs<PcRelaySocketException>());
    QCOMPARE(phone.errors.count(), 1);
    QCOMPARE(phone.errors.at(0).at(0).toString(), QStringLiteral("network error"));
    QCOMPARE(phone.coordinator.lifecycleState(), InterviewSessionLifecycleState::idle);
    QVERIFY(!phone.peer());
}

void TestInterviewSessionRelay::aTryThatFailsOtherwiseIsNotRepeated_data()
{
    QTest::addColumn<bool>("socketError");
    QTest::newRow("reached, then the handshake failed") << true;
    QTest::newRow("not a socket error") << false;
}

// Only a relay that refuses or cannot be reached is tried again: a try that reached the PC and
// failed otherwise (or failed for another reason) fails the start at once, after one try.
void TestInterviewSessionRelay::aTryThatFailsOtherwiseIsNotRepeated()
{
    QFETCH(bool, socketError);
    int tries = 0;
    auto failing = [socketError](int *count) -> QCoro::Task<Result<WebSocketChannel>> {
        ++*count;
        if (socketError) {
            co_return Result<WebSocketChannel>::error(
                PcRelaySocketException(QAbstractSocket::RemoteHostClosedError, QStringLiteral("The remote host closed the connection")));
        }
        co_return Result<WebSocketChannel>::error(TimeoutException(QStringLiteral("PC relay handshake timed out")));
    };
    PhoneRig phone([&](QString, int, std::shared_ptr<OneShotCompletion>, std::chrono::milliseconds) { return failing(&tries); });
    auto start = launch(phone.coordinator.startSessionOperation(relayRequest(QStringLiteral("127.0.0.86"), 1212)));
    QTRY_VERIFY(start->done);
    QCOMPARE(tries, 1);
    QCOMPARE(start->value->outcome, InterviewSessionStartOutcome::failed);
    QCOMPARE(bool(start->value->result.errorAs<PcRelaySocketException>()), socketError);
    QCOMPARE(phone.errors.count(), 1);
    QCOMPARE(phone.errors.at(0).at(0).toString(), QStringLiteral("network error"));
    QCOMPARE(phone.coordinator.lifecycleState(), InterviewSessionLifecycleState::idle);
}

void TestInterviewSessionRelay::endsTheSessionWhenTheRelayGoes()
{
    auto pc = std::make_unique<RelayPc>(65);
    PhoneRig phone;
    const InterviewSessionStartOperationResult result =
        *awaitTask(phone.coordinator.startSessionOperation(relayRequest(pc->endpoint.host, pc->endpoint.port)));
    QVERIFY(result.result.isOk());
    QTRY_VERIFY(!pc->server.clientAddress().isNull());
    pc.reset(); // the PC stops relaying
    QTRY_COMPARE(phone.ended.count(), 1);
    QCOMPARE(phone.ended.at(0).at(0).toBool(), false);
    QCOMPARE(phone.errors.last().at(0).toString(), QStringLiteral("手机音频连接已断开，请重新开始面试。"));
    QTRY_COMPARE(phone.coordinator.lifecycleState(), InterviewSessionLifecycleState::idle);
}

void TestInterviewSessionRelay::endsTheSessionWhenTheRelayedAudioFails()
{
    RelayPc pc(68);
    PhoneRig phone;
    const InterviewSessionStartOperationResult result =
        *awaitTask(phone.coordinator.startSessionOperation(relayRequest(pc.endpoint.host, pc.endpoint.port)));
    QVERIFY(result.result.isOk());
    QTRY_VERIFY(!pc.server.clientAddress().isNull());
    // An audio frame whose message is not Base64: the relayed source fails.
    QVERIFY(pc.server.sendScreenshot(QStringLiteral("AAAAA"), std::nullopt, QStringLiteral("system_audio")));
    QTRY_COMPARE(phone.ended.count(), 1);
    QCOMPARE(phone.ended.at(0).at(0).toBool(), false);
    QCOMPARE(phone.errors.count(), 1);
    QCOMPARE(phone.errors.at(0).at(0).toString(), QStringLiteral("Failed to process data: PcRelayDecodeException: Relay audio is not valid Base64"));
    QTRY_COMPARE(phone.coordinator.lifecycleState(), InterviewSessionLifecycleState::idle);
}

void TestInterviewSessionRelay::aRelayLostWhileStartingFailsTheStart()
{
    auto pc = std::make_unique<RelayPc>(67);
    PhoneRig phone;
    // The relay is reached; the microphone's start holds the session before the cloud connects.
    phone.microphone.holdStart = true;
    auto request = relayRequest(pc->endpoint.host, pc->endpoint.port);
    request->startMicrophoneCapture = true;
    auto start = launch(phone.coordinator.startSessionOperation(request));
    QTRY_VERIFY(!pc->server.clientAddress().isNull());
    QTRY_COMPARE(phone.microphone.startCount, 1);
    // The PC stops relaying while the phone is still starting.
    QSignalSpy lost(&pc->server, &PcRelayServer::clientConnectedChanged);
    QVERIFY(complete(awaiting::asBool(pc->server.stop())).value);
    QTRY_COMPARE(lost.count(), 1);
    QVERIFY(!start->done);
    // Whoever follows the connection hears that it is over.
    QList<InterviewSessionLifecycleState> heard;
    QObject::connect(&phone.coordinator, &InterviewSessionCoordinator::onConnectionChanged, &phone.coordinator,
                     [&] { heard.append(phone.coordinator.lifecycleState()); });
    phone.microphone.releaseStart();
    QTRY_VERIFY(start->done);
    QVERIFY(!heard.isEmpty());
    QCOMPARE(heard.last(), InterviewSessionLifecycleState::idle);
    QCOMPARE(start->value->outcome, InterviewSessionStartOutcome::failed);
    QVERIFY2(start->value->result.errorText().contains(QStringLiteral("PC relay disconnected while starting session")),
             qPrintable(start->value->result.errorText()));
    QCOMPARE(phone.errors.count(), 1);
    QCOMPARE(phone.errors.at(0).at(0).toString(), QStringLiteral("network error"));
    QCOMPARE(phone.ended.count(), 0); // nothing was committed
    QTRY_COMPARE(phone.coordinator.lifecycleState(), InterviewSessionLifecycleState::idle);
    // The microphone it had started is stopped again.
    QTRY_COMPARE(phone.microphone.stopCount, 1);
}

void TestInterviewSessionRelay::closingReleasesTheRelay()
{
    RelayPc pc(66);
    QSignalSpy connected(&pc.server, &PcRelayServer::clientConnectedChanged);
    PhoneRig phone;
    const InterviewSessionStartOperationResult result =
        *awaitTask(phone.coordinator.startSessionOperation(relayRequest(pc.endpoint.host, pc.endpoint.port)));
    QVERIFY(result.result.isOk());
    QTRY_COMPARE(connected.count(), 1);
    awaitTask(phone.coordinator.close(true));
    QTRY_COMPARE(connected.count(), 2);
    QCOMPARE(connected.at(1).at(0).toBool(), false);
    QCOMPARE(phone.ended.at(0).at(0).toBool(), true);
    QVERIFY(!pc.server.sendSystemAudio(pcm('\x03')));
}

VQ_TEST_GUILESS_MAIN(TestInterviewSessionRelay)
#include "tst_interview_session_relay.moc"
