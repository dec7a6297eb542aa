#include "copilot_view_model.h"

#include "copilot/copilot_logging.h"
#include "copilot/data/copilot_latency_probe.h"

#include "utils/detached_task.h"
#include "utils/guarded.h"

#include <QGuiApplication>

namespace vq {

CooldownActiveException::CooldownActiveException(int remainingSeconds)
    : Exception(QStringLiteral("Cooldown active, please wait ") + QString::number(remainingSeconds) + QStringLiteral(" seconds."))
    , m_remainingSeconds(remainingSeconds)
{
}

QString toText(QuestionSelectionSource source)
{
    switch (source) {
    case QuestionSelectionSource::user: return QStringLiteral("QuestionSelectionSource.user");
    case QuestionSelectionSource::autoJump: return QStringLiteral("QuestionSelectionSource.autoJump");
    case QuestionSelectionSource::notification: return QStringLiteral("QuestionSelectionSource.notification");
    }
    return {};
}

QString toText(ShowTranslation value)
{
    switch (value) {
    case ShowTranslation::both: return QStringLiteral("ShowTranslation.both");
    case ShowTranslation::onlyOriginal: return QStringLiteral("ShowTranslation.onlyOriginal");
    case ShowTranslation::onlyTranslation: return QStringLiteral("ShowTranslation.onlyTranslation");
    }
    return {};
}


CopilotViewModel::CopilotViewModel(CopilotViewModelDependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_analytics(dependencies.analytics)
    , m_appSettings(dependencies.appSettings)
    , m_preferences(dependencies.preferences)
    , m_repository(dependencies.repository)
    , m_rating(dependencies.rating)
    , m_clock(dependencies.clock)
    , m_createLatencyProbe(std::move(dependencies.createLatencyProbe))
    , m_mainNodePingUrl(dependencies.mainNodePingUrl)
    , m_messages(this)
    , m_persistenceQueue(std::make_shared<SerialTaskQueue>())
    , m_answerInstructionsModel(new CopilotAnswerInstructionListModel(this))
    , m_edgeNodesModel(new CopilotEdgeNodeListModel(
          [this](const InterviewEdgeNode &node) { return interviewEdgeLatencyForNode(node); },
          [this](const InterviewEdgeNode &node) {
              return m_settings.selectedEdgeNodeId == node.id && m_settings.selectedEdgeRegion == node.region;
          },
          this))
{
    m_usesNativeAudioCapture = dependencies.usesNativeAudioCapture;
    if (m_usesNativeAudioCapture && dependencies.createCaptureClient) {
        m_captureClient = dependencies.createCaptureClient();
    }
    m_captureMode = InterviewCaptureMode::advanced;
    m_settings = m_settings.copyWith({.mode = InterviewCopilotSessionMode::doubleStream});

    InterviewSessionCoordinatorWiring wiring;
    wiring.buildDiagnosticsPayload = [this](const InterviewSessionDiagnosticsSnapshot &snapshot) {
        return buildDiagnosticsPayload(snapshot);
    };
    wiring.captureClient = m_captureClient;
    wiring.requestedSources = [this] { return nativeAudioCaptureSources(m_captureMode); };
    wiring.usesNativeAudioCapture = m_usesNativeAudioCapture;
    m_coordinator = dependencies.createCoordinator(std::move(wiring));
    connectCoordinator();

    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { updateAppLifecycle(appLifecycleStateFromQt(state)); });
        m_coordinator->updateAppLifecycle(appLifecycleStateFromQt(QGuiApplication::applicationState()));
    } else {
        m_coordinator->updateAppLifecycle(AppLifecycleState::resumed);
    }

    connect(this, &CopilotViewModel::currentQuestionIndexChanged, this, &CopilotViewModel::trackQuestionSelection);

    m_load = new Command0<void>([this] { return runLoad(); }, this);
    startDetached(m_load->execute(), "copilot load");
    m_listResumes = new Command1<ListThreads, int>([this](int page) { return runListResumes(page); }, this);
    m_startInterviewCopilotSession = new Command0<InterviewSessionStartOutcome>([this] { return runStartSession(false); }, this);
    m_startSingleStream = new Command0<InterviewSessionStartOutcome>(
        [this]() -> QCoro::Task<Result<InterviewSessionStartOutcome>> {
            if (!m_settings.modelTier) {
                co_return Result<InterviewSessionStartOutcome>::error(StateException(modelTierNotLoadedText));
            }
            co_return co_await runStartSession(!m_usesNativeAudioCapture);
        },
        this);
    m_getResume = new Command1<Thread, QString>([this](QString id) { return m_repository.getResume(std::move(id)); }, this);
}

CopilotViewModel::~CopilotViewModel()
{
    markGone(this);
    if (!m_disposed) {
        dispose();
    }
}

