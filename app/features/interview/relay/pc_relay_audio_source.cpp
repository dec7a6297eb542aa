#include "pc_relay_audio_source.h"

#include "pc_relay_client.h"

namespace vq {

PcRelayAudioSource::PcRelayAudioSource(PcRelayClient &client, QObject *parent)
    : InterviewAudioSource(parent)
    , m_client(&client)
{
    connect(&client, &PcRelayClient::eventReceived, this, [this](const PcRelayEvent &event) {
        const auto *audio = std::get_if<PcRelayAudioEvent>(&event);
        if (!audio) {
            return;
        }
        InterviewAudioPacket packet;
        packet.source = audio->type == PcRelayAudioType::microphone ? InterviewAudioPacketSource::microphone
                                                                    : InterviewAudioPacketSource::system;
        // The PC relays bare 16 kHz mono samples, yet the session knows them as wavPcm16.
        packet.format = InterviewAudioPacketFormat::wavPcm16;
        packet.bytes = audio->bytes;
        Q_EMIT packetReady(packet);
    });
    connect(&client, &PcRelayClient::eventFailed, this, &InterviewAudioSource::failed);
    connect(&client, &PcRelayClient::ended, this, &InterviewAudioSource::ended);
    connect(&client, &QObject::destroyed, this, &InterviewAudioSource::ended);
}

QCoro::Task<void> PcRelayAudioSource::start()
{
    co_return;
}

QCoro::Task<void> PcRelayAudioSource::stop(bool flush)
{
    Q_UNUSED(flush)
    co_return;
}

} // namespace vq
