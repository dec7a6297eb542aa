#pragma once

#include "interview_session_coordinator.h"
#include "interview_session_microphone.h"

#include <QObject>

#include <memory>

namespace vq {

class AppAnalyticsService;
class Clock;
class InterviewAudioSource;
class InterviewRepository;

struct InterviewSessionCoordinatorOptions {
    // Hidden, paused and detached pause the client and tell the server so (the copilot keeps
    // streaming: false).
    bool pauseOnAppBackground = false;
    // The phone microphone's health and counters; none: the microphone counts as healthy while it
    // records.
    InterviewSessionMicrophone *microphone = nullptr;
};

// The coordinator over the interview repository's session socket.
class InterviewSessionCoordinatorImpl final : public InterviewSessionCoordinator
{
    Q_OBJECT

public:
    // `desktopAudioSource` may be null (a phone). A desktop source with a signal
    // "audioNotice(QString)" has its notices forwarded to onAudioNotice. Every reference must
    // outlive the coordinator.
    InterviewSessionCoordinatorImpl(AppAnalyticsService &analytics, DiagnosticsPayloadBuilder buildDiagnosticsPayload,
                                    InterviewAudioSource *desktopAudioSource, InterviewRepository &repository,
                                    InterviewAudioSource &microphoneSource, Clock &clock,
                                    InterviewSessionCoordinatorOptions options = {}, QObject *parent = nullptr);
    ~InterviewSessionCoordinatorImpl() override;

    QCoro::Task<InterviewSessionStartOperationResult> startSessionOperation(
        InterviewSessionStartRequestRef request) override;
    bool sendSettings(const InterviewCopilotInSessionSettings &settings) override;
    QCoro::Task<void> close(bool flushRecording = true, const InterviewSessionTransport *expectedServerTransport = nullptr,
                            std::optional<int> expectedGeneration = std::nullopt) override;
    QCoro::Task<void> dispose() override;
    void updateAppLifecycle(AppLifecycleState state) override;
    void updateMicrophoneEnvironment(MobileMicrophoneCaptureEnvironmentState state) override;
    void ensureDiagnosticsSession() override;
    void resetDiagnostics() override;
    [[nodiscard]] InterviewSessionLifecycleState lifecycleState() const override;
    [[nodiscard]] InterviewTranscriptionStatus transcriptionStatus() const override;
    [[nodiscard]] bool isConnected() const override;
    [[nodiscard]] InterviewSessionDiagnosticsSnapshot diagnosticsSnapshot() const override;
    [[nodiscard]] int transportGeneration() const override;

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace vq