void CopilotViewModel::notify()
{
    Q_EMIT changed();
}

void CopilotViewModel::connectCoordinator()
{
    // The view model is the signals' context: nothing reaches it once it is gone, and after
    // dispose() every handler does nothing.
    InterviewSessionCoordinator *coordinator = m_coordinator.get();
    connect(coordinator, &InterviewSessionCoordinator::onConnectionChanged, this, [this] {
        if (m_disposed) {
            return;
        }
        if (!m_coordinator->isConnected()) {
            stopBalanceMonitor();
        }
        notify();
    });
    connect(coordinator, &InterviewSessionCoordinator::onAudioNotice, this, [this](const QString &text) {
        if (!m_disposed) {
            setAudioNotice(text);
        }
    });
    connect(coordinator, &InterviewSessionCoordinator::onBalanceExhausted, this, [this] {
        if (!m_disposed) {
            stopBalanceMonitor();
            setBalanceExhausted(true);
        }
    });
    connect(coordinator, &InterviewSessionCoordinator::onLanguageRejected, this, [this](const QString &) {
        if (!m_disposed) {
            startDetached(handleLanguageRejection(), "copilot language rejection");
        }
    });
    connect(coordinator, &InterviewSessionCoordinator::onError, this, [this](const QString &text) {
        if (!m_disposed) {
            setErrorMessage(text);
        }
    });
    connect(coordinator, &InterviewSessionCoordinator::onMessage, this, [this](const InterviewCopilotMessage &message) {
        if (!m_disposed) {
            handleIncomingServerMessage(message);
        }
    });
    connect(coordinator, &InterviewSessionCoordinator::onSessionStarted, this, [this](const QDateTime &at) {
        if (m_disposed) {
            return;
        }
        m_durationStartedAt = at;
        m_sessionStartedAt = at;
        startBalanceMonitor();
        trackAutoJumpSetting(QStringLiteral("session_start"));
        notify();
    });
    connect(coordinator, &InterviewSessionCoordinator::onRecordingChanged, this, [this](bool recording) {
        if (!m_disposed) {
            setIsRecording(recording);
        }
    });
    connect(coordinator, &InterviewSessionCoordinator::onSessionEnded, this, [this](bool endedByUser) {
        if (!m_disposed) {
            startDetached(recordInterviewDuration(endedByUser), "copilot interview duration");
        }
    });
}

// ---- Notifiers ----

void CopilotViewModel::setErrorMessage(std::optional<QString> value)
{
    if (value != m_errorMessage) {
        m_errorMessage = std::move(value);
        Q_EMIT errorMessageChanged();
    }
}

void CopilotViewModel::setBalanceExhausted(bool value)
{
    if (value != m_balanceExhausted) {
        m_balanceExhausted = value;
        Q_EMIT balanceExhaustedChanged();
    }
}

void CopilotViewModel::setLowBalanceWarning(std::optional<InterviewLowBalanceWarning> value)
{
    if (value != m_lowBalanceWarning) {
        m_lowBalanceWarning = value;
        Q_EMIT lowBalanceWarningChanged();
    }
}

void CopilotViewModel::setAudioNotice(std::optional<QString> value)
{
    if (value != m_audioNotice) {
        m_audioNotice = std::move(value);
        Q_EMIT audioNoticeChanged();
    }
}

void CopilotViewModel::setMessageRevision(int value)
{
    if (value != m_messageRevision) {
        m_messageRevision = value;
        Q_EMIT messageRevisionChanged();
    }
}

void CopilotViewModel::setNewQuestion(std::optional<InterviewCopilotMessage> value)
{
    if (value != m_newQuestion) {
        m_newQuestion = std::move(value);
        Q_EMIT newQuestionChanged();
    }
}

void CopilotViewModel::setLanguageRejected(bool value)
{
    if (value != m_languageRejected) {
        m_languageRejected = value;
        Q_EMIT languageRejectedChanged();
    }
}

void CopilotViewModel::setIsRecording(bool value)
{
    if (value != m_isRecording) {
        m_isRecording = value;
        Q_EMIT isRecordingChanged();
    }
}

// ---- Helpers ----

void CopilotViewModel::replaceSettings(const InterviewCopilotSessionSettings::Changes &changes)
{
    m_settings = m_settings.copyWith(changes);
}

bool CopilotViewModel::languageSelectionFrozen() const
{
    return m_isStartingSession || m_coordinator->lifecycleState() != InterviewSessionLifecycleState::idle;
}

bool CopilotViewModel::sendInSessionSettings(const InterviewCopilotInSessionSettings &settings)
{
    return m_coordinator->sendSettings(settings);
}

void CopilotViewModel::storeInBackground(QCoro::Task<Result<void>> store, const char *what)
{
    startDetached(std::move(store), what);
}

