#include "interview_session_microphone.h"

#include "interview/audio/mobile_microphone_audio_source.h"

namespace vq {

InterviewSessionMicrophone::~InterviewSessionMicrophone() = default;

MobileMicrophoneSessionMicrophone::MobileMicrophoneSessionMicrophone(MobileMicrophoneAudioSource &source, QObject *parent)
    : InterviewSessionMicrophone(parent)
    , m_source(&source)
{
    connect(&source, &MobileMicrophoneAudioSource::healthChanged, this, &InterviewSessionMicrophone::healthChanged);
}

MobileMicrophoneSessionMicrophone::~MobileMicrophoneSessionMicrophone() = default;

MobileMicrophoneCaptureHealthPhase MobileMicrophoneSessionMicrophone::phase() const
{
    return m_source ? m_source->phase() : MobileMicrophoneCaptureHealthPhase::idle;
}

bool MobileMicrophoneSessionMicrophone::isRecording() const
{
    return m_source && m_source->isCapturing();
}

bool MobileMicrophoneSessionMicrophone::sendTimerActive() const
{
    return m_source && m_source->timerActive();
}

bool MobileMicrophoneSessionMicrophone::recorderOpen() const
{
    return m_source && m_source->hasOpenRecorder();
}

bool MobileMicrophoneSessionMicrophone::recorderSubscriptionActive() const
{
    return m_source && m_source->hasCaptureSubscription();
}

int MobileMicrophoneSessionMicrophone::rebuildAttemptCount() const
{
    return m_source ? m_source->rebuildAttemptsSinceStart() : 0;
}

qint64 MobileMicrophoneSessionMicrophone::chunkCount() const
{
    return m_source ? m_source->chunksReceived() : 0;
}

qint64 MobileMicrophoneSessionMicrophone::chunkBytesTotal() const
{
    return m_source ? m_source->bytesReceived() : 0;
}

std::optional<QDateTime> MobileMicrophoneSessionMicrophone::lastChunkAt() const
{
    return m_source ? m_source->lastChunkAt() : std::nullopt;
}

std::optional<QDateTime> MobileMicrophoneSessionMicrophone::lastPacketAt() const
{
    return m_source ? m_source->lastPacketAt() : std::nullopt;
}

qint64 MobileMicrophoneSessionMicrophone::droppedAudioBytesTotal() const
{
    return m_source ? m_source->bytesDiscarded() : 0;
}

void MobileMicrophoneSessionMicrophone::resetDiagnostics()
{
    if (m_source) {
        m_source->resetDiagnostics();
    }
}

void MobileMicrophoneSessionMicrophone::updateEnvironment(MobileMicrophoneCaptureEnvironmentState state)
{
    if (m_source) {
        m_source->updateEnvironment(state);
    }
}

QCoro::Task<void> MobileMicrophoneSessionMicrophone::close()
{
    if (m_source) {
        co_await m_source->close(); // no object to guard: nothing follows
    }
}

QCoro::Task<void> MobileMicrophoneSessionMicrophone::dispose()
{
    if (m_source) {
        co_await m_source->dispose(); // no object to guard: nothing follows
    }
}

} // namespace vq
