// Voice processing on the capture thread: the library-backed processor's rates, the framer's
// reference feeding, PCM and levels, and the stream pieces both platforms share (mono mix, gap
// filling, render fill level, the one-shot progress notification).
#include "mock_audio/engine_streams.h"
#include "mock_audio/voice_processing.h"
#include "mock_audio_fakes.h"
#include "suite_main.h"

#include <QTest>

#include <cmath>

using namespace vq::host::mock_interview;
using namespace vq::host::test;

namespace {

std::int16_t sampleAt(const std::vector<std::uint8_t> &pcm, std::size_t i)
{
    return std::int16_t(std::uint16_t(pcm[2 * i] | (pcm[2 * i + 1] << 8)));
}

} // namespace

class TestMockAudioVoice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void processorAcceptsRatesInWholeHundreds_data()
    {
        QTest::addColumn<int>("captureRate");
        QTest::addColumn<bool>("available");
        // 10 ms of capture.
        QTest::addColumn<int>("captureFrame");
        QTest::newRow("48000") << 48000 << true << 480;
        QTest::newRow("44100") << 44100 << true << 441;
        QTest::newRow("16000") << 16000 << true << 160;
        QTest::newRow("22050") << 22050 << false << 0;
        QTest::newRow("7900") << 7900 << false << 0;
    }
    void processorAcceptsRatesInWholeHundreds()
    {
        QFETCH(int, captureRate);
        QFETCH(bool, available);
        QFETCH(int, captureFrame);
        const auto processor = createVoiceProcessor({ captureRate, 16000, 24000, true, true });
        QCOMPARE(processor != nullptr, available);
        if (processor) {
            QCOMPARE(processor->captureFrameSize(), std::size_t(captureFrame));
            QCOMPARE(processor->reverseFrameSize(), std::size_t(240));
            QCOMPARE(processor->outputFrameSize(), std::size_t(160));
        }
    }

    // 100 ms of 44.1 kHz input becomes exactly one 3,200-byte frame of 16 kHz output.
    void libraryConvertsOddRatesToSixteenKilohertz()
    {
        const auto processor = createVoiceProcessor({ 44100, 16000, 24000, true, true });
        ReferenceRing ring;
        CaptureFramer framer(*processor, ring);
        std::vector<float> tone(4410);
        for (std::size_t i = 0; i < tone.size(); ++i) {
            tone[i] = 0.3F * float(std::sin(2 * M_PI * 440.0 * double(i) / 44100.0));
        }
        CaptureOutput output;
        framer.push(tone.data(), 4409, 7, 20, output);
        QVERIFY(output.frames.empty());
        framer.push(tone.data() + 4409, 1, 9, 20, output);
        QCOMPARE(output.frames.size(), std::size_t(1));
        QCOMPARE(output.frames[0].pcm.size(), std::size_t(3200));
        QCOMPARE(output.frames[0].sequence, std::int64_t(1));
        QCOMPARE(output.frames[0].capturedFrames, std::int64_t(1600));
        QCOMPARE(output.frames[0].hostTimeNs, std::int64_t(9));
        QCOMPARE(output.levels.size(), std::size_t(1));
    }

    void referenceIsFedBeforeEachCaptureFrame_data()
    {
        QTest::addColumn<bool>("backlog");
        QTest::addColumn<int>("reverseFrames");
        QTest::newRow("caught up: all ten") << false << 10;
        QTest::newRow("backlog: one per frame") << true << 1;
    }
    void referenceIsFedBeforeEachCaptureFrame()
    {
        QFETCH(bool, backlog);
        QFETCH(int, reverseFrames);
        DecimatingVoiceProcessor processor({ 16000, 16000, 24000, true, true });
        ReferenceRing ring;
        std::vector<std::int16_t> reference(2400, 100);
        ring.write(reference.data(), reference.size());
        CaptureFramer framer(processor, ring);
        framer.setBacklog(backlog);
        CaptureOutput output;
        framer.pushSilence(160, 0, 0, output);
        QCOMPARE(processor.reverseFrames, reverseFrames);
        QCOMPARE(processor.captureFrames, 1);
    }

    void fullScaleBecomesSymmetricPcmAndLevelsOfOne()
    {
        DecimatingVoiceProcessor processor({ 16000, 16000, 24000, true, true });
        ReferenceRing ring;
        CaptureFramer framer(processor, ring);
        std::vector<float> signal(1600);
        for (std::size_t i = 0; i < signal.size(); ++i) {
            signal[i] = i % 2 == 0 ? 1.0F : -1.5F; // beyond full scale is clamped
        }
        CaptureOutput output;
        framer.push(signal.data(), signal.size(), 0, 0, output);
        QCOMPARE(output.frames.size(), std::size_t(1));
        QCOMPARE(sampleAt(output.frames[0].pcm, 0), std::int16_t(32767));
        QCOMPARE(sampleAt(output.frames[0].pcm, 1), std::int16_t(-32767));
        QCOMPARE(output.levels.size(), std::size_t(1));
        QCOMPARE(output.levels[0].rms, 1.0);
        QCOMPARE(output.levels[0].peak, 1.0);
        // The next frame continues the numbering.
        CaptureOutput next;
        framer.pushSilence(1600, 5, 0, next);
        QCOMPARE(next.frames[0].sequence, std::int64_t(2));
        QCOMPARE(next.frames[0].capturedFrames, std::int64_t(3200));
        QCOMPARE(next.levels[0].rms, 0.0);
    }

    // One level per 100 ms: the root mean square and the peak of the processed signal.
    void levelIsTheRootMeanSquareAndThePeak_data()
    {
        QTest::addColumn<float>("even"); // every even sample
        QTest::addColumn<float>("odd"); // every odd sample
        QTest::addColumn<double>("rms");
        QTest::addColumn<double>("peak");
        QTest::newRow("half scale, alternating") << 0.5F << -0.5F << 0.5 << 0.5;
        QTest::newRow("half scale on every other sample") << 0.5F << 0.0F << 0.3535533905932738 << 0.5;
        QTest::newRow("a tenth") << 0.1F << 0.1F << 0.1 << 0.1;
        QTest::newRow("beyond full scale is clamped") << 1.5F << -1.0F << 1.0 << 1.0;
    }
    void levelIsTheRootMeanSquareAndThePeak()
    {
        QFETCH(float, even);
        QFETCH(float, odd);
        QFETCH(double, rms);
        QFETCH(double, peak);
        DecimatingVoiceProcessor processor({ 16000, 16000, 24000, true, true });
        ReferenceRing ring;
        CaptureFramer framer(processor, ring);
        std::vector<float> signal(1600);
        for (std::size_t i = 0; i < signal.size(); ++i) {
            signal[i] = i % 2 == 0 ? even : odd;
        }
        CaptureOutput output;
        framer.push(signal.data(), signal.size(), 0, 0, output);
        QCOMPARE(output.levels.size(), std::size_t(1));
        QVERIFY2(std::abs(output.levels[0].rms - rms) < 1e-6, qPrintable(QString::number(output.levels[0].rms)));
        QVERIFY2(std::abs(output.levels[0].peak - peak) < 1e-6, qPrintable(QString::number(output.levels[0].peak)));
    }

    // The echo canceller is told how long the played sound takes to come back: what waits in the
    // render buffer plus both streams' latencies.
    void streamDelayAddsTheRenderBufferAndBothLatencies_data()
    {
        QTest::addColumn<int>("padding");
        QTest::addColumn<int>("renderLatency");
        QTest::addColumn<int>("captureLatency");
        QTest::addColumn<int>("delay");
        QTest::newRow("100 ms waiting") << 2400 << 30 << 10 << 140;
        QTest::newRow("nothing waiting") << 0 << 30 << 10 << 40;
        QTest::newRow("a partial millisecond") << 1199 << 0 << 0 << 49;
    }
    void streamDelayAddsTheRenderBufferAndBothLatencies()
    {
        QFETCH(int, padding);
        QFETCH(int, renderLatency);
        QFETCH(int, captureLatency);
        QFETCH(int, delay);
        QCOMPARE(stream_core::streamDelayMs(padding, renderLatency, captureLatency), delay);
    }

    // The audio clock counts in its own frequency; 24 kHz frames keep the remainder of the seconds.
    void clockPositionBecomesFramesAtTwentyFourKilohertz_data()
    {
        QTest::addColumn<quint64>("position");
        QTest::addColumn<quint64>("frequency");
        QTest::addColumn<qint64>("frames");
        QTest::newRow("one and a half seconds") << quint64(15'000'000) << quint64(10'000'000) << qint64(36000);
        QTest::newRow("just under a second") << quint64(9'999'999) << quint64(10'000'000) << qint64(23999);
        QTest::newRow("a tick past a second") << quint64(10'000'001) << quint64(10'000'000) << qint64(24000);
        QTest::newRow("bytes at 48 kHz") << quint64(72'000) << quint64(48'000) << qint64(36000);
        QTest::newRow("a thousand years of ticks") << quint64(315'360'000'000'000'000ULL) << quint64(10'000'000) << qint64(756'864'000'000'000LL);
    }
    void clockPositionBecomesFramesAtTwentyFourKilohertz()
    {
        QFETCH(quint64, position);
        QFETCH(quint64, frequency);
        QFETCH(qint64, frames);
        QCOMPARE(stream_core::clockToFrames(position, frequency), std::int64_t(frames));
    }

    void failedProcessingStopsThePass()
    {
        DecimatingVoiceProcessor processor({ 16000, 16000, 24000, true, true });
        ReferenceRing ring;
        CaptureFramer framer(processor, ring);
        processor.failNext = true;
        CaptureOutput output;
        framer.pushSilence(1600, 0, 0, output);
        QVERIFY(output.failed);
        QCOMPARE(processor.captureFrames, 1);
        QVERIFY(output.frames.empty());
    }

    void channelsAreAveragedIntoMono()
    {
        // The engine reads devices through desktop capture's mix: six channels of 24-bit samples
        // in 32-bit containers read as int32.
        std::vector<std::int32_t> frame { 1 << 30, 1 << 30, 1 << 30, -(1 << 30), 0, 0 };
        std::vector<float> mono;
        vq::host::mixToMono(reinterpret_cast<const std::uint8_t *>(frame.data()), 1, 6, vq::host::CaptureSampleType::Int32, mono);
        QCOMPARE(mono, std::vector<float> { 0.5F / 6.0F * 2.0F });
        // Packed 24-bit: the top byte carries the sign.
        const std::uint8_t packed[] = { 0x00, 0x00, 0xC0, 0x00, 0x00, 0x40 };
        vq::host::mixToMono(packed, 1, 2, vq::host::CaptureSampleType::Int24, mono);
        QCOMPARE(mono, std::vector<float> { 0.0F });
        vq::host::mixToMono(packed, 1, 1, vq::host::CaptureSampleType::Int24, mono);
        QCOMPARE(mono, std::vector<float> { -0.5F });
    }

    void gapsAreFilledUpToTwoSeconds()
    {
        DecimatingVoiceProcessor processor({ 48000, 16000, 24000, true, true });
        ReferenceRing ring;
        vq::host::mock_interview::AudioDiagnostics diagnostics;
        diagnostics.resetForStart(48000);
        stream_core::CapturePipeline pipeline(processor, ring, diagnostics, 1, vq::host::CaptureSampleType::Float32, 48000, true);
        std::vector<float> samples(480, 0.0F);
        stream_core::CapturePacket packet;
        packet.data = reinterpret_cast<const std::uint8_t *>(samples.data());
        packet.frames = 480;
        packet.timeNs = 1000;
        pipeline.process(packet, 0);
        packet.devicePosition = 480 + 3 * 48000; // three seconds skipped
        packet.discontinuity = true;
        packet.timeNs = 3'010'000'000;
        const CaptureOutput output = pipeline.process(packet, 0);
        QCOMPARE(diagnostics.filledFrames.load(), std::int64_t(96000));
        QCOMPARE(diagnostics.lostFrames.load(), std::int64_t(144000));
        QCOMPARE(diagnostics.discontinuities.load(), std::int64_t(1));
        QCOMPARE(diagnostics.qpcGaps.load(), std::int64_t(1));
        // 96,480 input frames: 20 whole 100 ms frames of output.
        QCOMPARE(output.frames.size(), std::size_t(20));
    }

    void renderKeepsTwoPeriodsAndAtLeastFortyMilliseconds_data()
    {
        QTest::addColumn<qint64>("period");
        QTest::addColumn<uint>("target");
        QTest::newRow("10 ms") << qint64(100000) << 960U;
        QTest::newRow("30 ms") << qint64(300000) << 1440U;
        QTest::newRow("beyond the buffer") << qint64(2000000) << 2400U;
    }
    void renderKeepsTwoPeriodsAndAtLeastFortyMilliseconds()
    {
        QFETCH(qint64, period);
        QFETCH(uint, target);
        QCOMPARE(stream_core::renderTargetFrames(2400, period), std::uint32_t(target));
    }

    void progressFiresOncePerRearmAndNotThroughSilence()
    {
        stream_core::ProgressGate gate;
        QVERIFY(!gate.shouldNotify(480, 0)); // nothing but silence so far
        QVERIFY(gate.shouldNotify(480, 2400));
        QVERIFY(!gate.shouldNotify(960, 2400));
        gate.rearm(960);
        QVERIFY(!gate.shouldNotify(960, 2400));
        QVERIFY(gate.shouldNotify(1200, 2400));
        gate.rearm(2400);
        QVERIFY(!gate.shouldNotify(4800, 2400)); // the clock runs on through silence after the audio
        QCOMPARE(stream_core::clockToFrames(10'000'001, 10'000'000), std::int64_t(24000));
    }
};

VQ_TEST_GUILESS_MAIN(TestMockAudioVoice)
#include "tst_mock_audio_voice.moc"