void CopilotViewModel::setInterviewResume(std::optional<Thread> resume)
{
    replaceSettings({.resume = Patch<Thread>::of(std::move(resume))});
    notify();
}

void CopilotViewModel::setInterviewJdAttachment(std::optional<InterviewJdAttachment> attachment)
{
    replaceSettings({.jdAttachment = Patch<InterviewJdAttachment>::of(std::move(attachment))});
    notify();
}

// ---- Loading ----

QCoro::Task<Result<void>> CopilotViewModel::runLoad()
{
    // Every step starts at once (each runs to its first wait here), in this order, and they run
    // side by side; the result is the first failure in this order.
    std::vector<QCoro::Task<Result<void>>> steps;
    steps.push_back(loadInterviewAnswerInstructions());
    steps.push_back(loadInterviewHotwordsStep());
    steps.push_back(loadInterviewEdgeNodesStep());
    steps.push_back(loadInitialResumes());
    steps.push_back(reloadInterviewLanguages());
    steps.push_back(loadSilenceTimeout());
    steps.push_back(loadKnowledgeBase());
    steps.push_back(loadModelTiers());
    steps.push_back(loadAutoJumpToNewQuestion());
    if (m_settings.mode == InterviewCopilotSessionMode::doubleStream && !m_usesNativeAudioCapture) {
        steps.push_back(loadNetworkConnectionUrl());
    }
    std::optional<Result<void>> firstError;
    for (auto &step : steps) {
        Result<void> result = co_await guarded(this, std::move(step));
        if (result.isError() && !firstError) {
            firstError = std::move(result);
        }
    }
    co_return firstError ? *firstError : Result<void>::ok();
}

QCoro::Task<Result<void>> CopilotViewModel::loadInterviewHotwordsStep()
{
    co_await guarded(this, reloadInterviewHotwords());
    co_return Result<void>::ok();
}

QCoro::Task<Result<void>> CopilotViewModel::loadInterviewEdgeNodesStep()
{
    co_await guarded(this, reloadInterviewEdgeNodes());
    co_return Result<void>::ok();
}

QCoro::Task<Result<void>> CopilotViewModel::loadInitialResumes()
{
    const Result<ListThreads> result = co_await guarded(this, loadResumes());
    co_return result.isOk() ? Result<void>::ok() : Result<void>::error(result.error());
}

QCoro::Task<Result<void>> CopilotViewModel::loadSilenceTimeout()
{
    const Result<std::optional<qint64>> stored = co_await guarded(this, m_preferences.getSilenceTimeout());
    if (stored.isOk() && stored.value()) {
        setInterviewSilenceTimeout(*stored.value());
    } else {
        setInterviewSilenceTimeout(800);
    }
    notify();
    co_return Result<void>::ok();
}

QCoro::Task<Result<void>> CopilotViewModel::loadKnowledgeBase()
{
    const Result<std::optional<bool>> stored = co_await guarded(this, m_preferences.getKnowledgeBaseEnabled());
    // The setter stores the value (again) and offers it to a running session.
    setInterviewKnowledgeBaseEnabled(stored.isOk() && stored.value() ? *stored.value() : true);
    notify();
    co_return Result<void>::ok();
}

QCoro::Task<Result<void>> CopilotViewModel::loadModelTiers()
{
    const Result<InterviewModelTierCatalog> catalog = co_await guarded(this, m_repository.getInterviewModelTiers());
    if (catalog.isError()) {
        co_return Result<void>::error(catalog.error());
    }
    if (catalog.value().tiers.isEmpty()) {
        co_return Result<void>::error(StateException(QStringLiteral("Interview model tiers are not available")));
    }
    m_modelTierCatalog = catalog.value();
    const Result<std::optional<QString>> storedId = co_await guarded(this, m_preferences.getModelTier());
    if (storedId.isOk()) {
        const InterviewModelTierRef tier = m_modelTierCatalog->tierForId(storedId.value());
        replaceSettings({.modelTier = tier});
        if (!storedId.value() || *storedId.value() != tier->id) {
            storeInBackground(m_preferences.saveModelTier(tier->id), "copilot model tier store");
        }
    } else {
        replaceSettings({.modelTier = m_modelTierCatalog->defaultTier()});
    }
    notify();
    co_return Result<void>::ok();
}

QCoro::Task<Result<void>> CopilotViewModel::loadAutoJumpToNewQuestion()
{
    const Result<std::optional<bool>> stored = co_await guarded(this, m_preferences.getAutoJumpToNewQuestion());
    if (stored.isOk() && stored.value()) {
        m_autoJumpToNewQuestion = *stored.value();
    } else {
        m_autoJumpToNewQuestion = false;
        if (stored.isOk()) {
            storeInBackground(m_preferences.saveAutoJumpToNewQuestion(false), "copilot auto-jump store");
        }
    }
    notify();
    co_return Result<void>::ok();
}

