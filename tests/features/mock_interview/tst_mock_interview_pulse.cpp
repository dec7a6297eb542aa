// The session coordinator with the engine the host program makes, on PulseAudio (a null sink of the
// test's own daemon), over the host's channel handler and the fake cloud's session socket: played
// milliseconds come from the render clock, a second client cannot end the session, and replies
// after a barge-in play and complete.
#include "mock_audio/audio_engine.h"
#include "mock_audio/mock_audio_channel.h"
#include "mock_audio/mock_audio_platform.h"
#include "mock_audio_pulse_fixture.h"
#include "shell/qt_task_runner.h"
#include "suite_main.h"

#include "mock_interview/data/mock_interview_session_coordinator.h"

#include "api_test_rig.h"
#include "channel_test_support.h"
#include "fake_cloud_mock_session.h"

#include <QTest>

using namespace vq;
using namespace vq::test;
using Phase = MockInterviewConnectionPhase;

namespace {

// The daemon, the engine and its channel live as long as the suite runs, as they live as long as
// the program: the app's subscription to the engine's events is made once per messenger. They go
// in cleanupTestCase, while the application object is still there, and the daemon with them.
struct RealHost {
    host::test::MockAudioPulseDaemon daemon;
    LoopMessenger loop;
    std::unique_ptr<host::mock_interview::AudioEngineInterface> engine;
    std::unique_ptr<host::MockInterviewAudioChannelHandler> handler;
    QString why;

    RealHost()
    {
        if (!daemon.start(&why)) {
            return;
        }
        engine = host::mock_interview::createPlatformAudioEngine(std::make_shared<host::QtTaskRunner>());
        handler = std::make_unique<host::MockInterviewAudioChannelHandler>(loop.host(), *engine);
    }
};

std::unique_ptr<RealHost> &realHostInstance()
{
    static std::unique_ptr<RealHost> instance;
    return instance;
}

RealHost &realHost()
{
    std::unique_ptr<RealHost> &instance = realHostInstance();
    if (!instance) {
        instance = std::make_unique<RealHost>();
    }
    return *instance;
}

qint64 playedMsOf(FakeMockSessionPeer *peer, const QString &type, const QString &responseId)
{
    for (const QJsonObject &receipt : peer->messagesOfType(type)) {
        if (receipt.value(QStringLiteral("response_id")).toString() == responseId) {
            return receipt.value(QStringLiteral("playedMs")).toInteger(-1);
        }
    }
    return -1;
}

} // namespace

