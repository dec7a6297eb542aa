#include "mobile_microphone_capture_health.h"

namespace vq {

QString mobileMicrophoneCaptureHealthPhaseName(MobileMicrophoneCaptureHealthPhase phase)
{
    switch (phase) {
    case MobileMicrophoneCaptureHealthPhase::idle:
        return QStringLiteral("idle");
    case MobileMicrophoneCaptureHealthPhase::starting:
        return QStringLiteral("starting");
    case MobileMicrophoneCaptureHealthPhase::healthy:
        return QStringLiteral("healthy");
    case MobileMicrophoneCaptureHealthPhase::stalled:
        return QStringLiteral("stalled");
    case MobileMicrophoneCaptureHealthPhase::restarting:
        return QStringLiteral("restarting");
    case MobileMicrophoneCaptureHealthPhase::suspended:
        return QStringLiteral("suspended");
    case MobileMicrophoneCaptureHealthPhase::failed:
        return QStringLiteral("failed");
    }
    return {};
}

QString mobileMicrophoneCaptureHealthReasonName(MobileMicrophoneCaptureHealthReason reason)
{
    switch (reason) {
    case MobileMicrophoneCaptureHealthReason::startRequested:
        return QStringLiteral("startRequested");
    case MobileMicrophoneCaptureHealthReason::startFailed:
        return QStringLiteral("startFailed");
    case MobileMicrophoneCaptureHealthReason::firstFrame:
        return QStringLiteral("firstFrame");
    case MobileMicrophoneCaptureHealthReason::noFirstFrame:
        return QStringLiteral("noFirstFrame");
    case MobileMicrophoneCaptureHealthReason::callbackStalled:
        return QStringLiteral("callbackStalled");
    case MobileMicrophoneCaptureHealthReason::sendTimerRestarted:
        return QStringLiteral("sendTimerRestarted");
    case MobileMicrophoneCaptureHealthReason::streamError:
        return QStringLiteral("streamError");
    case MobileMicrophoneCaptureHealthReason::streamDone:
        return QStringLiteral("streamDone");
    case MobileMicrophoneCaptureHealthReason::rebuildSucceeded:
        return QStringLiteral("rebuildSucceeded");
    case MobileMicrophoneCaptureHealthReason::rebuildExhausted:
        return QStringLiteral("rebuildExhausted");
    case MobileMicrophoneCaptureHealthReason::environmentSuspended:
        return QStringLiteral("environmentSuspended");
    case MobileMicrophoneCaptureHealthReason::environmentResumed:
        return QStringLiteral("environmentResumed");
    case MobileMicrophoneCaptureHealthReason::stopped:
        return QStringLiteral("stopped");
    case MobileMicrophoneCaptureHealthReason::disposed:
        return QStringLiteral("disposed");
    }
    return {};
}

} // namespace vq
