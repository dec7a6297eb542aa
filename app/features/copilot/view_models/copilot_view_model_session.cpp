// The session side of the copilot view model: start commands, coordinator news, message merge,
// typed questions, duration and reset.
#include "copilot_view_model.h"

#include "copilot/copilot_logging.h"
#include "updates/review/store_review_prompter.h"

#include "utils/detached_task.h"
#include "utils/guarded.h"

namespace vq {

QCoro::Task<Result<InterviewSessionStartOutcome>> CopilotViewModel::runStartSession(bool startMicrophoneCapture)
{
    using Outcome = InterviewSessionStartOutcome;
    if (m_isStartingSession) {
        co_return Result<Outcome>::ok(Outcome::rejected);
    }
    if (!canStartWithInterviewLanguages()) {
        co_return Result<Outcome>::error(Exception(languagesUnavailableText));
    }
    if (!isSelectedInterviewEdgeNodeAvailable()) {
        co_return Result<Outcome>::error(Exception(edgeNodeUnavailableText));
    }
    m_isStartingSession = true;
    const InterviewCopilotSessionSettings settings = m_settings;
    // Keep the coordinator alive across the wait even if the view model goes away.
    const std::shared_ptr<InterviewSessionCoordinator> coordinator = m_coordinator;

    InterviewSessionStartOperationResult operation;
    try {
        if (m_usesNativeAudioCapture && m_nativeAudioCheckRunning) {
            // Only one consumer may capture at a time on the host.
            co_await guarded(this, stopNativeAudioCheck());
        }
        setLanguageRejected(false);
        setBalanceExhausted(false);

        auto request = std::make_shared<InterviewSessionStartRequest>();
        request->settings = settings;
        if (!m_usesNativeAudioCapture) {
            request->pcRelayHost = m_networkConnectionHost;
            request->pcRelayPort = m_networkConnectionPort;
        }
        request->knowledgeBaseEnabled = settings.knowledgeBaseEnabled;
        if (settings.currentInterviewAnswerInstruction) {
            request->answerInstruction = settings.currentInterviewAnswerInstruction->description();
        }
        request->networkErrorMessage = QStringLiteral("network error");
        request->useDesktopAudioCapture = m_usesNativeAudioCapture;
        request->startMicrophoneCapture = startMicrophoneCapture;

        operation = co_await guarded(this, coordinator->startSessionOperation(std::move(request)));
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        m_isStartingSession = false;
        throw;
    }
    m_isStartingSession = false;

    if (operation.result.errorAs<InterviewLanguageRejectedException>()) {
        co_await guarded(this, handleLanguageRejection());
    } else if (coordinator->lifecycleState() == InterviewSessionLifecycleState::idle && m_languageReloadDeferred) {
        co_await guarded(this, reloadInterviewLanguages());
    }

    switch (operation.outcome) {
    case Outcome::started:
    case Outcome::joined:
        co_return operation.result.isOk() ? Result<Outcome>::ok(operation.outcome) : Result<Outcome>::error(operation.result.error());
    case Outcome::rejected:
    case Outcome::superseded:
        co_return Result<Outcome>::ok(operation.outcome);
    case Outcome::failed:
        break;
    }
    co_return operation.result.isOk() ? Result<Outcome>::error(Exception(QStringLiteral("Failed to start interview session")))
                                      : Result<Outcome>::error(operation.result.error());
}

QCoro::Task<void> CopilotViewModel::handleLanguageRejection()
{
    if (m_disposed) {
        co_return;
    }
    co_await guarded(this, closeConnection(false));
    if (m_disposed) {
        co_return;
    }
    setLanguageRejected(true);
    co_await guarded(this, reloadInterviewLanguages());
    if (m_disposed) {
        co_return;
    }
    m_interviewLanguageNotice = languageRejectedNoticeText;
    notify();
}

void CopilotViewModel::startSession()
{
    if (m_settings.mode == InterviewCopilotSessionMode::singleStream) {
        startDetached(m_startSingleStream->execute(), "copilot start");
    } else {
        startDetached(m_startInterviewCopilotSession->execute(), "copilot start");
    }
}

void CopilotViewModel::endSession()
{
    startDetached(closeConnection(true), "copilot close");
}

QCoro::Task<void> CopilotViewModel::closeConnection(bool flushRecording)
{
    stopBalanceMonitor();
    const std::shared_ptr<InterviewSessionCoordinator> coordinator = m_coordinator;
    co_return co_await coordinator->close(flushRecording);
}

bool CopilotViewModel::isConnected() const
{
    return m_coordinator->isConnected();
}

InterviewTranscriptionStatus CopilotViewModel::transcriptionStatus() const
{
    return m_coordinator->transcriptionStatus();
}

void CopilotViewModel::updateAppLifecycle(AppLifecycleState state)
{
    if (!m_disposed) {
        m_coordinator->updateAppLifecycle(state);
    }
}

void CopilotViewModel::handleIncomingServerMessage(const InterviewCopilotMessage &message)
{
    const CopilotMergeOutcome outcome = m_messages.merge(message, m_clock.now());
    setMessageRevision(m_messageRevision + 1);
    // A question that appears above the one on screen moves it down a row: the index follows the
    // message being read instead of silently showing another one.
    if (outcome.insertedQuestionRow >= 0 && m_currentQuestionId && outcome.insertedQuestionRow <= m_currentQuestionIndex) {
        const int row = m_messages.questions().rowOf(*m_currentQuestionId);
        if (row >= 0) {
            assignCurrentQuestionIndex(row);
        }
    }
    assignCurrentQuestionIndex(m_messages.clampQuestionIndex(m_currentQuestionIndex));
    if (outcome.isNewCompletedPair) {
        setNewQuestion(outcome.merged);
    }
}

Result<bool> CopilotViewModel::sendUserInputQuestion(const QString &text)
{
    if (!isConnected()) {
        return Result<bool>::ok(false);
    }
    const qint64 now = m_clock.elapsedMs();
    if (m_lastTypedQuestionAtMs) {
        const qint64 elapsed = now - *m_lastTypedQuestionAtMs;
        if (elapsed < typedQuestionCooldown.count()) {
            return Result<bool>::error(CooldownActiveException(
                static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(typedQuestionCooldown).count() - elapsed / 1000)));
        }
    }
    InterviewCopilotInSessionSettings settings;
    settings.question = text;
    if (!sendInSessionSettings(settings)) {
        return Result<bool>::ok(false);
    }
    m_lastTypedQuestionAtMs = now;
    return Result<bool>::ok(true);
}

