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
    using R = MobileMicrophoneCaptureHealthReason;
    switch (reason) {
    case R::startRequested:
        return QStringLiteral("startRequested");
    case R::startFailed:
        return QStringLiteral("startFailed");
    case R::firstFrame:
        return QStringLiteral("firstFrame");
    case R::noFirstFrame:
        return QStringLiteral("noFirstFrame");
    case R::callbackStalled:
        return QStringLiteral("callbackStalled");
    case R::sendTimerRestarted:
        return QStringLiteral("sendTimerRestarted");
    case R::streamError:
        return QStringLiteral("streamError");
    case R::streamDone:
        return QStringLiteral("streamDone");
    case R::rebuildSucceeded:
        return QStringLiteral("rebuildSucceeded");
    case R::rebuildExhausted:
        return QStringLiteral("rebuildExhausted");
    case R::environmentSuspended:
        return QStringLiteral("environmentSuspended");
    case R::environmentResumed:
        return QStringLiteral("environmentResumed");
    case R::stopped:
        return QStringLiteral("stopped");
    case R::disposed:
        return QStringLiteral("disposed");
    }
    return {};
}

} // namespace vq
