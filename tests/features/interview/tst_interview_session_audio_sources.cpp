// The session coordinator over its real audio sources: the desktop source over the real capture
// client, with the host's side of the channels scripted, and the phone microphone over scripted
// recorders. The cloud is the fake one.

#include "channel_test_support.h"
#include "interview_session_rig.h"
#include "scripted_capture_host.h"
#include "scripted_microphone_recorder.h"
#include "suite_main.h"

#include "interview/audio/mac_desktop_audio_source.h"
#include "interview/audio/mobile_microphone_audio_source.h"

#include <QTest>

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;

namespace {

const QString sourcesSessionPath = QString::fromLatin1(FakeInterviewCloud::sessionPath);

QString lifecycleReady(qint64 sessionId)
{
    return QStringLiteral("{\"type\":\"edge_session_ready\",\"session_id\":%1,\"capabilities\":{\"session_lifecycle\":1}}")
        .arg(sessionId);
}

// A phone's single-stream session on its own microphone.
InterviewSessionStartRequestRef phoneMicrophoneRequest()
{
    auto request = startRequest(InterviewCopilotSessionMode::singleStream);
    request->useDesktopAudioCapture = false;
    request->startMicrophoneCapture = true;
    return request;
}

// 100 ms of 16 kHz mono 16-bit PCM.
QByteArray pcmTenthOfASecond()
{
    return QByteArray(3200, '\x01');
}

channels::EncodableValue hostStatus(const std::string &state, const std::string &message)
{
    return channels::EncodableMap { { "type", "status" }, { "source", "system" }, { "state", state }, { "message", message } };
}

struct RealSourcesRig {
    static inline const QString loginToken = QStringLiteral("login-secret-51c2e0");

    // `desktop` false: a phone's coordinator, which has no desktop source.
    explicit RealSourcesRig(bool desktop)
        : coordinator(analytics,
              [this](const InterviewSessionDiagnosticsSnapshot &snapshot) {
                  snapshots.append(snapshot);
                  return OrderedJsonObject();
              },
              desktop ? &desktopSource : nullptr, repository, microphone, clock)
    {
        api.signIn(loginToken);
        api.cloud.addArea<FakeInterviewCloud>();
    }

    // The session ends as its owner ends it; recorder operations still hanging are answered, so
    // that nothing stays suspended on what goes with the rig.
    ~RealSourcesRig()
    {
        recorders.releaseHeld();
        const auto disposed = launch(coordinator.dispose());
        (void)QTest::qWaitFor([&disposed] { return disposed->done; }, 5000);
    }

    FakeInterviewCloud &cloud() { return api.cloud.area<FakeInterviewCloud>(); }
    FakeInterviewSessionPeer *peer()
    {
        const auto peers = cloud().sessionPeers();
        return peers.isEmpty() ? nullptr : peers.last();
    }
    InterviewSessionStartOperationResult start(const InterviewSessionStartRequestRef &request)
    {
        return *awaitTask(coordinator.startSessionOperation(request));
    }

    // Lets queued continuations run.
    static void pump()
    {
        for (int i = 0; i < 8; ++i) {
            QCoreApplication::processEvents();
        }
    }
    // Moves the clock forward in steps of 10 ms, letting the event loop run after each.
    void run(std::chrono::milliseconds span)
    {
        for (qint64 done = 0; done < span.count(); done += 10) {
            clock.advance(10ms);
            pump();
        }
    }

    ApiRig api;
    InterviewApiImpl interviewApi { *api.client };
    InterviewRepositoryImpl repository { interviewApi, ApiOrigin::parse(api.cloud.origin()), api.preferences, api.clock,
        std::make_shared<InterviewLanguageCatalogCacheState>() };
    FakeClock clock;
    RecordedAnalytics analytics;
    LoopMessenger messenger;
    ScriptedCaptureHost host { messenger.host() };
    MethodChannelDesktopAudioCaptureClient captureClient { messenger.app(), clock };
    MacDesktopAudioSource desktopSource { captureClient, clock };
    RecorderFarm recorders;
    MobileMicrophoneAudioSource microphone { clock, recorders.factory() };
    QList<InterviewSessionDiagnosticsSnapshot> snapshots;
    InterviewSessionCoordinatorImpl coordinator;
    QSignalSpy notices { &coordinator, &InterviewSessionCoordinator::onAudioNotice };
    QSignalSpy errors { &coordinator, &InterviewSessionCoordinator::onError };
    QSignalSpy ended { &coordinator, &InterviewSessionCoordinator::onSessionEnded };
    QSignalSpy recording { &coordinator, &InterviewSessionCoordinator::onRecordingChanged };
};

QStringList emittedTexts(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &emitted : spy) {
        out.append(emitted.first().toString());
    }
    return out;
}

} // namespace

