#include "mock_interview_live_screen_state.h"

#include "analytics/app_analytics_service.h"
#include "qml/notifications/notification_manager.h"
#include "qml/permissions.h"
#include "utils/clock.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"
#include "utils/signal_wait.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace std::chrono_literals;

namespace vq {

using Phase = MockInterviewConnectionPhase;

// The open "结束面试？" dialog: answered once, by the user or by its dismissal.
class MockInterviewLiveScreenState::EndDialog : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    void answer(bool confirmed)
    {
        if (!m_answered) {
            m_answered = true;
            Q_EMIT answered(confirmed);
        }
    }

Q_SIGNALS:
    void answered(bool confirmed);

private:
    bool m_answered = false;
};

namespace {

// Gives back an engine lease nobody is left to use; its failure is nobody's concern either (the
// lease ends with the host anyway).
QCoro::Task<void> disposeQuietly(std::shared_ptr<MockInterviewAudioEngine> engine)
{
    try {
        // no object to guard: it holds the lease itself, and nothing follows
        co_await engine->dispose();
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
    }
}

bool isRunningPhase(Phase phase)
{
    switch (phase) {
    case Phase::preparingAudio:
    case Phase::connecting:
    case Phase::reconnecting:
    case Phase::live:
    case Phase::stopping:
        return true;
    case Phase::idle:
    case Phase::ended:
    case Phase::error:
    case Phase::detached:
        return false;
    }
    return false;
}

// Ended, or left for a refused login. A refusal that the sign-out answers has its screen replaced
// by the sign-in page; one that no sign-out follows (the refused socket carried a login already
// replaced) leaves the screen to end the session as an ended one, not on "正在结束面试" for ever.
// Only an end of the interview itself is reported as its end.
bool isOver(Phase phase)
{
    return phase == Phase::ended || phase == Phase::detached;
}

MockInterviewFailure audioDeviceFailure()
{
    return { MockInterviewFailureKind::audioDevice, QStringLiteral("音频设备准备失败"), QStringLiteral("请切换音频设备后重试。") };
}

MockInterviewFailure blockedMicrophoneFailure()
{
    return { MockInterviewFailureKind::microphonePermission, QStringLiteral("需要麦克风权限"),
        QStringLiteral("请前往 Windows 设置打开麦克风访问，并允许桌面应用使用麦克风，然后重新检查。") };
}

} // namespace

MockInterviewLiveScreenState::MockInterviewLiveScreenState(Parameters parameters, Services services, QObject *parent)
    : QObject(parent)
    , m_parameters(std::move(parameters))
    , m_services(std::move(services))
{
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) {
                applicationResumed();
            }
        });
    }
}

MockInterviewLiveScreenState::~MockInterviewLiveScreenState()
{
    markGone(this);
    dispose();
}

void MockInterviewLiveScreenState::open()
{
    checkPreflight();
    if (!m_parameters.isOnboardingTrial) {
        startDetached(runLoadAnswerChoice(), "mock interview answer choice");
    }
}

void MockInterviewLiveScreenState::dispose()
{
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    if (m_services.windowClient) {
        m_services.windowClient->setRequestHandler({});
    }
    setCloseGuard(false);
    if (m_endDialog) {
        EndDialog *dialog = m_endDialog;
        m_endDialog = nullptr;
        dialog->answer(false);
        dialog->deleteLater();
    }
    if (!m_coordinator) {
        if (m_services.audioEngine) {
            startDetached(disposeQuietly(m_services.audioEngine), "mock interview engine dispose");
        }
        return;
    }
    disconnect(m_coordinator.get(), nullptr, this, nullptr);
    if (m_session) {
        delete m_session.data();
    }
    m_coordinator->dispose();
    // The coordinator may still be inside one of its own tasks: let them unwind first.
    m_coordinator.release()->deleteLater();
}

// ---- Preflight ----

