#include "await_task.h"
#include "fake_clock.h"
#include "scripted_microphone_recorder.h"
#include "suite_main.h"

#include "interview/audio/mobile_microphone_audio_source.h"
#include "interview/audio/wav_pcm16_encoder.h"

#include "utils/exceptions.h"

#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

using namespace vq;
using namespace std::chrono_literals;
using test::RecorderFarm;
using test::RecorderScript;
using test::RecorderStep;
using Phase = MobileMicrophoneCaptureHealthPhase;
using Reason = MobileMicrophoneCaptureHealthReason;
using Env = MobileMicrophoneCaptureEnvironmentState;

namespace {

// 100 ms of 16 kHz mono 16-bit PCM.
QByteArray tenthOfASecond(char fill = 1)
{
    return QByteArray(3200, fill);
}

QString text(const std::exception_ptr &error)
{
    return error ? exceptionText(error) : QStringLiteral("none");
}

// The source over a farm of scripted recorders, on a clock that moves only when the test says.
struct MicrophoneRig {
    test::FakeClock clock;
    RecorderFarm farm;
    MobileMicrophoneAudioSource source { clock, farm.factory() };
    QSignalSpy packets { &source, &InterviewAudioSource::packetReady };
    QSignalSpy ended { &source, &InterviewAudioSource::ended };
    QSignalSpy healthClosed { &source, &MobileMicrophoneAudioSource::healthEventsClosed };
    QList<MobileMicrophoneCaptureHealthEvent> events;
    // Milliseconds of the clock at each event, in the order of `events`.
    QList<qint64> eventTimes;

    MicrophoneRig()
    {
        QObject::connect(&source, &MobileMicrophoneAudioSource::healthChanged, &farm, [this](const MobileMicrophoneCaptureHealthEvent &e) {
            events.append(e);
            eventTimes.append(clock.elapsedMs());
        });
    }

    // The session disposes its source when it ends, and so does the rig: a recovery still in
    // flight winds down while the source and the clock it waits on are alive, instead of staying
    // suspended on them for ever.
    ~MicrophoneRig()
    {
        const auto disposed = test::launch(source.dispose());
        (void)QTest::qWaitFor([&disposed] { return disposed->done; }, 5000);
    }

    // Lets queued continuations run (awaited signals resume on the event loop).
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

    void startRunning()
    {
        test::completed(source.start());
        pump();
    }

    // The phases and reasons published so far, as "phase/reason".
    [[nodiscard]] QStringList story() const
    {
        QStringList out;
        for (const auto &e : events) {
            out.append(mobileMicrophoneCaptureHealthPhaseName(e.phase) + QLatin1Char('/') + mobileMicrophoneCaptureHealthReasonName(e.reason));
        }
        return out;
    }

    // The clock time of the first event "phase/reason" after index `from`, or -1.
    [[nodiscard]] qint64 timeOf(const QString &entry, int from = 0) const
    {
        const QStringList s = story();
        for (int i = from; i < s.size(); ++i) {
            if (s.at(i) == entry) {
                return eventTimes.at(i);
            }
        }
        return -1;
    }

    InterviewAudioPacket packet(int i) const { return packets.at(i).at(0).value<InterviewAudioPacket>(); }
};

using test::launch;

// The platform's recorder as the farm scripts it: each of its calls is one of the farm recorder's.
class FarmPlatformRecorder final : public PlatformPcmRecorder
{
public:
    explicit FarmPlatformRecorder(std::unique_ptr<MicrophoneAudioRecorder> recorder)
        : m_recorder(std::move(recorder))
    {
    }
    QCoro::Task<void> open() override { return m_recorder->open(); }
    QCoro::Task<void> startRecording(int sampleRate, std::shared_ptr<MicrophoneByteSink> sink) override
    {
        return m_recorder->start(MicrophoneAudioCodec::pcm16bits, 1, sampleRate, std::move(sink));
    }
    QCoro::Task<void> stopRecording() override { return m_recorder->stop(); }
    QCoro::Task<void> close() override { return m_recorder->close(); }

private:
    std::unique_ptr<MicrophoneAudioRecorder> m_recorder;
};

quint32 le32(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

} // namespace

Q_DECLARE_METATYPE(test::RecorderScript)

class TestMobileMicrophoneAudioSource : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void chunksGoOutAsOneWavEvery200Milliseconds()
    {
        MicrophoneRig rig;
        rig.startRunning();
        QCOMPARE(rig.farm.log, QStringList({ "1:open", "1:start" }));
        QCOMPARE(rig.farm.formats, QStringList { "1:1ch@16000" });
        QVERIFY(rig.source.isCapturing());
        QVERIFY(rig.source.timerActive());

