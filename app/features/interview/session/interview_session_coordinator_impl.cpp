#include "interview_session_coordinator_impl.h"

#include "interview/audio/interview_audio_source.h"
#include "interview/data/interview_repository.h"
#include "analytics/app_analytics_service.h"
#include "utils/clock.h"

namespace vq {

struct InterviewSessionCoordinatorImpl::State {
    State(AppAnalyticsService &analytics, DiagnosticsPayloadBuilder buildDiagnosticsPayload,
          InterviewAudioSource *desktopAudioSource, InterviewRepository &repository,
          InterviewAudioSource &microphoneSource, Clock &clock, InterviewSessionCoordinatorOptions options)
        : analytics(analytics)
        , buildDiagnosticsPayload(std::move(buildDiagnosticsPayload))
        , desktopAudioSource(desktopAudioSource)
        , repository(repository)
        , microphoneSource(microphoneSource)
        , clock(clock)
        , options(options)
    {
    }

    AppAnalyticsService &analytics;
    DiagnosticsPayloadBuilder buildDiagnosticsPayload;
    InterviewAudioSource *desktopAudioSource;
    InterviewRepository &repository;
    InterviewAudioSource &microphoneSource;
    Clock &clock;
    InterviewSessionCoordinatorOptions options;
    InterviewSessionLifecycleState lifecycleState = InterviewSessionLifecycleState::idle;
    InterviewTranscriptionStatus transcriptionStatus = InterviewTranscriptionStatus::none;
    int transportGeneration = 0;
};

InterviewSessionCoordinatorImpl::InterviewSessionCoordinatorImpl(
    AppAnalyticsService &analytics, DiagnosticsPayloadBuilder buildDiagnosticsPayload,
    InterviewAudioSource *desktopAudioSource, InterviewRepository &repository, InterviewAudioSource &microphoneSource,
    Clock &clock, InterviewSessionCoordinatorOptions options, QObject *parent)
    : InterviewSessionCoordinator(parent)
    , d(std::make_unique<State>(analytics, std::move(buildDiagnosticsPayload), desktopAudioSource, repository,
                                microphoneSource, clock, options))
{
}

InterviewSessionCoordinatorImpl::~InterviewSessionCoordinatorImpl() = default;

QCoro::Task<InterviewSessionStartOperationResult> InterviewSessionCoordinatorImpl::startSessionOperation(
    InterviewSessionStartRequestRef request)
{
    Q_UNUSED(request);
    co_return InterviewSessionStartOperationResult{
        InterviewSessionStartOutcome::rejected,
        Result<void>::error(Exception(QStringLiteral("Interview sessions are not available yet")))};
}

bool InterviewSessionCoordinatorImpl::sendSettings(const InterviewCopilotInSessionSettings &settings)
{
    Q_UNUSED(settings);
    return false;
}

QCoro::Task<void> InterviewSessionCoordinatorImpl::close(bool flushRecording,
                                                         const InterviewSessionTransport *expectedServerTransport,
                                                         std::optional<int> expectedGeneration)
{
    Q_UNUSED(flushRecording);
    Q_UNUSED(expectedServerTransport);
    Q_UNUSED(expectedGeneration);
    co_return;
}

QCoro::Task<void> InterviewSessionCoordinatorImpl::dispose()
{
    co_return;
}

void InterviewSessionCoordinatorImpl::updateAppLifecycle(AppLifecycleState state)
{
    Q_UNUSED(state);
}

void InterviewSessionCoordinatorImpl::updateMicrophoneEnvironment(MobileMicrophoneCaptureEnvironmentState state)
{
    Q_UNUSED(state);
}

void InterviewSessionCoordinatorImpl::ensureDiagnosticsSession() { }

void InterviewSessionCoordinatorImpl::resetDiagnostics() { }

InterviewSessionLifecycleState InterviewSessionCoordinatorImpl::lifecycleState() const
{
    return d->lifecycleState;
}

InterviewTranscriptionStatus InterviewSessionCoordinatorImpl::transcriptionStatus() const
{
    return d->transcriptionStatus;
}

bool InterviewSessionCoordinatorImpl::isConnected() const
{
    return false;
}

InterviewSessionDiagnosticsSnapshot InterviewSessionCoordinatorImpl::diagnosticsSnapshot() const
{
    return {};
}

int InterviewSessionCoordinatorImpl::transportGeneration() const
{
    return d->transportGeneration;
}

} // namespace vq
