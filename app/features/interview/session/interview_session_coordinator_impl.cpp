#include "interview_session_coordinator_impl.h"

#include "interview_session_logging.h"
#include "interview_session_socket.h"

#include "analytics/app_analytics_service.h"
#include "api/api_errors.h"
#include "interview/audio/interview_audio_frame_codec.h"
#include "interview/audio/interview_audio_source.h"
#include "interview/audio/mac_desktop_audio_source.h"
#include "interview/audio/mobile_microphone_audio_source.h"
#include "interview/data/interview_repository.h"
#include "interview/domain/interview_language_catalog.h"
#include "interview/relay/pc_relay_audio_source.h"
#include "interview/relay/pc_relay_client.h"
#include "utils/clock.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"
#include "utils/signal_wait.h"
#include "utils/timeout_exception.h"

#include <QMetaMethod>
#include <QUuid>

#include <vector>

namespace vq {

namespace {

const QString kScreen = QStringLiteral("interview_setup");
const QString kMicrophoneStartFailed = QStringLiteral("麦克风启动失败，请检查麦克风权限后重试。");
const QString kMicrophoneLost = QStringLiteral("麦克风采集已中断，请重新开始面试。");
const QString kDesktopAudioLost = QStringLiteral("桌面音频采集已中断，请重新开始面试。");
const QString kPhoneRelayLost = QStringLiteral("手机音频连接已断开，请重新开始面试。");
const QString kDesktopStillStopping = QStringLiteral("Desktop audio from the previous session is still shutting down");
constexpr qint64 kInsufficientPointsCode = 407002;

using Completion = OneShotCompletion;
using CompletionRef = std::shared_ptr<Completion>;

InterviewSessionStartOperationResult outcome(InterviewSessionStartOutcome outcome, Result<void> result)
{
    return InterviewSessionStartOperationResult{outcome, std::move(result)};
}

InterviewSessionStartOperationResult rejected(const QString &message)
{
    return outcome(InterviewSessionStartOutcome::rejected, Result<void>::error(Exception(message)));
}

InterviewSessionStartOperationResult superseded()
{
    return outcome(InterviewSessionStartOutcome::superseded,
                   Result<void>::error(Exception(QStringLiteral("Interview session start was superseded"))));
}

InterviewSessionStartOperationResult failed(std::exception_ptr error)
{
    return outcome(InterviewSessionStartOutcome::failed, Result<void>::error(std::move(error)));
}

InterviewSessionStartOperationResult failed(const QString &message)
{
    return failed(std::make_exception_ptr(Exception(message)));
}

QCoro::Task<void> awaitCompletion(CompletionRef completion)
{
    if (!completion->isDone()) {
        // no object to guard: only the completion, which the task holds, is read after it
        co_await waitForSignalOrDestroyed(completion.get(), &Completion::finished);
    }
    if (completion->failure()) {
        std::rethrow_exception(completion->failure());
    }
}

// Runs every task to its end, side by side; their failures are swallowed (one release never stops
// another).
QCoro::Task<void> whenAll(std::vector<QCoro::Task<void>> tasks)
{
    std::vector<CompletionRef> completions;
    completions.reserve(tasks.size());
    for (QCoro::Task<void> &task : tasks) {
        auto completion = std::make_shared<Completion>();
        completions.push_back(completion);
        auto runner = [](QCoro::Task<void> t, CompletionRef c) -> QCoro::Task<void> {
            try {
                co_await std::move(t); // no object to guard: the task holds the release and its completion
            } catch (...) { // no object to guard: a release that fails is only logged
                qCDebug(lcInterviewSessionCoordinator) << "A release failed:" << exceptionText(std::current_exception());
            }
            c->settle();
        };
        startDetached(runner(std::move(task), completion), "interview session release");
    }
    for (const CompletionRef &completion : completions) {
        if (!completion->isDone()) {
            // no object to guard: only the completions, which the task holds, are read after it
            co_await waitForSignalOrDestroyed(completion.get(), &Completion::finished);
        }
    }
}

QCoro::Task<void> closeChannel(WebSocketChannel channel)
{
    if (channel && channel->isOpen()) {
        channel->close();
    }
    co_return;
}

} // namespace

struct InterviewSessionCoordinatorImpl::StartFlight {
    InterviewSessionStartRequestRef request;
    int generation = 0;
    CompletionRef cancellation = std::make_shared<Completion>();
    CompletionRef done = std::make_shared<Completion>();
    std::optional<InterviewSessionStartOperationResult> result;
    // The relay's audio stream failed or ended before the session was committed.
    bool relayLost = false;
};

InterviewSessionCoordinatorImpl::InterviewSessionCoordinatorImpl(
    AppAnalyticsService &analytics, DiagnosticsPayloadBuilder buildDiagnosticsPayload,
    InterviewAudioSource *desktopAudioSource, InterviewRepository &repository, InterviewAudioSource &microphoneSource,
    Clock &clock, InterviewSessionCoordinatorOptions options, QObject *parent)
    : InterviewSessionCoordinator(parent)
    , m_analytics(analytics)
    , m_buildDiagnosticsPayload(std::move(buildDiagnosticsPayload))
    , m_desktopSource(desktopAudioSource)
    , m_repository(repository)
    , m_microphoneSource(microphoneSource)
    , m_clock(clock)
    , m_microphone(options.microphone)
    , m_connectToPc(std::move(options.connectToPc))
    , m_pauseOnAppBackground(options.pauseOnAppBackground)
{
    if (!m_connectToPc) {
        m_connectToPc = [&clock](QString host, int port, CompletionRef cancel, std::chrono::milliseconds timeout) {
            return connectToPcRelay(clock, std::move(host), port, std::move(cancel), timeout);
        };
    }
    if (!m_microphone) {
        if (auto *phoneMicrophone = qobject_cast<MobileMicrophoneAudioSource *>(&microphoneSource)) {
            m_ownMicrophone = std::make_unique<MobileMicrophoneSessionMicrophone>(*phoneMicrophone);
            m_microphone = m_ownMicrophone.get();
        }
    }
    if (m_microphone) {
        m_microphoneHealthSubscription.append(connect(m_microphone, &InterviewSessionMicrophone::healthChanged, this,
                                                      &InterviewSessionCoordinatorImpl::handleMicrophoneHealthEvent));
    } else {
        // Without a monitor, a failing microphone is the only health news there is.
        m_microphoneHealthSubscription.append(
            connect(&m_microphoneSource, &InterviewAudioSource::failed, this, [this](const QString &message) {
                if (!m_plainMicrophoneRecording) {
                    return;
                }
                m_plainMicrophoneFailed = true;
                handleMicrophoneHealthEvent(MobileMicrophoneCaptureHealthEvent{
                    MobileMicrophoneCaptureHealthPhase::failed, MobileMicrophoneCaptureHealthReason::streamError,
                    m_clock.now(), std::make_exception_ptr(Exception(message))});
            }));
    }
}

InterviewSessionCoordinatorImpl::~InterviewSessionCoordinatorImpl()
{
    markGone(this);
    for (const auto &connection : std::as_const(m_transportSubscription)) {
        disconnect(connection);
    }
    cancelDesktopSubscriptions();
    cancelMicrophonePacketSubscription();
    for (const RelayBinding *binding : {&m_pcRelay, &m_pendingPcRelay}) {
        for (const auto &connection : binding->subscription) {
            disconnect(connection);
        }
    }
    for (const auto &connection : std::as_const(m_microphoneHealthSubscription)) {
        disconnect(connection);
    }
}

// --- Start ---------------------------------------------------------------------------------------

QCoro::Task<InterviewSessionStartOperationResult> InterviewSessionCoordinatorImpl::startSessionOperation(
    InterviewSessionStartRequestRef request)
{
    if (m_disposed) {
        co_return rejected(QStringLiteral("Interview session coordinator is disposed"));
    }
    if (!request) {
        co_return rejected(QStringLiteral("Interview session start request is missing"));
    }
    if (m_startFlight) {
        if (m_state == InterviewSessionLifecycleState::starting && m_startFlight->request == request) {
            std::shared_ptr<StartFlight> flight = m_startFlight;
            co_return co_await awaitStart(flight, InterviewSessionStartOutcome::joined);
        }
        co_return rejected(QStringLiteral("A superseded interview session start is still cleaning up"));
    }
    if (m_state != InterviewSessionLifecycleState::idle) {
        co_return rejected(QStringLiteral("Cannot start an interview session while lifecycle is ")
                           + interviewSessionLifecycleStateName(m_state));
    }
    const bool usesDesktop = request->useDesktopAudioCapture
        || request->settings.mode == InterviewCopilotSessionMode::doubleStream;
    if (m_desktopSource && m_desktopRetirement && !m_desktopRetirement->isDone() && usesDesktop) {
        co_return rejected(kDesktopStillStopping);
    }

    auto flight = std::make_shared<StartFlight>();
    flight->request = request;
    flight->generation = ++m_operationGeneration;
    m_state = InterviewSessionLifecycleState::starting;
    m_startFlight = flight;
    startDetached(runStart(flight), "interview session start");
    co_return co_await awaitStart(flight, InterviewSessionStartOutcome::started);
}

QCoro::Task<InterviewSessionStartOperationResult> InterviewSessionCoordinatorImpl::awaitStart(
    std::shared_ptr<StartFlight> flight, InterviewSessionStartOutcome outcomeForCaller)
{
    if (!flight->done->isDone()) {
        // no object to guard: only the flight, which the task holds, is read after it
        co_await waitForSignalOrDestroyed(flight->done.get(), &Completion::finished);
    }
    if (!flight->result) {
        co_return superseded();
    }
    InterviewSessionStartOperationResult result = *flight->result;
    if (outcomeForCaller == InterviewSessionStartOutcome::joined) {
        result.outcome = InterviewSessionStartOutcome::joined;
    }
    co_return result;
}

QCoro::Task<void> InterviewSessionCoordinatorImpl::runStart(std::shared_ptr<StartFlight> flight)
{
    const GuardedPointer<InterviewSessionCoordinatorImpl> self(this);
    std::optional<InterviewSessionStartOperationResult> result;
    try {
        // no object to guard: the coordinator is read only through `self`
        result = co_await startSessionExecution(flight);
    } catch (...) { // no object to guard: it keeps the failure as the start's answer; the coordinator is read only through `self`
        // Whatever happens, the callers waiting for this start get an answer.
        result = failed(std::current_exception());
    }
    flight->result = result;
    if (self && m_startFlight == flight) {
        m_startFlight.reset();
    }
    flight->done->settle();
}

bool InterviewSessionCoordinatorImpl::isCurrentStart(int generation) const
{
    return m_state == InterviewSessionLifecycleState::starting && generation == m_operationGeneration;
}

void InterviewSessionCoordinatorImpl::finishFailedStart(int generation, bool notify, const QString &mode)
{
    trackStartResultFailure(mode);
    if (isCurrentStart(generation)) {
        m_state = InterviewSessionLifecycleState::idle;
        if (notify) {
            Q_EMIT onConnectionChanged();
        }
    }
}

void InterviewSessionCoordinatorImpl::trackStartResultFailure(const QString &mode)
{
    trackInterviewAction(QStringLiteral("start_result"), mode, {{QStringLiteral("screen"), kScreen}},
                         QStringLiteral("failure"));
}

QCoro::Task<InterviewSessionStartOperationResult> InterviewSessionCoordinatorImpl::startSessionExecution(
    std::shared_ptr<StartFlight> flight)
{
    const GuardedPointer<InterviewSessionCoordinatorImpl> self(this);
    const int generation = flight->generation;
    const InterviewSessionStartRequestRef request = flight->request;
    const InterviewCopilotSessionSettings &settings = request->settings;
    const QString mode = interviewCopilotSessionModeName(settings.mode);
    const bool doubleStream = settings.mode == InterviewCopilotSessionMode::doubleStream;

    if (!settings.modelTier) {
        if (isCurrentStart(generation)) {
            m_state = InterviewSessionLifecycleState::idle;
        }
        co_return failed(QStringLiteral("Interview model tier has not been loaded"));
    }

    trackInterviewAction(QStringLiteral("start_clicked"), mode,
                         {{QStringLiteral("screen"), kScreen},
                          {QStringLiteral("has_resume"), settings.resume.has_value()},
                          {QStringLiteral("knowledge_base_enabled"), settings.knowledgeBaseEnabled},
                          {QStringLiteral("speech_language"), settings.speechLanguageCode},
                          {QStringLiteral("model_tier"), settings.modelTier->id}},
                         std::nullopt);

    bool desktopStarted = false;
    bool microphoneStarted = false;
    TransportRef transport;
    std::exception_ptr escaped;
    try {
        // The audio source.
        if (m_desktopSource && (request->useDesktopAudioCapture || doubleStream)) {
            // no object to guard: `self` is looked at before the coordinator is read
            const Result<void> started = co_await startDesktopAudioSource();
            if (!self) {
                co_return superseded();
            }
            if (!isCurrentStart(generation)) {
                if (started.isOk()) {
                    co_await cleanupPendingStartResources(nullptr, true, false); // no object to guard: nothing of the coordinator follows
                }
                co_return superseded();
            }
            if (started.isError()) {
                finishFailedStart(generation, false, mode);
                co_return failed(started.error());
            }
            desktopStarted = true;
        } else if (doubleStream) {
            // A phone's double-stream session takes its audio from the PC relay.
            if (!request->pcRelayHost || !request->pcRelayPort) {
                throw Exception(QStringLiteral("PC relay address is missing"));
            }
            const Result<WebSocketChannel> relay =
                // no object to guard: `self` is looked at before the coordinator is read
                co_await connectToPcWithRetry(flight, *request->pcRelayHost, *request->pcRelayPort);
            if (!self) {
                co_return superseded();
            }
            if (!isCurrentStart(generation)) {
                if (relay.isOk()) {
                    beginOwnedCleanup(closePcRelayClient(RelayBinding{RelayClientRef(new PcRelayClient(relay.value()), [](PcRelayClient *c) { c->deleteLater(); }), {}, {}}),
                                      "superseded PC relay close");
                }
                co_return superseded();
            }
            if (relay.isError()) {
                Q_EMIT onError(request->networkErrorMessage);
                finishFailedStart(generation, false, mode);
                co_return failed(relay.error());
            }
            RelayBinding pending;
            pending.client = RelayClientRef(new PcRelayClient(relay.value()), [](PcRelayClient *c) { c->deleteLater(); });
            pending.source = std::make_shared<PcRelayAudioSource>(*pending.client);
            // Until the session is committed packets are dropped; a lost relay fails the start.
            const std::weak_ptr<StartFlight> weakFlight = flight;
            auto markLost = [weakFlight] {
                if (const std::shared_ptr<StartFlight> f = weakFlight.lock()) {
                    f->relayLost = true;
                }
            };
            pending.subscription = {
                connect(pending.source.get(), &InterviewAudioSource::failed, this, markLost),
                connect(pending.source.get(), &InterviewAudioSource::ended, this, markLost),
            };
            m_pendingPcRelay = pending;
        }

        if (request->startMicrophoneCapture) {
            // no object to guard: `self` is looked at before the coordinator is read
            const bool started = co_await startMicrophoneRecording();
            if (!self) {
                co_return superseded();
            }
            if (!isCurrentStart(generation)) {
                // A close that came while the microphone was starting may have stopped it before
                // its start took hold: what this start started, it stops.
                co_await cleanupPendingStartResources(nullptr, false, started); // no object to guard: nothing of the coordinator follows
                co_return superseded();
            }
            if (!started) {
                // no object to guard: `self` is looked at before the coordinator is read
                co_await cleanupPendingStartResources(nullptr, desktopStarted, false);
                if (!self) {
                    co_return superseded();
                }
                Q_EMIT onError(kMicrophoneStartFailed);
                finishFailedStart(generation, true, mode);
                co_return failed(QStringLiteral("Failed to start microphone capture"));
            }
            microphoneStarted = true;
        }

        // The server connection.
        const Result<WebSocketChannel> connection =
            // no object to guard: as above
            co_await awaitStartConnection(settings, flight->cancellation, QStringLiteral("interview server"),
                                          serverConnectTimeout);
        if (!self) {
            co_return superseded();
        }
        if (connection.isError()) {
            if (!isCurrentStart(generation)) {
                releasePendingRelay();
                co_return superseded();
            }
            co_await cleanupPendingStartResources(nullptr, desktopStarted, microphoneStarted); // no object to guard: as above
            if (!self) {
                co_return superseded();
            }
            // An exhausted balance is the view model's to answer (from the result); an expired
            // login (401) has been answered by the API client's sign-out, its toast and the
            // sign-in page.
            const std::optional<ApiError> apiError = connection.errorAs<ApiError>();
            if (!apiError || (apiError->businessCode() != kInsufficientPointsCode && apiError->httpStatusCode() != 401)) {
                Q_EMIT onError(shownErrorText(connection.error()));
            }
            finishFailedStart(generation, true, mode);
            co_return failed(connection.error());
        }

        InterviewRepository &repository = m_repository;
        auto socket = std::make_unique<WebSocketChannelInterviewSessionSocket>(connection.value(), m_clock);
        transport = TransportRef(new InterviewSessionTransport(std::move(socket),
                                                               [&repository](const InterviewCopilotInSessionSettings &s) {
                                                                   return repository
                                                                       .encodeInterviewCopilotInSessionSettings(s);
                                                               }),
                                 [](InterviewSessionTransport *t) { t->deleteLater(); });
        RelayClientRef relayClient = m_pendingPcRelay.client;
        for (const auto &subscriptionPart : std::as_const(m_pendingPcRelay.subscription)) {
            disconnect(subscriptionPart);
        }
        m_pendingPcRelay.subscription.clear();
        if (!isCurrentStart(generation)) {
            co_await cleanupPendingStartResources(transport, false, false); // no object to guard: nothing of the coordinator follows
            co_return superseded();
        }

        // Checks after connecting.
        if (request->startMicrophoneCapture) {
            const MobileMicrophoneCaptureHealthPhase phase = microphonePhase();
            if (phase == MobileMicrophoneCaptureHealthPhase::idle || phase == MobileMicrophoneCaptureHealthPhase::failed) {
                // no object to guard: `self` is looked at before the coordinator is read
                co_await cleanupPendingStartResources(transport, desktopStarted, microphoneStarted);
                if (!self) {
                    co_return superseded();
                }
                Q_EMIT onError(kMicrophoneLost);
                finishFailedStart(generation, true, mode);
                co_return failed(QStringLiteral("Microphone capture failed while starting session"));
            }
        }

        if (relayClient && flight->relayLost) {
            co_await cleanupPendingStartResources(transport, desktopStarted, microphoneStarted); // no object to guard: as above
            if (!self) {
                co_return superseded();
            }
            Q_EMIT onError(request->networkErrorMessage);
            finishFailedStart(generation, true, mode);
            co_return failed(QStringLiteral("PC relay disconnected while starting session"));
        }

        // Commit.
        ensureDiagnosticsSession();
        if (m_pendingPcRelay.client == relayClient) {
            m_pendingPcRelay = {};
        }
        commitSessionBundle(desktopStarted, doubleStream, transport, relayClient);
        transport.reset();
        m_state = InterviewSessionLifecycleState::running;
        if (desktopStarted || microphoneStarted) {
            Q_EMIT onRecordingChanged(true);
        }
        if (!self) {
            co_return superseded();
        }
        InterviewCopilotInSessionSettings tier;
        tier.modelTier = settings.modelTier->id;
        sendSettings(tier);
        InterviewCopilotInSessionSettings knowledgeBase;
        knowledgeBase.knowledgeBase = request->knowledgeBaseEnabled;
        sendSettings(knowledgeBase);
        if (request->answerInstruction) {
            InterviewCopilotInSessionSettings instruction;
            instruction.answerInstruction = *request->answerInstruction;
            sendSettings(instruction);
        }
        Q_EMIT onSessionStarted(m_clock.now());
        if (!self) {
            co_return superseded();
        }
        Q_EMIT onConnectionChanged();
        if (!self) {
            co_return superseded();
        }
        trackInterviewAction(QStringLiteral("start_result"), mode, {{QStringLiteral("screen"), kScreen}},
                             QStringLiteral("success"));
        co_return outcome(InterviewSessionStartOutcome::started, Result<void>::ok());
    } catch (...) { // no object to guard: it keeps the failure; the coordinator is read only after `self`
        escaped = std::current_exception();
    }

    // An exception escaped the steps above.
    if (!self) {
        co_return superseded();
    }
    if (!isCurrentStart(generation)) {
        co_await cleanupPendingStartResources(transport, false, false); // no object to guard: nothing of the coordinator follows
        co_return superseded();
    }
    const QString message = QStringLiteral("Failed to start interview copilot session: ") + exceptionText(escaped);
    // no object to guard: `self` is looked at before the coordinator is read
    co_await cleanupPendingStartResources(transport, desktopStarted, microphoneStarted);
    if (!self) {
        co_return superseded();
    }
    Q_EMIT onError(message);
    finishFailedStart(generation, true, mode);
    co_return failed(message);
}

QCoro::Task<void> InterviewSessionCoordinatorImpl::cleanupPendingStartResources(TransportRef transport,
                                                                                bool stopDesktop, bool stopMicrophone)
{
    std::vector<QCoro::Task<void>> releases;
    if (transport) {
        releases.push_back(runOwnedCleanup(closeTransport(transport), "session transport close"));
    }
    if (stopDesktop) {
        releases.push_back(stopDesktopAudioSource(false));
    }
    if (stopMicrophone) {
        cancelMicrophonePacketSubscription();
        releases.push_back(stopMicrophoneRecording(false));
    }
    if (m_pendingPcRelay.client) {
        RelayBinding pending = std::exchange(m_pendingPcRelay, {});
        releases.push_back(runOwnedCleanup(closePcRelayClient(std::move(pending)), "pending PC relay close"));
    }
    co_await whenAll(std::move(releases)); // no object to guard: nothing follows
}

void InterviewSessionCoordinatorImpl::releasePendingRelay()
{
    if (m_pendingPcRelay.client) {
        beginOwnedCleanup(closePcRelayClient(std::exchange(m_pendingPcRelay, {})), "pending PC relay close");
    }
}

QCoro::Task<void> InterviewSessionCoordinatorImpl::closePcRelayClient(RelayBinding binding)
{
    for (const auto &connection : std::as_const(binding.subscription)) {
        QObject::disconnect(connection);
    }
    if (binding.client) {
        co_await binding.client->close(); // no object to guard: nothing follows
    }
}

QCoro::Task<Result<WebSocketChannel>> InterviewSessionCoordinatorImpl::connectToPcWithRetry(
    std::shared_ptr<StartFlight> flight, QString host, int port)
{
    const GuardedPointer<InterviewSessionCoordinatorImpl> self(this);
    const qint64 startedMs = m_clock.elapsedMs();
    auto remaining = [this, startedMs] {
        return std::chrono::milliseconds(pcRelayConnectBudget.count() - (m_clock.elapsedMs() - startedMs));
    };
    Result<WebSocketChannel> last =
        Result<WebSocketChannel>::error(TimeoutException(QStringLiteral("PC relay connection timed out")));
    while (self && isCurrentStart(flight->generation)) {
        std::chrono::milliseconds left = remaining();
        if (left <= std::chrono::milliseconds::zero()) {
            break;
        }
        QCoro::Task<Result<WebSocketChannel>> attempt = m_connectToPc(host, port, flight->cancellation, left);
        // The try ends by itself within the time left and when the start is cancelled.
        std::optional<Result<WebSocketChannel>> outcome;
        try {
            // no object to guard: only the answer is read before `self` is looked at
            Result<WebSocketChannel> tried = co_await std::move(attempt);
            outcome = std::move(tried);
        } catch (...) { // no object to guard: it turns the failure into the answer
            outcome = Result<WebSocketChannel>::error(
                Exception(QStringLiteral("PC relay connection failed: ") + exceptionText(std::current_exception())));
        }
        if (!self) {
            co_return Result<WebSocketChannel>(*outcome);
        }
        if (outcome->isOk() || !isCurrentStart(flight->generation)) {
            co_return Result<WebSocketChannel>(*outcome);
        }
        // Only an unreachable relay is worth another try (the PC may still be starting it).
        const std::optional<PcRelaySocketException> socketError = outcome->errorAs<PcRelaySocketException>();
        if (!socketError || !socketError->isConnectionError()) {
            co_return Result<WebSocketChannel>(*outcome);
        }
        last = *outcome;
        left = remaining();
        if (left <= std::chrono::milliseconds::zero()) {
            break;
        }
        if (!flight->cancellation->isDone()) {
            // no object to guard: the loop looks at `self` before the coordinator is read
            co_await waitForSignal(m_clock, flight->cancellation.get(), &Completion::finished,
                                   std::min(pcRelayRetryPause, left));
        }
    }
    co_return Result<WebSocketChannel>(last);
}

QCoro::Task<Result<void>> InterviewSessionCoordinatorImpl::startDesktopAudioSource()
{
    if (m_desktopRetirement && !m_desktopRetirement->isDone()) {
        co_return Result<void>::error(StateException(kDesktopStillStopping));
    }
    cancelDesktopSubscriptions();
    InterviewAudioSource *source = m_desktopSource.data();
    if (!source) {
        co_return Result<void>::error(StateException(QStringLiteral("Desktop audio source is gone")));
    }
    if (auto *capture = qobject_cast<MacDesktopAudioSource *>(source)) {
        m_desktopNoticeSubscription = connect(capture, &MacDesktopAudioSource::noticeReceived, this,
                                              [this](const QString &notice) { Q_EMIT onAudioNotice(notice); });
    }
    const GuardedPointer<InterviewSessionCoordinatorImpl> self(this);
    std::exception_ptr failure;
    try {
        co_await source->start(); // no object to guard: `self` is looked at before the coordinator is read
    } catch (...) { // no object to guard: it keeps the failure; the coordinator is read only after `self`
        failure = std::current_exception();
    }
    if (!self) {
        co_return Result<void>::error(StateException(QStringLiteral("Interview session coordinator is gone")));
    }
    if (!failure) {
        m_desktopCaptureActive = true;
        co_return Result<void>::ok();
    }
    cancelDesktopSubscriptions();
    co_await retireDesktopAudioSource(false); // no object to guard: `self` is looked at before the coordinator is read
    if (!self) {
        co_return Result<void>::error(failure);
    }
    m_desktopCaptureActive = false;
    const QString message = describeDesktopAudioError(failure);
    Q_EMIT onError(message);
    co_return Result<void>::error(Exception(message));
}

QString InterviewSessionCoordinatorImpl::describeDesktopAudioError(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const InterviewAudioSourceException &e) {
        return e.message();
    } catch (...) {
        return QStringLiteral("Desktop audio capture failed: ") + exceptionText(error);
    }
}