        rig.farm.feed(1, tenthOfASecond(1));
        rig.farm.feed(1, QByteArray());
        rig.farm.feed(1, tenthOfASecond(2));
        QCOMPARE(rig.source.chunksReceived(), 2);
        QCOMPARE(rig.source.bytesReceived(), 6400);
        rig.run(200ms);
        QCOMPARE(rig.packets.size(), 1);
        const InterviewAudioPacket packet = rig.packet(0);
        QCOMPARE(packet.source, InterviewAudioPacketSource::microphone);
        QCOMPARE(packet.format, InterviewAudioPacketFormat::wavPcm16);
        QCOMPARE(packet.bytes.size(), 44 + 6400);
        QCOMPARE(le32(packet.bytes, 40), 6400U);
        QCOMPARE(packet.bytes.mid(44), tenthOfASecond(1) + tenthOfASecond(2));
        QCOMPARE(rig.story(), QStringList({ "starting/startRequested", "healthy/firstFrame" }));

        // Nothing pending, nothing sent; small chunks still make five packets a second.
        rig.run(200ms);
        QCOMPARE(rig.packets.size(), 1);
        for (int i = 0; i < 50; ++i) {
            rig.farm.feed(1, QByteArray(640, 3));
            rig.run(20ms);
        }
        QCOMPARE(rig.packets.size(), 6);
        QVERIFY(rig.source.lastPacketAt().has_value());
    }

    // An empty chunk is no sign of life: the watchdog still finds no first frame.
    void emptyChunksDoNotCount()
    {
        MicrophoneRig rig;
        rig.startRunning();
        for (int i = 0; i < 6; ++i) {
            rig.farm.feed(1, QByteArray());
            rig.run(1000ms);
        }
        QCOMPARE(rig.source.chunksReceived(), 0);
        QCOMPARE(rig.story().mid(0, 2), QStringList({ "starting/startRequested", "stalled/noFirstFrame" }));
    }

    void theWatchdogRebuildsASilentRecorder_data()
    {
        QTest::addColumn<bool>("chunkFirst");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<qint64>("stalledAt");
        QTest::newRow("no first frame") << false << "noFirstFrame" << qint64(5000);
        QTest::newRow("stalled after a chunk") << true << "callbackStalled" << qint64(5000 + 1000);
    }

    void theWatchdogRebuildsASilentRecorder()
    {
        QFETCH(bool, chunkFirst);
        QFETCH(QString, reason);
        QFETCH(qint64, stalledAt);
        MicrophoneRig rig;
        rig.startRunning();
        if (chunkFirst) {
            rig.run(1000ms);
            rig.farm.feed(1, tenthOfASecond());
        }
        rig.run(std::chrono::milliseconds(stalledAt - rig.clock.elapsedMs() - 10));
        QVERIFY(rig.timeOf("stalled/" + reason) < 0);
        rig.run(1000ms);
        // The watchdog ticks every second from the start: the stall is seen at the first tick at or
        // after the deadline.
        const qint64 seen = rig.timeOf("stalled/" + reason);
        QVERIFY2(seen >= stalledAt && seen <= stalledAt + 1000, qPrintable(QString::number(seen)));
        QCOMPARE(rig.timeOf("restarting/" + reason), seen);
        QCOMPARE(rig.farm.log, QStringList({ "1:open", "1:start", "1:stop", "1:close", "2:open", "2:start" }));

        rig.farm.feed(2, tenthOfASecond());
        rig.pump();
        QCOMPARE(rig.story().last(), QStringLiteral("healthy/rebuildSucceeded"));
        QCOMPARE(rig.source.phase(), Phase::healthy);
        QCOMPARE(rig.source.rebuildAttemptsSinceStart(), 1);
        QVERIFY(rig.source.timerActive());
        rig.farm.feed(1, tenthOfASecond()); // the retired recorder is not heard
        rig.run(200ms);
        QCOMPARE(rig.packets.size(), chunkFirst ? 2 : 1);
        QCOMPARE(rig.packet(rig.packets.size() - 1).bytes.size(), 44 + 3200);
    }

    void streamFailuresStartARecovery_data()
    {
        QTest::addColumn<bool>("asError");
        QTest::addColumn<QString>("stalled");
        QTest::newRow("the stream fails") << true << "stalled/streamError";
        QTest::newRow("the stream ends") << false << "stalled/streamDone";
    }

