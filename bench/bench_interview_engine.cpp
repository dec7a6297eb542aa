// Cost per operation of the live-interview hot path at two session lengths: framing one 20 ms
// audio packet, and merging one streamed delta into the session's messages. Both are expected to
// cost the same at 10 and at 10,000 earlier messages.
#include "interview/domain/interview_message_reducer.h"
#include "interview/audio/interview_audio_frame_codec.h"

#include <benchmark/benchmark.h>

using namespace vq;

namespace {

// 20 ms of 16 kHz mono 16-bit PCM.
constexpr int kPacketBytes = 640;

QString text(int length, QChar fill)
{
    return QString(length, fill);
}

// A session that has seen `earlier` messages: a question with a full answer and both transcripts.
void fillSession(InterviewMessageReducer &reducer, int earlier)
{
    for (int i = 0; i < earlier; ++i) {
        const QString id = QStringLiteral("msg-%1").arg(i);
        reducer.upsert(InterviewCopilotMessage{id, text(60, u'问'), text(600, u'答'), text(120, u's'),
                                               text(80, u'm'), QString(), QString()});
    }
}

void BM_FrameTwentyMsPacket(benchmark::State &state)
{
    const auto earlier = static_cast<qint64>(state.range(0));
    // The session's sequence counter after `earlier` framed packets.
    qint64 sequence = earlier;
    const InterviewAudioPacket packet{InterviewAudioPacketSource::system, InterviewAudioPacketFormat::pcmS16le16kMono,
                                      QByteArray(kPacketBytes, '\x2a')};
    for (auto _ : state) {
        QByteArray frame = InterviewAudioFrameCodec::encodeFramedV1(packet, sequence);
        benchmark::DoNotOptimize(frame.data());
        sequence = sequence == InterviewAudioFrameCodec::maxSequence ? 0 : sequence + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_MergeStreamedDelta(benchmark::State &state)
{
    const int earlier = static_cast<int>(state.range(0));
    InterviewMessageReducer reducer;
    fillSession(reducer, earlier);
    // The newest question's answer streams in; every delta carries the answer so far, whole.
    const QString id = QStringLiteral("msg-live");
    reducer.upsert(InterviewCopilotMessage{id, text(60, u'问'), QString(), QString(), QString(), QString(), QString()});
    const InterviewCopilotMessage deltas[2] = {
        {id, QString(), text(400, u'a'), QString(), QString(), QString(), QString()},
        {id, QString(), text(400, u'b'), QString(), QString(), QString(), QString()},
    };
    int turn = 0;
    for (auto _ : state) {
        InterviewMessageReducerResult result = reducer.upsert(deltas[turn]);
        benchmark::DoNotOptimize(result);
        turn ^= 1;
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_FrameTwentyMsPacket)->Arg(10)->Arg(10000);
BENCHMARK(BM_MergeStreamedDelta)->Arg(10)->Arg(10000);

} // namespace

BENCHMARK_MAIN();
