// The mock-interview playback bookkeeping: the host's text trimming, the echo reference ring, the
// playback source's map from the render clock to the timeline, and the playback queue's rules.
#include "mock_audio/audio_status.h"
#include "mock_audio/playback_buffers.h"
#include "mock_audio/playback_queue.h"
#include "suite_main.h"

#include <QTest>

using namespace vq::host::mock_interview;

namespace {

std::vector<std::uint8_t> pcmBytes(std::size_t samples, std::int16_t value = 1000)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < samples; ++i) {
        bytes.push_back(std::uint8_t(std::uint16_t(value) & 0xFF));
        bytes.push_back(std::uint8_t(std::uint16_t(value) >> 8));
    }
    return bytes;
}

// Runs one scripted step on the queue: "e id bytes [final]" enqueues, "i [id]" interrupts at the
// played position, "p id samples" reports a played chunk, "m position" marks started, "r" resets to
// the next generation. Returns "ok", "dropped" or "code message", plus " +events" when the step
// produced events.
std::string runStep(MockInterviewPlaybackQueue &queue, const std::string &step, std::int64_t playedPosition = 0)
{
    std::istringstream in(step);
    std::string op;
    in >> op;
    const auto describe = [](const std::optional<QueueRefusal> &refusal, bool dropped) {
        if (refusal) {
            return refusal->code + " " + refusal->message;
        }
        return std::string(dropped ? "dropped" : "ok");
    };
    if (op == "e") {
        std::string id;
        std::int64_t bytes = 0;
        std::string final;
        in >> id >> bytes >> final;
        if (id == "_") {
            id = "";
        }
        const auto outcome = queue.enqueue(queue.generation(), id, bytes, final == "final");
        return describe(outcome.refusal, outcome.dropped);
    }
    if (op == "i") {
        std::string id;
        in >> id;
        const auto outcome = queue.interrupt(queue.generation(), id.empty() ? std::nullopt : std::optional(id), playedPosition);
        return describe(outcome.refusal, false);
    }
    if (op == "p") {
        std::string id;
        std::int64_t samples = 0;
        in >> id >> samples;
        queue.onChunkPlayed(id, samples, queue.generation());
        return "ok";
    }
    if (op == "r") {
        queue.reset(queue.generation() + 1);
        return "ok";
    }
    return "bad step";
}

} // namespace