    void streamFailuresStartARecovery()
    {
        QFETCH(bool, asError);
        QFETCH(QString, stalled);
        MicrophoneRig rig;
        rig.startRunning();
        rig.farm.feed(1, tenthOfASecond());
        asError ? rig.farm.error(1) : rig.farm.end(1);
        rig.pump();
        QCOMPARE(rig.story().mid(2, 1), QStringList { stalled });
        if (asError) {
            QCOMPARE(text(rig.events.at(2).error), QStringLiteral("Bad state: recorder broke"));
        }
        QCOMPARE(rig.farm.log.mid(2), QStringList({ "1:stop", "1:close", "2:open", "2:start" }));
    }

    // A stream that ends while its recorder's start is awaited is handled as soon as the start
    // returns: a recovery with the reason streamDone.
    void anEndDuringTheStartIsHandledAfterIt()
    {
        MicrophoneRig rig;
        auto *farm = &rig.farm;
        auto armed = std::make_shared<bool>(true);
        MobileMicrophoneAudioSource source(rig.clock, [farm, armed]() -> std::unique_ptr<MicrophoneAudioRecorder> {
            // Ends its stream from inside its first start, before the start has returned.
            class EndingRecorder final : public MicrophoneAudioRecorder
            {
            public:
                EndingRecorder(std::shared_ptr<bool> armed, RecorderFarm *farm)
                    : m_armed(std::move(armed))
                    , m_inner(farm, ++farm->made, {})
                {
                }
                QCoro::Task<void> open() override { return m_inner.open(); }
                QCoro::Task<void> start(MicrophoneAudioCodec c, int ch, int rate, std::shared_ptr<MicrophoneByteSink> sink) override
                {
                    auto task = m_inner.start(c, ch, rate, sink);
                    if (std::exchange(*m_armed, false)) {
                        sink->close();
                    }
                    return task;
                }
                QCoro::Task<void> stop() override { return m_inner.stop(); }
                QCoro::Task<void> close() override { return m_inner.close(); }

            private:
                std::shared_ptr<bool> m_armed;
                RecorderFarm::Recorder m_inner;
            };
            return std::make_unique<EndingRecorder>(armed, farm);
        });
        QStringList story;
        QObject::connect(&source, &MobileMicrophoneAudioSource::healthChanged, &rig.farm, [&story](const MobileMicrophoneCaptureHealthEvent &e) {
            story.append(mobileMicrophoneCaptureHealthPhaseName(e.phase) + QLatin1Char('/') + mobileMicrophoneCaptureHealthReasonName(e.reason));
        });
        test::completed(source.start());
        rig.pump();
        QCOMPARE(story.mid(0, 3), QStringList({ "starting/startRequested", "stalled/streamDone", "restarting/streamDone" }));
        QCOMPARE(rig.farm.log, QStringList({ "1:open", "1:start", "1:stop", "1:close", "2:open", "2:start" }));
        test::completed(source.dispose());
    }

    // Two failed rebuilds end the recovery; the second comes 500 ms after the first failed.
    void twoFailedRebuildsGiveUp()
    {
        MicrophoneRig rig;
        rig.farm.plan = { RecorderScript {}, RecorderScript { .open = RecorderStep::fail }, RecorderScript { .open = RecorderStep::fail } };
        rig.startRunning();
        rig.farm.end(1);
        rig.run(1000ms);
        QCOMPARE(rig.story(), QStringList({ "starting/startRequested", "stalled/streamDone", "restarting/streamDone",
                                  "restarting/streamDone", "failed/rebuildExhausted" }));
        QCOMPARE(rig.eventTimes.at(3) - rig.eventTimes.at(2), 500);
        QCOMPARE(text(rig.events.at(3).error), QStringLiteral("Bad state: open failed"));
        QCOMPARE(text(rig.events.last().error), QStringLiteral("Bad state: open failed"));
        QCOMPARE(text(rig.source.lastError()), QStringLiteral("Bad state: open failed"));
        QCOMPARE(rig.source.phase(), Phase::failed);
        QVERIFY(!rig.source.isCapturing());
        QVERIFY(!rig.source.hasOpenRecorder());
        QCOMPARE(rig.source.rebuildAttemptsSinceStart(), 2);
        QCOMPARE(rig.farm.made, 3);

        // Failed: nothing more, until a new start, which begins afresh.
        rig.run(10000ms);
        QCOMPARE(rig.farm.made, 3);
        rig.startRunning();
        QCOMPARE(rig.story().last(), QStringLiteral("starting/startRequested"));
        QCOMPARE(rig.farm.log.mid(rig.farm.log.size() - 2), QStringList({ "4:open", "4:start" }));
        QCOMPARE(rig.source.rebuildAttemptsSinceStart(), 0);
    }

