#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>

#include <chrono>
#include <exception>

namespace vq {

// The order is meaningful: callers compare positions.
enum class MobileMicrophoneCaptureHealthPhase {
    idle,
    starting,
    healthy,
    stalled,
    restarting,
    suspended,
    failed,
};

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

// Whether the application is in the foreground.
enum class MobileMicrophoneCaptureEnvironmentState {
    active,
    suspended,
};

[[nodiscard]] QString mobileMicrophoneCaptureHealthPhaseName(MobileMicrophoneCaptureHealthPhase phase);
[[nodiscard]] QString mobileMicrophoneCaptureHealthReasonName(MobileMicrophoneCaptureHealthReason reason);

// One change of the microphone's health.
struct MobileMicrophoneCaptureHealthEvent {
    MobileMicrophoneCaptureHealthPhase phase = MobileMicrophoneCaptureHealthPhase::idle;
    MobileMicrophoneCaptureHealthReason reason = MobileMicrophoneCaptureHealthReason::startRequested;
    QDateTime at; // wall clock
    std::exception_ptr error; // the failure that caused it, if any
};

// How the microphone source watches and rebuilds its recorder.
struct MobileMicrophoneCaptureHealthPolicy {
    std::chrono::milliseconds watchdogPeriod { 1000 };
    // After a capture starts, time allowed for its first chunk.
    std::chrono::milliseconds firstFrameDeadline { 5000 };
    // After each chunk, time allowed for the next one.
    std::chrono::milliseconds stallLimit { 5000 };
    std::chrono::milliseconds rebuildFirstFrameWait { 5000 };
    std::chrono::milliseconds stopTimeout { 2000 };
    std::chrono::milliseconds closeTimeout { 2000 };
    std::chrono::milliseconds openTimeout { 3000 };
    std::chrono::milliseconds startTimeout { 3000 };
    // Total time of one rebuild attempt (open, start, first chunk).
    std::chrono::milliseconds attemptDeadline { 4000 };
    // Pause before an attempt when the episode has already had one.
    std::chrono::milliseconds retryBackoff { 500 };
    // Total time of one recovery.
    std::chrono::milliseconds recoveryDeadline { 9000 };
    // Chunks flowing this long after a successful rebuild end the episode.
    std::chrono::milliseconds healthyResetTime { 10000 };
    // After a return to the foreground, time allowed for the next chunk.
    std::chrono::milliseconds resumeDeadline { 3000 };
    int attemptsPerRecovery = 2;
};

inline constexpr MobileMicrophoneCaptureHealthPolicy mobileMicrophoneCaptureHealthPolicy {};

} // namespace vq

Q_DECLARE_METATYPE(vq::MobileMicrophoneCaptureHealthEvent)
