#include "mac_desktop_audio_source.h"

#include "utils/clock.h"

namespace vq {

MacDesktopAudioSource::MacDesktopAudioSource(DesktopAudioCaptureClient &client, Clock &clock, RequestedSources requestedSources, QObject *parent)
    : InterviewAudioSource(parent)
    , m_client(&client)
    , m_clock(&clock)
    , m_requestedSources(std::move(requestedSources))
{ }

MacDesktopAudioSource::~MacDesktopAudioSource() = default;

QCoro::Task<void> MacDesktopAudioSource::start()
{
    co_return;
}

QCoro::Task<void> MacDesktopAudioSource::stop(bool /*flush*/)
{
    co_return;
}

} // namespace vq