QCoro::Task<Result<void>> CopilotViewModel::loadNetworkConnectionUrl()
{
    const Result<std::optional<QUrl>> stored = co_await guarded(this, m_preferences.getLocalNetworkConnectionUrl());
    if (stored.isError()) {
        co_return Result<void>::error(stored.error());
    }
    if (stored.value()) {
        m_networkConnectionHost = stored.value()->host();
        const int port = stored.value()->port();
        m_networkConnectionPort = port >= 0 ? std::optional<int>(port) : std::nullopt;
    } else {
        m_networkConnectionHost.reset();
        m_networkConnectionPort.reset();
    }
    notify();
    co_return Result<void>::ok();
}

// ---- Resumes ----

QCoro::Task<Result<ListThreads>> CopilotViewModel::loadResumes()
{
    m_resumePage = 1;
    m_hasMoreResumes = true;
    m_resumes.clear();
    m_resumesLoaded = false;
    m_resumesLoadFailed = false;
    notify();
    Result<ListThreads> result = co_await guarded(this, m_repository.listResumes(1));
    if (result.isOk()) {
        m_resumes.append(result.value().threads);
        m_hasMoreResumes = 1 < result.value().totalPages;
        m_resumesLoadFailed = false;
    } else {
        m_resumesLoadFailed = true;
    }
    m_resumesLoaded = true;
    syncSelectedResumeWithLoadedResumes();
    notify();
    co_return result;
}

QCoro::Task<Result<ListThreads>> CopilotViewModel::runListResumes(int page)
{
    if (page == 1) {
        m_resumesLoaded = false;
        m_resumesLoadFailed = false;
        notify();
    }
    Result<ListThreads> result = co_await guarded(this, m_repository.listResumes(page));
    if (result.isOk()) {
        if (page == 1) {
            m_resumes.clear();
        }
        m_resumes.append(result.value().threads);
        m_resumePage = page;
        m_hasMoreResumes = page < result.value().totalPages;
        if (page == 1) {
            m_resumesLoadFailed = false;
            m_resumesLoaded = true;
        }
        syncSelectedResumeWithLoadedResumes();
    } else if (page == 1) {
        m_resumesLoadFailed = true;
        m_resumesLoaded = true;
    }
    notify();
    co_return result;
}

void CopilotViewModel::loadMoreResumes()
{
    if (!m_hasMoreResumes || m_listResumes->running()) {
        return;
    }
    startDetached(m_listResumes->execute(m_resumePage + 1), "copilot resume page");
}

void CopilotViewModel::syncSelectedResumeWithLoadedResumes()
{
    if (m_resumes.isEmpty()) {
        if (m_settings.resume) {
            replaceSettings({.resume = absent});
        }
        return;
    }
    const Thread *chosen = &m_resumes.first();
    if (m_settings.resume) {
        for (const Thread &thread : m_resumes) {
            if (thread.id == m_settings.resume->id) {
                chosen = &thread;
                break;
            }
        }
    }
    replaceSettings({.resume = *chosen});
}

// ---- Disposal ----

void CopilotViewModel::dispose()
{
    if (m_disposed) {
        return;
    }
    Q_EMIT disposing();
    m_disposed = true;
    if (auto *app = QCoreApplication::instance()) {
        disconnect(app, nullptr, this, nullptr);
    }
    ++m_edgeListGeneration;
    ++m_languageGeneration;
    ++m_edgeLatencyGeneration;
    try {
        stopBalanceMonitor();
        if (m_isRecording) {
            setIsRecording(false);
        }
        // The coordinator's own release may take a while; it keeps itself alive until it is done.
        std::shared_ptr<InterviewSessionCoordinator> coordinator = m_coordinator;
        startDetached(
            [](std::shared_ptr<InterviewSessionCoordinator> held) -> QCoro::Task<void> { co_return co_await held->dispose(); }(coordinator),
            "copilot coordinator dispose");
        if (m_latencyProbe) {
            closeLatencyProbe(*m_latencyProbe);
        }
        // A check still starting asks the host for nothing once it resumes.
        const bool checkRunning = m_nativeAudioCheckRunning;
        ++m_nativeAudioCheckGeneration;
        m_nativeAudioCheckRunning = false;
        startDetached(cancelNativeAudioSubscription(), "copilot sound check subscription");
        if (checkRunning && m_captureClient) {
            startDetached(stopHostCapture(m_captureClient), "copilot sound check stop");
        }
    } catch (const std::exception &error) {
        qCWarning(lcCopilot) << "dispose:" << error.what();
    }
    // No listener hears anything from here on, whatever answers still arrive.
    blockSignals(true);
}

} // namespace vq