class TestMockInterviewPulse : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanupTestCase() { realHostInstance().reset(); }

    void playsCompletesAndIsInterruptedOnTheRealEngine()
    {
        RealHost &host = realHost();
        QVERIFY2(host.engine, qPrintable(host.why));
        ApiRig api;
        api.signIn();
        auto &cloud = api.cloud.area<FakeMockSessionCloud>();
        auto audio = std::make_shared<MethodChannelMockInterviewAudioEngine>(host.loop.app());
        auto owned = std::make_unique<MockInterviewSessionCoordinator>(QStringLiteral("/api/mock-interview/session?session_id=5"), false,
            audio, std::make_shared<IoMockInterviewSessionTransport>(*api.client), api.clock);
        MockInterviewSessionCoordinator &coordinator = *owned;
        const auto started = launch(coordinator.start());
        QTRY_VERIFY_WITH_TIMEOUT(cloud.lastPeer() && !cloud.lastPeer()->frames().isEmpty(), 10000);
        FakeMockSessionPeer *peer = cloud.lastPeer();
        peer->sendReady();
        QTRY_COMPARE(coordinator.phase(), Phase::live);

        // A 2 s response plays to its end while a second client comes and goes.
        peer->sendSegment(QStringLiteral("r1"), mockSessionTone(2000), 4800);
        QTRY_VERIFY_WITH_TIMEOUT(!peer->messagesOfType(QStringLiteral("playback_started")).isEmpty(), 5000);
        {
            MethodChannelMockInterviewAudioEngine second(host.loop.app());
            QVERIFY(awaitTask(second.dispose()));
        }
        QTRY_VERIFY_WITH_TIMEOUT(playedMsOf(peer, QStringLiteral("playback_completed"), QStringLiteral("r1")) >= 0, 10000);
        const qint64 completedMs = playedMsOf(peer, QStringLiteral("playback_completed"), QStringLiteral("r1"));
        QVERIFY2(completedMs >= 1900 && completedMs <= 2100, qPrintable(QString::number(completedMs)));
        QCOMPARE(coordinator.phase(), Phase::live);
        // The microphone (the sink's monitor) went up meanwhile.
        QVERIFY(!peer->binaryFrames().isEmpty());
        QCOMPARE(peer->binaryFrames().first().size(), 3200);

        // The candidate speaks 1 s into the next one.
        peer->sendSegment(QStringLiteral("r2"), mockSessionTone(2000), 4800);
        QTRY_VERIFY_WITH_TIMEOUT(peer->messagesOfType(QStringLiteral("playback_started")).size() == 2, 5000);
        // A second of the device's own time: ten more 100 ms microphone frames (the sink's monitor).
        const qsizetype heardBefore = peer->binaryFrames().size();
        QTRY_VERIFY_WITH_TIMEOUT(peer->binaryFrames().size() >= heardBefore + 10, 5000);
        peer->sendSpeechStarted(QStringLiteral("u1"));
        QTRY_VERIFY_WITH_TIMEOUT(playedMsOf(peer, QStringLiteral("playback_interrupted"), QStringLiteral("r2")) >= 0, 5000);
        const qint64 interruptedMs = playedMsOf(peer, QStringLiteral("playback_interrupted"), QStringLiteral("r2"));
        QVERIFY2(interruptedMs > 0 && interruptedMs < 2000, qPrintable(QString::number(interruptedMs)));

        // The next reply is short, and its end reaches the client only after its sound has been
        // heard: it completes all the same, and the interviewer is done speaking.
        peer->sendJson({ { QStringLiteral("type"), QStringLiteral("audio_segment_start") }, { QStringLiteral("response_id"), QStringLiteral("r3") } });
        peer->sendPcm(mockSessionTone(300), 4800);
        QTRY_VERIFY_WITH_TIMEOUT(peer->messagesOfType(QStringLiteral("playback_started")).size() == 3, 5000);
        const qsizetype heardAtStart = peer->binaryFrames().size();
        QTRY_VERIFY_WITH_TIMEOUT(peer->binaryFrames().size() >= heardAtStart + 6, 5000);
        QCOMPARE(playedMsOf(peer, QStringLiteral("playback_completed"), QStringLiteral("r3")), -1);
        peer->sendJson({ { QStringLiteral("type"), QStringLiteral("audio_segment_end") }, { QStringLiteral("response_id"), QStringLiteral("r3") },
            { QStringLiteral("audio_ms"), 300 } });
        QTRY_VERIFY_WITH_TIMEOUT(playedMsOf(peer, QStringLiteral("playback_completed"), QStringLiteral("r3")) >= 0, 5000);
        QCOMPARE(playedMsOf(peer, QStringLiteral("playback_completed"), QStringLiteral("r3")), 300);
        QTRY_VERIFY(coordinator.turnState().phase != MockInterviewTurnPhase::interviewerSpeaking);

        QVERIFY(awaitTask(coordinator.stop(), 10000));
        QTRY_COMPARE(peer->messagesOfType(QStringLiteral("stop")).size(), 1);
        peer->sendEnded();
        QTRY_COMPARE(coordinator.phase(), Phase::ended);
        QVERIFY(started->done);
        // The engine client outlives the dispose until the host has answered it.
        const std::weak_ptr<MethodChannelMockInterviewAudioEngine> client = audio;
        audio.reset();
        owned.reset();
        QTRY_VERIFY(client.expired());
    }
};

VQ_TEST_GUILESS_MAIN(TestMockInterviewPulse)
#include "tst_mock_interview_pulse.moc"
