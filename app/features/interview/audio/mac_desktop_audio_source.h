#pragma once

#include "interview_audio_source.h"

#include "platform/desktop_audio_capture_client.h"

#include <QHash>

#include <functional>
#include <memory>
#include <optional>

namespace vq {

class Clock;

// The desktop's interview audio: the host captures the system's playback and the microphone and
// streams PCM frames; this source checks the permissions, starts and stops the host's capture and
// turns its frames into packets (pcmS16le16kMono, source as the frame's).
//
// Besides `packetReady` it republishes the host's level events (`levelReceived`, at most one per
// source every `levelInterval`) and its non-empty status messages (`noticeReceived`). A capture
// error of the host, or of its event stream, arrives as `failed` with the error's message; the
// packet stream does not end with it (the host may go on sending frames until `stop`).
class MacDesktopAudioSource final : public InterviewAudioSource
{
    Q_OBJECT

public:
    using RequestedSources = std::function<DesktopAudioCaptureSources()>;

    static constexpr std::chrono::milliseconds levelInterval { 100 };

    // `client` and `clock` must outlive the source. `requestedSources` is asked again at every
    // start; empty means both sources.
    MacDesktopAudioSource(DesktopAudioCaptureClient &client, Clock &clock, RequestedSources requestedSources = {}, QObject *parent = nullptr);
    ~MacDesktopAudioSource() override;

    // Checks the permissions of the requested sources, subscribes to the host's events and starts
    // the host's capture. Does nothing when already started. A missing permission or a refused
    // host start fails with InterviewAudioSourceException(captureFailed, the text for the user)
    // after `failed` carried the DesktopAudioCaptureException's message; a failed permission query
    // passes through unchanged. A `stop` while this runs makes it fail and leaves nothing running;
    // so does a host that refuses to send its events.
    QCoro::Task<void> start() override;
    // Stops the host's capture and ends the subscription; a failure of the host's stop is raised
    // after that cleanup. `flush` does not apply: frames are forwarded as they come.
    QCoro::Task<void> stop(bool flush = true) override;

    // Whether the host has accepted the capture and reported no error since.
    [[nodiscard]] bool isStarted() const { return m_started; }

Q_SIGNALS:
    void levelReceived(const vq::DesktopAudioLevelEvent &level);
    void noticeReceived(const QString &notice);

private:
    QCoro::Task<void> cancelSubscription();
    void handleEvent(const DesktopAudioCaptureEvent &event);
    void handleStreamError(const QString &text);
    [[noreturn]] void fail(const QString &code, const QString &message);

    DesktopAudioCaptureClient *m_client;
    Clock *m_clock;
    RequestedSources m_requestedSources;
    bool m_started = false;
    // Raised by every stop, so that a start overtaken by a stop starts nothing.
    quint64 m_stopCount = 0;
    std::unique_ptr<DesktopAudioCaptureSubscription> m_subscription;
    // The event stream's failure while the host's start was awaited, if any.
    std::optional<QString> m_streamErrorDuringStart;
    // Monotonic time of the last level passed on, per source.
    QHash<int, qint64> m_lastLevelMs;
};

} // namespace vq
