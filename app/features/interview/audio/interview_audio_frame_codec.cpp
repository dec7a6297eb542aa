#include "interview_audio_frame_codec.h"

#include <QtEndian>

#include <cstring>
#include <stdexcept>
#include <string>

namespace vq {

namespace {
[[noreturn]] void throwRange(const char *name, qint64 value)
{
    throw std::out_of_range(std::string("RangeError (") + name + "): Invalid value: Not in inclusive range 0.."
                            + std::to_string(InterviewAudioFrameCodec::maxSequence) + ": " + std::to_string(value));
}
} // namespace

QByteArray InterviewAudioFrameCodec::encodeFramedV1(const InterviewAudioPacket &packet, qint64 sequence)
{
    if (sequence < 0 || sequence > maxSequence) {
        throwRange("sequence", sequence);
    }
    const qsizetype payloadLength = packet.bytes.size();
    if (payloadLength > maxSequence) {
        throwRange("payload length", payloadLength);
    }
    QByteArray frame(headerLength + payloadLength, Qt::Uninitialized);
    auto *out = reinterpret_cast<uchar *>(frame.data());
    out[0] = 'I';
    out[1] = 'A';
    out[2] = 'F';
    out[3] = '1';
    out[4] = 1;
    out[5] = headerLength;
    out[6] = packet.source == InterviewAudioPacketSource::system ? 1 : 2;
    out[7] = packet.format == InterviewAudioPacketFormat::wavPcm16 ? 1 : 2;
    qToBigEndian(static_cast<quint32>(sequence), out + 8);
    qToBigEndian(static_cast<quint32>(payloadLength), out + 12);
    if (payloadLength > 0) {
        std::memcpy(out + headerLength, packet.bytes.constData(), static_cast<size_t>(payloadLength));
    }
    return frame;
}

quint32 InterviewAudioFrameCodec::nextSequence(quint32 sequence)
{
    return sequence == maxSequence ? 0U : sequence + 1U;
}

} // namespace vq