QCoro::Task<void> CopilotViewModel::recordInterviewDuration(bool endedByUser)
{
    if (!m_durationStartedAt) {
        co_return;
    }
    const auto duration = std::chrono::milliseconds(m_durationStartedAt->msecsTo(m_clock.now()));
    m_durationStartedAt.reset();
    m_storeReviewEligibleSession = StoreReviewPrompter::isEligibleSession(std::chrono::duration_cast<std::chrono::microseconds>(duration), endedByUser)
        ? std::optional<std::chrono::milliseconds>(duration)
        : std::nullopt;
    try {
        co_await guarded(this, m_rating.recordInterviewDuration(std::chrono::duration_cast<std::chrono::minutes>(duration).count()));
    } catch (const std::exception &error) {
        qCWarning(lcCopilot).noquote() << QStringLiteral("记录面试时长失败: ") + QString::fromUtf8(error.what());
    }
}

std::optional<std::chrono::milliseconds> CopilotViewModel::takeStoreReviewEligibleSession()
{
    return std::exchange(m_storeReviewEligibleSession, std::nullopt);
}

void CopilotViewModel::resetInterview()
{
    m_messages.reset();
    // The messages are gone: whatever shows them rebuilds.
    setMessageRevision(m_messageRevision + 1);
    m_sessionStartedAt.reset();
    setNewQuestion(std::nullopt);
    m_currentQuestionId.reset();
    assignCurrentQuestionIndex(-1);
    m_presentedQuestions.clear();
    m_pendingAutoJump.reset();
    m_lastTypedQuestionAtMs.reset();
}

void CopilotViewModel::setNetworkConnectionHost(const QString &host)
{
    m_networkConnectionHost = host;
    notify();
}

void CopilotViewModel::setNetworkConnectionPort(int port)
{
    m_networkConnectionPort = port;
    notify();
}

void CopilotViewModel::setMicrophonePermissionGranted(bool granted)
{
    m_microphonePermissionGranted = granted;
    notify();
}

QCoro::Task<Result<void>> CopilotViewModel::saveNetworkConnectionUrl()
{
    if (m_usesNativeAudioCapture) {
        co_return Result<void>::ok();
    }
    if (!m_networkConnectionHost || !m_networkConnectionPort) {
        co_return Result<void>::error(StateException(QStringLiteral("Network connection URL is not set")));
    }
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(*m_networkConnectionHost);
    url.setPort(*m_networkConnectionPort);
    co_return co_await m_preferences.saveLocalNetworkConnectionUrl(url);
}

} // namespace vq