QCoro::Task<bool> InterviewSessionCoordinatorImpl::startMicrophoneRecording()
{
    if (microphoneRecording()) {
        co_return true;
    }
    resetDiagnostics();
    cancelMicrophonePacketSubscription();
    const GuardedPointer<InterviewSessionCoordinatorImpl> self(this);
    bool started = false;
    m_microphoneStarting = true;
    try {
        co_await m_microphoneSource.start(); // no object to guard: `self` is looked at before the coordinator is read
        started = true;
    } catch (...) { // no object to guard: it only logs; the coordinator is read only after `self`
        qCInfo(lcInterviewSessionCoordinator) << "Microphone start failed:" << exceptionText(std::current_exception());
    }
    if (!self) {
        co_return false;
    }
    m_microphoneStarting = false;
    if (started) {
        m_plainMicrophoneRecording = true;
        m_plainMicrophoneFailed = false;
        co_return true;
    }
    cancelMicrophonePacketSubscription();
    try {
        co_await m_microphoneSource.stop(false); // no object to guard: nothing of the coordinator follows
    } catch (...) { // no object to guard: the stop is best effort
        // Already failed; the stop is best effort.
    }
    co_return false;
}

QCoro::Task<Result<WebSocketChannel>> InterviewSessionCoordinatorImpl::awaitStartConnection(
    InterviewCopilotSessionSettings settings, CompletionRef cancellation, QString label,
    std::chrono::milliseconds timeout)
{
    struct Race {
        Completion done;
        std::optional<Result<WebSocketChannel>> result;
        QString interruption;
    };
    auto race = std::make_shared<Race>();
    const GuardedPointer<InterviewSessionCoordinatorImpl> self(this);

    auto connecting = [](QCoro::Task<Result<WebSocketChannel>> connection, std::shared_ptr<Race> r, QString label,
                         GuardedPointer<InterviewSessionCoordinatorImpl> owner) -> QCoro::Task<void> {
        std::optional<Result<WebSocketChannel>> outcome;
        try {
            // no object to guard: the task holds the race it answers, the coordinator through its GuardedPointer
            outcome.emplace(co_await std::move(connection));
        } catch (...) { // no object to guard: it turns the failure into the answer
            outcome.emplace(Result<WebSocketChannel>::error(
                Exception(label + QStringLiteral(" connection failed: ") + exceptionText(std::current_exception()))));
        }
        if (!r->done.isDone()) {
            r->result = std::move(outcome);
            r->done.settle();
        } else if (outcome->isOk()) {
            // Too late: nobody will use this connection.
            if (owner) {
                owner->beginOwnedCleanup(closeChannel(outcome->value()), "late session channel close");
            } else {
                outcome->value()->close();
            }
        }
    };
    QCoro::Task<Result<WebSocketChannel>> connection = m_repository.startInterviewCopilotSession(settings);
    startDetached(connecting(std::move(connection), race, label, self), "interview session connection");

    std::unique_ptr<AppTimer> timer = m_clock.createTimer();
    if (!race->done.isDone()) {
        Race *r = race.get();
        auto interrupt = [r](const QString &word) {
            if (!r->done.isDone()) {
                r->interruption = word;
                r->done.settle();
            }
        };
        if (cancellation->isDone()) {
            interrupt(QStringLiteral("cancelled"));
        } else {
            QObject::connect(cancellation.get(), &Completion::finished, &r->done,
                             [interrupt] { interrupt(QStringLiteral("cancelled")); });
            timer->setSingleShot(true);
            QObject::connect(timer.get(), &AppTimer::timeout, &r->done,
                             [interrupt] { interrupt(QStringLiteral("timed out")); });
            timer->start(timeout);
        }
    }
    if (!race->done.isDone()) {
        // no object to guard: only the race, which the task holds, is read after it
        co_await waitForSignalOrDestroyed(&race->done, &Completion::finished);
    }
    timer.reset();
    if (race->result) {
        co_return Result<WebSocketChannel>(*race->result);
    }
    co_return Result<WebSocketChannel>::error(
        TimeoutException(label + QStringLiteral(" connection ") + race->interruption));
}