    // Recorders that never answer: every wait is bounded, and the recovery is over within 9 s.
    void aRecoveryEndsWithinItsDeadline()
    {
        MicrophoneRig rig;
        const RecorderScript hanging { .open = RecorderStep::hang, .start = RecorderStep::hang, .stop = RecorderStep::hang, .close = RecorderStep::hang };
        rig.farm.plan = { RecorderScript { .stop = RecorderStep::hang, .close = RecorderStep::hang }, hanging, hanging };
        rig.startRunning();
        rig.farm.end(1);
        rig.pump();
        const qint64 began = rig.timeOf("stalled/streamDone");
        rig.run(12000ms);
        const qint64 failedAt = rig.timeOf("failed/rebuildExhausted");
        QVERIFY2(failedAt >= 0, qPrintable(rig.story().join(' ')));
        QVERIFY2(failedAt - began <= 9000 + 10, qPrintable(QString::number(failedAt - began)));
        // Each attempt began before the deadline, after its predecessor's pause.
        for (int i = 0; i < rig.events.size(); ++i) {
            if (rig.events.at(i).phase == Phase::restarting) {
                QVERIFY(rig.eventTimes.at(i) - began < 9000);
            }
        }
        QCOMPARE(text(rig.source.lastError()), QStringLiteral("TimeoutException: Microphone open timed out"));
    }

    // A recovery that gives up says why, in its own words: the time ran out before an attempt
    // could begin, the episode had no attempt left, or each rebuilt recorder ended before its
    // first chunk.
    void aRecoveryThatGivesUpSaysWhy_data()
    {
        QTest::addColumn<QString>("story");
        QTest::addColumn<QString>("error");
        QTest::newRow("the time ran out") << "deadline" << "TimeoutException: Microphone recovery deadline exceeded";
        QTest::newRow("no attempt left") << "exhausted" << "Bad state: Microphone recorder rebuild failed";
        QTest::newRow("rebuilt recorders end at once") << "ended" << "Bad state: Recorder ended before producing its first frame";
    }

    void aRecoveryThatGivesUpSaysWhy()
    {
        QFETCH(QString, story);
        QFETCH(QString, error);
        MicrophoneRig rig;
        if (story == QStringLiteral("deadline")) {
            // The old recorder's stop hangs while the clock leaps past the whole recovery time.
            rig.farm.plan = { RecorderScript { .stop = RecorderStep::hang } };
            rig.startRunning();
            rig.farm.feed(1, tenthOfASecond());
            rig.farm.end(1);
            rig.pump();
            QCOMPARE(rig.story().last(), QStringLiteral("stalled/streamDone"));
            rig.clock.advance(9000ms);
            rig.pump();
            QCOMPARE(rig.farm.made, 1);
        } else if (story == QStringLiteral("exhausted")) {
            // Two stalls mended within 10 s use up the episode; the third finds nothing to try.
            rig.startRunning();
            rig.farm.feed(1, tenthOfASecond());
            for (int rebuilt = 2; rebuilt <= 3; ++rebuilt) {
                rig.run(6000ms);
                QTRY_VERIFY(rig.farm.sinks.count(rebuilt) == 1);
                rig.farm.feed(rebuilt, tenthOfASecond());
                rig.pump();
                QCOMPARE(rig.story().last(), QStringLiteral("healthy/rebuildSucceeded"));
            }
            rig.run(6000ms);
            QCOMPARE(rig.farm.made, 3);
        } else {
            rig.startRunning();
            rig.farm.feed(1, tenthOfASecond());
            rig.farm.end(1);
            rig.pump();
            for (int rebuilt = 2; rebuilt <= 3; ++rebuilt) {
                QTRY_VERIFY(rig.farm.sinks.count(rebuilt) == 1);
                rig.farm.end(rebuilt);
                rig.run(600ms);
            }
        }
        QCOMPARE(rig.story().last(), QStringLiteral("failed/rebuildExhausted"));
        QCOMPARE(text(rig.events.last().error), error);
        QCOMPARE(text(rig.source.lastError()), error);
        QVERIFY(!rig.source.isCapturing());
    }

