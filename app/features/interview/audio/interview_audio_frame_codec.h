#pragma once

#include "interview_audio_packet.h"

#include <QByteArray>

namespace vq {

// The framed-v1 binary message: a 16-byte big-endian header naming the stream and the sample
// format, then the packet's bytes unchanged.
//
//   0  4  "IAF1" (73 65 70 49)     8  4  sequence number
//   4  1  version 1               12  4  payload length in bytes
//   5  1  header length 16        16  …  payload
//   6  1  source: 1 system, 2 microphone
//   7  1  format: 1 wavPcm16, 2 pcmS16le16kMono
class InterviewAudioFrameCodec
{
public:
    static constexpr int headerLength = 16;
    static constexpr qint64 maxSequence = 4294967295LL;

    // Throws std::out_of_range naming "sequence" when the sequence lies outside 0 … 4294967295,
    // and naming "payload length" when the payload does not fit the 32-bit length field.
    [[nodiscard]] static QByteArray encodeFramedV1(const InterviewAudioPacket &packet, qint64 sequence);
    // The sequence number of the frame after one numbered `sequence`: the numbers run modulo 2^32,
    // 4294967295 is followed by 0.
    [[nodiscard]] static quint32 nextSequence(quint32 sequence);
};

} // namespace vq
