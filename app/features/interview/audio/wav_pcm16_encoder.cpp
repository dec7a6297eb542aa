#include "wav_pcm16_encoder.h"

#include <QtEndian>

#include <cstring>
#include <limits>
#include <stdexcept>

namespace vq {

QByteArray WavPcm16Encoder::encodeChunks(const QList<QByteArray> &chunks)
{
    qsizetype dataLength = 0;
    for (const QByteArray &chunk : chunks) {
        dataLength += chunk.size();
    }
    // The RIFF size field holds 36 + n in 32 bits.
    if (dataLength > qsizetype(std::numeric_limits<quint32>::max()) - 36) {
        throw std::out_of_range("RangeError (data length): too long for a WAV file");
    }
    QByteArray wav(headerLength + dataLength, Qt::Uninitialized);
    auto *out = reinterpret_cast<uchar *>(wav.data());
    writeHeader(out, static_cast<quint32>(dataLength));
    qsizetype offset = headerLength;
    for (const QByteArray &chunk : chunks) {
        if (!chunk.isEmpty()) {
            std::memcpy(out + offset, chunk.constData(), static_cast<size_t>(chunk.size()));
            offset += chunk.size();
        }
    }
    return wav;
}

void WavPcm16Encoder::writeHeader(uchar *out, quint32 dataLength)
{
    std::memcpy(out, "RIFF", 4);
    qToLittleEndian<quint32>(36 + dataLength, out + 4);
    std::memcpy(out + 8, "WAVE", 4);
    std::memcpy(out + 12, "fmt ", 4);
    qToLittleEndian<quint32>(16, out + 16);           // format chunk size
    qToLittleEndian<quint16>(1, out + 20);            // PCM
    qToLittleEndian<quint16>(1, out + 22);            // channels
    qToLittleEndian<quint32>(sampleRate, out + 24);   // sample rate
    qToLittleEndian<quint32>(sampleRate * 2, out + 28); // bytes per second
    qToLittleEndian<quint16>(2, out + 32);            // block align
    qToLittleEndian<quint16>(16, out + 34);           // bits per sample
    std::memcpy(out + 36, "data", 4);
    qToLittleEndian<quint32>(dataLength, out + 40);
}

} // namespace vq
