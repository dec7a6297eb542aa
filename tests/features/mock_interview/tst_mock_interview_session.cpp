// The session coordinator over the fake cloud's session socket and a scripted engine behind the
// host's own channel handler, on the in-process messenger: the start and stop handshakes, barge-in,
// the interviewer's audio in segmented and legacy mode, reconnection, rejections, audio restarts
// and the diagnostics.
// The host's headers first: they name a method "emit", which Qt's headers make a macro.
#include "mock_audio/mock_audio_channel.h"
#include "scripted_mock_audio_engine.h"
#include "suite_main.h"

#include "mock_interview/data/mock_interview_session_coordinator.h"

#include "api_test_rig.h"
#include "channel_test_support.h"
#include "fake_cloud_mock_session.h"

#include "utils/completion.h"
#include "utils/signal_wait.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;
using Phase = MockInterviewConnectionPhase;

namespace {

// The host side lives as long as the process: the app's subscription to the engine's events is
// made once per messenger and never cancelled.
struct HostSide {
    LoopMessenger loop;
    ScriptedMockAudioEngine engine;
    host::MockInterviewAudioChannelHandler handler { loop.host(), engine };
};

HostSide &hostSide()
{
    static auto *side = new HostSide();
    return *side;
}

// The API client's sockets, counted as the coordinator asks for them (a reconnect asks at once, when
// its timer fires). Once told to hold, a socket is opened only when the test releases it, as a
// socket stuck in its handshake opens late.
class CountingTransport final : public MockInterviewSessionTransport
{
public:
    explicit CountingTransport(std::shared_ptr<MockInterviewSessionTransport> inner)
        : m_inner(std::move(inner))
    {
    }
    QCoro::Task<std::shared_ptr<MockInterviewSessionConnection>> connect(QString url) override
    {
        ++connects;
        if (const std::shared_ptr<OneShotCompletion> held = m_held; held && !held->isDone()) {
            (void)co_await waitForSignalOrDestroyed(held.get(), &OneShotCompletion::finished);
        }
        co_return co_await m_inner->connect(std::move(url));
    }

    void hold() { m_held = std::make_shared<OneShotCompletion>(); }
    void release() { m_held->settle(); }

    int connects = 0;

private:
    std::shared_ptr<MockInterviewSessionTransport> m_inner;
    std::shared_ptr<OneShotCompletion> m_held;
};

// The engine client with the answer to its first stop held back until the test releases it (the
// engine has stopped by then), as a slow host answers.
class StopHoldingAudioEngine final : public MockInterviewAudioEngine
{
public:
    explicit StopHoldingAudioEngine(std::shared_ptr<MockInterviewAudioEngine> inner)
        : m_inner(std::move(inner))
    {
        connect(m_inner.get(), &MockInterviewAudioEngine::audioEvent, this, &MockInterviewAudioEngine::audioEvent);
        connect(m_inner.get(), &MockInterviewAudioEngine::audioEventError, this, &MockInterviewAudioEngine::audioEventError);
    }

    QCoro::Task<MockInterviewAudioSupport> checkSupport() override { return m_inner->checkSupport(); }
    QCoro::Task<MockInterviewAudioPermissionStatus> checkPermission() override { return m_inner->checkPermission(); }
    QCoro::Task<MockInterviewAudioPermissionStatus> requestPermission() override { return m_inner->requestPermission(); }
    QCoro::Task<MockInterviewAudioSession> start() override { return m_inner->start(); }
    QCoro::Task<void> stop() override
    {
        co_await m_inner->stop();
        if (!m_released->isDone()) {
            ++heldStops;
            (void)co_await waitForSignalOrDestroyed(m_released.get(), &OneShotCompletion::finished);
        }
    }
    QCoro::Task<void> interrupt() override { return m_inner->interrupt(); }
    QCoro::Task<MockInterviewAudioEnqueueResult> enqueue(QString responseId, QByteArray pcm, bool isFinal) override
    {
        return m_inner->enqueue(std::move(responseId), std::move(pcm), isFinal);
    }
    QCoro::Task<QMap<QString, qint64>> diagnostics() override { return m_inner->diagnostics(); }
    QCoro::Task<void> dispose() override { return m_inner->dispose(); }

    // Answers the held stop and every later one at once.
    void release() { m_released->settle(); }

    int heldStops = 0;

private:
    std::shared_ptr<MockInterviewAudioEngine> m_inner;
    std::unique_ptr<OneShotCompletion> m_released = std::make_unique<OneShotCompletion>();
};

struct SessionRig {
    explicit SessionRig(bool suggestedAnswers = false, const QString &path = QStringLiteral("/api/mock-interview/session?session_id=42"),
        bool holdEngineStop = false)
        : cloud(api.cloud.area<FakeMockSessionCloud>())
        , transport(std::make_shared<CountingTransport>(std::make_shared<IoMockInterviewSessionTransport>(*api.client)))
    {
        api.signIn();
        hostSide().engine.reset();
        audio = std::make_shared<MethodChannelMockInterviewAudioEngine>(hostSide().loop.app());
        std::shared_ptr<MockInterviewAudioEngine> engineClient = audio;
        if (holdEngineStop) {
            stopHolder = std::make_shared<StopHoldingAudioEngine>(audio);
            engineClient = stopHolder;
        }
        coordinator = std::make_unique<MockInterviewSessionCoordinator>(path, suggestedAnswers, engineClient, transport, api.clock,
            [this](const QString &event, const QVariantMap &properties) { diagnostics.append({ event, properties }); });
    }
    ~SessionRig()
    {
        // The teardown closes the socket, then releases the engine client, which lives until the
        // host has answered: the next test starts on a quiet host.
        const std::weak_ptr<MethodChannelMockInterviewAudioEngine> client = audio;
        audio.reset();
        if (stopHolder) {
            stopHolder->release();
            stopHolder.reset();
        }
        coordinator.reset();
        QVERIFY2(QTest::qWaitFor([&client] { return client.expired(); }, 5000), "the session's teardown did not reach the host");
    }

    ScriptedMockAudioEngine &engine() { return hostSide().engine; }
    Phase phase() const { return coordinator->phase(); }

    // Starts and waits for the first socket.
    FakeMockSessionPeer *start()
    {
        started = launch(coordinator->start());
        if (!QTest::qWaitFor([this] { return cloud.peers().size() == 1 && !cloud.lastPeer()->frames().isEmpty(); }, 5000)) {
            return nullptr;
        }
        return cloud.lastPeer();
    }
    FakeMockSessionPeer *startLive()
    {
        FakeMockSessionPeer *peer = start();
        if (!peer) {
            return nullptr;
        }
        peer->sendReady();
        if (!QTest::qWaitFor([this] { return phase() == Phase::live; }, 5000)) {
            return nullptr;
        }
        return peer;
    }
    // Waits for the socket number `count` (from 1).
    FakeMockSessionPeer *waitForPeer(int count)
    {
        if (!QTest::qWaitFor([this, count] { return cloud.peers().size() >= count && !cloud.peers()[count - 1]->frames().isEmpty(); }, 5000)) {
            return nullptr;
        }
        return cloud.peers()[count - 1];
    }
    [[nodiscard]] QStringList diagnosticNames() const
    {
        QStringList names;
        for (const auto &[name, properties] : diagnostics) {
            names.append(name);
        }
        return names;
    }
    [[nodiscard]] QVariantMap lastDiagnostic(const QString &name) const
    {
        for (auto it = diagnostics.crbegin(); it != diagnostics.crend(); ++it) {
            if (it->first == name) {
                return it->second;
            }
        }
        return {};
    }

    // Answers once every call sent to the host before it has been carried out there: the calls a
    // timer made are in the engine's record afterwards, or were never made.
    [[nodiscard]] bool hostCaughtUp()
    {
        // Two calls: one resumes whatever waited on an earlier answer, the next comes after what
        // that sent.
        for (int i = 0; i < 2; ++i) {
            if (!awaitTask(audio->diagnostics())) {
                return false;
            }
        }
        return true;
    }

    ApiRig api;
    FakeMockSessionCloud &cloud;
    std::shared_ptr<CountingTransport> transport;
    std::shared_ptr<MethodChannelMockInterviewAudioEngine> audio;
    std::shared_ptr<StopHoldingAudioEngine> stopHolder;
    std::unique_ptr<MockInterviewSessionCoordinator> coordinator;
    QList<std::pair<QString, QVariantMap>> diagnostics;
    std::shared_ptr<Completion<bool>> started;
};

std::vector<std::string> strings(std::initializer_list<const char *> items)
{
    return std::vector<std::string>(items.begin(), items.end());
}

} // namespace

class TestMockInterviewSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clockSyncFirstThenMicrophoneAudio()
    {
        SessionRig rig;
        FakeMockSessionPeer *peer = rig.start();
        QVERIFY(peer);
        QVERIFY(rig.started->done);
        QCOMPARE(rig.phase(), Phase::connecting);
        const QJsonObject first = peer->textFrames().first();
        QCOMPARE(first.value(QStringLiteral("type")).toString(), QStringLiteral("clock_sync"));
        QVERIFY(first.contains(QStringLiteral("audio_ctx_time")));
        QCOMPARE(peer->request().queryValue(QStringLiteral("session_id")), QStringLiteral("42"));
        QVERIFY(!peer->request().hasQuery(QStringLiteral("suggested_answers")));

        peer->sendStatus(QStringLiteral("ready"), 1767258000000 + 1800000, 1767258000000, false);
        QTRY_COMPARE(rig.phase(), Phase::live);
        QCOMPARE(rig.coordinator->deadline(), rig.api.clock.now().addMSecs(1800000));
        rig.engine().emitInputFrame(7);
        rig.engine().emitEvent("inputLevel", { { "rms", 0.25 }, { "peak", 0.5 } });
        QTRY_COMPARE(peer->binaryFrames().size(), 1);
        QCOMPARE(peer->binaryFrames().first(), QByteArray(3200, '\7'));
        QTRY_COMPARE(rig.coordinator->inputLevel()->value(), 0.25);
    }

    void askingForAnswersMarksThePathAndKeepsTheSession()
    {
        SessionRig rig(true, QStringLiteral("/api/mock-interview/session?session_id=9&suggested_answers=0"));
        FakeMockSessionPeer *peer = rig.start();
        QVERIFY(peer);
        QCOMPARE(peer->request().queryValue(QStringLiteral("session_id")), QStringLiteral("9"));
        QCOMPARE(peer->request().queryValue(QStringLiteral("suggested_answers")), QStringLiteral("1"));
        QVERIFY(rig.coordinator->showsSuggestedAnswers());
        peer->sendReady(false);
        QTRY_COMPARE(rig.phase(), Phase::live);
        QVERIFY(!rig.coordinator->showsSuggestedAnswers());
    }

    // The candidate speaks while a response plays: the engine is interrupted, the server hears what
    // was played, the rest of that response is dropped until the next segment.
    void bargeInInterruptsAndDropsTheRestOfTheResponse()
    {
        SessionRig rig;
        FakeMockSessionPeer *peer = rig.startLive();
        QVERIFY(peer);
        peer->sendSegment(QStringLiteral("r1"), mockSessionTone(2000), 4800);
        QTRY_COMPARE(rig.engine().enqueues.size(), std::size_t(21)); // 20 frames of 100 ms and the final marker
        rig.engine().play(5);
        QTRY_COMPARE(peer->messagesOfType(QStringLiteral("playback_started")).size(), 1);
        QTRY_COMPARE(rig.coordinator->turnState().phase, MockInterviewTurnPhase::interviewerSpeaking);

        peer->sendSpeechStarted(QStringLiteral("u1"));
        QTRY_COMPARE(peer->messagesOfType(QStringLiteral("playback_interrupted")).size(), 1);
        const QJsonObject receipt = peer->messagesOfType(QStringLiteral("playback_interrupted")).first();
        QCOMPARE(receipt.value(QStringLiteral("response_id")).toString(), QStringLiteral("r1"));
        QCOMPARE(receipt.value(QStringLiteral("playedMs")).toInteger(), 500);
        QCOMPARE(rig.coordinator->turnState().phase, MockInterviewTurnPhase::candidateSpeaking);
        QCOMPARE(rig.coordinator->turnState().interruptedTranscripts.value(QStringLiteral("r1")).status,
            MockInterviewInterruptedTranscriptStatus::pending);
        QVERIFY(rig.coordinator->answeringFor().has_value());

        // Late audio of r1 never reaches the engine; the next segment does.
        const std::size_t before = rig.engine().enqueues.size();
        peer->sendPcm(mockSessionTone(300));
        peer->sendSegment(QStringLiteral("r2"), mockSessionTone(200));
        QTRY_COMPARE(rig.engine().enqueues.size(), before + 3);
        QCOMPARE(rig.engine().enqueues[before].responseId, std::string("r2"));
        QCOMPARE(rig.engine().count("interrupt"), 1);

        // The line stays pending, then becomes ready; pending ones become unavailable at the end.
        peer->sendInterruptedTranscript(QStringLiteral("r1"), QStringLiteral("ready"), QStringLiteral(" 请介绍 "));
        QTRY_COMPARE(rig.coordinator->turnState().interruptedTranscripts.value(QStringLiteral("r1")).text, std::optional(QStringLiteral("请介绍")));
        rig.engine().play(1);
        peer->sendSpeechStarted();
        QTRY_COMPARE(rig.coordinator->turnState().interruptedTranscripts.value(QStringLiteral("r2")).status,
            MockInterviewInterruptedTranscriptStatus::pending);
        peer->sendEnded();
        QTRY_COMPARE(rig.phase(), Phase::ended);
        QCOMPARE(rig.coordinator->turnState().interruptedTranscripts.value(QStringLiteral("r2")).status,
            MockInterviewInterruptedTranscriptStatus::unavailable);
    }

    // Without segment messages each utterance of the interviewer is a response of its own; the host
    // refuses audio under an id it closed (the session would fail at the second utterance) and
    // drops audio under one it interrupted (silent after a barge-in).
    void legacyAudioGivesEachUtteranceItsOwnResponse()
    {
        SessionRig rig;
        FakeMockSessionPeer *peer = rig.startLive();
        QVERIFY(peer);
        auto &engine = rig.engine();
        peer->sendPcm(mockSessionTone(300));
        QTRY_COMPARE(engine.enqueues.size(), std::size_t(3));
        QCOMPARE(engine.enqueues[0].responseId, std::string("legacy-1"));
        rig.api.clock.advance(249ms);
        QVERIFY(rig.hostCaughtUp());
        QCOMPARE(engine.enqueues.size(), std::size_t(3));
        rig.api.clock.advance(1ms);
        QTRY_COMPARE(engine.enqueues.size(), std::size_t(4));
        QVERIFY(engine.enqueues[3].isFinal);
        QCOMPARE(engine.enqueues[3].responseId, std::string("legacy-1"));
        engine.play();
        QTRY_COMPARE(peer->messagesOfType(QStringLiteral("playback_completed")).size(), 1);

        // The next utterance after a 300 ms pause.
        rig.api.clock.advance(50ms);
        peer->sendPcm(mockSessionTone(200));
        QTRY_COMPARE(engine.enqueues.size(), std::size_t(6));
        rig.api.clock.advance(250ms);
        QTRY_COMPARE(engine.enqueues.size(), std::size_t(7));
        engine.play();
        QTRY_COMPARE(peer->messagesOfType(QStringLiteral("playback_completed")).size(), 2);
        QCOMPARE(peer->messagesOfType(QStringLiteral("playback_completed")).last().value(QStringLiteral("response_id")).toString(),
            QStringLiteral("legacy-1-2"));

        // A barge-in in the middle of the third; audio resumes after the user's caption completes.
        peer->sendPcm(mockSessionTone(300));
        QTRY_COMPARE(engine.enqueues.size(), std::size_t(10));
        engine.play(1);
        peer->sendSpeechStarted(QStringLiteral("u1"));
        QTRY_COMPARE(peer->messagesOfType(QStringLiteral("playback_interrupted")).size(), 1);
        peer->sendPcm(mockSessionTone(100));
        peer->sendCaption(QStringLiteral("u1"), QStringLiteral("user"), QStringLiteral("我来回答"), true);
        peer->sendPcm(mockSessionTone(200));
        QTRY_COMPARE(engine.enqueues.size(), std::size_t(12));
        rig.api.clock.advance(250ms);
        QTRY_COMPARE(engine.enqueues.size(), std::size_t(13));
        engine.play();
        QTRY_COMPARE(peer->messagesOfType(QStringLiteral("playback_completed")).size(), 3);
        QCOMPARE(engine.acceptedIds(), strings({ "legacy-1", "legacy-1-2", "legacy-1-3", "legacy-1-4" }));
        for (const auto &e : engine.enqueues) {
            QVERIFY2(e.refusal.empty(), e.refusal.c_str());
        }
        QCOMPARE(rig.phase(), Phase::live);
        QCOMPARE(rig.coordinator->failure(), std::nullopt);

        // After a reconnect the id carries the new connection's generation.
        peer->drop();
        QTRY_COMPARE(rig.phase(), Phase::reconnecting);
        rig.api.clock.advance(2000ms);
        FakeMockSessionPeer *second = rig.waitForPeer(2);
        QVERIFY(second);
        second->sendReady();
        QTRY_COMPARE(rig.phase(), Phase::live);
        second->sendPcm(mockSessionTone(100));
        QTRY_VERIFY(engine.acceptedIds().size() == 5);
        const QString renewed = QString::fromStdString(engine.acceptedIds().back());
        QVERIFY2(QRegularExpression(QStringLiteral("^legacy-[0-9]+$")).match(renewed).hasMatch(), qPrintable(renewed));
        QVERIFY2(renewed != QLatin1String("legacy-1"), qPrintable(renewed));
    }

    void aDroppedSocketIsRetriedWithBackoff()
    {
        SessionRig rig;
        FakeMockSessionPeer *peer = rig.startLive();
        QVERIFY(peer);
        const std::chrono::milliseconds waits[] = { 2000ms, 3000ms, 4000ms, 4000ms };
        for (int i = 0; i < 4; ++i) {
            // The reconnect is scheduled (and notified) when the client sees the socket end.
            QSignalSpy scheduled(rig.coordinator.get(), &MockInterviewSessionCoordinator::changed);
            peer->drop();
            QTRY_VERIFY(!scheduled.isEmpty());
            QCOMPARE(rig.phase(), Phase::reconnecting);
            rig.api.clock.advance(waits[i] - 1ms);
            QCOMPARE(rig.transport->connects, i + 1);
            rig.api.clock.advance(1ms);
            QCOMPARE(rig.transport->connects, i + 2);
            peer = rig.waitForPeer(i + 2);
            QVERIFY(peer);
            QCOMPARE(peer->textFrames().first().value(QStringLiteral("type")).toString(), QStringLiteral("clock_sync"));
            if (i == 1) {
                // Still restoring: the server is not ready yet and says so; the client keeps trying.
                QSignalSpy rescheduled(rig.coordinator.get(), &MockInterviewSessionCoordinator::changed);
                peer->sendRejection(412003);
                QTRY_VERIFY(!rescheduled.isEmpty());
                QCOMPARE(rig.phase(), Phase::reconnecting);
                // The client gives that socket up itself.
                QTRY_COMPARE(peer->clientCloseCode(), std::optional(4001));
                QCOMPARE(peer->clientCloseReason(), QStringLiteral("reconnecting"));
                rig.api.clock.advance(4000ms);
                peer = rig.waitForPeer(i + 3);
                QVERIFY2(peer, qPrintable(QStringLiteral("%1 sockets, phase %2").arg(rig.cloud.peers().size()).arg(mockInterviewConnectionPhaseName(rig.phase()))));
                break;
            }
        }
        peer->sendReady();
        QTRY_COMPARE(rig.phase(), Phase::live);
        // Ready again: the backoff starts over at 2 s.
        peer->drop();
        QTRY_COMPARE(rig.phase(), Phase::reconnecting);
        const int count = int(rig.cloud.peers().size());
        rig.api.clock.advance(2000ms);
        QVERIFY(rig.waitForPeer(count + 1));
    }

    void seventyFiveSecondsWithoutReadyFailTheConnection()
    {
        SessionRig rig;
        FakeMockSessionPeer *peer = rig.startLive();
        QVERIFY(peer);
        peer->drop();
        QTRY_COMPARE(rig.phase(), Phase::reconnecting);
        // Every socket opens and drops again before the server says ready.
        for (int i = 0; i < 120 && rig.phase() == Phase::reconnecting; ++i) {
            const int asked = rig.transport->connects;
            rig.api.clock.advance(1000ms);
            if (rig.transport->connects == asked) {
                continue;
            }
            FakeMockSessionPeer *next = rig.waitForPeer(rig.transport->connects);
            QVERIFY(next);
            QSignalSpy seen(rig.coordinator.get(), &MockInterviewSessionCoordinator::changed);
            next->drop();
            QTRY_VERIFY(!seen.isEmpty());
        }
        QTRY_COMPARE(rig.phase(), Phase::error);
        QCOMPARE(rig.coordinator->failure()->kind, MockInterviewFailureKind::connection);
        QCOMPARE(rig.coordinator->failure()->title, QStringLiteral("连接遇到问题"));
        QCOMPARE(rig.lastDiagnostic(QStringLiteral("mock_session_failed")).value(QStringLiteral("cause")).toString(),
            QStringLiteral("reconnect_exhausted"));
    }

    void rejectionsOfTheFirstConnection_data()
    {
        QTest::addColumn<qint64>("code");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("result");
        const QString service = QStringLiteral("暂时无法开始模拟面试");
        const QString later = QStringLiteral("请稍后重试。");
        const QString points = QStringLiteral("砺点不足");
        const QString topUp = QStringLiteral("请充值后再开始模拟面试。");
        using K = MockInterviewFailureKind;
        QTest::newRow("412003 at the start") << qint64(412003) << int(K::service) << service << later << "service";
        QTest::newRow("407002") << qint64(407002) << int(K::insufficientPoints) << points << topUp << "insufficientPoints";
        QTest::newRow("401006") << qint64(401006) << int(K::insufficientPoints) << points << topUp << "insufficientPoints";
        QTest::newRow("411004") << qint64(411004) << int(K::insufficientPoints) << points << topUp << "insufficientPoints";
        QTest::newRow("411005") << qint64(411005) << int(K::insufficientPoints) << points << topUp << "insufficientPoints";
        QTest::newRow("412002") << qint64(412002) << int(K::insufficientPoints) << points << topUp << "insufficientPoints";
        QTest::newRow("500001") << qint64(500001) << int(K::service) << service << later << "service";
    }
    void rejectionsOfTheFirstConnection()
    {
        QFETCH(qint64, code);
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, result);
        SessionRig rig;
        FakeMockSessionPeer *peer = rig.start();
        QVERIFY(peer);
        peer->sendRejection(code);
        QTRY_COMPARE(rig.phase(), Phase::error);
        QCOMPARE(int(rig.coordinator->failure()->kind), kind);
        QCOMPARE(rig.coordinator->failure()->title, title);
        QCOMPARE(rig.coordinator->failure()->message, message);
        QCOMPARE(rig.lastDiagnostic(QStringLiteral("mock_session_failed")),
            (QVariantMap { { QStringLiteral("result"), result },
                { QStringLiteral("cause"), QStringLiteral("rejected:") + QString::number(code) }, { QStringLiteral("phase"), QStringLiteral("connecting") } }));
        QTRY_COMPARE(peer->clientCloseCode(), std::optional(4011));
        QCOMPARE(peer->clientCloseReason(), QStringLiteral("client_error"));
        QTRY_COMPARE(rig.engine().running, false);
    }

    void stopIsAnsweredByEnded_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("endReason");
        QTest::newRow("no reason") << "" << "completed";
        QTest::newRow("time up") << "timeout" << "timeout";
    }
    void stopIsAnsweredByEnded()
    {
        QFETCH(QString, reason);
        QFETCH(QString, endReason);
        SessionRig rig;
        FakeMockSessionPeer *peer = rig.startLive();
        QVERIFY(peer);
        QVERIFY(awaitTask(rig.coordinator->stop()));
        QCOMPARE(rig.phase(), Phase::stopping);
        QCOMPARE(rig.engine().running, false);
        QTRY_COMPARE(peer->messagesOfType(QStringLiteral("stop")).size(), 1);
        QCOMPARE(peer->textFrames().last(), (QJsonObject { { QStringLiteral("type"), QStringLiteral("stop") } }));
        // Microphone audio no longer goes up once a stop was asked for.
        rig.engine().emitInputFrame();
        // A ready status now changes nothing.
        peer->sendReady();
        QVERIFY(peer->roundTrip());
        QCOMPARE(rig.phase(), Phase::stopping);
        QVERIFY(rig.hostCaughtUp());
        QVERIFY(peer->roundTrip());
        QVERIFY(peer->binaryFrames().isEmpty());
        QVERIFY(awaitTask(rig.coordinator->stop()));
        QCOMPARE(peer->messagesOfType(QStringLiteral("stop")).size(), 1);
        peer->sendEnded(reason);
        QTRY_COMPARE(rig.phase(), Phase::ended);
        QCOMPARE(rig.coordinator->endReason(), std::optional(endReason));
        QTRY_COMPARE(peer->clientCloseCode(), std::optional(1000));
        QCOMPARE(peer->clientCloseReason(), endReason);
        rig.api.clock.advance(10000ms);
        QCOMPARE(rig.phase(), Phase::ended);
    }

    void aStopWithoutEndedFailsAfterEightSeconds()
    {
        SessionRig rig;
        FakeMockSessionPeer *peer = rig.startLive();
        QVERIFY(peer);
        QVERIFY(awaitTask(rig.coordinator->stop()));
        rig.api.clock.advance(7999ms);
        QCOMPARE(rig.phase(), Phase::stopping);
        rig.api.clock.advance(1ms);
        QCOMPARE(rig.phase(), Phase::error);
        QCOMPARE(rig.coordinator->failure()->kind, MockInterviewFailureKind::connection);
        QCOMPARE(rig.lastDiagnostic(QStringLiteral("mock_session_failed")).value(QStringLiteral("cause")).toString(),
            QStringLiteral("stop_ack_timeout"));
        QCOMPARE(rig.lastDiagnostic(QStringLiteral("mock_session_failed")).value(QStringLiteral("phase")).toString(), QStringLiteral("stopping"));
    }

    void aStopThatCannotBeSentGoesOnTheReconnectedSocket()
    {
        SessionRig rig;
        FakeMockSessionPeer *peer = rig.startLive();
        QVERIFY(peer);
        peer->drop();
        QTRY_COMPARE(rig.phase(), Phase::reconnecting);
        QVERIFY(awaitTask(rig.coordinator->stop()));
        QCOMPARE(rig.phase(), Phase::stopping);
        rig.api.clock.advance(2000ms);
        FakeMockSessionPeer *second = rig.waitForPeer(2);
        QVERIFY(second);
        QTRY_COMPARE(second->textFrames().size(), 2);
        QCOMPARE(second->textFrames()[0].value(QStringLiteral("type")).toString(), QStringLiteral("clock_sync"));
        QCOMPARE(second->textFrames()[1].value(QStringLiteral("type")).toString(), QStringLiteral("stop"));
        QCOMPARE(rig.phase(), Phase::stopping);
        rig.api.clock.advance(7999ms);
        QCOMPARE(rig.phase(), Phase::stopping);
        second->sendEnded();
        QTRY_COMPARE(rig.phase(), Phase::ended);
    }

    // A stop asked for before the session is live: the phase stays stopping (the screen does not
    // ask to end again) and the server hears one stop, on the first socket that opens after it.
    void aStopBeforeTheSessionIsLive_data()
    {
        QTest::addColumn<bool>("whileTheSocketOpens");
        QTest::addColumn<QStringList>("phases");
        QTest::newRow("while the engine starts") << false << QStringList { "preparingAudio", "stopping", "ended" };
        QTest::newRow("while the socket opens") << true << QStringList { "preparingAudio", "connecting", "stopping", "ended" };
    }
    void aStopBeforeTheSessionIsLive()
    {
        QFETCH(bool, whileTheSocketOpens);
        QFETCH(QStringList, phases);
        SessionRig rig(false, QStringLiteral("/api/mock-interview/session?session_id=42"), true);
        QStringList seen;
        QObject::connect(rig.coordinator.get(), &MockInterviewSessionCoordinator::changed, rig.coordinator.get(), [&seen, &rig] {
            const QString phase = mockInterviewConnectionPhaseName(rig.phase());
            if (seen.isEmpty() || seen.last() != phase) {
                seen.append(phase);
            }
        });
        if (whileTheSocketOpens) {
            rig.api.cloud.script("GET", QString::fromLatin1(FakeMockSessionCloud::sessionPath), reply::hang());
        }
        const auto started = launch(rig.coordinator->start());
        QCOMPARE(rig.phase(), Phase::preparingAudio);
        if (whileTheSocketOpens) {
            QTRY_COMPARE(rig.api.cloud.unanswered().size(), 1);
            QCOMPARE(rig.phase(), Phase::connecting);
        }
        const auto stopping = launch(rig.coordinator->stop());
        QCOMPARE(rig.phase(), Phase::stopping);
        // The engine has stopped; its answer waits.
        QTRY_COMPARE(rig.stopHolder->heldStops, 1);
        QCOMPARE(rig.engine().running, false);

        std::unique_ptr<FakeMockSessionPeer> openedLate;
        FakeMockSessionPeer *peer = nullptr;
        if (whileTheSocketOpens) {
            // The socket opens before the stop is answered.
            Exchange *upgrade = rig.api.cloud.unanswered().first();
            const RecordedRequest request = upgrade->request();
            upgrade->acceptWebSocket(
                [&openedLate, request](QWebSocket *socket) { openedLate = std::make_unique<FakeMockSessionPeer>(socket, request); });
            QTRY_VERIFY(openedLate && openedLate->textFrames().size() == 2);
            peer = openedLate.get();
            rig.stopHolder->release();
            QTRY_VERIFY(stopping->done);
        } else {
            QTRY_VERIFY(started->done);
            QCOMPARE(rig.transport->connects, 0);
            rig.stopHolder->release();
            QTRY_VERIFY(stopping->done);
            QCOMPARE(rig.phase(), Phase::stopping);
            // The stop had no socket: it goes on the next one, after the first backoff.
            rig.api.clock.advance(1999ms);
            QCOMPARE(rig.transport->connects, 0);
            rig.api.clock.advance(1ms);
            peer = rig.waitForPeer(1);
            QVERIFY(peer);
            QTRY_COMPARE(peer->textFrames().size(), 2);
        }
        QVERIFY(peer->roundTrip());
        QStringList types;
        for (const QJsonObject &frame : peer->textFrames()) {
            types.append(frame.value(QStringLiteral("type")).toString());
        }
        QCOMPARE(types, (QStringList { "clock_sync", "stop" }));
        QCOMPARE(rig.transport->connects, 1);
        QCOMPARE(rig.phase(), Phase::stopping);
        peer->sendEnded();
        QTRY_COMPARE(rig.phase(), Phase::ended);
        QTRY_VERIFY(started->done);
        QCOMPARE(seen, phases);
        QCOMPARE(rig.engine().count("start"), 1);
    }

    // Seconds on the session clock, which starts with the engine, to the microsecond.
    void audioContextTimeCountsFromTheEngineStart()
    {
        SessionRig rig;
        FakeMockSessionPeer *peer = rig.startLive();
        QVERIFY(peer);
        QCOMPARE(peer->textFrames().first().value(QStringLiteral("audio_ctx_time")).toDouble(), 0.0);
        rig.api.clock.advanceMicroseconds(std::chrono::microseconds(1'234'567));
        peer->sendSegment(QStringLiteral("r1"), mockSessionTone(200));
        QTRY_COMPARE(rig.engine().enqueues.size(), std::size_t(3));
        rig.engine().play(1);
        QTRY_COMPARE(peer->messagesOfType(QStringLiteral("playback_started")).size(), 1);
        const QJsonObject started = peer->messagesOfType(QStringLiteral("playback_started")).first();
        QCOMPARE(started.value(QStringLiteral("audio_ctx_time")).toDouble(), 1.234567);

        // A new socket is told the same clock.
        peer->drop();
        QTRY_COMPARE(rig.phase(), Phase::reconnecting);
        rig.api.clock.advanceMicroseconds(std::chrono::microseconds(2'000'250));
        FakeMockSessionPeer *second = rig.waitForPeer(2);
        QVERIFY(second);
        QCOMPARE(second->textFrames().first().value(QStringLiteral("audio_ctx_time")).toDouble(), 3.234817);
    }

    void aBrokenInterviewerFrameFailsTheSession_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<bool>("suppressed");
        QTest::newRow("1 byte") << 1 << false;
        QTest::newRow("3 bytes") << 3 << false;
        QTest::newRow("3 bytes while suppressed") << 3 << true;
    }
    void aBrokenInterviewerFrameFailsTheSession()
    {
        QFETCH(int, bytes);
        QFETCH(bool, suppressed);
        SessionRig rig;
        FakeMockSessionPeer *peer = rig.startLive();
        QVERIFY(peer);
        if (suppressed) {
            peer->sendSpeechStarted();
        }
        peer->sendBinary(QByteArray(bytes, '\1'));
        QTRY_COMPARE(rig.phase(), Phase::error);
        QCOMPARE(rig.coordinator->failure()->kind, MockInterviewFailureKind::connection);
        QCOMPARE(rig.lastDiagnostic(QStringLiteral("mock_session_failed")).value(QStringLiteral("cause")).toString(),
            QStringLiteral("invalid_audio_frame"));
    }

    // Device changes restart the engine; the sixth within a minute gives up. The diagnostics of a
    // session report the restarts, the failure and the glitches the engine counted meanwhile.
    void restartsRecoverUntilTheLimit()
    {
        SessionRig rig;
        auto &engine = rig.engine();
        engine.diagnosticValues = { { "captureDiscontinuities", 2 }, { "captureLostMs", 40 }, { "renderClockStalls", 0 }, { "captureMaxPostMs", 3 } };
        FakeMockSessionPeer *peer = rig.startLive();
        QVERIFY(peer);
        const std::int64_t firstGeneration = engine.generation();
        for (int i = 1; i <= 5; ++i) {
            engine.changeRoute("default_output_device_changed");
            QTRY_COMPARE(engine.generation(), firstGeneration + i);
            QTRY_COMPARE(rig.diagnosticNames().count(QStringLiteral("mock_audio_restart")), i);
            QCOMPARE(rig.lastDiagnostic(QStringLiteral("mock_audio_restart")),
                (QVariantMap { { QStringLiteral("reason"), QStringLiteral("default_output_device_changed") },
                    { QStringLiteral("result"), QStringLiteral("recovered") }, { QStringLiteral("restart_count"), qint64(i) } }));
            rig.api.clock.advance(10000ms);
        }
        // Audio still plays on the restarted engine.
        peer->sendSegment(QStringLiteral("r1"), mockSessionTone(200));
        QTRY_COMPARE(engine.acceptedIds(), strings({ "r1" }));
        QCOMPARE(rig.phase(), Phase::live);

        engine.diagnosticValues = { { "captureDiscontinuities", 5 }, { "captureLostMs", 40 }, { "renderClockStalls", 1 }, { "captureMaxPostMs", 9 },
            { "captureMaxQpcGapMs", 12 } };
        engine.emitEvent("status", { { "state", "needsRestart" } });
        QTRY_COMPARE(rig.phase(), Phase::error);
        QCOMPARE(rig.coordinator->failure()->kind, MockInterviewFailureKind::audioDevice);
        QCOMPARE(rig.coordinator->failure()->title, QStringLiteral("音频设备准备失败"));
        QCOMPARE(rig.coordinator->failure()->message, QStringLiteral("请切换音频设备后重试。"));
        QCOMPARE(rig.lastDiagnostic(QStringLiteral("mock_audio_restart")),
            (QVariantMap { { QStringLiteral("reason"), QStringLiteral("needsRestart") }, { QStringLiteral("result"), QStringLiteral("limit") },
                { QStringLiteral("restart_count"), qint64(5) } }));
        QCOMPARE(rig.lastDiagnostic(QStringLiteral("mock_session_failed")),
            (QVariantMap { { QStringLiteral("result"), QStringLiteral("audioDevice") }, { QStringLiteral("cause"), QStringLiteral("restart_limit:needsRestart") },
                { QStringLiteral("phase"), QStringLiteral("live") } }));
        QTRY_COMPARE(rig.diagnosticNames().count(QStringLiteral("mock_audio_glitches")), 1);
        QCOMPARE(rig.lastDiagnostic(QStringLiteral("mock_audio_glitches")),
            (QVariantMap { { QStringLiteral("capture_discontinuities"), qint64(3) }, { QStringLiteral("capture_lost_ms"), qint64(0) },
                { QStringLiteral("capture_filled_ms"), qint64(0) }, { QStringLiteral("capture_qpc_gaps"), qint64(0) },
                { QStringLiteral("render_clock_stalls"), qint64(1) }, { QStringLiteral("engine_max_capture_qpc_gap_ms"), qint64(12) },
                { QStringLiteral("engine_max_render_clock_stall_ms"), qint64(0) }, { QStringLiteral("engine_max_capture_post_ms"), qint64(9) } }));
    }

    void aRestartOutsideTheMinuteIsAllowedAgain()
    {
        SessionRig rig;
        auto &engine = rig.engine();
        QVERIFY(rig.startLive());
        for (int i = 1; i <= 5; ++i) {
            engine.emitEvent("status", { { "state", "needsRestart" } });
            QTRY_COMPARE(rig.diagnosticNames().count(QStringLiteral("mock_audio_restart")), i);
        }
        rig.api.clock.advance(60000ms);
        engine.emitEvent("status", { { "state", "needsRestart" } });
        QTRY_COMPARE(rig.diagnosticNames().count(QStringLiteral("mock_audio_restart")), 6);
        QCOMPARE(rig.lastDiagnostic(QStringLiteral("mock_audio_restart")).value(QStringLiteral("result")).toString(), QStringLiteral("recovered"));
        QCOMPARE(rig.lastDiagnostic(QStringLiteral("mock_audio_restart")).value(QStringLiteral("restart_count")).toLongLong(), 1);
        QCOMPARE(rig.phase(), Phase::live);
    }

    void theEngineFailingToStart_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("kind");
        QTest::newRow("permission") << "permission_denied" << int(MockInterviewFailureKind::microphonePermission);
        QTest::newRow("device") << "start_failed" << int(MockInterviewFailureKind::audioDevice);
    }
    void theEngineFailingToStart()
    {
        QFETCH(QString, code);
        QFETCH(int, kind);
        SessionRig rig;
        rig.engine().startError = code.toStdString();
        QVERIFY(awaitTask(rig.coordinator->start()));
        QCOMPARE(rig.phase(), Phase::error);
        QCOMPARE(int(rig.coordinator->failure()->kind), kind);
        QCOMPARE(rig.lastDiagnostic(QStringLiteral("mock_session_failed")).value(QStringLiteral("cause")).toString(), QStringLiteral("audio_start:") + code);
        QVERIFY(rig.cloud.peers().isEmpty());
    }

    // With answers shown, a response heard to its end waits up to 1 s for its card; a card of
    // another response does not end the wait. The completion of a response other than the one
    // playing is answered, and waits for nothing.
    void aHeardResponseWaitsForItsCard()
    {
        SessionRig rig(true);
        FakeMockSessionPeer *peer = rig.startLive();
        QVERIFY(peer);
        QSignalSpy changes(rig.coordinator.get(), &MockInterviewSessionCoordinator::changed);
        peer->sendSegment(QStringLiteral("r1"), mockSessionTone(200));
        // Two frames of 100 ms and the final marker.
        QTRY_COMPARE(rig.engine().enqueues.size(), std::size_t(3));
        rig.engine().play(1);
        QTRY_COMPARE(rig.coordinator->turnState().activeResponseId, std::optional(QStringLiteral("r1")));
        rig.engine().emitEvent("playbackCompleted", { { "responseId", "r0" }, { "playedMs", std::int64_t(300) } });
        QTRY_COMPARE(peer->messagesOfType(QStringLiteral("playback_completed")).size(), 1);
        QCOMPARE(peer->messagesOfType(QStringLiteral("playback_completed")).first(),
            (QJsonObject { { QStringLiteral("type"), QStringLiteral("playback_completed") }, { QStringLiteral("response_id"), QStringLiteral("r0") },
                { QStringLiteral("playedMs"), 300 } }));
        QVERIFY(!rig.coordinator->isAwaitingQuestionCard());
        QCOMPARE(rig.coordinator->turnState().phase, MockInterviewTurnPhase::interviewerSpeaking);
        rig.engine().play();
        QTRY_VERIFY(rig.coordinator->isAwaitingQuestionCard());
        QTRY_COMPARE(peer->messagesOfType(QStringLiteral("playback_completed")).size(), 2);
        QCOMPARE(peer->messagesOfType(QStringLiteral("playback_completed")).last(),
            (QJsonObject { { QStringLiteral("type"), QStringLiteral("playback_completed") }, { QStringLiteral("response_id"), QStringLiteral("r1") },
                { QStringLiteral("playedMs"), 200 } }));
        peer->sendQuestionCard(QStringLiteral("r0"), QStringLiteral("别的问题"), QString());
        QTRY_COMPARE(rig.coordinator->questionCards().size(), 1);
        QVERIFY(rig.coordinator->isAwaitingQuestionCard());
        changes.clear();
        rig.api.clock.advance(1000ms);
        QVERIFY(!rig.coordinator->isAwaitingQuestionCard());
        QCOMPARE(changes.size(), 1);
    }

    void disposeWhileLiveReleasesTheEngineAndClosesTheSocket()
    {
        SessionRig rig;
        FakeMockSessionPeer *peer = rig.startLive();
        QVERIFY(peer);
        rig.coordinator->dispose();
        rig.coordinator->dispose();
        QTRY_COMPARE(peer->clientCloseCode(), std::optional(1000));
        QCOMPARE(peer->clientCloseReason(), QStringLiteral("dispose"));
        // The host's "dispose" stops the engine it lent (the engine lives as long as the window).
        QTRY_COMPARE(rig.engine().running, false);
        QTRY_COMPARE(rig.engine().count("stop"), 1);
    }

    // The first socket failing to open ends the attempt: no reconnect, however long one waits.
    void aFirstSocketThatCannotOpenFailsTheSession()
    {
        SessionRig rig;
        rig.cloud.refuseNextUpgrades(1, 503);
        QVERIFY(awaitTask(rig.coordinator->start()));
        QCOMPARE(rig.phase(), Phase::error);
        QCOMPARE(rig.coordinator->failure()->title, QStringLiteral("连接遇到问题"));
        QCOMPARE(rig.coordinator->failure()->message, QStringLiteral("请检查网络连接后重试。"));
        QCOMPARE(rig.lastDiagnostic(QStringLiteral("mock_session_failed")),
            (QVariantMap { { QStringLiteral("result"), QStringLiteral("connection") }, { QStringLiteral("cause"), QStringLiteral("connect") },
                { QStringLiteral("phase"), QStringLiteral("connecting") } }));
        rig.api.clock.advance(10000ms);
        QCOMPARE(rig.transport->connects, 1);
        QCOMPARE(rig.phase(), Phase::error);
        QTRY_COMPARE(rig.engine().running, false);
    }

    // The cloud refuses a session socket with 401, the first one or a reconnect's: the login has
    // expired. The API client's sign-out answers that (the user is signed out, told so and taken
    // to the sign-in page, which replaces the screen); the session ends without a failure of its
    // own: no mock_session_failed, no failure for the screen, no more sockets, the engine stopped.
    void anExpiredLoginEndsTheSessionWithoutAFailure_data()
    {
        QTest::addColumn<bool>("reconnecting");
        QTest::newRow("the first socket") << false;
        QTest::newRow("a reconnect's socket") << true;
    }
    void anExpiredLoginEndsTheSessionWithoutAFailure()
    {
        QFETCH(bool, reconnecting);
        SessionRig rig;
        int signOuts = 0;
        rig.api.client->setOnUnauthorized([&signOuts] { ++signOuts; });
        if (reconnecting) {
            FakeMockSessionPeer *peer = rig.startLive();
            QVERIFY(peer);
            rig.cloud.refuseNextUpgrades(1, 401);
            peer->drop();
            QTRY_COMPARE(rig.phase(), Phase::reconnecting);
            rig.api.clock.advance(2000ms);
            QTRY_COMPARE(signOuts, 1);
        } else {
            rig.cloud.refuseNextUpgrades(1, 401);
            QVERIFY(awaitTask(rig.coordinator->start()));
            QCOMPARE(signOuts, 1);
        }
        QTRY_COMPARE(rig.engine().running, false);
        QCOMPARE(rig.coordinator->failure(), std::nullopt);
        QCOMPARE(rig.diagnosticNames().contains(QStringLiteral("mock_session_failed")), false);
        QCOMPARE(rig.phase(), Phase::detached);
        // Nothing tries again, however long one waits.
        const int connects = rig.transport->connects;
        rig.api.clock.advance(90000ms);
        QVERIFY(rig.hostCaughtUp());
        QCOMPARE(rig.transport->connects, connects);
        QCOMPARE(rig.coordinator->failure(), std::nullopt);
        QCOMPARE(rig.diagnosticNames().contains(QStringLiteral("mock_session_failed")), false);
    }

    // A session that is over (failed, ended by the server, or left for an expired login) stays as
    // it ended: the engine's later trouble (a broken event, a restart asked for) fails nothing
    // again, restarts nothing and reports nothing.
    void aSessionOverStaysOver_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("phase");
        QTest::addColumn<QStringList>("failures");
        QTest::newRow("failed") << "failed" << "error" << QStringList { "server_error" };
        QTest::newRow("ended") << "ended" << "ended" << QStringList {};
        QTest::newRow("left for an expired login") << "expired login" << "detached" << QStringList {};
    }
    void aSessionOverStaysOver()
    {
        QFETCH(QString, ending);
        QFETCH(QString, phase);
        QFETCH(QStringList, failures);
        SessionRig rig;
        auto &engine = rig.engine();
        FakeMockSessionPeer *peer = rig.startLive();
        QVERIFY(peer);
        if (ending == QLatin1String("failed")) {
            peer->sendError();
        } else if (ending == QLatin1String("ended")) {
            peer->sendEnded();
        } else {
            rig.cloud.refuseNextUpgrades(1, 401);
            peer->drop();
            QTRY_COMPARE(rig.phase(), Phase::reconnecting);
            rig.api.clock.advance(2000ms);
        }
        QTRY_COMPARE(mockInterviewConnectionPhaseName(rig.phase()), phase);
        const std::optional<MockInterviewFailure> failure = rig.coordinator->failure();
        const auto causes = [&rig] {
            QStringList out;
            for (const auto &[name, properties] : rig.diagnostics) {
                if (name == QLatin1String("mock_session_failed")) {
                    out.append(properties.value(QStringLiteral("cause")).toString());
                }
            }
            return out;
        };
        QCOMPARE(causes(), failures);

        engine.emitEvent("inputLevel", { { "rms", 0.5 }, { "peak", 0.25 } });
        engine.emitEvent("status", { { "state", "needsRestart" } });
        QVERIFY(rig.hostCaughtUp());
        QCOMPARE(mockInterviewConnectionPhaseName(rig.phase()), phase);
        QCOMPARE(rig.coordinator->failure(), failure);
        QCOMPARE(causes(), failures);
        QCOMPARE(engine.count("start"), 1);
        QVERIFY(!rig.diagnosticNames().contains(QStringLiteral("mock_audio_restart")));
    }

    // A session that fails or ends while an audio restart waits for the engine to stop abandons the
    // restart: the engine is not started again and no restart is reported.
    void aSessionOverDuringAnAudioRestartAbandonsIt_data()
    {
        QTest::addColumn<bool>("failing");
        QTest::newRow("failed") << true;
        QTest::newRow("ended") << false;
    }
    void aSessionOverDuringAnAudioRestartAbandonsIt()
    {
        QFETCH(bool, failing);
        SessionRig rig(false, QStringLiteral("/api/mock-interview/session?session_id=42"), true);
        auto &engine = rig.engine();
        FakeMockSessionPeer *peer = rig.startLive();
        QVERIFY(peer);
        engine.emitEvent("status", { { "state", "needsRestart" } });
        // The restart's stop has reached the engine; its answer waits.
        QTRY_COMPARE(rig.stopHolder->heldStops, 1);
        if (failing) {
            peer->sendError();
        } else {
            peer->sendEnded();
        }
        QTRY_COMPARE(rig.phase(), failing ? Phase::error : Phase::ended);
        rig.stopHolder->release();
        QVERIFY(rig.hostCaughtUp());
        QCOMPARE(engine.count("start"), 1);
        QCOMPARE(engine.running, false);
        QVERIFY(!rig.diagnosticNames().contains(QStringLiteral("mock_audio_restart")));
    }

    // A first socket still opening after 20 s fails the session; when it opens at last, it is
    // closed at once as stale.
    void theFirstSocketHasTwentySecondsToOpen()
    {
        SessionRig rig;
        rig.transport->hold();
        const auto started = launch(rig.coordinator->start());
        QTRY_COMPARE(rig.transport->connects, 1);
        QCOMPARE(rig.phase(), Phase::connecting);
        rig.api.clock.advance(19999ms);
        QCOMPARE(rig.phase(), Phase::connecting);
        QVERIFY(!started->done);
        rig.api.clock.advance(1ms);
        QTRY_COMPARE(rig.phase(), Phase::error);
        QCOMPARE(rig.lastDiagnostic(QStringLiteral("mock_session_failed")),
            (QVariantMap { { QStringLiteral("result"), QStringLiteral("connection") }, { QStringLiteral("cause"), QStringLiteral("connect") },
                { QStringLiteral("phase"), QStringLiteral("connecting") } }));
        QTRY_VERIFY(started->done);

        rig.transport->release();
        QTRY_COMPARE(rig.cloud.peers().size(), 1);
        FakeMockSessionPeer *late = rig.cloud.lastPeer();
        QTRY_COMPARE(late->clientCloseCode(), std::optional(1000));
        QCOMPARE(late->clientCloseReason(), QStringLiteral("stale_connect"));
        QVERIFY(late->frames().isEmpty());
        QCOMPARE(rig.transport->connects, 1);
    }

    // A reconnect's socket that opens after the session has ended here is closed as stale,
    // before anything is sent on it.
    void aReconnectingSocketOpenedTooLateIsClosedAsStale_data()
    {
        QTest::addColumn<bool>("disposed");
        QTest::newRow("the session failed meanwhile") << false;
        QTest::newRow("disposed meanwhile") << true;
    }
    void aReconnectingSocketOpenedTooLateIsClosedAsStale()
    {
        QFETCH(bool, disposed);
        SessionRig rig;
        FakeMockSessionPeer *peer = rig.startLive();
        QVERIFY(peer);
        peer->drop();
        QTRY_COMPARE(rig.phase(), Phase::reconnecting);
        rig.transport->hold();
        rig.api.clock.advance(2000ms);
        QCOMPARE(rig.transport->connects, 2);
        if (disposed) {
            rig.coordinator->dispose();
        } else {
            rig.engine().emitEvent("error", { { "code", "device_lost" }, { "message", "音频设备已断开。" }, { "recoverable", false } });
            QTRY_COMPARE(rig.phase(), Phase::error);
        }
        rig.transport->release();
        QTRY_COMPARE(rig.cloud.peers().size(), 2);
        FakeMockSessionPeer *late = rig.cloud.lastPeer();
        QTRY_COMPARE(late->clientCloseCode(), std::optional(1000));
        QCOMPARE(late->clientCloseReason(), QStringLiteral("stale_connect"));
        QVERIFY(late->frames().isEmpty());
    }

    // What happens to a live session when the engine, the server or the playback goes wrong: the
    // failure (its kind, title and reported cause; the socket closed with 4011 "client_error" and
    // the engine stopped), or the session goes on, with the restart reported when there was one.
    void whatALiveSessionMeets_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("result"); // the failure kind; empty: the session goes on
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QVariantMap>("restart"); // the mock_audio_restart report; empty: none

        const QString device = QStringLiteral("音频设备准备失败");
        const auto failing = [](const char *reason, int count) {
            return QVariantMap { { QStringLiteral("reason"), QString::fromLatin1(reason) }, { QStringLiteral("result"), QStringLiteral("failed") },
                { QStringLiteral("restart_count"), qint64(count) } };
        };
        const auto inPlace = [](const char *reason) {
            return QVariantMap { { QStringLiteral("reason"), QString::fromLatin1(reason) },
                { QStringLiteral("result"), QStringLiteral("recovered_in_place") } };
        };
        QTest::newRow("server error message") << "server error" << "" << "service" << "暂时无法开始模拟面试" << "server_error" << QVariantMap();
        QTest::newRow("engine error event") << "engine error" << "device_lost" << "audioDevice" << device << "audio_error:device_lost" << QVariantMap();
        QTest::newRow("broken engine event") << "broken event" << "" << "audioDevice" << device << "audio_event:invalid_native_payload" << QVariantMap();
        QTest::newRow("engine interrupted") << "status" << "interrupted" << "audioDevice" << device << "status:interrupted" << QVariantMap();
        QTest::newRow("engine backgrounded") << "status" << "backgrounded" << "audioDevice" << device << "status:backgrounded" << QVariantMap();
        QTest::newRow("route: interruption began") << "route" << "interruption_began" << "audioDevice" << device << "route:interruption_began"
                                                   << QVariantMap();
        QTest::newRow("route: app in the background") << "route" << "app_background" << "audioDevice" << device << "route:app_background"
                                                      << QVariantMap();
        QTest::newRow("barge-in interrupt refused") << "interrupt" << "device_lost" << "audioDevice" << device << "interrupt:device_lost"
                                                    << QVariantMap();
        QTest::newRow("playback refused") << "playback refused" << "" << "audioDevice" << device << "playback:response_mismatch" << QVariantMap();
        QTest::newRow("restart cannot start the engine") << "restart" << "start_failed" << "audioDevice" << device << "restart_failed:start_failed"
                                                         << failing("needsRestart", 1);
        QTest::newRow("restart without the microphone") << "restart" << "permission_denied" << "microphonePermission" << "需要麦克风权限"
                                                        << "restart_failed:permission_denied" << failing("needsRestart", 1);
        QTest::newRow("barge-in on a stopped engine") << "interrupt" << "invalid_state" << "" << "" << "" << QVariantMap();
        QTest::newRow("engine recovered in place") << "recovered" << "bluetooth_reconnected" << "" << "" << ""
                                                   << inPlace("bluetooth_reconnected");
        QTest::newRow("engine recovered, no reason") << "recovered" << "" << "" << "" << "" << inPlace("unknown");
        QTest::newRow("engine running") << "status" << "running" << "" << "" << "" << QVariantMap();
    }
    void whatALiveSessionMeets()
    {
        QFETCH(QString, trigger);
        QFETCH(QString, code);
        QFETCH(QString, result);
        QFETCH(QString, title);
        QFETCH(QString, cause);
        QFETCH(QVariantMap, restart);
        SessionRig rig;
        auto &engine = rig.engine();
        FakeMockSessionPeer *peer = rig.startLive();
        QVERIFY(peer);
        const std::string given = code.toStdString();
        if (trigger == QLatin1String("server error")) {
            peer->sendError();
        } else if (trigger == QLatin1String("engine error")) {
            engine.emitEvent("error", { { "code", given }, { "message", "音频设备已断开。" }, { "recoverable", false } });
        } else if (trigger == QLatin1String("broken event")) {
            engine.emitEvent("inputLevel", { { "rms", 0.5 }, { "peak", 0.25 } });
        } else if (trigger == QLatin1String("status")) {
            engine.emitEvent("status", { { "state", given } });
        } else if (trigger == QLatin1String("recovered")) {
            channels::EncodableMap fields { { "state", "recovered" } };
            if (!given.empty()) {
                fields["reason"] = given;
            }
            engine.emitEvent("status", fields);
        } else if (trigger == QLatin1String("route")) {
            engine.emitEvent("routeChanged", { { "reason", given } });
        } else if (trigger == QLatin1String("interrupt")) {
            engine.interruptError = given;
            peer->sendSpeechStarted();
        } else if (trigger == QLatin1String("playback refused")) {
            // A response id the host has had already in this run.
            peer->sendSegment(QStringLiteral("r1"), mockSessionTone(200));
            peer->sendSegment(QStringLiteral("r1"), mockSessionTone(200));
        } else if (trigger == QLatin1String("restart")) {
            engine.startError = given;
            engine.emitEvent("status", { { "state", "needsRestart" } });
        } else {
            QFAIL(qPrintable(trigger));
        }

        if (result.isEmpty()) {
            QVERIFY(peer->roundTrip());
            QVERIFY(rig.hostCaughtUp());
            if (trigger == QLatin1String("interrupt")) {
                QCOMPARE(engine.count("interrupt"), 1);
            }
            QCOMPARE(rig.phase(), Phase::live);
            QCOMPARE(rig.coordinator->failure(), std::nullopt);
            QVERIFY(!rig.diagnosticNames().contains(QStringLiteral("mock_session_failed")));
        } else {
            QTRY_COMPARE(rig.phase(), Phase::error);
            QCOMPARE(mockInterviewFailureKindName(rig.coordinator->failure()->kind), result);
            QCOMPARE(rig.coordinator->failure()->title, title);
            QCOMPARE(rig.lastDiagnostic(QStringLiteral("mock_session_failed")),
                (QVariantMap { { QStringLiteral("result"), result }, { QStringLiteral("cause"), cause }, { QStringLiteral("phase"), QStringLiteral("live") } }));
            QTRY_COMPARE(peer->clientCloseCode(), std::optional(4011));
            QCOMPARE(peer->clientCloseReason(), QStringLiteral("client_error"));
            QTRY_COMPARE(engine.running, false);
        }
        QCOMPARE(rig.lastDiagnostic(QStringLiteral("mock_audio_restart")), restart);
    }

    // A full playback queue is asked again every 10 ms; the session fails once it has stayed full
    // for more than 4 s, and the audio queued behind the refused frame never reaches the engine.
    void aFullPlaybackQueueIsRetriedForFourSeconds_data()
    {
        QTest::addColumn<QList<int>>("steps"); // ms between the refusals; the last one fails
        QTest::newRow("full at 4000 ms, given up at 4010 ms") << QList<int> { 4000, 10 };
        QTest::newRow("full at 3991 ms, given up at 4001 ms") << QList<int> { 3991, 10 };
    }
    void aFullPlaybackQueueIsRetriedForFourSeconds()
    {
        QFETCH(QList<int>, steps);
        SessionRig rig;
        auto &engine = rig.engine();
        FakeMockSessionPeer *peer = rig.startLive();
        QVERIFY(peer);
        engine.queueFullLeft = 1000;
        peer->sendSegment(QStringLiteral("r1"), mockSessionTone(200));
        QTRY_COMPARE(engine.enqueues.size(), std::size_t(1));
        // The refusal is answered: the client waits for its next try.
        QVERIFY(rig.hostCaughtUp());
        for (qsizetype i = 0; i < steps.size(); ++i) {
            QCOMPARE(rig.phase(), Phase::live);
            rig.api.clock.advance(std::chrono::milliseconds(steps[i]));
            QTRY_COMPARE(engine.enqueues.size(), std::size_t(i + 2));
            QCOMPARE(engine.enqueues.back().refusal, std::string("queue_full"));
            QVERIFY(rig.hostCaughtUp());
        }
        QCOMPARE(rig.phase(), Phase::error);
        QCOMPARE(rig.lastDiagnostic(QStringLiteral("mock_session_failed")),
            (QVariantMap { { QStringLiteral("result"), QStringLiteral("audioDevice") }, { QStringLiteral("cause"), QStringLiteral("playback:StateException") },
                { QStringLiteral("phase"), QStringLiteral("live") } }));
        QVERIFY(rig.hostCaughtUp());
        QCOMPARE(engine.enqueues.size(), std::size_t(steps.size() + 1));
    }

    // The socket lost after the stop went out: still stopping, the next socket carries the stop
    // again, and the 8 s for the ended message count from that stop.
    void aSocketLostWhileStoppingReconnectsAndStopsAgain_data()
    {
        QTest::addColumn<bool>("dropped");
        QTest::newRow("dropped") << true;
        QTest::newRow("closed by the server") << false;
    }
    void aSocketLostWhileStoppingReconnectsAndStopsAgain()
    {
        QFETCH(bool, dropped);
        SessionRig rig;
        FakeMockSessionPeer *peer = rig.startLive();
        QVERIFY(peer);
        QVERIFY(awaitTask(rig.coordinator->stop()));
        QTRY_COMPARE(peer->messagesOfType(QStringLiteral("stop")).size(), 1);
        QSignalSpy scheduled(rig.coordinator.get(), &MockInterviewSessionCoordinator::changed);
        if (dropped) {
            peer->drop();
        } else {
            peer->close();
        }
        QTRY_VERIFY(!scheduled.isEmpty());
        QCOMPARE(rig.phase(), Phase::stopping);
        rig.api.clock.advance(1999ms);
        QCOMPARE(rig.transport->connects, 1);
        rig.api.clock.advance(1ms);
        FakeMockSessionPeer *second = rig.waitForPeer(2);
        QVERIFY(second);
        QTRY_COMPARE(second->textFrames().size(), 2);
        QCOMPARE(second->textFrames()[1], (QJsonObject { { QStringLiteral("type"), QStringLiteral("stop") } }));
        QCOMPARE(rig.phase(), Phase::stopping);
        rig.api.clock.advance(7999ms);
        QCOMPARE(rig.phase(), Phase::stopping);
        rig.api.clock.advance(1ms);
        QCOMPARE(rig.phase(), Phase::error);
        QCOMPARE(rig.lastDiagnostic(QStringLiteral("mock_session_failed")),
            (QVariantMap { { QStringLiteral("result"), QStringLiteral("connection") }, { QStringLiteral("cause"), QStringLiteral("stop_ack_timeout") },
                { QStringLiteral("phase"), QStringLiteral("stopping") } }));
    }

    // The grace window is 75 s from the loss of the connection: a reconnect whose backoff ends on
    // the deadline is still made; one that would end 1 ms after it fails the session.
    void theGraceWindowEndsSeventyFiveSecondsAfterTheLoss_data()
    {
        QTest::addColumn<int>("secondLossMs"); // after the first loss; the second backoff is 3 s
        QTest::addColumn<bool>("reconnects");
        QTest::newRow("backoff ending on the deadline") << 72000 << true;
        QTest::newRow("backoff ending 1 ms after it") << 72001 << false;
    }
    void theGraceWindowEndsSeventyFiveSecondsAfterTheLoss()
    {
        QFETCH(int, secondLossMs);
        QFETCH(bool, reconnects);
        SessionRig rig;
        FakeMockSessionPeer *peer = rig.startLive();
        QVERIFY(peer);
        peer->drop();
        QTRY_COMPARE(rig.phase(), Phase::reconnecting);
        rig.api.clock.advance(2000ms);
        // The server never says ready on the new socket, which drops in the end.
        FakeMockSessionPeer *second = rig.waitForPeer(2);
        QVERIFY(second);
        rig.api.clock.advance(std::chrono::milliseconds(secondLossMs - 2000));
        QSignalSpy seen(rig.coordinator.get(), &MockInterviewSessionCoordinator::changed);
        second->drop();
        QTRY_VERIFY(!seen.isEmpty());
        if (reconnects) {
            QCOMPARE(rig.phase(), Phase::reconnecting);
            rig.api.clock.advance(2999ms);
            QCOMPARE(rig.transport->connects, 2);
            rig.api.clock.advance(1ms);
            QCOMPARE(rig.transport->connects, 3);
            QVERIFY(rig.waitForPeer(3));
        } else {
            QCOMPARE(rig.phase(), Phase::error);
            QCOMPARE(rig.lastDiagnostic(QStringLiteral("mock_session_failed")),
                (QVariantMap { { QStringLiteral("result"), QStringLiteral("connection") },
                    { QStringLiteral("cause"), QStringLiteral("reconnect_exhausted") }, { QStringLiteral("phase"), QStringLiteral("reconnecting") } }));
            rig.api.clock.advance(10000ms);
            QCOMPARE(rig.transport->connects, 2);
        }
    }

    // The end of a session stops the engine before the socket closes: the response being played
    // is answered with its playback_stopped receipt on that socket, then the socket closes.
    void theLastPlaybackIsAnsweredBeforeTheSocketCloses_data()
    {
        QTest::addColumn<bool>("failed");
        QTest::addColumn<int>("closeCode");
        QTest::addColumn<QString>("closeReason");
        QTest::newRow("ended") << false << 1000 << "completed";
        QTest::newRow("failed") << true << 4011 << "client_error";
    }
    void theLastPlaybackIsAnsweredBeforeTheSocketCloses()
    {
        QFETCH(bool, failed);
        QFETCH(int, closeCode);
        QFETCH(QString, closeReason);
        SessionRig rig;
        FakeMockSessionPeer *peer = rig.startLive();
        QVERIFY(peer);
        peer->sendSegment(QStringLiteral("r1"), mockSessionTone(600));
        // Six frames of 100 ms and the final marker.
        QTRY_COMPARE(rig.engine().enqueues.size(), std::size_t(7));
        rig.engine().play(2);
        QTRY_COMPARE(peer->messagesOfType(QStringLiteral("playback_started")).size(), 1);
        if (failed) {
            peer->sendError();
        } else {
            peer->sendEnded();
        }
        QTRY_COMPARE(peer->clientCloseCode(), std::optional(closeCode));
        QCOMPARE(peer->clientCloseReason(), closeReason);
        QCOMPARE(peer->messagesOfType(QStringLiteral("playback_stopped")),
            (QList<QJsonObject> { QJsonObject { { QStringLiteral("type"), QStringLiteral("playback_stopped") },
                { QStringLiteral("response_id"), QStringLiteral("r1") }, { QStringLiteral("playedMs"), 200 } } }));
    }
    // A segment's end closes its response only when it names the segment being received and no
    // barge-in has silenced it: the engine gets no final marker for any other.
    void aSegmentEndClosesOnlyTheSegmentBeingReceived_data()
    {
        QTest::addColumn<bool>("bargedIn");
        QTest::newRow("an end naming another response") << false;
        QTest::newRow("the end of a response barged into") << true;
    }
    void aSegmentEndClosesOnlyTheSegmentBeingReceived()
    {
        QFETCH(bool, bargedIn);
        SessionRig rig;
        auto &engine = rig.engine();
        FakeMockSessionPeer *peer = rig.startLive();
        QVERIFY(peer);
        peer->sendJson({ { QStringLiteral("type"), QStringLiteral("audio_segment_start") }, { QStringLiteral("response_id"), QStringLiteral("r1") } });
        peer->sendPcm(mockSessionTone(200));
        // Two frames of 100 ms.
        QTRY_COMPARE(engine.enqueues.size(), std::size_t(2));
        const auto sendEnd = [peer](const QString &responseId) {
            peer->sendJson({ { QStringLiteral("type"), QStringLiteral("audio_segment_end") }, { QStringLiteral("response_id"), responseId },
                { QStringLiteral("audio_ms"), 200 } });
        };
        if (bargedIn) {
            peer->sendSpeechStarted();
            QTRY_COMPARE(engine.count("interrupt"), 1);
            sendEnd(QStringLiteral("r1"));
        } else {
            sendEnd(QStringLiteral("r9"));
        }
        QVERIFY(peer->roundTrip());
        QVERIFY(rig.hostCaughtUp());
        QCOMPARE(engine.enqueues.size(), std::size_t(2));
        if (!bargedIn) {
            // The segment's own end still closes it.
            sendEnd(QStringLiteral("r1"));
            QTRY_COMPARE(engine.enqueues.size(), std::size_t(3));
            QCOMPARE(engine.enqueues.back().responseId, std::string("r1"));
            QVERIFY(engine.enqueues.back().isFinal);
        }
        QCOMPARE(rig.phase(), Phase::live);
    }

    // A stop asked after the session has ended or failed, or a second stop, changes nothing: the
    // phase stays, the engine is not stopped again and no further stop goes to the server.
    void aStopAskedTooLateChangesNothing_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("phase");
        QTest::addColumn<int>("stops"); // stop messages the server has seen
        QTest::newRow("after a failure") << "failed" << int(Phase::error) << 0;
        QTest::newRow("after the end") << "ended" << int(Phase::ended) << 0;
        QTest::newRow("a second stop") << "stopping" << int(Phase::stopping) << 1;
    }
    void aStopAskedTooLateChangesNothing()
    {
        QFETCH(QString, before);
        QFETCH(int, phase);
        QFETCH(int, stops);
        SessionRig rig;
        FakeMockSessionPeer *peer = rig.startLive();
        QVERIFY(peer);
        if (before == QLatin1String("failed")) {
            peer->sendError();
        } else if (before == QLatin1String("ended")) {
            peer->sendEnded();
        } else {
            QVERIFY(awaitTask(rig.coordinator->stop()));
            QTRY_COMPARE(peer->messagesOfType(QStringLiteral("stop")).size(), 1);
        }
        QTRY_COMPARE(int(rig.phase()), phase);
        QTRY_COMPARE(rig.engine().running, false);
        if (stops == 0) {
            // The socket is closed before the late stop.
            QTRY_VERIFY(peer->clientCloseCode().has_value());
        }
        const int engineStops = rig.engine().count("stop");
        QVERIFY(awaitTask(rig.coordinator->stop()));
        QVERIFY(rig.hostCaughtUp());
        QCOMPARE(int(rig.phase()), phase);
        QCOMPARE(rig.engine().count("stop"), engineStops);
        if (stops == 0) {
            QVERIFY(peer->clientCloseCode().has_value());
        } else {
            QVERIFY(peer->roundTrip());
        }
        QCOMPARE(peer->messagesOfType(QStringLiteral("stop")).size(), stops);
    }

    // A stop asked while an audio restart waits for the engine to stop abandons the restart: the
    // engine is not started again and no restart is reported.
    void aStopDuringAnAudioRestartAbandonsIt()
    {
        SessionRig rig(false, QStringLiteral("/api/mock-interview/session?session_id=42"), true);
        auto &engine = rig.engine();
        FakeMockSessionPeer *peer = rig.startLive();
        QVERIFY(peer);
        QCOMPARE(engine.count("start"), 1);
        engine.emitEvent("status", { { "state", "needsRestart" } });
        // The restart's stop has reached the engine; its answer waits.
        QTRY_COMPARE(rig.stopHolder->heldStops, 1);
        const auto stopping = launch(rig.coordinator->stop());
        QCOMPARE(rig.phase(), Phase::stopping);
        rig.stopHolder->release();
        QTRY_VERIFY(stopping->done);
        QTRY_COMPARE(peer->messagesOfType(QStringLiteral("stop")).size(), 1);
        QVERIFY(rig.hostCaughtUp());
        QCOMPARE(engine.count("start"), 1);
        QCOMPARE(engine.running, false);
        QVERIFY(!rig.diagnosticNames().contains(QStringLiteral("mock_audio_restart")));
        peer->sendEnded();
        QTRY_COMPARE(rig.phase(), Phase::ended);
        QVERIFY(!rig.diagnosticNames().contains(QStringLiteral("mock_audio_restart")));
    }

};

VQ_TEST_GUILESS_MAIN(TestMockInterviewSession)
#include "tst_mock_interview_session.moc"