class TestInterviewSessionAudioSources : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The host's notices about the system sound reach the screen while the interview runs (a
    // status without a message says nothing), and stop with it.
    void desktopNoticesReachTheScreen()
    {
        RealSourcesRig rig(true);
        rig.host.grant(true, true);
        QCOMPARE(rig.start(startRequest(InterviewCopilotSessionMode::doubleStream)).outcome,
                 InterviewSessionStartOutcome::started);
        QTRY_VERIFY(rig.host.listening());

        QVERIFY(rig.host.send(hostStatus("reconnecting", "声音输出设备变化，正在重新连接。")));
        QVERIFY(rig.host.send(hostStatus("running", "")));
        QVERIFY(rig.host.send(hostStatus("running", "系统声音已重新连接。")));
        QVERIFY(rig.host.send(ScriptedCaptureHost::frame("system", 1, { 1, 2, 3, 4 })));
        FakeInterviewSessionPeer *peer = rig.peer();
        QTRY_COMPARE(peer->binaryFrames().size(), 1);
        QCOMPARE(emittedTexts(rig.notices),
                 QStringList({ QStringLiteral("声音输出设备变化，正在重新连接。"), QStringLiteral("系统声音已重新连接。") }));

        QVERIFY(awaitTask(rig.coordinator.close(true)));
        QTRY_VERIFY(!rig.host.listening());
        QCOMPARE(rig.notices.count(), 2);
    }

    // A phone's microphone whose recorder ends and cannot be rebuilt ends the session: the user
    // hears of the stall, then of the lost microphone; recording stops and the session closes. While
    // it ran, the diagnostics counted what the microphone delivered.
    void aMicrophoneThatDiesEndsTheSession()
    {
        RealSourcesRig rig(false);
        rig.recorders.plan = { RecorderScript {}, RecorderScript { .open = RecorderStep::fail },
            RecorderScript { .open = RecorderStep::fail } };
        QCOMPARE(rig.start(phoneMicrophoneRequest()).outcome, InterviewSessionStartOutcome::started);
        QCOMPARE(rig.recorders.log, QStringList({ "1:open", "1:start" }));
        FakeInterviewSessionPeer *peer = rig.peer();

        rig.recorders.feed(1, pcmTenthOfASecond());
        rig.recorders.feed(1, pcmTenthOfASecond());
        rig.run(200ms);
        QTRY_COMPARE(peer->binaryFrames().size(), 1);
        QCOMPARE(peer->binaryFrames().first().size(), 44 + 6400);
        const InterviewSessionDiagnosticsSnapshot running = rig.coordinator.diagnosticsSnapshot();
        QCOMPARE(running.audioChunkCount, 2);
        QCOMPARE(running.audioChunkBytesTotal, 6400);
        QCOMPARE(running.microphoneHealthPhase, MobileMicrophoneCaptureHealthPhase::healthy);
        QVERIFY(running.recording);
        QVERIFY(running.sendTimerActive);
        QVERIFY(running.recorderOpen);
        QVERIFY(running.recorderSubscriptionActive);
        QCOMPARE(running.lastMicrophonePacketAt, std::optional(rig.clock.now()));

        rig.recorders.end(1);
        rig.run(1000ms);
        QTRY_COMPARE(rig.coordinator.lifecycleState(), InterviewSessionLifecycleState::idle);
        QCOMPARE(emittedTexts(rig.notices), QStringList { QStringLiteral("麦克风采集中断，正在自动恢复…") });
        QCOMPARE(emittedTexts(rig.errors), QStringList { QStringLiteral("麦克风采集已中断，请重新开始面试。") });
        QCOMPARE(rig.recording.last().first().toBool(), false);
        QCOMPARE(rig.ended.count(), 1);
        QCOMPARE(rig.ended.first().first().toBool(), false);
        // The server heard why before the socket closed.
        const InterviewSessionDiagnosticsSnapshot last = rig.snapshots.last();
        QCOMPARE(last.microphoneHealthPhase, MobileMicrophoneCaptureHealthPhase::failed);
        QCOMPARE(last.microphoneHealthReason, std::optional(MobileMicrophoneCaptureHealthReason::rebuildExhausted));
        QCOMPARE(last.microphoneHealthError, std::optional(QStringLiteral("open failed")));
        QCOMPARE(last.microphoneRebuildAttemptCount, 2);
        QTRY_VERIFY(!peer->isConnected());
        QVERIFY(!rig.microphone.isCapturing());
    }

    // The server hears the phone fall silent and then the audio come back: "restored" shows for
    // 3 s once the microphone delivers again.
    void restoredShowsWhenTheMicrophoneDeliversAgain()
    {
        RealSourcesRig rig(false);
        FakeInterviewSessionScript script;
        script.onOpen = { lifecycleReady(7) };
        script.sessionId = 7;
        rig.cloud().setSessionScript(script);
        QCOMPARE(rig.start(phoneMicrophoneRequest()).outcome, InterviewSessionStartOutcome::started);
        FakeInterviewSessionPeer *peer = rig.peer();
        QTRY_COMPARE(peer->lifecycleMessages().size(), 1);
        peer->sendLifecycle(1, 2, QStringLiteral("client_silent"), QStringLiteral("no_audio"));
        QTRY_COMPARE(rig.coordinator.transcriptionStatus(), InterviewTranscriptionStatus::interrupted);

        rig.recorders.feed(1, pcmTenthOfASecond());
        rig.run(200ms);
        QTRY_COMPARE(peer->binaryFrames().size(), 1);
        peer->sendLifecycle(1, 3, QStringLiteral("active"), QStringLiteral("audio_back"));
        QTRY_COMPARE(rig.coordinator.transcriptionStatus(), InterviewTranscriptionStatus::restored);
        rig.clock.advance(2999ms);
        QCOMPARE(rig.coordinator.transcriptionStatus(), InterviewTranscriptionStatus::restored);
        rig.clock.advance(1ms);
        QCOMPARE(rig.coordinator.transcriptionStatus(), InterviewTranscriptionStatus::none);
    }

    void suspendedMicrophoneNotice_data()
    {
        QTest::addColumn<bool>("lifecycle");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("server without the lifecycle") << false << QStringList { QStringLiteral("采集暂时中断，正在检查音频状态…") };
        QTest::newRow("server with the lifecycle") << true << QStringList {};
    }

    // The app leaves the foreground and the microphone pauses: the user is told, unless the
    // server's lifecycle speaks for it.
    void suspendedMicrophoneNotice()
    {
        QFETCH(bool, lifecycle);
        QFETCH(QStringList, shown);
        RealSourcesRig rig(false);
        if (lifecycle) {
            FakeInterviewSessionScript script;
            script.onOpen = { lifecycleReady(7) };
            script.sessionId = 7;
            rig.cloud().setSessionScript(script);
        }
        QCOMPARE(rig.start(phoneMicrophoneRequest()).outcome, InterviewSessionStartOutcome::started);
        FakeInterviewSessionPeer *peer = rig.peer();
        if (lifecycle) {
            QTRY_COMPARE(peer->lifecycleMessages().size(), 1);
        }
        rig.recorders.feed(1, pcmTenthOfASecond());
        QCOMPARE(rig.microphone.phase(), MobileMicrophoneCaptureHealthPhase::healthy);

        rig.coordinator.updateAppLifecycle(AppLifecycleState::paused);
        QCOMPARE(rig.microphone.phase(), MobileMicrophoneCaptureHealthPhase::suspended);
        QCOMPARE(emittedTexts(rig.notices), shown);
        QVERIFY(rig.coordinator.isConnected());
    }

    void aStartThatDoesNotRunLeavesTheMicrophoneStopped_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<InterviewSessionStartOutcome>("outcome");
        QTest::newRow("ended while the microphone starts") << "close" << InterviewSessionStartOutcome::superseded;
        QTest::newRow("refused by the server") << "refused" << InterviewSessionStartOutcome::failed;
    }

    // A start that is overtaken (the user ends the interview while the microphone is still
    // starting) or fails leaves nothing recording: the recorder is stopped after its start.
    void aStartThatDoesNotRunLeavesTheMicrophoneStopped()
    {
        QFETCH(QString, how);
        QFETCH(InterviewSessionStartOutcome, outcome);
        RealSourcesRig rig(false);
        std::shared_ptr<Completion<InterviewSessionStartOperationResult>> start;
        if (how == QStringLiteral("close")) {
            rig.recorders.plan = { RecorderScript { .start = RecorderStep::hang } };
            start = launch(rig.coordinator.startSessionOperation(phoneMicrophoneRequest()));
            QTRY_COMPARE(rig.recorders.log, QStringList({ "1:open", "1:start" }));
            auto closing = launch(rig.coordinator.close(true));
            // The close waits 2 s at most for the start.
            rig.clock.advance(2000ms);
            QTRY_VERIFY(closing->done);
            QVERIFY(!start->done);
            rig.recorders.releaseHeld();
        } else {
            rig.api.cloud.script("GET", sourcesSessionPath,
                                 [](Exchange &exchange) { exchange.refuseWebSocket(403, QByteArray("{\"code\":403}")); });
            start = launch(rig.coordinator.startSessionOperation(phoneMicrophoneRequest()));
        }
        QTRY_VERIFY(start->done);
        QCOMPARE(start->value->outcome, outcome);
        QTRY_VERIFY(rig.recorders.log.contains(QStringLiteral("1:stop")));
        QCOMPARE(rig.recorders.log.mid(0, 3), QStringList({ "1:open", "1:start", "1:stop" }));
        QVERIFY(!rig.microphone.isCapturing());
        QCOMPARE(rig.microphone.phase(), MobileMicrophoneCaptureHealthPhase::idle);
        QCOMPARE(rig.coordinator.lifecycleState(), InterviewSessionLifecycleState::idle);
        // Recorded audio would go nowhere: no send timer, no watchdog.
        QCOMPARE(rig.clock.activeTimerCount(), 0);
    }
};

VQ_TEST_GUILESS_MAIN(TestInterviewSessionAudioSources)
#include "tst_interview_session_audio_sources.moc"
