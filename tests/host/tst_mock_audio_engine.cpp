// The mock-interview audio engine over fake streams: its states and events, playback progress,
// captured frames, stream failures, route changes on a manual clock, sleep and wake, and the
// dispatcher that carries the streams' work onto the UI thread.
#include "mock_audio_fakes.h"
#include "suite_main.h"

#include <QTest>

using namespace vq::host;
namespace channels = vq::channels;
using namespace vq::host::mock_interview;
using namespace vq::host::test;
using namespace std::chrono_literals;
using Names = std::vector<std::string>;

namespace {

CaptureOutput outputWithOneFrame()
{
    CaptureOutput output;
    output.frames.push_back({ std::vector<std::uint8_t>(3200, 1), 1, 1600, 42 });
    output.levels.push_back({ 0.25, 0.5 });
    return output;
}

} // namespace

class TestMockAudioEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startRepliesFormatsAndRuns()
    {
        EngineRig rig;
        channels::EncodableMap reply;
        EngineError error;
        QVERIFY(rig.engine->start(reply, error));
        const channels::EncodableMap input { { "sampleRate", 16000 }, { "channels", 1 }, { "encoding", "pcmS16le" } };
        const channels::EncodableMap output { { "sampleRate", 24000 }, { "channels", 1 }, { "encoding", "pcmS16le" } };
        QCOMPARE(reply, (channels::EncodableMap { { "generation", 1 }, { "voiceProcessingEnabled", true }, { "input", input }, { "output", output } }));
        QCOMPARE(rig.eventNames(), (Names { "status:running@1" }));
        // The capture stream got a processor for its own rate.
        QCOMPARE(rig.streams.capture->processor->captureFrameSize(), std::size_t(480));
    }

    void startFailures_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<qint64>("nextGeneration");
        QTest::newRow("no microphone") << "micLookup:" + QString::number(HResult(0x80070490U)) << "start_failed" << "未检测到麦克风设备，请连接麦克风后重试。"
                                       << qint64(2);
        QTest::newRow("microphone refused") << "micOpen:" + QString::number(HResult(0x80070005U)) << "permission_denied"
                                            << "未获得麦克风权限，请在系统设置中允许后重试。" << qint64(2);
        QTest::newRow("microphone broken") << "micOpen:" + QString::number(HResult(0x88890008U)) << "start_failed"
                                           << "麦克风启动失败：HRESULT 0x88890008" << qint64(2);
        QTest::newRow("no processor") << "processor:0" << "voice_processing_unavailable" << "回声消除初始化失败。" << qint64(3);
        QTest::newRow("no speaker") << "speakerLookup:" + QString::number(HResult(0x80070490U)) << "start_failed" << "未检测到扬声器或耳机，请连接后重试。"
                                    << qint64(3);
        QTest::newRow("speaker broken") << "speakerOpen:" + QString::number(HResult(0x80004005U)) << "start_failed" << "扬声器启动失败：HRESULT 0x80004005"
                                        << qint64(3);
        QTest::newRow("render start") << "renderStart:" + QString::number(HResult(0x80004005U)) << "start_failed" << "音频引擎启动失败：HRESULT 0x80004005"
                                      << qint64(3);
        QTest::newRow("capture start") << "captureStart:" + QString::number(HResult(0x8007000EU)) << "start_failed"
                                       << "音频引擎启动失败：HRESULT 0x8007000E" << qint64(3);
    }
    // A failure at the microphone leaves a running run alone; any later failure has ended it and
    // used up a generation.
    void startFailures()
    {
        QFETCH(QString, failure);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(qint64, nextGeneration);
        EngineRig rig;
        QCOMPARE(rig.start(), std::int64_t(1));
        rig.enqueue("a", 480, true);
        rig.events.clear();
        const auto parts = failure.split(':');
        const HResult hr = HResult(parts[1].toLongLong());
        if (parts[0] == "micLookup") {
            rig.streams.microphoneLookup = hr;
        } else if (parts[0] == "micOpen") {
            rig.streams.captureOpen = hr;
        } else if (parts[0] == "processor") {
            rig.processorsAvailable = false;
        } else if (parts[0] == "speakerLookup") {
            rig.streams.speakerLookup = hr;
        } else if (parts[0] == "speakerOpen") {
            rig.streams.renderOpen = hr;
        } else if (parts[0] == "renderStart") {
            rig.streams.renderStart = hr;
        } else {
            rig.streams.captureStart = hr;
        }
        channels::EncodableMap reply;
        EngineError error;
        QVERIFY(!rig.engine->start(reply, error));
        QCOMPARE(QString::fromStdString(error.code), code);
        QCOMPARE(QString::fromStdString(error.message), message);
        const bool endedRun = nextGeneration == 3;
        QCOMPARE(rig.engine->running(), !endedRun);
        QCOMPARE(rig.eventNames(), endedRun ? (Names { "playbackStopped:a:0@1", "status:stopped@1" }) : Names {});
        rig.streams = FakeStreams();
        rig.processorsAvailable = true;
        rig.events.clear();
        QCOMPARE(rig.start(), std::int64_t(nextGeneration));
    }

    void startWithoutDispatcherWindowFails()
    {
        FakeStreams streams;
        AudioEngineDependencies deps;
        deps.dispatcher = std::make_shared<TaskRunnerDispatcher>(nullptr, [] { return nullptr; });
        deps.backend = std::make_shared<FakeStreams::Backend>(streams);
        WindowsAudioEngine engine(true, std::move(deps));
        channels::EncodableMap reply;
        EngineError error;
        QVERIFY(!engine.start(reply, error));
        QCOMPARE(error.code, std::string("start_failed"));
        QCOMPARE(error.message, std::string("音频引擎初始化失败。"));
        QVERIFY(streams.render == nullptr); // no device was touched
    }

    void stateTable()
    {
        EngineRig rig;
        rig.start();
        rig.enqueue("a", 2400, true);
        rig.start();
        QCOMPARE(rig.eventNames(), (Names { "status:running@1", "playbackStopped:a:0@1", "status:stopped@1", "status:running@2" }));
        rig.events.clear();
        rig.engine->stop();
        rig.engine->stop();
        QCOMPARE(rig.eventNames(), (Names { "status:stopped@2" }));
        rig.events.clear();
        rig.start();
        rig.engine->dispose();
        rig.engine->dispose();
        rig.engine->stop();
        QCOMPARE(rig.eventNames(), (Names { "status:running@3", "status:stopped@3", "status:disposed@3" }));
        channels::EncodableMap reply;
        EngineError error;
        QVERIFY(!rig.engine->start(reply, error));
        QCOMPARE(error.code, std::string("invalid_state"));
        QCOMPARE(error.message, std::string("音频引擎已经释放。"));
    }

    void disposeBeforeAnyStartEmitsNothing()
    {
        EngineRig rig;
        rig.engine->dispose();
        QVERIFY(rig.events.empty());
    }

    void enqueueAndInterruptNeedARun()
    {
        EngineRig rig;
        EngineError error;
        QVERIFY(!rig.enqueue("a", 240, false, &error));
        QCOMPARE(error.message, std::string("音频引擎尚未启动。"));
        QVERIFY(!rig.engine->interrupt(1, std::nullopt, error));
        QCOMPARE(error.code, std::string("invalid_state"));
        rig.start();
        channels::EncodableMap reply;
        QVERIFY(!rig.engine->enqueue(1, "a", channels::ByteArray(3, 0), false, reply, error));
        QCOMPARE(error.message, std::string("PCM 必须是非空、偶数字节的 S16LE 数据。"));
    }

    void playedTimeAdvancesWithPlayback()
    {
        EngineRig rig;
        rig.start();
        rig.events.clear();
        rig.enqueue("a", 12000, false);
        rig.enqueue("a", 12000, true);
        rig.enqueue("b", 2400, true);
        rig.play(240);
        QCOMPARE(rig.eventNames(), (Names { "playbackStarted:a@1" }));
        QCOMPARE(rig.streams.rearms, 1);
        rig.play(11760); // first chunk heard
        rig.play(12000); // second chunk heard: a completes
        rig.play(2400);
        QCOMPARE(rig.eventNames(),
            (Names { "playbackStarted:a@1", "playbackCompleted:a:1000@1", "playbackStarted:b@1", "playbackCompleted:b:100@1" }));
        channels::EncodableMap reply;
        EngineError error;
        QVERIFY(rig.engine->enqueue(1, "c", channels::ByteArray(480, 0), false, reply, error));
        QCOMPARE(reply, (channels::EncodableMap { { "accepted", true }, { "queuedBytes", 480 } }));
    }

    void interruptReportsWhatWasHeard()
    {
        EngineRig rig;
        rig.start();
        rig.events.clear();
        rig.enqueue("a", 24000, true);
        rig.enqueue("b", 2400, true);
        rig.streams.render->renderFrames(12000);
        rig.streams.renderPosition = 6000;
        EngineError error;
        QVERIFY(rig.engine->interrupt(1, std::string("a"), error));
        QCOMPARE(rig.eventNames(), (Names { "playbackStarted:a@1", "playbackInterrupted:a:250@1", "playbackStopped:b:0@1" }));
        // Late chunks of the interrupted response are swallowed; a new one starts after what was heard.
        QVERIFY(rig.enqueue("a", 240, true));
        QVERIFY(rig.enqueue("c", 240, true));
    }

    // The final marker of a reply may come after all its sound has been heard: the reply
    // completes with that marker, or the interviewer is never done speaking.
    void anEmptyFinalMarkerAfterThePlayedSoundCompletesTheReply()
    {
        EngineRig rig;
        rig.start();
        rig.events.clear();
        QVERIFY(rig.enqueue("a", 2400, false));
        rig.play(2400);
        QCOMPARE(rig.eventNames(), (Names { "playbackStarted:a@1" }));
        QVERIFY(rig.enqueue("a", 0, true));
        QCOMPARE(rig.eventNames(), (Names { "playbackStarted:a@1", "playbackCompleted:a:100@1" }));
    }

    // After a barge-in the device gets silence, not the rest of the cut reply; the next reply is
    // placed right after what was heard, counts as heard only once it is, and completes.
    void renderAfterAnInterrupt()
    {
        EngineRig rig;
        rig.start();
        rig.events.clear();
        QVERIFY(rig.enqueue("a", 24000, true, nullptr, 1000));
        const auto first = rig.streams.render->renderFrames(12000);
        QVERIFY(std::all_of(first.begin(), first.end(), [](std::int16_t v) { return v == 1000; }));
        rig.streams.renderPosition = 6000;
        EngineError error;
        QVERIFY(rig.engine->interrupt(1, std::string("a"), error));
        QCOMPARE(rig.eventNames(), (Names { "playbackStarted:a@1", "playbackInterrupted:a:250@1" }));

        const auto afterCut = rig.streams.render->renderFrames(2400);
        QCOMPARE(std::count(afterCut.begin(), afterCut.end(), std::int16_t(0)), std::ptrdiff_t(2400));
        QVERIFY(rig.enqueue("b", 480, true, nullptr, 2000));
        // The device has played the old audio and the silence, not yet "b".
        rig.hear(12000 + 2400 - 6000);
        QCOMPARE(rig.eventNames(), (Names { "playbackStarted:a@1", "playbackInterrupted:a:250@1" }));
        const auto next = rig.streams.render->renderFrames(480);
        QCOMPARE(std::count(next.begin(), next.end(), std::int16_t(2000)), std::ptrdiff_t(480));
        rig.hear(480);
        QCOMPARE(rig.eventNames(),
            (Names { "playbackStarted:a@1", "playbackInterrupted:a:250@1", "playbackStarted:b@1", "playbackCompleted:b:20@1" }));
    }

    void interruptNamingAJustCompletedResponseDoesNotFail()
    {
        EngineRig rig;
        rig.start();
        rig.enqueue("a", 240, true);
        rig.enqueue("b", 2400, true);
        rig.streams.render->renderFrames(480);
        rig.streams.renderPosition = 480; // "a" is over, but no progress was handled yet
        rig.events.clear();
        EngineError error;
        QVERIFY(rig.engine->interrupt(1, std::string("a"), error));
        QCOMPARE(rig.eventNames(),
            (Names { "playbackStarted:a@1", "playbackStarted:b@1", "playbackCompleted:a:10@1", "playbackInterrupted:b:10@1" }));
        rig.events.clear();
        QVERIFY(rig.engine->interrupt(1, std::string("a"), error));
        QVERIFY(rig.events.empty());
        QVERIFY(!rig.engine->interrupt(1, std::string("z"), error));
        QCOMPARE(error.message, std::string("当前没有可打断的 response。"));
    }

    void captureOutputsOfTheRunBecomeEvents()
    {
        EngineRig rig;
        rig.start();
        auto *capture = rig.streams.capture;
        capture->output(outputWithOneFrame());
        rig.runner->runUntilIdle();
        QCOMPARE(rig.eventNames(), (Names { "status:running@1", "inputFrame@1", "inputLevel@1" }));
        const auto &frame = rig.events[1];
        QCOMPARE(frame.at("pcm").getIf<channels::ByteArray>()->size(), std::size_t(3200));
        QCOMPARE(*frame.at("sequence").getIf<std::int64_t>(), std::int64_t(1));
        QCOMPARE(*frame.at("capturedFrames").getIf<std::int64_t>(), std::int64_t(1600));
        QCOMPARE(*frame.at("hostTimeNs").getIf<std::int64_t>(), std::int64_t(42));
        QCOMPARE(*rig.events[2].at("rms").getIf<double>(), 0.25);
        QCOMPARE(*rig.events[2].at("peak").getIf<double>(), 0.5);

        // An output of the ended run, delivered late, emits nothing.
        auto staleOutput = capture->output;
        rig.start();
        rig.events.clear();
        staleOutput(outputWithOneFrame());
        rig.runner->runUntilIdle();
        QVERIFY(rig.events.empty());
    }

    void failedProcessingEndsTheRun()
    {
        EngineRig rig;
        rig.start();
        rig.events.clear();
        CaptureOutput output;
        output.failed = true;
        rig.streams.capture->output(std::move(output));
        rig.runner->runUntilIdle();
        QCOMPARE(rig.eventNames(), (Names { "error@1", "status:stopped@1" }));
        QCOMPARE(*rig.events[0].at("message").getIf<std::string>(), std::string("回声消除处理失败。"));
        QCOMPARE(*rig.events[0].at("recoverable").getIf<bool>(), false);
        QCOMPARE(*rig.events[0].at("code").getIf<std::string>(), std::string("start_failed"));
    }

    void streamFailures_data()
    {
        QTest::addColumn<int>("hr");
        QTest::addColumn<QStringList>("atOnce");
        QTest::addColumn<QStringList>("after250ms");
        QTest::newRow("device invalidated") << int(HResult(0x88890004U)) << QStringList {}
                                            << QStringList { "routeChanged:audio_device_invalidated@1", "status:needsRestart@1" };
        QTest::newRow("resources invalidated") << int(HResult(0x88890026U)) << QStringList {}
                                               << QStringList { "routeChanged:audio_device_invalidated@1", "status:needsRestart@1" };
        QTest::newRow("service stopped") << int(HResult(0x88890010U)) << QStringList {}
                                         << QStringList { "routeChanged:audio_service_stopped@1", "status:needsRestart@1" };
        QTest::newRow("other failure") << int(HResult(0x80004005U)) << QStringList { "error@1", "status:stopped@1" } << QStringList {};
    }
    void streamFailures()
    {
        QFETCH(int, hr);
        QFETCH(QStringList, atOnce);
        QFETCH(QStringList, after250ms);
        EngineRig rig;
        rig.start();
        rig.events.clear();
        const auto oldError = rig.streams.render->error;
        oldError(HResult(hr));
        rig.runner->runUntilIdle();
        const auto names = [](const QStringList &list) {
            Names out;
            for (const auto &s : list) {
                out.push_back(s.toStdString());
            }
            return out;
        };
        QCOMPARE(rig.eventNames(), names(atOnce));
        if (!atOnce.isEmpty()) {
            QCOMPARE(*rig.events[0].at("message").getIf<std::string>(), std::string("音频流中断：HRESULT 0x80004005"));
        }
        rig.clock.advance(249ms);
        QCOMPARE(rig.eventNames(), names(atOnce));
        rig.clock.advance(1ms);
        QCOMPARE(rig.eventNames(), names(atOnce + after250ms));
        // A failure of an ended run is ignored.
        rig.start();
        rig.events.clear();
        oldError(HResult(hr));
        rig.runner->runUntilIdle();
        QVERIFY(rig.engine->running());
    }

    void routeChanges_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("reason");
        // Milliseconds from the last step to the stop: 250 after the last cause.
        QTest::addColumn<int>("stopAfter");
        QTest::newRow("speaker switched") << QStringList { "out:speaker-2" } << "default_output_device_changed" << 250;
        QTest::newRow("microphone switched") << QStringList { "in:mic-2" } << "default_input_device_changed" << 250;
        QTest::newRow("no default speaker") << QStringList { "out:" } << "default_output_device_changed" << 250;
        QTest::newRow("speaker switched away and back") << QStringList { "out:speaker-2", "wait:100", "out:speaker-1" } << "" << 250;
        QTest::newRow("own microphone named again")
            << QStringList { "out:speaker-2", "wait:100", "in:mic-1" } << "default_output_device_changed" << 150;
        QTest::newRow("unplugged, output changed, output back")
            << QStringList { "gone:mic-1", "wait:100", "out:speaker-2", "wait:100", "out:speaker-1" } << "default_output_device_changed" << 150;
        QTest::newRow("bursts restart the delay")
            << QStringList { "out:speaker-2", "wait:200", "out:speaker-3", "wait:200", "in:mic-2" } << "default_input_device_changed" << 250;
        QTest::newRow("speaker unplugged") << QStringList { "gone:speaker-1" } << "audio_device_disconnected" << 250;
        QTest::newRow("unused device removed") << QStringList { "gone:usb-9" } << "" << 250;
    }
    void routeChanges()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, reason);
        QFETCH(int, stopAfter);
        EngineRig rig;
        rig.start();
        rig.enqueue("a", 2400, false);
        rig.events.clear();
        for (const QString &step : steps) {
            const QString kind = step.section(':', 0, 0);
            const std::string value = step.section(':', 1).toStdString();
            if (kind == "wait") {
                rig.clock.advance(std::chrono::milliseconds(std::stoi(value)));
            } else if (kind == "gone") {
                rig.engine->onDeviceGone(value);
            } else {
                rig.engine->onDefaultDeviceChanged(kind == "out" ? DataFlow::render : DataFlow::capture, value);
            }
        }
        QVERIFY(rig.events.empty());
        rig.clock.advance(std::chrono::milliseconds(stopAfter - 1));
        QVERIFY(rig.events.empty());
        rig.clock.advance(1ms);
        if (reason.isEmpty()) {
            QVERIFY(rig.events.empty());
            QVERIFY(rig.engine->running());
            return;
        }
        QCOMPARE(rig.eventNames(), (Names { "playbackStopped:a:0@1", "routeChanged:" + reason.toStdString() + "@1", "status:needsRestart@1" }));
        QVERIFY(!rig.engine->running());
        EngineError error;
        QVERIFY(!rig.engine->interrupt(1, std::nullopt, error));
        QCOMPARE(error.message, std::string("音频引擎尚未启动。"));
    }

    void aStopCancelsThePendingRouteChange()
    {
        EngineRig rig;
        rig.start();
        rig.engine->onDefaultDeviceChanged(DataFlow::render, "speaker-2");
        rig.engine->stop();
        rig.events.clear();
        rig.clock.advance(1s);
        QVERIFY(rig.events.empty());
    }

    void sleepAndWake()
    {
        EngineRig rig;
        rig.engine->onSystemDidWake();
        QVERIFY(rig.events.empty());
        rig.start();
        rig.enqueue("a", 2400, true);
        rig.events.clear();
        rig.engine->onSystemWillSleep();
        QCOMPARE(rig.eventNames(), (Names { "playbackStopped:a:0@1", "routeChanged:system_will_sleep@1", "status:needsRestart@1" }));
        rig.events.clear();
        rig.engine->onSystemDidWake();
        QCOMPARE(rig.eventNames(), (Names { "routeChanged:system_did_wake@1", "status:needsRestart@1" }));
        rig.events.clear();
        QCOMPARE(rig.start(), std::int64_t(2));
        rig.engine->onSystemDidWake();
        QCOMPARE(rig.eventNames(), (Names { "status:running@2", "routeChanged:system_did_wake@2", "status:needsRestart@2" }));
        // After a plain stop a wake says nothing.
        rig.start();
        rig.engine->stop();
        rig.events.clear();
        rig.engine->onSystemDidWake();
        QVERIFY(rig.events.empty());
    }

    void supportIsProbedOnceAndPermissionDeniedOnlyOnRefusal()
    {
        EngineRig rig;
        QCOMPARE(rig.engine->checkSupport(),
            (channels::EncodableMap { { "supported", true }, { "platform", "windows" }, { "voiceProcessingAvailable", true } }));
        rig.engine->checkSupport();
        QCOMPARE(rig.processorsMade, 1);
        QCOMPARE(rig.engine->checkPermission(), (channels::EncodableMap { { "status", "granted" } }));
        rig.streams.probe = HResult(0x80070490U);
        QCOMPARE(rig.engine->checkPermission(), (channels::EncodableMap { { "status", "granted" } }));
        rig.streams.probe = HResult(0x80070005U);
        channels::EncodableMap answered;
        rig.engine->requestPermission([&](const channels::EncodableMap &status) { answered = status; });
        QCOMPARE(answered, (channels::EncodableMap { { "status", "denied" } }));
    }

    void diagnosticsSumOverRuns()
    {
        EngineRig rig;
        const auto diagnostics = rig.engine->diagnostics();
        QCOMPARE(diagnostics.size(), std::size_t(14));
        for (const auto &[key, value] : diagnostics) {
            QVERIFY2(*value.getIf<std::int64_t>() == 0, key.c_str());
        }
        rig.start();
        rig.streams.diagnostics->lostFrames += 4800;
        rig.streams.diagnostics->filledFrames += 96000;
        rig.start();
        rig.streams.diagnostics->lostFrames += 4800;
        const auto after = rig.engine->diagnostics();
        QCOMPARE(*after.at("captureLostFrames").getIf<std::int64_t>(), std::int64_t(9600));
        QCOMPARE(*after.at("captureLostMs").getIf<std::int64_t>(), std::int64_t(200));
        QCOMPARE(*after.at("captureFilledMs").getIf<std::int64_t>(), std::int64_t(2000));
        QCOMPARE(*after.at("captureStreamLatencyMs").getIf<std::int64_t>(), std::int64_t(12));
        QCOMPARE(*after.at("captureBufferMs").getIf<std::int64_t>(), std::int64_t(1000));
    }

    void destructionRunsNoQueuedTask()
    {
        auto rig = std::make_unique<EngineRig>();
        rig->start();
        auto progress = rig->streams.render->progress;
        progress();
        auto runner = rig->runner;
        rig->engine.reset();
        const auto emitted = rig->events.size();
        QCOMPARE(runner->runUntilIdle(), std::size_t(1)); // the drain finds its dispatcher stopped
        QCOMPARE(rig->events.size(), emitted);
    }

    void dispatcherCoalescesWakeUpsAndKeepsOrder()
    {
        auto runner = std::make_shared<channels::ManualTaskRunner>();
        ManualClock clock;
        TaskRunnerDispatcher dispatcher(runner, [&] { return clock.makeTimer(); });
        std::vector<int> ran;
        for (int i = 0; i < 1000; ++i) {
            dispatcher.post([&ran, i] { ran.push_back(i); });
        }
        QCOMPARE(dispatcher.wakeCount(), 1);
        runner->runUntilIdle();
        QCOMPARE(ran.size(), std::size_t(1000));
        QVERIFY(std::is_sorted(ran.begin(), ran.end()));
        // A task posted by a task is picked up by the next wake-up.
        dispatcher.post([&] { dispatcher.post([&] { ran.push_back(-1); }); });
        runner->runUntilIdle();
        QCOMPARE(ran.back(), -1);
        QCOMPARE(dispatcher.wakeCount(), 3);
    }

    void dispatcherTimerRestartsOnReschedule()
    {
        auto runner = std::make_shared<channels::ManualTaskRunner>();
        ManualClock clock;
        TaskRunnerDispatcher dispatcher(runner, [&] { return clock.makeTimer(); });
        int fired = 0;
        dispatcher.scheduleTimer(1, 250ms, [&] { ++fired; });
        clock.advance(200ms);
        dispatcher.scheduleTimer(1, 250ms, [&] { fired += 10; });
        clock.advance(249ms);
        QCOMPARE(fired, 0);
        clock.advance(1ms);
        QCOMPARE(fired, 10);
        clock.advance(1s);
        QCOMPARE(fired, 10);
        dispatcher.cancelTimer(1);
        dispatcher.scheduleTimer(2, 10ms, [&] { ++fired; });
        dispatcher.cancelTimer(2);
        clock.advance(1s);
        QCOMPARE(fired, 10);
    }

    void dispatcherDropsTasksAfterStop()
    {
        auto runner = std::make_shared<channels::ManualTaskRunner>();
        ManualClock clock;
        TaskRunnerDispatcher dispatcher(runner, [&] { return clock.makeTimer(); });
        auto witness = std::make_shared<int>(0);
        bool ran = false;
        dispatcher.post([&ran] { ran = true; });
        dispatcher.stop();
        dispatcher.post([&ran, witness] { ran = true; });
        dispatcher.scheduleTimer(1, 1ms, [&ran] { ran = true; });
        QCOMPARE(witness.use_count(), 1L); // destroyed unrun, not kept
        runner->runUntilIdle();
        clock.advance(1s);
        QVERIFY(!ran);
    }
};

VQ_TEST_GUILESS_MAIN(TestMockAudioEngine)
#include "tst_mock_audio_engine.moc"