void InterviewSessionCoordinatorImpl::commitSessionBundle(bool desktopActive, bool framed, TransportRef transport,
                                                          RelayClientRef relayClient)
{
    TransportRef previous = m_transport;
    const QList<QMetaObject::Connection> previousSubscription = m_transportSubscription;
    RelayBinding previousRelay = std::exchange(m_pcRelay, {});

    ensureDiagnosticsSession();
    const int generation = ++m_transportGeneration;
    const int relayGeneration = ++m_pcRelayGeneration;
    m_transport = transport;
    InterviewSessionTransport *t = transport.get();
    if (relayClient) {
        m_pcRelay.client = relayClient;
        m_pcRelay.source = std::make_shared<PcRelayAudioSource>(*relayClient);
    }

    resetLifecycleProtocol();

    m_transportSubscription = {
        connect(t, &InterviewSessionTransport::eventReceived, this,
                [this, t, generation](const InterviewSessionTransportEvent &event) {
                    listenToServerEvent(t, generation, event);
                }),
        connect(t, &InterviewSessionTransport::streamError, this,
                [this, t, generation](const InterviewSessionSocketException &error) {
                    qCInfo(lcInterviewSessionCoordinator) << "Session connection failed:" << error.toString();
                    handleTransportEnded(t, generation);
                }),
        connect(t, &InterviewSessionTransport::done, this,
                [this, t, generation] { handleTransportEnded(t, generation); }),
    };

    if (m_pcRelay.client) {
        listenToPcAudio(t, generation, relayGeneration);
    }
    bindMicrophonePacketsTo(t, generation);
    if (desktopActive) {
        bindDesktopAudioPacketsTo(t, generation, framed);
    }
    startDiagnosticsTimer(t, generation);

    // Events flow once the start has sent its settings, in the order the server sent them.
    QPointer<InterviewSessionTransport> receiving(t);
    QMetaObject::invokeMethod(
        this,
        [receiving] {
            if (receiving) {
                receiving->startReceiving();
            }
        },
        Qt::QueuedConnection);

    for (const auto &connection : previousSubscription) {
        disconnect(connection);
    }
    if (previous && previous != transport) {
        beginOwnedCleanup(closeTransport(previous), "replaced session transport close");
    }
    if (previousRelay.client && previousRelay.client != relayClient) {
        beginOwnedCleanup(closePcRelayClient(std::move(previousRelay)), "replaced PC relay close");
    }
}