    // A stall soon after a successful rebuild is the same episode: it begins with the pause and has
    // only the attempt left.
    void aStallSoonAfterARebuildHasOneAttemptLeft()
    {
        MicrophoneRig rig;
        rig.farm.plan = { RecorderScript {}, RecorderScript {}, RecorderScript { .open = RecorderStep::fail } };
        rig.startRunning();
        rig.farm.end(1);
        rig.pump();
        rig.farm.feed(2, tenthOfASecond());
        rig.pump();
        QCOMPARE(rig.story().last(), QStringLiteral("healthy/rebuildSucceeded"));
        const int before = int(rig.events.size());
        rig.run(2000ms);
        rig.farm.end(2);
        rig.run(1000ms);
        const QStringList after = rig.story().mid(before);
        QCOMPARE(after, QStringList({ "stalled/streamDone", "restarting/streamDone", "failed/rebuildExhausted" }));
        QCOMPARE(rig.eventTimes.at(before + 1) - rig.eventTimes.at(before), 500);
    }

    // Chunks flowing for 10 s after a rebuild end the episode: the next stall has both attempts.
    void tenHealthySecondsEndTheEpisode()
    {
        MicrophoneRig rig;
        rig.farm.plan = { RecorderScript {}, RecorderScript {}, RecorderScript { .open = RecorderStep::fail } };
        rig.startRunning();
        rig.farm.end(1);
        rig.pump();
        rig.farm.feed(2, tenthOfASecond());
        rig.pump();
        for (int i = 0; i < 11; ++i) {
            rig.run(1000ms);
            rig.farm.feed(2, tenthOfASecond());
        }
        const int before = int(rig.events.size());
        rig.farm.end(2);
        rig.run(1000ms);
        QCOMPARE(rig.story().mid(before), QStringList({ "stalled/streamDone", "restarting/streamDone", "restarting/streamDone" }));
        // The first attempt of the new episode comes without a pause.
        QCOMPARE(rig.eventTimes.at(before + 1), rig.eventTimes.at(before));
    }

    void theBackgroundDropsAudioAndTheForegroundResumes()
    {
        MicrophoneRig rig;
        rig.startRunning();
        rig.farm.feed(1, tenthOfASecond());
        rig.source.updateEnvironment(Env::suspended);
        QCOMPARE(rig.story().last(), QStringLiteral("suspended/environmentSuspended"));
        QCOMPARE(rig.source.bytesDiscarded(), 3200);
        QVERIFY(!rig.source.timerActive());
        rig.farm.feed(1, tenthOfASecond());
        rig.run(10000ms);
        QCOMPARE(rig.packets.size(), 0);
        QCOMPARE(rig.source.chunksReceived(), 1);
        QCOMPARE(rig.farm.made, 1); // no watchdog while in the background

        rig.source.updateEnvironment(Env::active);
        QCOMPARE(rig.story().last(), QStringLiteral("starting/environmentResumed"));
        rig.farm.feed(1, tenthOfASecond());
        rig.run(200ms);
        QCOMPARE(rig.packets.size(), 1);
        QCOMPARE(rig.story().last(), QStringLiteral("healthy/firstFrame"));

        // Back again and silent: 3 s after the return the watchdog steps in.
        rig.source.updateEnvironment(Env::suspended);
        rig.source.updateEnvironment(Env::active);
        const qint64 resumed = rig.clock.elapsedMs();
        rig.run(4000ms);
        const qint64 stalled = rig.timeOf("stalled/callbackStalled");
        QVERIFY2(stalled - resumed >= 3000 && stalled - resumed <= 4000, qPrintable(QString::number(stalled - resumed)));
    }

    void aStartInTheBackgroundWaitsForTheForeground()
    {
        MicrophoneRig rig;
        rig.source.updateEnvironment(Env::suspended);
        QVERIFY(rig.events.isEmpty());
        rig.startRunning();
        QCOMPARE(rig.story(), QStringList { "suspended/environmentSuspended" });
        QVERIFY(rig.farm.log.isEmpty());

        rig.source.updateEnvironment(Env::active);
        rig.pump();
        QCOMPARE(rig.story(), QStringList({ "suspended/environmentSuspended", "starting/environmentResumed", "stalled/environmentResumed",
                                  "restarting/environmentResumed" }));
        QCOMPARE(rig.farm.log, QStringList({ "1:open", "1:start" }));
        rig.farm.feed(1, tenthOfASecond());
        rig.pump();
        QCOMPARE(rig.story().last(), QStringLiteral("healthy/rebuildSucceeded"));
    }