void MockInterviewLiveScreenState::runPrimaryAction()
{
    switch (m_preflight) {
    case Preflight::Checking:
        return;
    case Preflight::PermissionRequired:
        requestPermission();
        return;
    case Preflight::PermissionBlocked:
        openMicrophoneSettings();
        return;
    case Preflight::Ready:
        startInterview();
        return;
    case Preflight::Unsupported:
    case Preflight::Error:
        checkPreflight();
        return;
    }
}

void MockInterviewLiveScreenState::checkPreflight()
{
    if (m_disposed || m_coordinator) {
        return;
    }
    startDetached(runCheckPreflight(), "mock interview preflight");
}

QCoro::Task<void> MockInterviewLiveScreenState::runCheckPreflight()
{
    const qint64 generation = ++m_preflightGeneration;
    setPreflight(Preflight::Checking, std::nullopt);
    auto engine = m_services.audioEngine;
    try {
        const MockInterviewAudioSupport support = co_await guarded(this, engine->checkSupport());
        if (m_disposed || generation != m_preflightGeneration) {
            co_return;
        }
        if (!support.supported || !support.voiceProcessingAvailable) {
            setPreflight(Preflight::Unsupported, audioDeviceFailure());
            co_return;
        }
        m_android = support.platform == MockInterviewAudioPlatform::android;
        const MockInterviewAudioPermissionStatus status = co_await guarded(this, engine->checkPermission());
        if (m_disposed || generation != m_preflightGeneration) {
            co_return;
        }
        showPermission(status, false);
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        if (!m_disposed && generation == m_preflightGeneration) {
            setPreflight(Preflight::Error, MockInterviewFailure::fromAudioStart(std::current_exception()));
        }
    }
}

void MockInterviewLiveScreenState::showPermission(MockInterviewAudioPermissionStatus status, bool afterRequest)
{
    Preflight state = Preflight::PermissionRequired;
    switch (status) {
    case MockInterviewAudioPermissionStatus::granted:
        state = Preflight::Ready;
        break;
    case MockInterviewAudioPermissionStatus::denied:
        state = afterRequest || !m_android ? Preflight::PermissionBlocked : Preflight::PermissionRequired;
        break;
    case MockInterviewAudioPermissionStatus::undetermined:
        state = Preflight::PermissionRequired;
        break;
    }
    setPreflight(state, state == Preflight::PermissionBlocked ? std::optional(blockedMicrophoneFailure()) : std::nullopt);
    autoStartTrial();
}

void MockInterviewLiveScreenState::setPreflight(Preflight state, std::optional<MockInterviewFailure> failure)
{
    if (m_preflight == state && m_preflightFailure == failure) {
        return;
    }
    m_preflight = state;
    m_preflightFailure = std::move(failure);
    Q_EMIT preflightChanged();
}

void MockInterviewLiveScreenState::requestPermission()
{
    if (m_disposed || m_coordinator || m_permissionRequestRunning) {
        return;
    }
    startDetached(runRequestPermission(), "mock interview permission");
}

QCoro::Task<void> MockInterviewLiveScreenState::runRequestPermission()
{
    m_permissionRequestRunning = true;
    auto engine = m_services.audioEngine;
    std::function<bool(const MockInterviewAudioPermissionStatus &)> isGranted
        = [](const MockInterviewAudioPermissionStatus &s) { return s == MockInterviewAudioPermissionStatus::granted; };
    std::function<QCoro::Task<MockInterviewAudioPermissionStatus>()> request = [engine] { return engine->requestPermission(); };
    try {
        const MockInterviewAudioPermissionStatus status = co_await guarded(
            this, requestPermissionWithRationale(MockInterviewAudioPermissionStatus::denied, isGranted, PermissionPurpose::microphone,
                                                 request));
        if (!m_disposed) {
            ++m_preflightGeneration;
            showPermission(status, true);
        }
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        if (!m_disposed) {
            ++m_preflightGeneration;
            setPreflight(Preflight::Error, MockInterviewFailure::fromAudioStart(std::current_exception()));
        }
    }
    m_permissionRequestRunning = false;
}

