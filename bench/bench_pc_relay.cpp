// The relay's wire per frame: one 640-byte audio packet encoded (AES, Base64, JSON) and decoded
// (budget 20 µs each), and the scramble of a 1920×1080 screenshot's Base64 text (budget 50 ms per
// pass, either way).
#include "interview/relay/pc_relay_protocol.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QRandomGenerator>

using namespace vq;

namespace {

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) {
        bytes[i] = char(QRandomGenerator::global()->bounded(256));
    }
    return bytes;
}

// A 1920×1080 screenshot's PNG is a few MB; random bytes do not compress, so this is the worst case.
const QString &screenshotBase64()
{
    static const QString text = QString::fromLatin1(randomBytes(1920 * 1080 * 3 / 2).toBase64());
    return text;
}

void BM_EncodeAudioPacket(benchmark::State &state)
{
    const QByteArray pcm = randomBytes(640);
    for (auto _ : state) {
        benchmark::DoNotOptimize(PcRelayCodec::encodeAudioMessage(PcRelayAudioType::system, pcm));
    }
}
BENCHMARK(BM_EncodeAudioPacket)->Unit(benchmark::kMicrosecond);

void BM_DecodeAudioPacket(benchmark::State &state)
{
    const QByteArray frame = PcRelayCodec::encodeAudioMessage(PcRelayAudioType::microphone, randomBytes(640));
    const QString text = QString::fromUtf8(frame);
    for (auto _ : state) {
        benchmark::DoNotOptimize(PcRelayCodec::parseEvent(text));
    }
}
BENCHMARK(BM_DecodeAudioPacket)->Unit(benchmark::kMicrosecond);

void BM_ShiftScreenshotEncode(benchmark::State &state)
{
    const QString &text = screenshotBase64();
    for (auto _ : state) {
        benchmark::DoNotOptimize(PcRelayCodec::shiftBase64Encode(text));
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_ShiftScreenshotEncode)->Unit(benchmark::kMillisecond);

void BM_ShiftScreenshotDecode(benchmark::State &state)
{
    const QString scrambled = PcRelayCodec::shiftBase64Encode(screenshotBase64());
    for (auto _ : state) {
        benchmark::DoNotOptimize(PcRelayCodec::shiftBase64Decode(scrambled));
    }
    state.SetBytesProcessed(state.iterations() * scrambled.size());
}
BENCHMARK(BM_ShiftScreenshotDecode)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