    // Going to the background in the middle of a rebuild gives the attempt back.
    void theBackgroundDuringARebuildKeepsTheAttempt()
    {
        MicrophoneRig rig;
        rig.farm.plan = { RecorderScript {}, RecorderScript {}, RecorderScript { .open = RecorderStep::fail },
            RecorderScript { .open = RecorderStep::fail } };
        rig.startRunning();
        rig.farm.end(1);
        rig.pump();
        QCOMPARE(rig.story().last(), QStringLiteral("restarting/streamDone"));
        rig.source.updateEnvironment(Env::suspended);
        rig.run(5000ms); // the attempt's first-frame wait runs out in the background
        QCOMPARE(rig.source.phase(), Phase::suspended);
        rig.source.updateEnvironment(Env::active);
        const int resumedAt = int(rig.events.size());
        QCOMPARE(rig.story().last(), QStringLiteral("starting/environmentResumed"));
        // The rebuilt recorder stays silent: the watchdog starts a new recovery, which still has
        // both attempts of the episode (the first without a pause).
        rig.run(6000ms);
        const QStringList after = rig.story().mid(resumedAt);
        QCOMPARE(after, QStringList({ "stalled/noFirstFrame", "restarting/noFirstFrame", "restarting/noFirstFrame", "failed/rebuildExhausted" }));
        QCOMPARE(rig.eventTimes.at(resumedAt + 1), rig.eventTimes.at(resumedAt));
    }

    void startWhileRunningDoesNothing_data()
    {
        QTest::addColumn<bool>("healthy");
        QTest::newRow("healthy") << true;
        QTest::newRow("starting") << false;
    }

    void startWhileRunningDoesNothing()
    {
        QFETCH(bool, healthy);
        MicrophoneRig rig;
        rig.startRunning();
        if (healthy) {
            rig.farm.feed(1, tenthOfASecond());
        }
        const qsizetype events = rig.events.size();
        rig.startRunning();
        QCOMPARE(rig.events.size(), events);
        QCOMPARE(rig.farm.log, QStringList({ "1:open", "1:start" }));
    }

    void startFailures_data()
    {
        QTest::addColumn<RecorderScript>("script");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("open fails") << RecorderScript { .open = RecorderStep::fail } << "Bad state: open failed" << QStringList({ "1:open", "1:close" });
        QTest::newRow("open hangs") << RecorderScript { .open = RecorderStep::hang } << "TimeoutException: Microphone open timed out"
                                    << QStringList({ "1:open", "1:close" });
        QTest::newRow("start fails") << RecorderScript { .start = RecorderStep::fail } << "Bad state: start failed"
                                     << QStringList({ "1:open", "1:start" });
    }

    void startFailures()
    {
        QFETCH(RecorderScript, script);
        QFETCH(QString, error);
        QFETCH(QStringList, log);
        MicrophoneRig rig;
        rig.farm.plan = { script };
        const auto outcome = launch(rig.source.start());
        rig.run(3000ms);
        QVERIFY(outcome->done);
        QVERIFY(outcome->raised);
        QVERIFY(!rig.source.isCapturing());
        QCOMPARE(rig.story(), QStringList({ "starting/startRequested", "failed/startFailed" }));
        QCOMPARE(text(rig.events.last().error), error);
        QCOMPARE(text(rig.source.lastError()), error);
        QCOMPARE(rig.farm.log, log);
    }

    void stopFlushesUnlessToldNot_data()
    {
        QTest::addColumn<int>("how"); // 0 stop(), 1 stop(false), 2 dispose()
        QTest::addColumn<int>("lastPackets");
        QTest::newRow("stop") << 0 << 1;
        QTest::newRow("stop without flush") << 1 << 0;
        QTest::newRow("dispose") << 2 << 0;
    }

    void stopFlushesUnlessToldNot()
    {
        QFETCH(int, how);
        QFETCH(int, lastPackets);
        MicrophoneRig rig;
        rig.startRunning();
        rig.farm.feed(1, tenthOfASecond());
        test::completed(how == 2 ? rig.source.dispose() : rig.source.stop(how == 0));
        QCOMPARE(rig.packets.size(), lastPackets);
        if (lastPackets) {
            QCOMPARE(rig.packet(0).bytes.size(), 44 + 3200);
        }
        QVERIFY(!rig.source.isCapturing());
        QVERIFY(!rig.source.timerActive());
        QVERIFY(!rig.source.hasCaptureSubscription());
        QCOMPARE(rig.story().last(), how == 2 ? QStringLiteral("idle/disposed") : QStringLiteral("idle/stopped"));
        QCOMPARE(rig.source.hasOpenRecorder(), how != 2);
        QCOMPARE(rig.ended.size(), how == 2 ? 1 : 0);
        QCOMPARE(rig.healthClosed.size(), how == 2 ? 1 : 0);
        rig.run(1000ms);
        QCOMPARE(rig.packets.size(), lastPackets);
    }

