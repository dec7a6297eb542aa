#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>

#include <optional>

namespace vq {

// Health of the phone microphone's capture. Declared in this order on purpose: the session
// compares positions.
enum class MobileMicrophoneCaptureHealthPhase {
    idle,
    starting,
    healthy,
    stalled,
    restarting,
    suspended,
    failed,
};

// Why the microphone's health changed.
enum class MobileMicrophoneCaptureHealthReason {
    startRequested,
    startFailed,
    firstFrame,
    noFirstFrame,
    callbackStalled,
    sendTimerRestarted,
    streamError,
    streamDone,
    rebuildSucceeded,
    rebuildExhausted,
    environmentSuspended,
    environmentResumed,
    stopped,
    disposed,
};

// The application's foreground (active) or background (suspended) state, as the microphone sees it.
enum class MobileMicrophoneCaptureEnvironmentState {
    active,
    suspended,
};

// One change of the microphone's health.
struct MobileMicrophoneCaptureHealthEvent {
    MobileMicrophoneCaptureHealthPhase phase = MobileMicrophoneCaptureHealthPhase::idle;
    MobileMicrophoneCaptureHealthReason reason = MobileMicrophoneCaptureHealthReason::startRequested;
    QDateTime at;                 // wall-clock time of the event
    std::optional<QString> error; // text of the failure that caused it

    friend bool operator==(const MobileMicrophoneCaptureHealthEvent &,
                           const MobileMicrophoneCaptureHealthEvent &) = default;
};

// The values' names, as written in logs and diagnostics ("healthy", "rebuildSucceeded").
QString mobileMicrophoneCaptureHealthPhaseName(MobileMicrophoneCaptureHealthPhase phase);
QString mobileMicrophoneCaptureHealthReasonName(MobileMicrophoneCaptureHealthReason reason);

} // namespace vq

Q_DECLARE_METATYPE(vq::MobileMicrophoneCaptureHealthEvent)