void InterviewSessionCoordinatorImpl::listenToPcAudio(InterviewSessionTransport *transport, int generation,
                                                      int relayGeneration)
{
    PcRelayClient *client = m_pcRelay.client.get();
    auto relayCurrent = [this, client, relayGeneration] {
        return m_pcRelay.client.get() == client && m_pcRelayGeneration == relayGeneration;
    };
    m_pcRelay.subscription = {
        connect(m_pcRelay.source.get(), &InterviewAudioSource::packetReady, this,
                [this, transport, generation, relayCurrent](const InterviewAudioPacket &packet) {
                    if (relayCurrent()) {
                        sendFramedAudioPacketTo(transport, generation, packet);
                    }
                }),
        connect(m_pcRelay.source.get(), &InterviewAudioSource::failed, this,
                [this, transport, generation, relayCurrent](const QString &error) {
                    if (!relayCurrent()) {
                        return;
                    }
                    Q_EMIT onError(QStringLiteral("Failed to process data: ") + error);
                    m_endedByFailure = true;
                    startDetached(close(false, transport, generation), "interview session close after a relay failure");
                }),
        connect(m_pcRelay.source.get(), &InterviewAudioSource::ended, this,
                [this, transport, generation, relayCurrent] {
                    if (!relayCurrent() || m_transport.get() != transport || generation != m_transportGeneration) {
                        return;
                    }
                    Q_EMIT onError(kPhoneRelayLost);
                    m_endedByFailure = true;
                    startDetached(close(false, transport, generation), "interview session close after the relay ended");
                }),
    };
}

void InterviewSessionCoordinatorImpl::bindMicrophonePacketsTo(InterviewSessionTransport *transport, int generation)
{
    cancelMicrophonePacketSubscription();
    const MobileMicrophoneCaptureHealthPhase phase = microphonePhase();
    if (phase == MobileMicrophoneCaptureHealthPhase::idle || phase == MobileMicrophoneCaptureHealthPhase::failed) {
        return;
    }
    m_microphonePacketSubscription.append(connect(&m_microphoneSource, &InterviewAudioSource::packetReady, this,
                                                  [this, transport, generation](const InterviewAudioPacket &packet) {
                                                      sendAudioTo(transport, generation, packet.bytes);
                                                  }));
}

void InterviewSessionCoordinatorImpl::bindDesktopAudioPacketsTo(InterviewSessionTransport *transport, int generation,
                                                                bool framed)
{
    for (const auto &connection : std::as_const(m_desktopPacketSubscription)) {
        disconnect(connection);
    }
    m_desktopPacketSubscription.clear();
    InterviewAudioSource *source = m_desktopSource.data();
    if (!source) {
        return;
    }
    m_desktopPacketSubscription = {
        connect(source, &InterviewAudioSource::packetReady, this,
                [this, transport, generation, framed](const InterviewAudioPacket &packet) {
                    if (framed) {
                        sendFramedAudioPacketTo(transport, generation, packet);
                    } else {
                        sendAudioTo(transport, generation, packet.bytes);
                    }
                }),
        connect(source, &InterviewAudioSource::failed, this,
                [this, transport, generation](const QString &message) {
                    if (m_transport.get() != transport || generation != m_transportGeneration) {
                        return;
                    }
                    Q_EMIT onError(describeDesktopAudioError(std::make_exception_ptr(
                        InterviewAudioSourceException(InterviewAudioSourceFailureCode::captureFailed, message))));
                    // Without its audio the session only spends points: it ends.
                    endSessionForLostAudio(transport, generation, kDesktopAudioLost);
                }),
        connect(source, &InterviewAudioSource::ended, this,
                [this, transport, generation] {
                    if (m_transport.get() != transport || generation != m_transportGeneration) {
                        return;
                    }
                    Q_EMIT onError(kDesktopAudioLost);
                    endSessionForLostAudio(transport, generation, kDesktopAudioLost);
                }),
    };
}