void MockInterviewLiveScreenState::applicationResumed()
{
    if (m_disposed || m_coordinator || m_permissionRequestRunning
        || (m_preflight != Preflight::PermissionRequired && m_preflight != Preflight::PermissionBlocked)) {
        return;
    }
    startDetached(runRecheckPermission(), "mock interview permission re-check");
}

QCoro::Task<void> MockInterviewLiveScreenState::runRecheckPermission()
{
    auto engine = m_services.audioEngine;
    try {
        const MockInterviewAudioPermissionStatus status = co_await guarded(this, engine->checkPermission());
        if (!m_disposed && !m_coordinator && status == MockInterviewAudioPermissionStatus::granted) {
            ++m_preflightGeneration;
            showPermission(status, false);
        }
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        // The user can still check again by hand.
    }
}

void MockInterviewLiveScreenState::openMicrophoneSettings()
{
    if (m_services.openMicrophoneSettings) {
        try {
            m_services.openMicrophoneSettings();
        } catch (...) {
            // Not every system has the page; the user finds it by hand.
        }
    }
}

void MockInterviewLiveScreenState::autoStartTrial()
{
    if (m_parameters.isOnboardingTrial && m_preflight == Preflight::Ready) {
        startInterview();
    }
}

// ---- Reference-answer choice ----

QCoro::Task<void> MockInterviewLiveScreenState::runLoadAnswerChoice()
{
    auto store = m_services.answerChoices;
    if (!store) {
        co_return;
    }
    std::optional<bool> stored;
    try {
        stored = co_await guarded(this, store->readShowsAnswers());
    } catch (const Exception &) {
        co_return;
    }
    if (m_disposed || !stored || m_choiceTouched || m_coordinator) {
        co_return;
    }
    if (m_showsAnswers != *stored) {
        m_showsAnswers = *stored;
        Q_EMIT choiceChanged();
    }
}

void MockInterviewLiveScreenState::chooseAnswers(bool value)
{
    if (m_disposed || m_coordinator) {
        return;
    }
    m_choiceTouched = true;
    if (m_showsAnswers != value) {
        m_showsAnswers = value;
        Q_EMIT choiceChanged();
    }
}

// ---- The session ----

void MockInterviewLiveScreenState::startInterview()
{
    if (m_disposed || m_coordinator || m_preflight != Preflight::Ready) {
        return;
    }
    if (!m_parameters.isOnboardingTrial && m_services.answerChoices) {
        auto store = m_services.answerChoices;
        startDetached([](std::shared_ptr<MockInterviewAnswerChoiceStore> s, bool value) -> QCoro::Task<void> {
            // no object to guard: the choice is stored even when the screen goes first, and nothing follows
            co_await s->writeShowsAnswers(value);
        }(std::move(store), m_showsAnswers),
            "mock interview answer choice write");
    }
    GuardedPointer<MockInterviewLiveScreenState> self(this);
    m_coordinator = std::make_unique<MockInterviewSessionCoordinator>(m_parameters.socketPath, asksForAnswers(), m_services.audioEngine,
        m_services.transport, m_services.clock, [self](const QString &event, const QVariantMap &properties) {
            if (self) {
                self->reportDiagnostic(event, properties);
            }
        });
    m_answersLayout = m_coordinator->showsSuggestedAnswers();
    connect(m_coordinator.get(), &MockInterviewSessionCoordinator::changed, this, &MockInterviewLiveScreenState::onCoordinatorChanged);
    if (m_services.windowClient) {
        m_services.windowClient->setRequestHandler([self](DesktopWindowRequest request) {
            if (self) {
                self->handleWindowRequest(request);
            }
        });
    }
    m_session = new MockSessionView(*m_coordinator, m_services.clock, this);
    Q_EMIT sessionChanged();
    Q_EMIT layoutChanged();
    startDetached(m_coordinator->start(), "mock interview session");
}

