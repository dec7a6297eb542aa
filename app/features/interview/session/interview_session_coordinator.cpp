#include "interview_session_coordinator.h"

namespace vq {

InterviewSessionCoordinator::~InterviewSessionCoordinator() = default;

QString interviewSessionLifecycleStateName(InterviewSessionLifecycleState state)
{
    switch (state) {
    case InterviewSessionLifecycleState::idle:
        return QStringLiteral("idle");
    case InterviewSessionLifecycleState::starting:
        return QStringLiteral("starting");
    case InterviewSessionLifecycleState::running:
        return QStringLiteral("running");
    case InterviewSessionLifecycleState::stopping:
        return QStringLiteral("stopping");
    }
    return {};
}

QString interviewTranscriptionStatusName(InterviewTranscriptionStatus status)
{
    switch (status) {
    case InterviewTranscriptionStatus::none:
        return QStringLiteral("none");
    case InterviewTranscriptionStatus::paused:
        return QStringLiteral("paused");
    case InterviewTranscriptionStatus::interrupted:
        return QStringLiteral("interrupted");
    case InterviewTranscriptionStatus::recovering:
        return QStringLiteral("recovering");
    case InterviewTranscriptionStatus::restored:
        return QStringLiteral("restored");
    case InterviewTranscriptionStatus::disconnected:
        return QStringLiteral("disconnected");
    case InterviewTranscriptionStatus::pauseExpired:
        return QStringLiteral("pauseExpired");
    case InterviewTranscriptionStatus::audioUnavailable:
        return QStringLiteral("audioUnavailable");
    case InterviewTranscriptionStatus::providerTimeout:
        return QStringLiteral("providerTimeout");
    case InterviewTranscriptionStatus::providerFailed:
        return QStringLiteral("providerFailed");
    case InterviewTranscriptionStatus::recoveryFailed:
        return QStringLiteral("recoveryFailed");
    case InterviewTranscriptionStatus::authorizationExpired:
        return QStringLiteral("authorizationExpired");
    }
    return {};
}

QString appLifecycleStateName(AppLifecycleState state)
{
    switch (state) {
    case AppLifecycleState::resumed:
        return QStringLiteral("resumed");
    case AppLifecycleState::inactive:
        return QStringLiteral("inactive");
    case AppLifecycleState::hidden:
        return QStringLiteral("hidden");
    case AppLifecycleState::paused:
        return QStringLiteral("paused");
    case AppLifecycleState::detached:
        return QStringLiteral("detached");
    }
    return {};
}

QString interviewSessionStartOutcomeName(InterviewSessionStartOutcome outcome)
{
    switch (outcome) {
    case InterviewSessionStartOutcome::started:
        return QStringLiteral("started");
    case InterviewSessionStartOutcome::joined:
        return QStringLiteral("joined");
    case InterviewSessionStartOutcome::rejected:
        return QStringLiteral("rejected");
    case InterviewSessionStartOutcome::superseded:
        return QStringLiteral("superseded");
    case InterviewSessionStartOutcome::failed:
        return QStringLiteral("failed");
    }
    return {};
}

AppLifecycleState appLifecycleStateFromQt(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationActive:
        return AppLifecycleState::resumed;
    case Qt::ApplicationInactive:
        return AppLifecycleState::inactive;
    case Qt::ApplicationHidden:
        return AppLifecycleState::hidden;
    case Qt::ApplicationSuspended:
        return AppLifecycleState::paused;
    }
    return AppLifecycleState::resumed;
}

namespace {
QString optionalText(const std::optional<QString> &value)
{
    return value ? *value : QStringLiteral("null");
}
QString optionalTime(const std::optional<QDateTime> &value)
{
    return value ? value->toString(Qt::ISODateWithMs) : QStringLiteral("null");
}
QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
} // namespace

QString InterviewSessionDiagnosticsSnapshot::toString() const
{
    return QStringLiteral("InterviewSessionDiagnosticsSnapshot(clientSessionId: ") + optionalText(clientSessionId)
        + QStringLiteral(", wsSendCount: ") + QString::number(wsSendCount) + QStringLiteral(", wsSendBytesTotal: ")
        + QString::number(wsSendBytesTotal) + QStringLiteral(", lastWsSendAt: ") + optionalTime(lastWsSendAt)
        + QStringLiteral(", wsOpen: ") + boolText(wsOpen) + QStringLiteral(", audioChunkCount: ")
        + QString::number(audioChunkCount) + QStringLiteral(", audioChunkBytesTotal: ")
        + QString::number(audioChunkBytesTotal) + QStringLiteral(", lastAudioChunkAt: ")
        + optionalTime(lastAudioChunkAt) + QStringLiteral(", sendTimerActive: ") + boolText(sendTimerActive)
        + QStringLiteral(", recorderSubscriptionActive: ") + boolText(recorderSubscriptionActive)
        + QStringLiteral(", recorderOpen: ") + boolText(recorderOpen) + QStringLiteral(", recording: ")
        + boolText(recording) + QStringLiteral(", microphoneHealthPhase: ")
        + mobileMicrophoneCaptureHealthPhaseName(microphoneHealthPhase)
        + QStringLiteral(", microphoneRebuildAttemptCount: ") + QString::number(microphoneRebuildAttemptCount)
        + QStringLiteral(", lastMicrophonePacketAt: ") + optionalTime(lastMicrophonePacketAt)
        + QStringLiteral(", microphoneDroppedAudioBytesTotal: ") + QString::number(microphoneDroppedAudioBytesTotal)
        + QStringLiteral(", microphoneHealthReason: ")
        + (microphoneHealthReason ? mobileMicrophoneCaptureHealthReasonName(*microphoneHealthReason)
                                  : QStringLiteral("null"))
        + QStringLiteral(", microphoneHealthError: ") + optionalText(microphoneHealthError)
        + QStringLiteral(", lastMicrophoneHealthEventAt: ") + optionalTime(lastMicrophoneHealthEventAt)
        + QStringLiteral(", retiringCleanupCount: ") + QString::number(retiringCleanupCount) + QLatin1Char(')');
}

} // namespace vq
