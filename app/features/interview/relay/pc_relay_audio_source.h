#pragma once

#include "interview/audio/interview_audio_source.h"

#include <QPointer>

namespace vq {

class PcRelayClient;

// The phone's interview audio read from the PC relay: each audio event of the client becomes a
// packet (source microphone or system, format wavPcm16, the decrypted bytes unchanged); every
// other event is dropped. A frame that does not decode arrives as `failed`; the client's end ends
// the stream. The client is already connected: start and stop do nothing (closing the client ends
// the stream).
class PcRelayAudioSource final : public InterviewAudioSource
{
    Q_OBJECT

public:
    // `client` is not owned.
    explicit PcRelayAudioSource(PcRelayClient &client, QObject *parent = nullptr);

    QCoro::Task<void> start() override;
    QCoro::Task<void> stop(bool flush = true) override;

private:
    QPointer<PcRelayClient> m_client;
};

} // namespace vq