void MockInterviewLiveScreenState::onCoordinatorChanged()
{
    if (m_disposed || !m_coordinator) {
        return;
    }
    syncCloseGuard();
    reportEnded();
    syncLayout();
    if (m_parameters.isOnboardingTrial) {
        closeOnceEnded();
    }
}

bool MockInterviewLiveScreenState::isRunning() const
{
    return m_coordinator && isRunningPhase(m_coordinator->phase());
}

void MockInterviewLiveScreenState::syncLayout()
{
    const Phase phase = m_coordinator->phase();
    const bool failure = phase == Phase::error;
    const bool ended = isOver(phase) && !m_parameters.isOnboardingTrial;
    const bool answers = m_coordinator->showsSuggestedAnswers();
    if (failure == m_failureLayout && ended == m_endedLayout && answers == m_answersLayout) {
        return;
    }
    m_failureLayout = failure;
    m_endedLayout = ended;
    m_answersLayout = answers;
    Q_EMIT layoutChanged();
}

MockInterviewLiveScreenState::Layout MockInterviewLiveScreenState::layout() const
{
    if (!m_coordinator) {
        return Layout::Preflight;
    }
    if (m_failureLayout) {
        return Layout::Failure;
    }
    if (m_endedLayout) {
        return Layout::Ended;
    }
    return Layout::Session;
}

void MockInterviewLiveScreenState::syncCloseGuard()
{
    const bool running = isRunning();
    if (!running) {
        dismissEndDialog();
    }
    setCloseGuard(running);
}

void MockInterviewLiveScreenState::setCloseGuard(bool enabled)
{
    if (enabled == m_closeGuardSent || !m_services.windowClient) {
        return;
    }
    m_closeGuardSent = enabled;
    startDetached([](DesktopWindowClient *client, bool on) -> QCoro::Task<void> {
        try {
            // no object to guard: sent also as the screen goes (to take the guard back), and nothing follows
            co_await client->setCloseGuard(on);
        } catch (const OwnerGone &) {
            throw;
        } catch (...) {
            // Without the guard the host closes on its own; the session still ends cleanly.
        }
    }(m_services.windowClient, enabled),
        "mock interview close guard");
}

void MockInterviewLiveScreenState::reportEnded()
{
    if (m_endReported || m_coordinator->phase() != Phase::ended) {
        return;
    }
    m_endReported = true;
    if (m_parameters.onEnded) {
        m_parameters.onEnded(m_coordinator->endReason().value_or(QStringLiteral("completed")));
    }
}

void MockInterviewLiveScreenState::closeOnceEnded()
{
    if (m_closed || !isOver(m_coordinator->phase())) {
        return;
    }
    m_closed = true;
    Q_EMIT closeRequested();
}

void MockInterviewLiveScreenState::reportDiagnostic(const QString &event, const QVariantMap &properties)
{
    if (!m_services.analytics) {
        return;
    }
    AnalyticsProperties all { { QStringLiteral("screen"), QStringLiteral("mock_interview_live") },
        { QStringLiteral("mock_session_id"), m_parameters.sessionId } };
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        all.append({ it.key(), it.value() });
    }
    startDetached(m_services.analytics->trackInterviewAction(event, QStringLiteral("mock"), all), "mock interview diagnostic");
}

void MockInterviewLiveScreenState::copyLine(const QString &text, bool chinese)
{
    if (m_services.copyText) {
        m_services.copyText(text);
    } else if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        app->clipboard()->setText(text);
    }
    if (m_services.notifications) {
        m_services.notifications->showInfoToast(chinese ? QStringLiteral("复制成功") : QStringLiteral("Copied to clipboard"));
    }
}

// ---- Leaving ----

void MockInterviewLiveScreenState::closeScreen()
{
    if (m_disposed || m_closed) {
        return;
    }
    m_closed = true;
    Q_EMIT closeRequested();
}

void MockInterviewLiveScreenState::handleLeave()
{
    if (m_disposed || m_closed) {
        return;
    }
    if (isRunning()) {
        if (m_coordinator->phase() == Phase::stopping) {
            return;
        }
        startDetached(runLeave(), "mock interview leave");
        return;
    }
    closeScreen();
}