void InterviewSessionCoordinatorImpl::endSessionForLostAudio(InterviewSessionTransport *transport, int generation,
                                                             const QString &message)
{
    if (m_transport.get() != transport || generation != m_transportGeneration
        || m_state == InterviewSessionLifecycleState::stopping) {
        return;
    }
    qCInfo(lcInterviewSessionCoordinator) << "The session lost its audio and ends:" << message;
    m_endedByFailure = true;
    setTranscriptionStatus(InterviewTranscriptionStatus::audioUnavailable);
    startDetached(close(false, transport, generation), "interview session close after lost audio");
}

bool InterviewSessionCoordinatorImpl::sendAudioTo(InterviewSessionTransport *transport, int generation,
                                                  const QByteArray &bytes)
{
    if (bytes.isEmpty() || m_transportEnded || (m_protocolOn && m_clientPaused) || m_transport.get() != transport
        || generation != m_transportGeneration) {
        return false;
    }
    if (!transport->sendAudio(bytes)) {
        return false;
    }
    ++m_audioSendCount;
    m_audioSendBytes += bytes.size();
    m_lastAudioSendAt = m_clock.now();
    maybeShowRestoredStatus();
    return true;
}

bool InterviewSessionCoordinatorImpl::sendFramedAudioPacketTo(InterviewSessionTransport *transport, int generation,
                                                              const InterviewAudioPacket &packet)
{
    if (packet.bytes.isEmpty()) {
        return false;
    }
    QByteArray frame;
    try {
        frame = InterviewAudioFrameCodec::encodeFramedV1(packet, m_frameSequence);
    } catch (const std::exception &e) {
        qCWarning(lcInterviewSessionCoordinator) << "Audio packet not framed:" << e.what();
        return false;
    }
    if (!sendAudioTo(transport, generation, frame)) {
        return false;
    }
    m_frameSequence = InterviewAudioFrameCodec::nextSequence(m_frameSequence);
    return true;
}

bool InterviewSessionCoordinatorImpl::sendSettings(const InterviewCopilotInSessionSettings &settings)
{
    if (!m_transport) {
        return false;
    }
    return m_transport->sendSettings(settings);
}

bool InterviewSessionCoordinatorImpl::isConnected() const
{
    return m_transport && !m_transportEnded;
}

// --- Lifecycle protocol --------------------------------------------------------------------------

void InterviewSessionCoordinatorImpl::listenToServerEvent(InterviewSessionTransport *transport, int generation,
                                                          const InterviewSessionTransportEvent &event)
{
    if (m_transport.get() != transport || generation != m_transportGeneration) {
        return;
    }
    if (const auto *ready = std::get_if<InterviewSessionReadyEvent>(&event)) {
        handleSessionReady(*ready);
    } else if (const auto *lifecycle = std::get_if<InterviewSessionLifecycleEvent>(&event)) {
        handleSessionLifecycle(*lifecycle);
    } else if (const auto *error = std::get_if<InterviewSessionTransportErrorEvent>(&event)) {
        if (error->malformed) {
            // A frame nobody can read is no reason to end a healthy session.
            qCWarning(lcInterviewSessionCoordinator) << "Skipped an unreadable server frame:" << error->message;
            return;
        }
        if (error->terminal) {
            m_terminalErrorReceived = true;
            cancelLifecycleAckWait();
        }
        const std::optional<InterviewTranscriptionStatus> status =
            error->reason ? statusForTerminalReason(*error->reason) : std::nullopt;
        if (status) {
            setTranscriptionStatus(*status);
        } else if (error->terminal) {
            setTranscriptionStatus(InterviewTranscriptionStatus::none);
        }
        const QPointer<InterviewSessionCoordinatorImpl> self(this);
        if (error->reason && isInterviewLanguageRejectionReason(*error->reason)) {
            Q_EMIT onLanguageRejected(*error->reason);
        }
        if (!self) {
            return;
        }
        if (error->reason == QStringLiteral("insufficient_points")) {
            Q_EMIT onBalanceExhausted();
        } else {
            Q_EMIT onError(error->message);
        }
    } else if (const auto *message = std::get_if<InterviewSessionMessageEvent>(&event)) {
        Q_EMIT onMessage(message->message);
    }
}

void InterviewSessionCoordinatorImpl::handleSessionReady(const InterviewSessionReadyEvent &event)
{
    if (m_state == InterviewSessionLifecycleState::stopping || m_serverSessionId || !event.sessionId) {
        return;
    }
    m_serverSessionId = event.sessionId;
    if (event.supportsSessionLifecycle && *event.sessionId > 0) {
        m_protocolOn = true;
        sendLifecycle(QStringLiteral("initial_snapshot"), true);
        if (m_clientPaused) {
            setTranscriptionStatus(InterviewTranscriptionStatus::paused);
        }
    }
}

bool InterviewSessionCoordinatorImpl::sendLifecycle(const QString &reason, bool declareCapabilities)
{
    if (!m_protocolOn || !m_transport || m_transportEnded || m_state == InterviewSessionLifecycleState::stopping) {
        return false;
    }
    cancelLifecycleAckWait();
    const qint64 sequence = m_lastSentSequence + 1;
    m_lastSentSequence = sequence;
    OrderedJsonObject payload;
    payload.add(QStringLiteral("state"), m_clientPaused ? QStringLiteral("paused") : QStringLiteral("resumed"));
    payload.add(QStringLiteral("reason"), reason);
    payload.add(QStringLiteral("seq"), sequence);
    payload.add(QStringLiteral("client_ts_ms"), m_clock.nowMs());
    payload.add(QStringLiteral("app_lifecycle_state"), appLifecycleStateName(m_appLifecycleState));
    m_pendingLifecyclePayload = payload;
    m_pendingDeclaresCapabilities = declareCapabilities;
    m_serverActive = false;
    if (!m_clientPaused) {
        m_microphoneChunksAtLastLifecycle = microphoneChunkCount();
    }
    InterviewSessionTransport *transport = m_transport.get();
    if (transport->sendLifecycle(payload, declareCapabilities)) {
        armLifecycleAckWait();
        return true;
    }
    endTransportAfterReceivedFrames(transport, m_transportGeneration);
    return false;
}

void InterviewSessionCoordinatorImpl::endTransportAfterReceivedFrames(InterviewSessionTransport *transport, int generation)
{
    // A send fails on a socket the server has already closed, often while its last frames are
    // still being handed over one after another (ready, a refusal, the close): those frames are
    // handled first, so that a refusal is heard and not lost behind a plain disconnect.
    // Queued on this object: the call is dropped with it, so only the transport needs a guard.
    QMetaObject::invokeMethod(
        this,
        [this, alive = QPointer<InterviewSessionTransport>(transport), generation] {
            if (alive) {
                handleTransportEnded(alive.data(), generation);
            }
        },
        Qt::QueuedConnection);
}

bool InterviewSessionCoordinatorImpl::lifecycleMessageStillPending(InterviewSessionTransport *transport,
                                                                   int generation, qint64 sequence) const
{
    return m_transport.get() == transport && generation == m_transportGeneration
        && m_appLifecycleState == AppLifecycleState::resumed && m_lastSentSequence == sequence
        && m_highestAckSequence < sequence;
}

void InterviewSessionCoordinatorImpl::armLifecycleAckWait()
{
    if (!m_protocolOn || !m_transport || !m_pendingLifecyclePayload
        || m_appLifecycleState != AppLifecycleState::resumed || m_clientPaused
        || m_highestAckSequence >= m_lastSentSequence) {
        return;
    }
    cancelLifecycleAckWait();
    InterviewSessionTransport *transport = m_transport.get();
    const int generation = m_transportGeneration;
    const qint64 sequence = m_lastSentSequence;

    m_ackResendTimer = m_clock.createTimer();
    m_ackResendTimer->setSingleShot(true);
    connect(m_ackResendTimer.get(), &AppTimer::timeout, this, [this, transport, generation, sequence] {
        if (!lifecycleMessageStillPending(transport, generation, sequence) || !m_pendingLifecyclePayload) {
            return;
        }
        // The same message again: same sequence number, same capabilities.
        if (!transport->sendLifecycle(*m_pendingLifecyclePayload, m_pendingDeclaresCapabilities)) {
            endTransportAfterReceivedFrames(transport, generation);
        }
    });
    m_ackResendTimer->start(lifecycleAckDeadTime / 2);

    m_ackDeadTimer = m_clock.createTimer();
    m_ackDeadTimer->setSingleShot(true);
    connect(m_ackDeadTimer.get(), &AppTimer::timeout, this, [this, transport, generation, sequence] {
        if (lifecycleMessageStillPending(transport, generation, sequence)) {
            qCInfo(lcInterviewSessionCoordinator) << "The server did not acknowledge the session lifecycle";
            handleTransportEnded(transport, generation);
        }
    });
    m_ackDeadTimer->start(lifecycleAckDeadTime);
}

void InterviewSessionCoordinatorImpl::cancelLifecycleAckWait()
{
    // Deleted later: a timer may be the one whose time-out is running now.
    if (m_ackResendTimer) {
        m_ackResendTimer->stop();
        m_ackResendTimer.release()->deleteLater();
    }
    if (m_ackDeadTimer) {
        m_ackDeadTimer->stop();
        m_ackDeadTimer.release()->deleteLater();
    }
}

