// The shared signal path of desktop capture: sample types, the mono mix, the resampler against a
// reference signal over rates and channel counts, 16-bit conversion, frames, levels and silence.
#include "audio_capture/capture_dsp.h"
#include "suite_main.h"

#include <QTest>

#include <cmath>
#include <cstring>

using namespace vq::host;

namespace {

template<typename T> void appendBytes(std::vector<std::uint8_t> &bytes, T value)
{
    const auto at = bytes.size();
    bytes.resize(at + sizeof(T));
    std::memcpy(bytes.data() + at, &value, sizeof(T));
}

// What a box of `n` inputs followed by exact sampling does to a sine of `frequency` at `rate`:
// its gain and its delay in input samples.
double boxGain(double frequency, double rate, std::size_t n)
{
    if (n == 1) {
        return 1.0;
    }
    const double x = M_PI * frequency / rate;
    return std::sin(double(n) * x) / (double(n) * std::sin(x));
}

} // namespace

class TestAudioCaptureDsp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sampleTypeFromTheMixFormat_data()
    {
        using T = CaptureWaveFormat::Tag;
        using S = CaptureWaveFormat::SubFormat;
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("extra");
        QTest::addColumn<int>("sub");
        QTest::addColumn<int>("type");
        QTest::newRow("float 32") << int(T::IeeeFloat) << 32 << 0 << int(S::Other) << int(CaptureSampleType::Float32);
        QTest::newRow("float 64") << int(T::IeeeFloat) << 64 << 0 << int(S::Other) << int(CaptureSampleType::Unsupported);
        QTest::newRow("pcm 16") << int(T::Pcm) << 16 << 0 << int(S::Other) << int(CaptureSampleType::Int16);
        QTest::newRow("pcm 24") << int(T::Pcm) << 24 << 0 << int(S::Other) << int(CaptureSampleType::Int24);
        QTest::newRow("pcm 8") << int(T::Pcm) << 8 << 0 << int(S::Other) << int(CaptureSampleType::Unsupported);
        QTest::newRow("extensible float") << int(T::Extensible) << 32 << 22 << int(S::IeeeFloat) << int(CaptureSampleType::Float32);
        QTest::newRow("extensible float 64") << int(T::Extensible) << 64 << 22 << int(S::IeeeFloat) << int(CaptureSampleType::Unsupported);
        // A 24-bit sample in a 32-bit container reads as 32-bit.
        QTest::newRow("extensible pcm 32") << int(T::Extensible) << 32 << 22 << int(S::Pcm) << int(CaptureSampleType::Int32);
        QTest::newRow("extensible too short") << int(T::Extensible) << 32 << 21 << int(S::IeeeFloat) << int(CaptureSampleType::Unsupported);
        QTest::newRow("extensible other") << int(T::Extensible) << 16 << 22 << int(S::Other) << int(CaptureSampleType::Unsupported);
        QTest::newRow("other tag") << int(T::Other) << 16 << 0 << int(S::Pcm) << int(CaptureSampleType::Unsupported);
    }

    void sampleTypeFromTheMixFormat()
    {
        QFETCH(int, tag);
        QFETCH(int, bits);
        QFETCH(int, extra);
        QFETCH(int, sub);
        QFETCH(int, type);
        const CaptureWaveFormat format { CaptureWaveFormat::Tag(tag), bits, extra, CaptureWaveFormat::SubFormat(sub) };
        QCOMPARE(int(captureSampleType(format)), type);
    }

    void mixConvertsEverySampleType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<float>("expected");
        std::vector<std::uint8_t> b;
        const auto row = [&](const char *name, CaptureSampleType type, float expected) {
            QTest::newRow(name) << int(type) << QByteArray(reinterpret_cast<const char *>(b.data()), qsizetype(b.size())) << expected;
            b.clear();
        };
        // Two channels each: the result is their mean.
        appendBytes(b, 0.5F), appendBytes(b, -0.25F);
        row("float", CaptureSampleType::Float32, 0.125F);
        appendBytes(b, std::int16_t(-32768)), appendBytes(b, std::int16_t(-32768));
        row("int16 minimum", CaptureSampleType::Int16, -1.0F);
        appendBytes(b, std::int16_t(16384)), appendBytes(b, std::int16_t(0));
        row("int16 half", CaptureSampleType::Int16, 0.25F);
        b = { 0x00, 0x00, 0x80, 0x00, 0x00, 0x80 };
        row("int24 minimum", CaptureSampleType::Int24, -1.0F);
        b = { 0x00, 0x00, 0x40, 0xFF, 0xFF, 0xFF };
        row("int24 half and minus one step", CaptureSampleType::Int24, float((4194304.0 - 1.0) / 8388608.0 / 2.0));
        appendBytes(b, std::int32_t(INT32_MIN)), appendBytes(b, std::int32_t(1 << 30));
        row("int32", CaptureSampleType::Int32, -0.25F);
    }

    void mixConvertsEverySampleType()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, bytes);
        QFETCH(float, expected);
        std::vector<float> mono { 9, 9, 9 };
        mixToMono(reinterpret_cast<const std::uint8_t *>(bytes.constData()), 1, 2, CaptureSampleType(type), mono);
        QCOMPARE(mono.size(), std::size_t(1));
        QVERIFY2(std::abs(mono[0] - expected) < 1e-7F, qPrintable(QString::number(mono[0])));
    }

    void resamplerFollowsTheReferenceSignal_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("packet");
        for (const int rate : { 44100, 48000, 96000 }) {
            for (const int channels : { 1, 2, 6 }) {
                // A device period of 10 ms, and an uneven one that splits the box and the steps.
                for (const int packet : { rate / 100, 173 }) {
                    QTest::addRow("%d Hz, %d ch, %d frames", rate, channels, packet) << rate << channels << packet;
                }
            }
        }
    }

    void resamplerFollowsTheReferenceSignal()
    {
        QFETCH(int, rate);
        QFETCH(int, channels);
        QFETCH(int, packet);
        // Half a second of a 440 Hz and a 1.2 kHz tone; each channel carries its own share, so
        // only the mean of all channels is the reference.
        const int frames = rate / 2;
        const auto reference = [](double t) { return 0.5 * std::sin(2 * M_PI * 440 * t) + 0.25 * std::sin(2 * M_PI * 1200 * t); };
        std::vector<float> interleaved;
        for (int i = 0; i < frames; ++i) {
            for (int c = 0; c < channels; ++c) {
                interleaved.push_back(float(reference(double(i) / rate) * 2.0 * (c + 1) / (channels + 1)));
            }
        }

        CaptureResampler resampler(rate);
        std::vector<float> mono;
        std::vector<float> out;
        for (int start = 0; start < frames; start += packet) {
            const int count = std::min(packet, frames - start);
            mixToMono(reinterpret_cast<const std::uint8_t *>(interleaved.data() + std::size_t(start) * channels), std::size_t(count),
                channels, CaptureSampleType::Float32, mono);
            resampler.process(mono.data(), mono.size(), out);
        }

        // Every step of rate / 16 kHz inputs gives one output; only the last step is held back.
        const double step = double(rate) / 16000.0;
        QVERIFY2(std::abs(double(out.size()) - double(frames - 1) / step) <= 1.0, qPrintable(QString::number(out.size())));
        // Output k is input k × step after the box's delay of (N − 1) / 2 inputs; the box scales
        // each tone by its gain.
        const std::size_t n = resampler.boxLength();
        const double delay = (double(n) - 1.0) / 2.0;
        double worst = 0.0;
        for (std::size_t k = n; k < out.size(); ++k) {
            const double t = (double(k) * step - delay) / rate;
            const double expected = 0.5 * boxGain(440, rate, n) * std::sin(2 * M_PI * 440 * t)
                + 0.25 * boxGain(1200, rate, n) * std::sin(2 * M_PI * 1200 * t);
            worst = std::max(worst, std::abs(double(out[k]) - expected));
        }
        // Linear interpolation between inputs at 44.1 kHz and more is off by far less than this.
        QVERIFY2(worst < 0.005, qPrintable(QString::number(worst)));
    }

    void resamplerStepsAndCarries()
    {
        // 16 kHz: the output is the input, each block's last sample coming with the next block.
        CaptureResampler same(16000);
        std::vector<float> in(160);
        for (std::size_t i = 0; i < in.size(); ++i) {
            in[i] = float(i);
        }
        std::vector<float> out;
        same.process(in.data(), in.size(), out);
        QCOMPARE(out.size(), std::size_t(159));
        out.clear();
        same.process(in.data(), in.size(), out);
        QCOMPARE(out.size(), std::size_t(160));
        QCOMPARE(out.front(), 159.0F);
        QCOMPARE(out[1], 0.0F);

        // 48 kHz: the position stays on whole samples, so each output averages three inputs.
        CaptureResampler triple(48000);
        QCOMPARE(triple.boxLength(), std::size_t(3));
        std::vector<float> ramp(480);
        for (std::size_t i = 0; i < ramp.size(); ++i) {
            ramp[i] = float(i);
        }
        out.clear();
        triple.process(ramp.data(), ramp.size(), out);
        QCOMPARE(out.size(), std::size_t(160));
        // The first outputs average fewer inputs.
        QCOMPARE(out[0], 0.0F);
        QCOMPARE(out[1], 2.0F);
        QCOMPARE(out[2], 5.0F);

        // 44.1 kHz: 441 inputs give 160 outputs on average, whatever the block size.
        CaptureResampler odd(44100);
        QCOMPARE(odd.boxLength(), std::size_t(2));
        out.clear();
        std::vector<float> block(441, 0.1F);
        for (int i = 0; i < 100; ++i) {
            odd.process(block.data(), block.size(), out);
        }
        QVERIFY(std::abs(double(out.size()) - 16000.0) <= 1.0);
        // A block of one only becomes the carry; an empty one does nothing.
        CaptureResampler tiny(48000);
        out.clear();
        const float one = 1.0F;
        tiny.process(&one, 1, out);
        tiny.process(nullptr, 0, out);
        QVERIFY(out.empty());
        tiny.process(&one, 1, out);
        QCOMPARE(out.size(), std::size_t(1));
    }

    void pcm16ClampsAndTruncates()
    {
        const std::vector<float> samples { 1.5F, -1.5F, 0.99999F, -0.5F, 0.00002F };
        std::vector<std::uint8_t> bytes;
        appendPcm16(samples.data(), samples.size(), bytes);
        std::vector<std::int16_t> values(samples.size());
        std::memcpy(values.data(), bytes.data(), bytes.size());
        QCOMPARE(values, (std::vector<std::int16_t> { 32767, -32767, 32766, -16383, 0 }));
        QCOMPARE(bytes[0], std::uint8_t(0xFF));
        QCOMPARE(bytes[1], std::uint8_t(0x7F));
    }

    void framesLevelsAndSilence()
    {
        struct Cut {
            std::size_t samples;
            std::int64_t sequence;
            bool level;
        };
        std::vector<Cut> cuts;
        bool levelSeen = false;
        CaptureLevel lastLevel;
        CaptureFrameCutter cutter(
            [&](const CaptureLevel &level, std::int64_t) {
                levelSeen = true;
                lastLevel = level;
            },
            [&](std::vector<std::uint8_t> &pcm, std::int64_t sequence, std::int64_t) {
                cuts.push_back({ pcm.size() / 2, sequence, levelSeen });
                levelSeen = false;
            });

        cutter.append(std::vector<float>(159, 0.5F));
        QVERIFY(!cutter.cut(false, 1000));
        cutter.append({ -1.0F });
        QVERIFY(cutter.cut(false, 1000));
        QCOMPARE(cuts.back().samples, std::size_t(160));
        QVERIFY(cuts.back().level);
        QCOMPARE(lastLevel.peak, 1.0);
        QVERIFY(std::abs(lastLevel.rms - std::sqrt((159 * 0.25 + 1) / 160)) < 1e-9);

        // Levels are at least 100 ms apart; a forced cut takes fewer than 160 samples.
        cutter.append(std::vector<float>(10, 0.1F));
        QVERIFY(cutter.cut(true, 1099));
        QCOMPARE(cuts.back().samples, std::size_t(10));
        QVERIFY(!cuts.back().level);
        cutter.append(std::vector<float>(200, 0.1F));
        QVERIFY(cutter.cut(false, 1100));
        QVERIFY(cuts.back().level);
        QCOMPARE(cuts.back().sequence, std::int64_t(2));
        QVERIFY(!cutter.cut(true, 1200));
        QCOMPARE(cutter.sentSamples(), std::int64_t(370));

        // A reopened stream drops what was pending and counts anew; the sequence runs on.
        cutter.append(std::vector<float>(50, 0.1F));
        cutter.streamOpened(10000);
        QCOMPARE(cutter.pendingCount(), std::size_t(0));
        QCOMPARE(cutter.sentSamples(), std::int64_t(0));
        // A device that delivers nothing is idle after 100 ms: then everything missing since the
        // stream opened is added.
        QCOMPARE(cutter.fillSilence(10099), std::size_t(0));
        QCOMPARE(cutter.fillSilence(10100), std::size_t(1600));
        QVERIFY(cutter.cut(false, 10100));
        QCOMPARE(cuts.back().sequence, std::int64_t(3));
        QCOMPARE(lastLevel.rms, 0.0);
        // While idle, at least 320 samples at a time.
        QCOMPARE(cutter.fillSilence(10119), std::size_t(0));
        QCOMPARE(cutter.fillSilence(10120), std::size_t(320));
        cutter.cut(true, 10120);

        // Sound arrives: 10 ms packets, one of them 40 ms late. The lateness is no silence.
        std::int64_t now = 10130;
        for (int packet = 0; packet < 10; ++packet) {
            now += packet == 5 ? 40 : 10;
            // The session's passes go on while it waits for the late packet.
            QCOMPARE(cutter.fillSilence(now - 5), std::size_t(0));
            cutter.append(std::vector<float>(160, 0.25F));
            cutter.deviceDelivered(now);
            QCOMPARE(cutter.fillSilence(now), std::size_t(0));
            cutter.cut(false, now);
        }
        // A device clock slower than ours: 159 samples per 10 ms never add up to a gap either.
        for (int packet = 0; packet < 1000; ++packet) {
            now += 10;
            cutter.append(std::vector<float>(159, 0.25F));
            cutter.deviceDelivered(now);
            QCOMPARE(cutter.fillSilence(now), std::size_t(0));
            cutter.cut(false, now);
        }
        // Playback ends: 100 ms later the silence since the last packet is filled in.
        QCOMPARE(cutter.fillSilence(now + 99), std::size_t(0));
        QCOMPARE(cutter.fillSilence(now + 100), std::size_t(1600));
    }
};

VQ_TEST_GUILESS_MAIN(TestAudioCaptureDsp)
#include "tst_audio_capture_dsp.moc"