QCoro::Task<void> MockInterviewLiveScreenState::runLeave()
{
    const bool confirmed = co_await guarded(this, confirmEnd());
    // The dialog is also answered (no) by dispose, inside the destructor, which marks the screen
    // gone first: the guard ends the wait then, and m_disposed says so as well.
    if (m_disposed || !confirmed || !isRunning()) {
        co_return;
    }
    co_await guarded(this, m_coordinator->stop());
}

QCoro::Task<bool> MockInterviewLiveScreenState::confirmEnd()
{
    if (m_endDialog) {
        // One dialog at a time: a second asker waits for the same answer.
        const auto answer = co_await guarded(this, waitForSignalValueOrDestroyed<bool>(m_endDialog, &EndDialog::answered));
        co_return answer.value_or(false);
    }
    auto *dialog = new EndDialog(this);
    m_endDialog = dialog;
    Q_EMIT endDialogOpenChanged();
    const auto answer = co_await guarded(this, waitForSignalValueOrDestroyed<bool>(dialog, &EndDialog::answered));
    co_return answer.value_or(false);
}

void MockInterviewLiveScreenState::answerEndDialog(bool confirmed)
{
    if (!m_endDialog) {
        return;
    }
    EndDialog *dialog = m_endDialog;
    m_endDialog = nullptr;
    Q_EMIT endDialogOpenChanged();
    dialog->answer(confirmed);
    dialog->deleteLater();
}

void MockInterviewLiveScreenState::dismissEndDialog()
{
    answerEndDialog(false);
}

// ---- The window's close and quit ----

void MockInterviewLiveScreenState::handleWindowRequest(DesktopWindowRequest request)
{
    startDetached([](GuardedPointer<MockInterviewLiveScreenState> self, DesktopWindowRequest r) -> QCoro::Task<void> {
        if (!self) {
            co_return;
        }
        try {
            co_await guarded(self.data(), self->answerWindowRequest(r));
        } catch (const OwnerGone &) {
            throw;
        } catch (...) {
            // The host acts on its own when the app does not; the screen stays usable.
        }
    }(GuardedPointer(this), request),
        "mock interview window request");
}

QCoro::Task<void> MockInterviewLiveScreenState::answerWindowRequest(DesktopWindowRequest request)
{
    if (request == DesktopWindowRequest::quit) {
        m_quitPending = true;
    }
    if (m_handlingWindowRequest) {
        co_return;
    }
    if (isRunning()) {
        m_handlingWindowRequest = true;
        try {
            if (m_coordinator->phase() != Phase::stopping) {
                const bool confirmed = co_await guarded(this, confirmEnd());
                if (!confirmed && isRunning()) {
                    m_quitPending = false;
                    m_handlingWindowRequest = false;
                    co_return;
                }
            }
            co_await guarded(this, stopAndWait());
            if (m_quitPending && m_services.windowClient) {
                m_quitPending = false;
                co_await guarded(this, m_services.windowClient->quit());
            }
        } catch (const OwnerGone &) {
            throw;
        } catch (...) {
            m_handlingWindowRequest = false;
            throw;
        }
        m_handlingWindowRequest = false;
        co_return;
    }
    m_quitPending = false;
    if (!m_services.windowClient) {
        co_return;
    }
    if (request == DesktopWindowRequest::quit) {
        co_await guarded(this, m_services.windowClient->quit());
    } else {
        co_await guarded(this, m_services.windowClient->hideWindow());
    }
}

