#pragma once

#include <QByteArray>
#include <QMetaType>

namespace vq {

enum class InterviewAudioPacketSource {
    system,     // the playback audio, where the remote interviewer speaks
    microphone, // the user
};

enum class InterviewAudioPacketFormat {
    wavPcm16,        // a complete WAV file of 16-bit PCM
    pcmS16le16kMono, // bare 16-bit little-endian PCM, 16 kHz, one channel
};

// The audio unit every interview audio source delivers.
struct InterviewAudioPacket {
    InterviewAudioPacketSource source = InterviewAudioPacketSource::system;
    InterviewAudioPacketFormat format = InterviewAudioPacketFormat::pcmS16le16kMono;
    QByteArray bytes;

    friend bool operator==(const InterviewAudioPacket &, const InterviewAudioPacket &) = default;
};

} // namespace vq

Q_DECLARE_METATYPE(vq::InterviewAudioPacket)
