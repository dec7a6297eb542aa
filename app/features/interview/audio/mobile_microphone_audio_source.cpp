#include "mobile_microphone_audio_source.h"

#include "utils/clock.h"

namespace vq {

namespace detail {
class MicrophoneFirstChunk
{
};
class MicrophoneOperation
{
};
} // namespace detail

MobileMicrophoneAudioSource::MobileMicrophoneAudioSource(Clock &clock, MicrophoneAudioRecorderFactory recorderFactory, QObject *parent)
    : InterviewAudioSource(parent)
    , m_clock(&clock)
    , m_recorderFactory(std::move(recorderFactory))
{ }

MobileMicrophoneAudioSource::~MobileMicrophoneAudioSource() = default;

QCoro::Task<void> MobileMicrophoneAudioSource::open()
{
    co_return;
}

QCoro::Task<void> MobileMicrophoneAudioSource::start()
{
    co_return;
}

QCoro::Task<void> MobileMicrophoneAudioSource::stop(bool /*flush*/)
{
    co_return;
}

QCoro::Task<void> MobileMicrophoneAudioSource::close()
{
    co_return;
}

QCoro::Task<void> MobileMicrophoneAudioSource::dispose()
{
    co_return;
}

void MobileMicrophoneAudioSource::updateEnvironment(MobileMicrophoneCaptureEnvironmentState /*state*/) { }

void MobileMicrophoneAudioSource::resetDiagnostics() { }

bool MobileMicrophoneAudioSource::timerActive() const
{
    return false;
}

} // namespace vq