QCoro::Task<void> MockInterviewLiveScreenState::stopAndWait()
{
    MockInterviewSessionCoordinator *coordinator = m_coordinator.get();
    if (!coordinator || !isRunningPhase(coordinator->phase())) {
        co_return;
    }
    auto race = std::make_unique<detail::SignalRace>();
    detail::SignalRace *r = race.get();
    auto timer = m_services.clock.createTimer();
    timer->setSingleShot(true);
    connect(coordinator, &MockInterviewSessionCoordinator::changed, r, [r, coordinator] {
        if (!isRunningPhase(coordinator->phase())) {
            r->settle(true);
        }
    });
    connect(coordinator, &QObject::destroyed, r, [r] { r->settle(false); });
    connect(this, &QObject::destroyed, r, [r] { r->settle(false); });
    connect(timer.get(), &AppTimer::timeout, r, [r] { r->settle(false); });
    // Waiting at most this long keeps a stuck server from holding the window open.
    timer->start(10s);
    startDetached(coordinator->stop(), "mock interview stop");
    if (!r->done()) {
        co_await guarded(this, waitForSignalOrDestroyed(r, &detail::SignalRace::finished));
    }
}

// ---- Texts ----

QString MockInterviewLiveScreenState::title() const
{
    if (m_parameters.jobTitle && !m_parameters.jobTitle->trimmed().isEmpty()) {
        return m_parameters.jobTitle->trimmed();
    }
    return QStringLiteral("模拟面试 · #") + QString::number(m_parameters.sessionId);
}

QString MockInterviewLiveScreenState::microphoneStatusText() const
{
    switch (m_preflight) {
    case Preflight::Checking:
        return QStringLiteral("正在检测");
    case Preflight::PermissionRequired:
        return QStringLiteral("需要授权");
    case Preflight::PermissionBlocked:
        return QStringLiteral("需要在系统设置里开启");
    case Preflight::Ready:
        return QStringLiteral("已授权");
    case Preflight::Unsupported:
        return QStringLiteral("等待切换音频设备");
    case Preflight::Error:
        return QStringLiteral("请重新检查");
    }
    return {};
}

QString MockInterviewLiveScreenState::primaryLabel() const
{
    switch (m_preflight) {
    case Preflight::Checking:
        return {};
    case Preflight::PermissionRequired:
        return QStringLiteral("允许麦克风");
    case Preflight::PermissionBlocked:
        return QStringLiteral("去设置开启麦克风");
    case Preflight::Ready:
        return QStringLiteral("开始模拟面试");
    case Preflight::Unsupported:
    case Preflight::Error:
        return QStringLiteral("重新检查");
    }
    return {};
}

QString MockInterviewLiveScreenState::primaryIcon() const
{
    switch (m_preflight) {
    case Preflight::Checking:
        return {};
    case Preflight::PermissionRequired:
        return QStringLiteral("mic");
    case Preflight::PermissionBlocked:
        return QStringLiteral("settings");
    case Preflight::Ready:
        return QStringLiteral("play");
    case Preflight::Unsupported:
    case Preflight::Error:
        return QStringLiteral("sync");
    }
    return {};
}

bool MockInterviewLiveScreenState::primaryFilled() const
{
    return m_preflight == Preflight::PermissionRequired || m_preflight == Preflight::PermissionBlocked || m_preflight == Preflight::Ready;
}

QString MockInterviewLiveScreenState::failureTitle() const
{
    const auto failure = m_coordinator ? m_coordinator->failure() : std::nullopt;
    return failure && !failure->title.isEmpty() ? failure->title : QStringLiteral("暂时无法继续模拟面试");
}

QString MockInterviewLiveScreenState::failureMessage() const
{
    const auto failure = m_coordinator ? m_coordinator->failure() : std::nullopt;
    return failure ? failure->message : QString();
}

bool MockInterviewLiveScreenState::failureOffersSettings() const
{
    const auto failure = m_coordinator ? m_coordinator->failure() : std::nullopt;
    return failure && failure->kind == MockInterviewFailureKind::microphonePermission;
}

QString MockInterviewLiveScreenState::failureDoneLabel() const
{
    return m_parameters.isOnboardingTrial ? QStringLiteral("完成") : QStringLiteral("返回面试计划");
}

} // namespace vq

#include "mock_interview_live_screen_state.moc"