void InterviewSessionCoordinatorImpl::handleSessionLifecycle(const InterviewSessionLifecycleEvent &event)
{
    if (m_state == InterviewSessionLifecycleState::stopping || !m_protocolOn) {
        return;
    }
    if (!m_serverSessionId || event.sessionId != *m_serverSessionId || event.ackSeq > m_lastSentSequence
        || event.stateVersion <= m_lastStateVersion || event.recoveryGeneration < m_lastRecoveryGeneration) {
        return;
    }
    m_lastStateVersion = event.stateVersion;
    m_lastRecoveryGeneration = event.recoveryGeneration;
    m_highestAckSequence = std::max(m_highestAckSequence, event.ackSeq);
    if (m_highestAckSequence >= m_lastSentSequence) {
        cancelLifecycleAckWait();
    }
    if (event.state == InterviewServerLifecycleState::ended) {
        m_terminalErrorReceived = true;
        setTranscriptionStatus(statusForTerminalReason(event.reason).value_or(InterviewTranscriptionStatus::disconnected));
        if (m_transport) {
            handleTransportEnded(m_transport.get(), m_transportGeneration);
        }
        return;
    }
    if (event.ackSeq < m_lastSentSequence || m_clientPaused) {
        return;
    }
    m_serverActive = event.state == InterviewServerLifecycleState::active;
    switch (event.state) {
    case InterviewServerLifecycleState::active:
        maybeShowRestoredStatus();
        break;
    case InterviewServerLifecycleState::clientPaused:
    case InterviewServerLifecycleState::clientSilent:
        m_awaitingRestore = true;
        setTranscriptionStatus(InterviewTranscriptionStatus::interrupted);
        break;
    case InterviewServerLifecycleState::recovering:
        if (m_awaitingRestore) {
            setTranscriptionStatus(InterviewTranscriptionStatus::recovering);
        }
        break;
    case InterviewServerLifecycleState::ended:
        break;
    }
}

void InterviewSessionCoordinatorImpl::maybeShowRestoredStatus()
{
    if (!m_awaitingRestore || !m_serverActive || m_clientPaused || m_highestAckSequence < m_lastSentSequence) {
        return;
    }
    if (microphoneRecording() && microphoneChunkCount() <= m_microphoneChunksAtLastLifecycle) {
        return;
    }
    m_awaitingRestore = false;
    setTranscriptionStatus(InterviewTranscriptionStatus::restored);
}

void InterviewSessionCoordinatorImpl::updateAppLifecycle(AppLifecycleState state)
{
    if (m_disposed || state == m_appLifecycleState) {
        return;
    }
    m_appLifecycleState = state;
    cancelLifecycleAckWait();
    if (m_pauseOnAppBackground) {
        const bool wasPaused = m_clientPaused;
        if (state == AppLifecycleState::hidden || state == AppLifecycleState::paused
            || state == AppLifecycleState::detached) {
            m_clientPaused = true;
        } else if (state == AppLifecycleState::resumed) {
            m_clientPaused = false;
        }
        if (m_protocolOn && (wasPaused != m_clientPaused || state == AppLifecycleState::resumed)) {
            m_awaitingRestore = !m_clientPaused;
            QString reason = QStringLiteral("app_resumed");
            if (state == AppLifecycleState::detached) {
                reason = QStringLiteral("view_detached");
            } else if (state == AppLifecycleState::hidden || state == AppLifecycleState::paused) {
                reason = QStringLiteral("app_background");
            }
            if (sendLifecycle(reason, false)) {
                setTranscriptionStatus(m_clientPaused ? InterviewTranscriptionStatus::paused
                                                      : InterviewTranscriptionStatus::recovering);
            }
        } else if (m_protocolOn && state == AppLifecycleState::inactive && !m_clientPaused && microphoneRecording()) {
            setTranscriptionStatus(InterviewTranscriptionStatus::interrupted);
        }
    } else if (state == AppLifecycleState::resumed) {
        armLifecycleAckWait();
    }
    updateMicrophoneEnvironment(state == AppLifecycleState::resumed ? MobileMicrophoneCaptureEnvironmentState::active
                                                                    : MobileMicrophoneCaptureEnvironmentState::suspended);
    sendCurrentDiagnosticsImmediately();
}

void InterviewSessionCoordinatorImpl::updateMicrophoneEnvironment(MobileMicrophoneCaptureEnvironmentState state)
{
    if (m_microphone) {
        m_microphone->updateEnvironment(state);
    }
}

void InterviewSessionCoordinatorImpl::handleTransportEnded(InterviewSessionTransport *transport, int generation)
{
    if (m_transport.get() != transport || generation != m_transportGeneration
        || m_state == InterviewSessionLifecycleState::stopping) {
        return;
    }
    cancelLifecycleAckWait();
    m_transportEnded = true;
    if (!m_terminalErrorReceived) {
        setTranscriptionStatus(InterviewTranscriptionStatus::disconnected);
    }
    startDetached(close(false, transport, generation), "interview session close after its transport ended");
}

void InterviewSessionCoordinatorImpl::handleMicrophoneHealthEvent(const MobileMicrophoneCaptureHealthEvent &event)
{
    if (m_disposed) {
        return;
    }
    m_lastMicrophoneHealthEvent = event;
    if (event.reason == MobileMicrophoneCaptureHealthReason::sendTimerRestarted) {
        sendCurrentDiagnosticsImmediately();
    }
    switch (event.phase) {
    case MobileMicrophoneCaptureHealthPhase::idle:
    case MobileMicrophoneCaptureHealthPhase::starting:
    case MobileMicrophoneCaptureHealthPhase::restarting:
        break;
    case MobileMicrophoneCaptureHealthPhase::healthy:
        maybeShowRestoredStatus();
        if (event.reason == MobileMicrophoneCaptureHealthReason::rebuildSucceeded && m_microphoneRecoveryNoticeShown
            && !m_protocolOn) {
            m_microphoneRecoveryNoticeShown = false;
            Q_EMIT onAudioNotice(QStringLiteral("麦克风采集已恢复"));
            sendCurrentDiagnosticsImmediately();
        }
        break;
    case MobileMicrophoneCaptureHealthPhase::stalled:
        sendCurrentDiagnosticsImmediately();
        if (!m_microphoneRecoveryNoticeShown) {
            m_microphoneRecoveryNoticeShown = true;
            Q_EMIT onAudioNotice(QStringLiteral("麦克风采集中断，正在自动恢复…"));
        }
        break;
    case MobileMicrophoneCaptureHealthPhase::suspended:
        if (!m_protocolOn) {
            Q_EMIT onAudioNotice(QStringLiteral("采集暂时中断，正在检查音频状态…"));
        }
        break;
    case MobileMicrophoneCaptureHealthPhase::failed:
        m_microphoneRecoveryNoticeShown = false;
        if (m_state == InterviewSessionLifecycleState::running) {
            const QPointer<InterviewSessionCoordinatorImpl> self(this);
            Q_EMIT onRecordingChanged(false);
            if (!self) {
                return;
            }
            Q_EMIT onError(kMicrophoneLost);
            if (!self) {
                return;
            }
            sendCurrentDiagnosticsImmediately();
            m_endedByFailure = true;
            startDetached(close(false), "interview session close after the microphone failed");
        }
        break;
    }
}

std::optional<InterviewTranscriptionStatus> InterviewSessionCoordinatorImpl::statusForTerminalReason(
    const QString &reason)
{
    static const QHash<QString, InterviewTranscriptionStatus> statuses{
        {QStringLiteral("pause_grace_expired"), InterviewTranscriptionStatus::pauseExpired},
        {QStringLiteral("client_audio_unavailable"), InterviewTranscriptionStatus::audioUnavailable},
        {QStringLiteral("asr_provider_timeout"), InterviewTranscriptionStatus::providerTimeout},
        {QStringLiteral("asr_provider_failed"), InterviewTranscriptionStatus::providerFailed},
        {QStringLiteral("asr_recovery_failed"), InterviewTranscriptionStatus::recoveryFailed},
        {QStringLiteral("asr_cleanup_pending"), InterviewTranscriptionStatus::recoveryFailed},
        {QStringLiteral("session_ended"), InterviewTranscriptionStatus::none},
        {QStringLiteral("session_closed"), InterviewTranscriptionStatus::none},
        {QStringLiteral("session_authorization_expired"), InterviewTranscriptionStatus::authorizationExpired},
        {QStringLiteral("transport_unavailable"), InterviewTranscriptionStatus::disconnected},
    };
    const auto it = statuses.constFind(reason);
    if (it == statuses.constEnd()) {
        return std::nullopt;
    }
    return *it;
}

