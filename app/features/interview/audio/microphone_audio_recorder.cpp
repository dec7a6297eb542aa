#include "microphone_audio_recorder.h"

namespace vq {

void MicrophoneByteSink::add(const QByteArray &chunk)
{
    if (!m_closed) {
        Q_EMIT chunkReceived(chunk);
    }
}

void MicrophoneByteSink::addError(std::exception_ptr error)
{
    if (!m_closed) {
        Q_EMIT errorReceived(std::move(error));
    }
}

void MicrophoneByteSink::close()
{
    if (!m_closed) {
        m_closed = true;
        Q_EMIT closed();
    }
}

MicrophoneAudioRecorder::~MicrophoneAudioRecorder() = default;
PlatformPcmRecorder::~PlatformPcmRecorder() = default;

PcmStreamMicrophoneRecorder::PcmStreamMicrophoneRecorder(PlatformPcmRecorderFactory platformFactory)
    : m_platformFactory(std::move(platformFactory))
{ }

PcmStreamMicrophoneRecorder::~PcmStreamMicrophoneRecorder() = default;

QCoro::Task<void> PcmStreamMicrophoneRecorder::open()
{
    co_return;
}

QCoro::Task<void> PcmStreamMicrophoneRecorder::start(MicrophoneAudioCodec /*codec*/, int /*channelCount*/, int /*sampleRate*/, std::shared_ptr<MicrophoneByteSink> /*sink*/)
{
    co_return;
}

QCoro::Task<void> PcmStreamMicrophoneRecorder::stop()
{
    co_return;
}

QCoro::Task<void> PcmStreamMicrophoneRecorder::close()
{
    co_return;
}

} // namespace vq