class TestMockAudioPlayback : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void trimRemovesUnicodeWhiteSpaceAtBothEnds_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("trimmed");
        QTest::newRow("ascii") << QByteArray(" \t\r\nabc \x0b\x0c") << QByteArray("abc");
        QTest::newRow("ideographic space") << QByteArray("\xe3\x80\x80id-1\xe3\x80\x80") << QByteArray("id-1");
        QTest::newRow("nbsp and next line") << QByteArray("\xc2\xa0x\xc2\x85") << QByteArray("x");
        QTest::newRow("stray 0x85 byte") << QByteArray("\x85x\xa0") << QByteArray("x");
        QTest::newRow("inner space kept") << QByteArray(" a b ") << QByteArray("a b");
        QTest::newRow("zero width space is content") << QByteArray("\xe2\x80\x8bx") << QByteArray("\xe2\x80\x8bx");
        QTest::newRow("en quad .. hair space") << QByteArray("\xe2\x80\x80x\xe2\x80\x8a") << QByteArray("x");
        QTest::newRow("truncated lead is its own byte") << QByteArray("x\xe3\x80") << QByteArray("x\xe3\x80");
        QTest::newRow("only white space") << QByteArray("\xe2\x80\xa8 \xe2\x80\xa9") << QByteArray("");
        QTest::newRow("chinese content") << QByteArray(" 回答 ") << QByteArray("回答");
    }
    void trimRemovesUnicodeWhiteSpaceAtBothEnds()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, trimmed);
        QCOMPARE(QByteArray::fromStdString(trimWhiteSpace(text.toStdString())), trimmed);
    }

    void hresultTextHasEightUpperCaseDigits()
    {
        QCOMPARE(formatHresult(HResult(0x88890004U)), std::string("HRESULT 0x88890004"));
        QCOMPARE(formatHresult(0x1A), std::string("HRESULT 0x0000001A"));
    }

    void ringKeepsOneSecondAndReadsWholeFramesOnly()
    {
        ReferenceRing ring;
        std::vector<std::int16_t> samples(30000, 16384);
        QCOMPARE(ring.write(samples.data(), samples.size()), std::size_t(24000));
        QCOMPARE(ring.available(), std::size_t(24000));
        std::vector<float> out(240);
        ring.skip(24000 - 239);
        QVERIFY(!ring.readAsFloat(out.data(), 240));
        QCOMPARE(ring.available(), std::size_t(239));
        // Wraps around the end of the storage.
        std::vector<std::int16_t> more(1, -32768);
        ring.write(more.data(), 1);
        QVERIFY(ring.readAsFloat(out.data(), 240));
        QCOMPARE(out[0], 0.5F);
        QCOMPARE(out[239], -1.0F);
        QCOMPARE(ring.available(), std::size_t(0));
    }

    void sourceMapsRenderClockToTimeline()
    {
        PlaybackSource source;
        std::vector<std::int16_t> out(10000);
        source.read(out.data(), 10000); // silence before any chunk
        const auto chunk = pcmBytes(2000, 7);
        source.write(48000, chunk.data(), chunk.size());
        std::vector<std::int16_t> rendered(3000);
        QCOMPARE(source.read(rendered.data(), 3000), std::size_t(2000));
        QCOMPARE(rendered[0], std::int16_t(7));
        QCOMPARE(rendered[2500], std::int16_t(0));
        QCOMPARE(source.lastAudioEnd(), std::int64_t(12000));
        QCOMPARE(source.playedPositionAt(10480), std::int64_t(48480));
        // Silence after the audio keeps the position at the audio's end.
        QCOMPARE(source.playedPositionAt(12900), std::int64_t(50000));
        // A clock read out of order never moves the position back.
        QCOMPARE(source.playedPositionAt(10100), std::int64_t(50000));
    }

    void clearCapsWhatWasRenderedAlready()
    {
        PlaybackSource source;
        const auto chunk = pcmBytes(4800);
        source.write(0, chunk.data(), chunk.size());
        std::vector<std::int16_t> out(4800);
        source.read(out.data(), 4800);
        source.clear(1000);
        QCOMPARE(source.playedPositionAt(100000), std::int64_t(1000));
        // Rendering continues with silence, and new chunks count again from the cap on.
        source.write(1000, chunk.data(), 480);
        source.read(out.data(), 480);
        QCOMPARE(source.playedPositionAt(4800 + 240), std::int64_t(1240));
    }

    // An interrupt clears the source while half of a chunk still waits: the device gets silence
    // from then on, and that silence counts as heard only up to the cap.
    void clearDropsWhatWaitsAndHoldsTheSilenceAtTheCap()
    {
        PlaybackSource source;
        const auto chunk = pcmBytes(4800, 1000);
        source.write(0, chunk.data(), chunk.size());
        std::vector<std::int16_t> out(2400);
        QCOMPARE(source.read(out.data(), 2400), std::size_t(2400));
        source.clear(1000);
        QCOMPARE(source.read(out.data(), 2400), std::size_t(0));
        QCOMPARE(std::count(out.begin(), out.end(), std::int16_t(0)), std::ptrdiff_t(2400));
        QCOMPARE(source.playedPositionAt(100000), std::int64_t(1000));
        QCOMPARE(source.lastAudioEnd(), std::int64_t(2400));
    }

    void contiguousAudioMergesIntoOneSegment()
    {
        PlaybackSource source;
        const auto chunk = pcmBytes(240);
        std::vector<std::int16_t> out(240);
        for (int i = 0; i < 100; ++i) {
            source.write(i * 240, chunk.data(), chunk.size());
            source.read(out.data(), 240);
        }
        QCOMPARE(source.segmentCount(), std::size_t(1));
    }

    void playedMillisecondsRoundHalvesUp_data()
    {
        QTest::addColumn<qint64>("samples");
        QTest::addColumn<qint64>("ms");
        QTest::newRow("11") << qint64(11) << qint64(0);
        QTest::newRow("12") << qint64(12) << qint64(1);
        QTest::newRow("one second") << qint64(24000) << qint64(1000);
        QTest::newRow("negative") << qint64(-5) << qint64(0);
    }
    void playedMillisecondsRoundHalvesUp()
    {
        QFETCH(qint64, samples);
        QFETCH(qint64, ms);
        QCOMPARE(playedMsOfSamples(samples), ms);
    }

    void queueRules_data()
    {
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("result");
        QTest::newRow("first chunk") << QStringList {} << "e a 480" << "ok";
        QTest::newRow("empty id") << QStringList {} << "e _ 480" << "invalid_response_id responseId 不能为空。";
        QTest::newRow("odd bytes") << QStringList {} << "e a 3" << "invalid_pcm PCM 必须是偶数字节的 S16LE 数据。";
        QTest::newRow("empty chunk not final") << QStringList { "e a 480" } << "e a 0"
                                               << "invalid_pcm 空 PCM 只能作为已有 response 的最终 marker。";
        QTest::newRow("new response from empty final") << QStringList {} << "e a 0 final" << "invalid_pcm 新的 response 不能从空 PCM 开始。";
        QTest::newRow("empty final closes open") << QStringList { "e a 480" } << "e a 0 final" << "ok";
        QTest::newRow("interleaving") << QStringList { "e a 480" } << "e b 480"
                                      << "response_mismatch 前一个 response 尚未收到 isFinal，不能交错写入。";
        QTest::newRow("after final, next id") << QStringList { "e a 480 final" } << "e b 480" << "ok";
        QTest::newRow("completed id reused") << QStringList { "e a 480 final", "p a 240", "p a 240" } << "e a 480"
                                             << "response_mismatch 同一 generation 内 responseId 必须唯一。";
        QTest::newRow("final id written again") << QStringList { "e a 480 final" } << "e a 480"
                                                << "response_mismatch 同一 generation 内 responseId 必须唯一。";
        QTest::newRow("id reused after reset") << QStringList { "e a 480 final", "p a 240", "r" } << "e a 480" << "ok";
        QTest::newRow("interrupted id is dropped") << QStringList { "e a 480", "i" } << "e a 480 final" << "dropped";
        QTest::newRow("stopped id is dropped") << QStringList { "e a 480 final", "e b 480", "i a" } << "e b 480" << "dropped";
        QTest::newRow("white space names the same response") << QStringList { "e a 480" } << "e \u3000a 480 final" << "ok";
        QTest::newRow("interrupt another id") << QStringList { "e a 480" } << "i b"
                                              << "response_mismatch responseId 与当前播放 response 不一致。";
        QTest::newRow("interrupt nothing by id") << QStringList {} << "i a" << "response_mismatch 当前没有可打断的 response。";
        QTest::newRow("interrupt nothing") << QStringList {} << "i" << "ok";
        QTest::newRow("queue full") << QStringList { "e a 5760000" } << "e a 2" << "queue_full 播放队列已达到 120 秒硬上限。";
        QTest::newRow("queue full, empty final passes") << QStringList { "e a 5760000" } << "e a 0 final" << "ok";
        QTest::newRow("queue full new response stays open") << QStringList { "e a 5760000 final", "e b 2" } << "e c 2"
                                                            << "response_mismatch 前一个 response 尚未收到 isFinal，不能交错写入。";
        QTest::newRow("queue full retried after playback") << QStringList { "e a 5760000 final", "e b 2", "p a 1" } << "e b 2" << "ok";
    }
    void queueRules()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, step);
        QFETCH(QString, result);
        MockInterviewPlaybackQueue queue(5760000);
        queue.reset(1);
        for (const QString &s : setup) {
            const std::string outcome = runStep(queue, s.toStdString());
            QVERIFY2(outcome == "ok" || outcome == "queue_full 播放队列已达到 120 秒硬上限。", qPrintable(s + ": " + QString::fromStdString(outcome)));
        }
        QCOMPARE(QString::fromStdString(runStep(queue, step.toStdString())), result);
    }

    void refusalChangesNothing()
    {
        MockInterviewPlaybackQueue queue(5760000);
        queue.reset(1);
        queue.enqueue(1, "a", 480, false);
        const auto refused = queue.enqueue(1, "b", 480, false);
        QVERIFY(refused.refusal);
        QCOMPARE(queue.writtenSamples(), std::int64_t(240));
        QCOMPARE(queue.queuedBytes(), std::int64_t(480));
        const auto stale = queue.enqueue(2, "a", 480, false);
        QCOMPARE(stale.refusal->code, std::string("stale_generation"));
        QCOMPARE(stale.refusal->message, std::string("请求属于已结束的音频 generation。"));
    }

    void playbackEventsFollowProgress()
    {
        MockInterviewPlaybackQueue queue(5760000);
        queue.reset(3);
        queue.enqueue(3, "a", 4800, false); // 2,400 samples at 0
        QCOMPARE(queue.markStarted(1, 3), (PlaybackEvents { { PlaybackEvent::Kind::started, "a", 0 } }));
        QVERIFY(queue.markStarted(100, 3).empty());
        QVERIFY(queue.onChunkPlayed("a", 2400, 3).empty()); // not final yet
        QCOMPARE(queue.queuedBytes(), std::int64_t(0));
        // A final empty marker after everything was heard completes at once.
        const auto closed = queue.enqueue(3, "a", 0, true);
        QCOMPARE(closed.events, (PlaybackEvents { { PlaybackEvent::Kind::completed, "a", 100 } }));
        // Another generation's progress is ignored.
        queue.enqueue(3, "b", 480, true);
        QVERIFY(queue.onChunkPlayed("b", 240, 2).empty());
    }

    void interruptEndsActiveAndStopsTheRest()
    {
        MockInterviewPlaybackQueue queue(5760000);
        queue.reset(1);
        queue.enqueue(1, "a", 48000, true); // 24,000 samples at 0
        queue.enqueue(1, "b", 4800, true); // at 24,000
        const auto outcome = queue.interrupt(1, std::string(" a "), 12000);
        QVERIFY(!outcome.refusal);
        QCOMPARE(outcome.events, (PlaybackEvents { { PlaybackEvent::Kind::started, "a", 0 }, { PlaybackEvent::Kind::interrupted, "a", 500 },
                                     { PlaybackEvent::Kind::stopped, "b", 0 } }));
        QCOMPARE(queue.queuedBytes(), std::int64_t(0));
        // The next response starts right after what was heard.
        QCOMPARE(queue.writtenSamples(), std::int64_t(12000));
        QVERIFY(queue.stopAll(1, 12000).empty());
    }

    void stopAllEndsEveryLiveResponseWithWhatWasHeard()
    {
        MockInterviewPlaybackQueue queue(5760000);
        queue.reset(1);
        queue.enqueue(1, "a", 4800, true);
        queue.enqueue(1, "b", 4800, false);
        const auto events = queue.stopAll(1, 3600);
        QCOMPARE(events, (PlaybackEvents { { PlaybackEvent::Kind::started, "a", 0 }, { PlaybackEvent::Kind::started, "b", 0 },
                             { PlaybackEvent::Kind::stopped, "a", 100 }, { PlaybackEvent::Kind::stopped, "b", 50 } }));
        QVERIFY(queue.stopAll(2, 0).empty());
    }
};

VQ_TEST_GUILESS_MAIN(TestMockAudioPlayback)
#include "tst_mock_audio_playback.moc"