void InterviewSessionCoordinatorImpl::setTranscriptionStatus(InterviewTranscriptionStatus status)
{
    if (status == m_status) {
        return;
    }
    if (m_restoredTimer) {
        m_restoredTimer->stop();
        m_restoredTimer.release()->deleteLater();
    }
    m_status = status;
    if (status == InterviewTranscriptionStatus::restored) {
        m_restoredTimer = m_clock.createTimer();
        m_restoredTimer->setSingleShot(true);
        connect(m_restoredTimer.get(), &AppTimer::timeout, this,
                [this] { setTranscriptionStatus(InterviewTranscriptionStatus::none); });
        m_restoredTimer->start(restoredStatusDuration);
    }
    if (status != InterviewTranscriptionStatus::none) {
        track(QStringLiteral("interview_asr_lifecycle"),
              {{QStringLiteral("event_origin"), QStringLiteral("app")},
               {QStringLiteral("action"), status == InterviewTranscriptionStatus::restored
                                              ? QStringLiteral("resumed")
                                              : interviewTranscriptionStatusName(status)}});
    }
    Q_EMIT onConnectionChanged();
}

void InterviewSessionCoordinatorImpl::resetLifecycleProtocol()
{
    cancelLifecycleAckWait();
    if (m_restoredTimer) {
        m_restoredTimer->stop();
        m_restoredTimer.release()->deleteLater();
    }
    m_clientPaused = false;
    m_protocolOn = false;
    m_serverSessionId.reset();
    m_lastSentSequence = 0;
    m_highestAckSequence = 0;
    m_lastStateVersion = -1;
    m_lastRecoveryGeneration = 0;
    m_pendingLifecyclePayload.reset();
    m_pendingDeclaresCapabilities = false;
    m_serverActive = false;
    m_awaitingRestore = false;
    m_microphoneChunksAtLastLifecycle = 0;
    m_terminalErrorReceived = false;
    m_transportEnded = false;
    m_endedByFailure = false;
    m_status = InterviewTranscriptionStatus::none;
}

MobileMicrophoneCaptureHealthPhase InterviewSessionCoordinatorImpl::microphonePhase() const
{
    if (m_microphone) {
        return m_microphone->phase();
    }
    if (m_plainMicrophoneFailed) {
        return MobileMicrophoneCaptureHealthPhase::failed;
    }
    return m_plainMicrophoneRecording ? MobileMicrophoneCaptureHealthPhase::healthy
                                      : MobileMicrophoneCaptureHealthPhase::idle;
}

bool InterviewSessionCoordinatorImpl::microphoneRecording() const
{
    return m_microphone ? m_microphone->isRecording() : m_plainMicrophoneRecording;
}

qint64 InterviewSessionCoordinatorImpl::microphoneChunkCount() const
{
    return m_microphone ? m_microphone->chunkCount() : 0;
}

// --- Close ---------------------------------------------------------------------------------------

QCoro::Task<void> InterviewSessionCoordinatorImpl::close(bool flushRecording,
                                                         const InterviewSessionTransport *expectedServerTransport,
                                                         std::optional<int> expectedGeneration)
{
    if (m_closeInFlight) {
        CompletionRef running = m_closeInFlight;
        co_await awaitCompletion(running); // no object to guard: nothing follows
        co_return;
    }
    if ((expectedServerTransport && expectedServerTransport != m_transport.get())
        || (expectedGeneration && *expectedGeneration != m_transportGeneration)) {
        co_return;
    }
    CompletionRef closing = beginClose(flushRecording, true, true);
    co_await awaitCompletion(closing); // no object to guard: nothing follows
}

InterviewSessionCoordinatorImpl::CompletionRef InterviewSessionCoordinatorImpl::beginClose(bool flushRecording,
                                                                                           bool notify,
                                                                                           bool stopMicrophone)
{
    if (m_closeInFlight) {
        return m_closeInFlight;
    }
    const int generation = ++m_operationGeneration;
    cancelLifecycleAckWait();
    if (m_status == InterviewTranscriptionStatus::paused || m_status == InterviewTranscriptionStatus::interrupted
        || m_status == InterviewTranscriptionStatus::recovering || m_status == InterviewTranscriptionStatus::restored) {
        setTranscriptionStatus(InterviewTranscriptionStatus::none);
    }
    m_state = InterviewSessionLifecycleState::stopping;
    if (m_startFlight && !m_startFlight->cancellation->isDone()) {
        m_startFlight->cancellation->settle();
    }
    auto completion = std::make_shared<Completion>();
    m_closeInFlight = completion;
    startDetached(runClose(completion, generation, flushRecording, notify, stopMicrophone), "interview session close");
    return completion;
}

QCoro::Task<void> InterviewSessionCoordinatorImpl::runClose(CompletionRef completion, int generation,
                                                            bool flushRecording, bool notify, bool stopMicrophone)
{
    const GuardedPointer<InterviewSessionCoordinatorImpl> self(this);
    std::exception_ptr failure;
    try {
        // no object to guard: the coordinator is read only through `self`
        co_await closeCurrentResources(generation, flushRecording, stopMicrophone);
    } catch (...) { // no object to guard: it keeps the failure; the coordinator is read only through `self`
        failure = std::current_exception();
    }
    if (self) {
        if (generation == m_operationGeneration) {
            m_state = InterviewSessionLifecycleState::idle;
        }
        if (notify) {
            Q_EMIT onConnectionChanged();
        }
    }
    if (self && m_closeInFlight == completion) {
        m_closeInFlight.reset();
    }
    completion->settle(failure);
}

QCoro::Task<void> InterviewSessionCoordinatorImpl::closeCurrentResources(int generation, bool flushRecording,
                                                                         bool stopMicrophone)
{
    const GuardedPointer<InterviewSessionCoordinatorImpl> self(this);
    const TransportRef transport = m_transport;
    const std::shared_ptr<StartFlight> flight = m_startFlight;
    const RelayBinding relay = m_pcRelay;
    RelayBinding pendingRelay = std::exchange(m_pendingPcRelay, {});

    if (transport) {
        Q_EMIT onSessionEnded(!(m_transportEnded || m_terminalErrorReceived || m_endedByFailure));
        if (!self) {
            co_return;
        }
    }
    if (stopMicrophone) {
        try {
            // no object to guard: `self` is looked at before the coordinator is read
            co_await stopMicrophoneRecording(flushRecording && transport);
        } catch (...) { // no object to guard: a failed stop is swallowed
            // A failed stop is swallowed.
        }
        if (!self) {
            co_return;
        }
        Q_EMIT onRecordingChanged(false);
        if (!self) {
            co_return;
        }
        cancelMicrophonePacketSubscription();
    }
    if (transport && transport == m_transport) {
        ++m_transportGeneration;
        m_transport.reset();
        for (const auto &connection : std::as_const(m_transportSubscription)) {
            disconnect(connection);
        }
        m_transportSubscription.clear();
        stopDiagnosticsTimer();
    }
    if (relay.client && relay.client == m_pcRelay.client) {
        ++m_pcRelayGeneration;
        m_pcRelay = {};
    }
    if (generation == m_operationGeneration) {
        m_clientSessionId.reset();
    }

    std::vector<QCoro::Task<void>> releases;
    releases.push_back(stopDesktopAudioSource(flushRecording));
    if (relay.client) {
        releases.push_back(runOwnedCleanup(closePcRelayClient(relay), "PC relay close"));
    }
    if (pendingRelay.client) {
        releases.push_back(runOwnedCleanup(closePcRelayClient(std::move(pendingRelay)), "pending PC relay close"));
    }
    if (transport) {
        releases.push_back(runOwnedCleanup(closeTransport(transport), "session transport close"));
    }
    if (stopMicrophone && m_microphone) {
        releases.push_back(runOwnedCleanup(m_microphone->close(), "microphone recorder close"));
    }
    co_await whenAll(std::move(releases)); // no object to guard: `self` is looked at before the coordinator is read
    if (!self) {
        co_return;
    }
    if (flight && !flight->done->isDone()) {
        co_await waitForSignal(m_clock, flight->done.get(), &Completion::finished, ownedCleanupWait); // no object to guard: nothing follows
    }
}

InterviewSessionCoordinatorImpl::CompletionRef InterviewSessionCoordinatorImpl::beginOwnedCleanup(
    QCoro::Task<void> action, const char *what)
{
    auto completion = std::make_shared<Completion>();
    const quint64 id = ++m_nextCleanupId;
    m_cleanupRegistry.insert(id, completion);
    auto running = [](QCoro::Task<void> a, CompletionRef c, GuardedPointer<InterviewSessionCoordinatorImpl> owner,
                      quint64 key, const char *label) -> QCoro::Task<void> {
        try {
            co_await std::move(a); // no object to guard: the task holds the cleanup, the coordinator through its GuardedPointer
        } catch (...) { // no object to guard: a cleanup that fails is only logged
            qCDebug(lcInterviewSessionCoordinator) << label << "failed:" << exceptionText(std::current_exception());
        }
        if (owner) {
            owner->m_cleanupRegistry.remove(key);
        }
        c->settle();
    };
    startDetached(running(std::move(action), completion, GuardedPointer<InterviewSessionCoordinatorImpl>(this), id, what),
                  what);
    return completion;
}

QCoro::Task<void> InterviewSessionCoordinatorImpl::awaitOwnedCleanup(CompletionRef cleanup)
{
    if (!cleanup->isDone()) {
        co_await waitForSignal(m_clock, cleanup.get(), &Completion::finished, ownedCleanupWait); // no object to guard: nothing follows
    }
}

QCoro::Task<void> InterviewSessionCoordinatorImpl::runOwnedCleanup(QCoro::Task<void> action, const char *what)
{
    CompletionRef cleanup = beginOwnedCleanup(std::move(action), what);
    co_await awaitOwnedCleanup(cleanup); // no object to guard: nothing follows
}

