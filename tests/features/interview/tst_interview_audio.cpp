#include "interview/audio/interview_audio_frame_codec.h"
#include "interview/audio/interview_audio_source.h"
#include "interview/audio/wav_pcm16_encoder.h"
#include "suite_main.h"

#include "await_task.h"

#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

#include <stdexcept>

using namespace vq;

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

QByteArray ramp(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(i * 7 + 3);
    }
    return bytes;
}

quint32 le32(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

quint16 le16(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

} // namespace

class TestInterviewAudio : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Headers written out by hand from the layout: magic, version, header length, source, format,
    // big-endian sequence and payload length.
    void framedHeader_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("format");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("sequence");
        QTest::addColumn<QByteArray>("header");

        const int system = int(InterviewAudioPacketSource::system);
        const int microphone = int(InterviewAudioPacketSource::microphone);
        const int wav = int(InterviewAudioPacketFormat::wavPcm16);
        const int pcm = int(InterviewAudioPacketFormat::pcmS16le16kMono);
        QTest::newRow("wav microphone, 3200 bytes, seq 5")
            << microphone << wav << qint64(3200) << qint64(5) << hex("49 41 46 31 01 10 02 01 00 00 00 05 00 00 0C 80");
        QTest::newRow("pcm system, 640 bytes (20 ms), seq 0")
            << system << pcm << qint64(640) << qint64(0) << hex("49 41 46 31 01 10 01 02 00 00 00 00 00 00 02 80");
        QTest::newRow("pcm microphone, odd 641 bytes, seq 256")
            << microphone << pcm << qint64(641) << qint64(256) << hex("49 41 46 31 01 10 02 02 00 00 01 00 00 00 02 81");
        QTest::newRow("wav system, odd 45 bytes, last sequence")
            << system << wav << qint64(45) << qint64(4294967295LL) << hex("49 41 46 31 01 10 01 01 FF FF FF FF 00 00 00 2D");
        QTest::newRow("empty payload")
            << system << pcm << qint64(0) << qint64(0x01020304) << hex("49 41 46 31 01 10 01 02 01 02 03 04 00 00 00 00");
    }

    void framedHeader()
    {
        QFETCH(int, source);
        QFETCH(int, format);
        QFETCH(qint64, size);
        QFETCH(qint64, sequence);
        QFETCH(QByteArray, header);

        const QByteArray payload = ramp(size);
        const InterviewAudioPacket packet{InterviewAudioPacketSource(source), InterviewAudioPacketFormat(format), payload};
        const QByteArray frame = InterviewAudioFrameCodec::encodeFramedV1(packet, sequence);

        QCOMPARE(frame.size(), 16 + size);
        QCOMPARE(frame.left(16).toHex(' '), header.toHex(' '));
        // The payload travels unchanged, odd lengths included.
        QCOMPARE(frame.mid(16), payload);
    }

    void sequenceOutsideItsRangeIsRefused_data()
    {
        QTest::addColumn<qint64>("sequence");
        QTest::newRow("negative") << qint64(-1);
        QTest::newRow("2^32") << qint64(4294967296LL);
    }

    void sequenceOutsideItsRangeIsRefused()
    {
        QFETCH(qint64, sequence);
        const InterviewAudioPacket packet{InterviewAudioPacketSource::system,
                                          InterviewAudioPacketFormat::pcmS16le16kMono, ramp(640)};
        try {
            (void)InterviewAudioFrameCodec::encodeFramedV1(packet, sequence);
            QFAIL("an out-of-range sequence was framed");
        } catch (const std::out_of_range &e) {
            QVERIFY(QByteArray(e.what()).contains("sequence"));
        }
    }

    // The frames of a session are numbered modulo 2^32: the last number is followed by 0.
    void sequenceAfterAFrame_data()
    {
        QTest::addColumn<quint32>("sequence");
        QTest::addColumn<quint32>("next");
        QTest::newRow("first") << quint32(0) << quint32(1);
        QTest::newRow("one before the last") << quint32(4294967294U) << quint32(4294967295U);
        QTest::newRow("the last wraps to 0") << quint32(4294967295U) << quint32(0);
    }

    void sequenceAfterAFrame()
    {
        QFETCH(quint32, sequence);
        QFETCH(quint32, next);
        QCOMPARE(InterviewAudioFrameCodec::nextSequence(sequence), next);
    }

    void wavOfNoChunksDescribesAnEmptyDataChunk()
    {
        const QByteArray wav = WavPcm16Encoder::encodeChunks({});
        QCOMPARE(wav.size(), 44);
        QCOMPARE(wav.left(4), QByteArray("RIFF"));
        QCOMPARE(le32(wav, 4), 36u);
        QCOMPARE(wav.mid(8, 4), QByteArray("WAVE"));
        QCOMPARE(wav.mid(12, 4), QByteArray("fmt "));
        QCOMPARE(le32(wav, 16), 16u);
        QCOMPARE(le16(wav, 20), quint16(1));
        QCOMPARE(le16(wav, 22), quint16(1));
        QCOMPARE(le32(wav, 24), 16000u);
        QCOMPARE(le32(wav, 28), 32000u);
        QCOMPARE(le16(wav, 32), quint16(2));
        QCOMPARE(le16(wav, 34), quint16(16));
        QCOMPARE(wav.mid(36, 4), QByteArray("data"));
        QCOMPARE(le32(wav, 40), 0u);
    }

    void wavConcatenatesChunksInOrder_data()
    {
        QTest::addColumn<QList<int>>("sizes");
        QTest::newRow("two of 3200") << QList<int>{3200, 3200};
        QTest::newRow("odd sizes and an empty chunk") << QList<int>{3, 0, 640, 1};
    }

    void wavConcatenatesChunksInOrder()
    {
        QFETCH(QList<int>, sizes);
        QList<QByteArray> chunks;
        QByteArray expected;
        for (int i = 0; i < sizes.size(); ++i) {
            QByteArray chunk(sizes[i], char('a' + i));
            chunks.append(chunk);
            expected.append(chunk);
        }
        const QByteArray wav = WavPcm16Encoder::encodeChunks(chunks);
        QCOMPARE(wav.size(), 44 + expected.size());
        QCOMPARE(le32(wav, 4), quint32(36 + expected.size()));
        QCOMPARE(le32(wav, 40), quint32(expected.size()));
        QCOMPARE(wav.mid(44), expected);
    }

    void wavPacketFramesWithItsHeaderIntact()
    {
        const QByteArray wav = WavPcm16Encoder::encodeChunks({QByteArray(3200, '\x11')});
        const QByteArray frame = InterviewAudioFrameCodec::encodeFramedV1(
            {InterviewAudioPacketSource::microphone, InterviewAudioPacketFormat::wavPcm16, wav}, 9);
        QCOMPARE(qFromBigEndian<quint32>(frame.constData() + 12), quint32(3244));
        QCOMPARE(frame.mid(16, 4), QByteArray("RIFF"));
    }

    void unsupportedSourceFailsToStartAndSendsNothing()
    {
        UnsupportedInterviewAudioSource source;
        QSignalSpy packets(&source, &InterviewAudioSource::packetReady);
        auto run = [](InterviewAudioSource &s) -> QCoro::Task<QString> {
            try {
                co_await s.start();
            } catch (const InterviewAudioSourceException &e) {
                co_return e.code() == InterviewAudioSourceFailureCode::unsupportedPlatform ? e.toString() : QString();
            }
            co_return QString();
        };
        const auto text = vq::test::awaitTask(run(source));
        QVERIFY(text.has_value());
        QCOMPARE(*text, QStringLiteral("InterviewAudioSourceException(InterviewAudioSourceFailureCode."
                                       "unsupportedPlatform): 当前平台暂未接入本机音频采集。"));
        QVERIFY(vq::test::awaitTask(source.stop()));
        QCOMPARE(packets.count(), 0);
    }
};

VQ_TEST_GUILESS_MAIN(TestInterviewAudio)
#include "tst_interview_audio.moc"
