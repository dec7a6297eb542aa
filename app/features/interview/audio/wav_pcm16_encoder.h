#pragma once

#include <QByteArray>
#include <QList>

namespace vq {

// Wraps 16-bit 16 kHz mono PCM chunks into one WAV file (44-byte little-endian header).
class WavPcm16Encoder
{
public:
    static constexpr int headerLength = 44;
    static constexpr int sampleRate = 16000;

    // The chunks one after another behind the header, in list order. Chunks are copied as they
    // are: an odd total length gives an odd data chunk.
    [[nodiscard]] static QByteArray encodeChunks(const QList<QByteArray> &chunks);

private:
    static void writeHeader(uchar *out, quint32 dataLength);
};

} // namespace vq