QCoro::Task<void> InterviewSessionCoordinatorImpl::closeTransport(TransportRef transport)
{
    co_await transport->close(); // no object to guard: nothing follows
}

QCoro::Task<void> InterviewSessionCoordinatorImpl::stopDesktopAudioSource(bool flush)
{
    cancelDesktopSubscriptions();
    const bool wasActive = m_desktopCaptureActive;
    m_desktopCaptureActive = false;
    if (wasActive) {
        co_await retireDesktopAudioSource(flush); // no object to guard: nothing follows
    }
}

QCoro::Task<void> InterviewSessionCoordinatorImpl::retireDesktopAudioSource(bool flush)
{
    InterviewAudioSource *source = m_desktopSource.data();
    if (!source) {
        co_return;
    }
    if (!m_desktopRetirement || m_desktopRetirement->isDone()) {
        CompletionRef retirement = beginOwnedCleanup(source->stop(flush), "desktop audio stop");
        if (!retirement->isDone()) {
            m_desktopRetirement = retirement;
            const std::weak_ptr<Completion> weak = retirement;
            connect(retirement.get(), &Completion::finished, this, [this, weak] {
                if (m_desktopRetirement && m_desktopRetirement == weak.lock()) {
                    m_desktopRetirement.reset();
                }
            });
        }
    }
    if (CompletionRef retirement = m_desktopRetirement) {
        co_await awaitOwnedCleanup(retirement); // no object to guard: nothing follows
    }
}

QCoro::Task<void> InterviewSessionCoordinatorImpl::stopMicrophoneRecording(bool flush)
{
    const bool wasRecording = microphoneRecording() || m_plainMicrophoneRecording || m_microphoneStarting;
    m_plainMicrophoneRecording = false;
    if (!wasRecording && !m_microphone) {
        co_return;
    }
    // Bounded like every release: a stop that hangs must not hold the close.
    co_await runOwnedCleanup(m_microphoneSource.stop(flush), "microphone stop"); // no object to guard: nothing follows
}

void InterviewSessionCoordinatorImpl::cancelDesktopSubscriptions()
{
    for (const auto &connection : std::as_const(m_desktopPacketSubscription)) {
        disconnect(connection);
    }
    m_desktopPacketSubscription.clear();
    disconnect(m_desktopNoticeSubscription);
    m_desktopNoticeSubscription = {};
}

void InterviewSessionCoordinatorImpl::cancelMicrophonePacketSubscription()
{
    for (const auto &connection : std::as_const(m_microphonePacketSubscription)) {
        disconnect(connection);
    }
    m_microphonePacketSubscription.clear();
}

QCoro::Task<void> InterviewSessionCoordinatorImpl::dispose()
{
    if (m_disposed) {
        co_return;
    }
    m_disposed = true;
    const GuardedPointer<InterviewSessionCoordinatorImpl> self(this);
    CompletionRef closing = beginClose(false, false, false);
    if (!closing->isDone()) {
        // no object to guard: only the closing, which the task holds, is read before `self` is looked at
        co_await waitForSignalOrDestroyed(closing.get(), &Completion::finished);
    }
    const std::exception_ptr failure = closing->failure();
    if (!self) {
        co_return;
    }
    cancelMicrophonePacketSubscription();
    for (const auto &connection : std::as_const(m_microphoneHealthSubscription)) {
        disconnect(connection);
    }
    m_microphoneHealthSubscription.clear();
    if (m_microphone) {
        co_await runOwnedCleanup(m_microphone->dispose(), "microphone dispose"); // no object to guard: only the failure, a local, follows
    } else if (m_plainMicrophoneRecording) {
        co_await stopMicrophoneRecording(false); // no object to guard: as above
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// --- Diagnostics ---------------------------------------------------------------------------------

void InterviewSessionCoordinatorImpl::ensureDiagnosticsSession()
{
    if (!m_clientSessionId) {
        resetDiagnostics();
    }
}

void InterviewSessionCoordinatorImpl::resetDiagnostics()
{
    m_clientSessionId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_audioSendCount = 0;
    m_audioSendBytes = 0;
    m_lastAudioSendAt.reset();
    m_frameSequence = 0;
    m_lastMicrophoneHealthEvent.reset();
    if (m_microphone) {
        m_microphone->resetDiagnostics();
    }
}

InterviewSessionDiagnosticsSnapshot InterviewSessionCoordinatorImpl::diagnosticsSnapshot() const
{
    InterviewSessionDiagnosticsSnapshot snapshot;
    snapshot.clientSessionId = m_clientSessionId;
    snapshot.wsSendCount = m_audioSendCount;
    snapshot.wsSendBytesTotal = m_audioSendBytes;
    snapshot.lastWsSendAt = m_lastAudioSendAt;
    snapshot.wsOpen = isConnected();
    snapshot.recording = microphoneRecording();
    snapshot.microphoneHealthPhase = microphonePhase();
    if (m_microphone) {
        snapshot.audioChunkCount = m_microphone->chunkCount();
        snapshot.audioChunkBytesTotal = m_microphone->chunkBytesTotal();
        snapshot.lastAudioChunkAt = m_microphone->lastChunkAt();
        snapshot.sendTimerActive = m_microphone->sendTimerActive();
        snapshot.recorderSubscriptionActive = m_microphone->recorderSubscriptionActive();
        snapshot.recorderOpen = m_microphone->recorderOpen();
        snapshot.microphoneRebuildAttemptCount = m_microphone->rebuildAttemptCount();
        snapshot.lastMicrophonePacketAt = m_microphone->lastPacketAt();
        snapshot.microphoneDroppedAudioBytesTotal = m_microphone->droppedAudioBytesTotal();
    }
    if (m_lastMicrophoneHealthEvent) {
        snapshot.microphoneHealthReason = m_lastMicrophoneHealthEvent->reason;
        if (m_lastMicrophoneHealthEvent->error) {
            // The failure as its own text, without a type prefix.
            try {
                std::rethrow_exception(m_lastMicrophoneHealthEvent->error);
            } catch (const Exception &failure) {
                snapshot.microphoneHealthError = failure.message();
            } catch (...) {
                snapshot.microphoneHealthError = exceptionText(m_lastMicrophoneHealthEvent->error);
            }
        }
        snapshot.lastMicrophoneHealthEventAt = m_lastMicrophoneHealthEvent->at;
    }
    snapshot.retiringCleanupCount = int(m_cleanupRegistry.size());
    return snapshot;
}

void InterviewSessionCoordinatorImpl::sendDiagnosticsToServer(InterviewSessionTransport *transport, int generation)
{
    if (m_transport.get() != transport || generation != m_transportGeneration) {
        return;
    }
    OrderedJsonObject payload;
    try {
        if (m_buildDiagnosticsPayload) {
            payload = m_buildDiagnosticsPayload(diagnosticsSnapshot());
        }
    } catch (const std::exception &e) {
        qCWarning(lcInterviewSessionCoordinator) << "Diagnostics not built:" << e.what();
        return;
    }
    payload.set(QStringLiteral("app_lifecycle_state"), appLifecycleStateName(m_appLifecycleState));
    payload.set(QStringLiteral("audio_route"), QStringLiteral("unknown"));
    (void)transport->sendDiagnostics(payload);
}

void InterviewSessionCoordinatorImpl::sendCurrentDiagnosticsImmediately()
{
    if (m_transport) {
        sendDiagnosticsToServer(m_transport.get(), m_transportGeneration);
    }
}

void InterviewSessionCoordinatorImpl::startDiagnosticsTimer(InterviewSessionTransport *transport, int generation)
{
    stopDiagnosticsTimer();
    m_diagnosticsTimer = m_clock.createTimer();
    m_diagnosticsTimer->setSingleShot(false);
    connect(m_diagnosticsTimer.get(), &AppTimer::timeout, this, [this, transport, generation] {
        if (m_transport.get() != transport || generation != m_transportGeneration) {
            stopDiagnosticsTimer();
            return;
        }
        sendDiagnosticsToServer(transport, generation);
    });
    m_diagnosticsTimer->start(diagnosticsPeriod);
    sendDiagnosticsToServer(transport, generation);
}

void InterviewSessionCoordinatorImpl::stopDiagnosticsTimer()
{
    if (m_diagnosticsTimer) {
        m_diagnosticsTimer->stop();
        m_diagnosticsTimer.release()->deleteLater();
    }
}

void InterviewSessionCoordinatorImpl::track(QString event, QList<std::pair<QString, QVariant>> properties)
{
    // Analytics never affects the session: failures stay in the log.
    try {
        startDetached(m_analytics.track(std::move(event), std::move(properties)), "interview session analytics");
    } catch (...) {
        qCDebug(lcInterviewSessionCoordinator) << "Analytics event failed:" << exceptionText(std::current_exception());
    }
}

void InterviewSessionCoordinatorImpl::trackInterviewAction(const QString &action, const QString &mode,
                                                           QList<std::pair<QString, QVariant>> properties,
                                                           std::optional<QString> result)
{
    try {
        startDetached(m_analytics.trackInterviewAction(action, mode, properties, result), "interview session analytics");
    } catch (...) {
        qCDebug(lcInterviewSessionCoordinator) << "Analytics event failed:" << exceptionText(std::current_exception());
    }
}

} // namespace vq