    // The recorder stays open between sessions; close() closes and forgets it.
    void stopKeepsTheRecorderAndCloseEndsIt()
    {
        MicrophoneRig rig;
        rig.startRunning();
        test::completed(rig.source.stop());
        rig.startRunning();
        QCOMPARE(rig.farm.log, QStringList({ "1:open", "1:start", "1:stop", "1:start" }));
        test::completed(rig.source.close());
        QCOMPARE(rig.farm.log.mid(4), QStringList({ "1:stop", "1:close" }));
        QVERIFY(!rig.source.hasOpenRecorder());
    }

    // A stop that waits for a rebuild, overtaken by the next session's start, must not tear down
    // that session's capture when it finally goes on.
    void aLateStopLeavesANewerStartAlone()
    {
        MicrophoneRig rig;
        rig.farm.plan = { RecorderScript {}, RecorderScript { .open = RecorderStep::hang, .close = RecorderStep::hang } };
        rig.startRunning();
        rig.farm.end(1);
        rig.pump();
        QCOMPARE(rig.story().last(), QStringLiteral("restarting/streamDone"));
        const auto stopped = launch(rig.source.stop());
        rig.pump();
        QVERIFY(!stopped->done);

        test::completed(rig.source.start());
        rig.farm.feed(3, tenthOfASecond());
        rig.pump();
        QCOMPARE(rig.story().last(), QStringLiteral("healthy/firstFrame"));
        for (int i = 0; i < 5; ++i) {
            rig.run(1000ms);
            rig.farm.feed(3, tenthOfASecond());
        }
        QVERIFY(stopped->done);
        rig.run(200ms);
        QVERIFY(rig.source.isCapturing());
        QCOMPARE(rig.source.phase(), Phase::healthy);
        QVERIFY(!rig.farm.log.contains(QStringLiteral("3:stop")));
        QCOMPARE(rig.packets.size(), 6);
        QCOMPARE(rig.story().last(), QStringLiteral("healthy/firstFrame"));
    }

    // A stop during a rebuild's wait for its first chunk does not sit out that wait.
    void aStopDuringARebuildEndsPromptly()
    {
        MicrophoneRig rig;
        rig.startRunning();
        rig.farm.end(1);
        rig.pump();
        QCOMPARE(rig.story().last(), QStringLiteral("restarting/streamDone"));
        const auto stopped = launch(rig.source.stop());
        rig.pump();
        QVERIFY(stopped->done);
        QCOMPARE(rig.story().last(), QStringLiteral("idle/stopped"));
        QVERIFY(rig.source.hasOpenRecorder());
        QCOMPARE(rig.farm.log.last(), QStringLiteral("2:stop"));
    }

    void aFailedRecorderStopIsRaisedAfterTheCleanup()
    {
        MicrophoneRig rig;
        rig.farm.plan = { RecorderScript { .stop = RecorderStep::fail } };
        rig.startRunning();
        QVERIFY_THROWS_EXCEPTION(StateException, test::completed(rig.source.stop()));
        QCOMPARE(rig.story().last(), QStringLiteral("idle/stopped"));
        QVERIFY(!rig.source.isCapturing());
    }

    void aDisposedSourceRefusesEverything()
    {
        MicrophoneRig rig;
        test::completed(rig.source.dispose());
        const qsizetype events = rig.events.size();
        for (int i = 0; i < 2; ++i) {
            try {
                test::completed(i == 0 ? rig.source.start() : rig.source.open());
                QFAIL("no failure");
            } catch (const StateException &e) {
                QCOMPARE(e.message(), QStringLiteral("Microphone audio source is disposed"));
            }
        }
        rig.source.updateEnvironment(Env::suspended);
        rig.source.updateEnvironment(Env::active);
        QCOMPARE(rig.events.size(), events);
        test::completed(rig.source.dispose());
        QCOMPARE(rig.ended.size(), 1);
    }

