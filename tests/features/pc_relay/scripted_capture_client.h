#pragma once

// The host's desktop audio capture as a script for the relay's tests (bodies in relay_rig.cpp): permission answers, start
// and stop counts, and events that the test sends to every listener.
#include "platform/desktop_audio_capture_client.h"

#include <QList>
#include <QPointer>

#include <optional>

namespace vq::test {

class ScriptedCaptureSubscription final : public DesktopAudioCaptureSubscription
{
public:
    bool active = true;
    QCoro::Task<void> cancel() override;
    [[nodiscard]] bool isActive() const override { return active; }
};

class ScriptedCaptureClient final : public DesktopAudioCaptureClient
{
public:
    DesktopAudioCapturePermissionStatus checked{true, true, true};
    DesktopAudioCapturePermissionStatus requested{true, true, true};
    std::optional<QString> failStart;
    // The code of the error answer every stop gets (PlatformException), if any.
    std::optional<QString> failStopWithCode;
    int checks = 0;
    int starts = 0;
    int stops = 0;
    QList<QPointer<ScriptedCaptureSubscription>> subscriptions;

    QCoro::Task<DesktopAudioCapturePermissionStatus> checkPermissions() override;
    QCoro::Task<DesktopAudioCapturePermissionStatus> requestPermissions(DesktopAudioCaptureSources sources) override;
    QCoro::Task<void> start(DesktopAudioCaptureSources sources) override;
    QCoro::Task<void> stop() override;
    std::unique_ptr<DesktopAudioCaptureSubscription> subscribe() override
    {
        auto subscription = std::make_unique<ScriptedCaptureSubscription>();
        subscriptions.append(subscription.get());
        return subscription;
    }
    void emitEvent(const DesktopAudioCaptureEvent &event)
    {
        const QList<QPointer<ScriptedCaptureSubscription>> listeners = subscriptions;
        for (const auto &subscription : listeners) {
            if (subscription && subscription->active) {
                Q_EMIT subscription->eventReceived(event);
            }
        }
    }
    void emitLevel(DesktopAudioCaptureSource source, double rms, double peak)
    {
        emitEvent(DesktopAudioLevelEvent{source, rms, peak});
    }
};

} // namespace vq::test