    void concurrentOpensShareOneRecorder()
    {
        MicrophoneRig rig;
        rig.farm.plan = { RecorderScript { .open = RecorderStep::hang } };
        const auto first = launch(rig.source.open());
        const auto second = launch(rig.source.open());
        QCOMPARE(rig.farm.made, 1);
        rig.run(3000ms);
        QCOMPARE(rig.farm.made, 1);
        QVERIFY(first->done && second->done);
        QCOMPARE(text(first->raised), QStringLiteral("TimeoutException: Microphone open timed out"));
        QCOMPARE(text(second->raised), text(first->raised));
        QVERIFY(!rig.source.hasOpenRecorder());
        test::completed(rig.source.open());
        QCOMPARE(rig.farm.made, 2);
        QVERIFY(rig.source.hasOpenRecorder());
    }

    // The platform recorder behind the default recorder: without one (the desktop) opening fails
    // with the unsupported-platform text; with one, the calls reach it only while it is open.
    void thePcmStreamRecorderDrivesThePlatformRecorder()
    {
        PcmStreamMicrophoneRecorder none;
        try {
            test::completed(none.open());
            QFAIL("no failure");
        } catch (const InterviewAudioSourceException &e) {
            QCOMPARE(e.code(), InterviewAudioSourceFailureCode::unsupportedPlatform);
            QCOMPARE(e.message(), QStringLiteral("当前平台暂未接入本机音频采集。"));
        }

        struct Platform final : PlatformPcmRecorder {
            explicit Platform(QStringList *log)
                : log(log)
            {
            }
            QCoro::Task<void> open() override { return note(QStringLiteral("open")); }
            QCoro::Task<void> startRecording(int rate, std::shared_ptr<MicrophoneByteSink>) override
            {
                return note(QStringLiteral("record@%1").arg(rate));
            }
            QCoro::Task<void> stopRecording() override { return note(QStringLiteral("stop")); }
            QCoro::Task<void> close() override { return note(QStringLiteral("close")); }
            QCoro::Task<void> note(QString what)
            {
                log->append(what);
                co_return;
            }
            QStringList *log;
        };
        QStringList log;
        PcmStreamMicrophoneRecorder recorder([&log] { return std::make_unique<Platform>(&log); });
        auto sink = std::make_shared<MicrophoneByteSink>();
        QVERIFY_THROWS_EXCEPTION(StateException, test::completed(recorder.start(MicrophoneAudioCodec::pcm16bits, 1, 16000, sink)));
        test::completed(recorder.stop());
        test::completed(recorder.close());
        QVERIFY(log.isEmpty());
        test::completed(recorder.open());
        test::completed(recorder.start(MicrophoneAudioCodec::pcm16bits, 1, 16000, sink));
        test::completed(recorder.stop());
        test::completed(recorder.close());
        test::completed(recorder.stop());
        QCOMPARE(log, QStringList({ "open", "record@16000", "stop", "close" }));
    }

    // The recorder is disposed while the platform opens its stream: the stream that opened has
    // nobody left to close it, so it is closed then (and nothing of the gone recorder is written).
    void aRecorderDisposedWhileItsStreamOpensClosesThatStream()
    {
        RecorderFarm farm;
        farm.plan = { RecorderScript { .open = RecorderStep::hang } };
        MicrophoneAudioRecorderFactory farmRecorders = farm.factory();
        auto recorder = std::make_unique<PcmStreamMicrophoneRecorder>(
            [farmRecorders] { return std::make_unique<FarmPlatformRecorder>(farmRecorders()); });
        const auto opening = launch(recorder->open());
        QCOMPARE(farm.log, QStringList({ "1:open" }));
        recorder.reset();
        farm.releaseHeld();
        QTRY_VERIFY(opening->done);
        QTRY_COMPARE(farm.log, QStringList({ "1:open", "1:close" }));
    }

    void resetDiagnosticsZeroesTheCounters()
    {
        MicrophoneRig rig;
        rig.startRunning();
        rig.farm.feed(1, tenthOfASecond());
        rig.run(200ms);
        rig.farm.feed(1, tenthOfASecond());
        rig.source.updateEnvironment(Env::suspended);
        QVERIFY(rig.source.chunksReceived() > 0 && rig.source.bytesDiscarded() > 0);
        rig.source.resetDiagnostics();
        QCOMPARE(rig.source.chunksReceived(), 0);
        QCOMPARE(rig.source.bytesReceived(), 0);
        QCOMPARE(rig.source.bytesDiscarded(), 0);
        QVERIFY(!rig.source.lastChunkAt().has_value());
        QVERIFY(!rig.source.lastPacketAt().has_value());
    }
};

VQ_TEST_GUILESS_MAIN(TestMobileMicrophoneAudioSource)
#include "tst_mobile_microphone_audio_source.moc"
