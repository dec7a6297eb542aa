#include "home_interview_controller.h"

#include "copilot/view_models/copilot_view_model.h"

#include "account/data/points_changed_signal.h"
#include "account/data/user_repository.h"
#include "interview/data/interview_default_jd_store.h"
#include "interview/data/interview_shared_preferences_repository.h"
#include "interview/domain/interview_balance_runway.h"

#include "analytics/app_analytics_service.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"
#include "utils/signal_wait.h"

#include <QCoro/QCoroSignal>

#include <algorithm>

namespace vq {

HomeInterviewController::HomeInterviewController(CopilotFactory createCopilot, AppAnalyticsService &analytics, QObject *parent)
    : HomeInterviewController(std::move(createCopilot), analytics, HomeInterviewControllerDependencies{}, parent)
{
}

HomeInterviewController::HomeInterviewController(CopilotFactory createCopilot, AppAnalyticsService &analytics,
                                                 HomeInterviewControllerDependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_copilot(createCopilot())
    , m_analytics(analytics)
    , m_deps(dependencies)
    , m_mode(dependencies.desktop ? HomeInterviewMode::advanced : HomeInterviewMode::automatic)
{
    applyModeToCopilot();
    connect(m_copilot.get(), &CopilotViewModel::changed, this, &HomeInterviewController::onCopilotChanged);
    if (m_deps.pointsChanged) {
        connect(m_deps.pointsChanged, &PointsChangedSignal::changed, this, &HomeInterviewController::onPointsSignal);
    }
    if (m_deps.handoff) {
        connect(m_deps.handoff, &InterviewHomeHandoff::changed, this, &HomeInterviewController::applyHandoff);
    }
    if (!m_deps.startLater) {
        start();
    }
}

void HomeInterviewController::start()
{
    if (m_started || m_disposed) {
        return;
    }
    m_started = true;
    startDetached(restore(), "home restore");
    if (m_deps.users) {
        startDetached(refreshPoints(false), "home points");
    }
}

HomeInterviewController::~HomeInterviewController()
{
    markGone(this);
    dispose();
}

void HomeInterviewController::notify()
{
    if (!m_disposed) {
        Q_EMIT changed();
    }
}

void HomeInterviewController::applyModeToCopilot()
{
    m_copilot->setInterviewMode(m_mode == HomeInterviewMode::automatic ? InterviewCopilotSessionMode::singleStream
                                                                        : InterviewCopilotSessionMode::doubleStream);
}

void HomeInterviewController::selectMode(HomeInterviewMode mode)
{
    if (m_disposed || mode == m_mode) {
        return;
    }
    m_mode = mode;
    applyModeToCopilot();
    if (m_deps.prefs) {
        startDetached(m_deps.prefs->writeMode(mode), "home mode write");
    }
    track(QStringLiteral("mode_selected"), {{QStringLiteral("mode"), homeInterviewModeName(mode)}});
    notify();
}

void HomeInterviewController::selectAnswerSurface(DesktopAnswerSurface surface)
{
    if (m_disposed || surface == m_answerSurface) {
        return;
    }
    m_answerSurface = surface;
    if (m_deps.prefs) {
        startDetached(m_deps.prefs->writeAnswerSurface(surface), "home surface write");
    }
    track(QStringLiteral("answer_surface_selected"), {{QStringLiteral("surface"), desktopAnswerSurfaceName(surface)}});
    notify();
}

void HomeInterviewController::selectResume(const Thread &resume)
{
    m_resumeChosenByUser = true;
    m_resumeSettled = true;
    // The user's choice wins over a fetch of the remembered resume still under way, and is the one
    // remembered from now on.
    m_resumeLookupRunning = false;
    m_copilot->setInterviewResume(resume);
    track(QStringLiteral("resume_changed"));
    // The copilot's own analytics of the change, as before Home had its event.
    const QString mode = interviewCopilotSessionModeName(m_copilot->interviewSettings().mode);
    startDetached(
        [](AppAnalyticsService &analytics, QString interviewMode) -> QCoro::Task<void> {
            try {
                // no object to guard: the event is sent, and nothing is read after it
                co_await analytics.trackInterviewAction(QStringLiteral("resume_changed"), interviewMode);
            } catch (const std::exception &) {
            }
        }(m_analytics, mode),
        "home resume analytics");
}

void HomeInterviewController::selectJob(std::optional<InterviewJdAttachment> jd)
{
    m_copilot->setInterviewJdAttachment(std::move(jd));
    track(QStringLiteral("job_changed"));
}

bool HomeInterviewController::selectResumeById(const QString &id)
{
    for (const Thread &resume : m_copilot->resumes()) {
        if (resume.id == id) {
            selectResume(resume);
            return true;
        }
    }
    return false;
}

void HomeInterviewController::selectJobAttachment(qint64 attemptId, const QString &title)
{
    if (attemptId > 0) {
        selectJob(InterviewJdAttachment{attemptId, title});
    }
}

int HomeInterviewController::requiredStartPoints() const
{
    const auto &settings = m_copilot->interviewSettings();
    return PointCosts::interviewRequiredStartPoints(settings.usesEdgeNode(), settings.translateToCode.has_value());
}

bool HomeInterviewController::hasEnoughPoints() const
{
    return !m_profile || m_profile->point >= requiredStartPoints();
}

QCoro::Task<void> HomeInterviewController::refreshPoints(bool announce)
{
    if (m_disposed || !m_deps.users) {
        co_return;
    }
    notify();
    const std::optional<qint64> before = m_profile ? std::optional<qint64>(m_profile->point) : std::nullopt;
    Result<UserProfile> loaded = co_await guarded(this, m_deps.users->getUserProfile());
    if (m_disposed) {
        co_return;
    }
    if (loaded.isOk()) {
        m_profile = loaded.value();
        if (announce && before && *before != m_profile->point && m_deps.pointsChanged) {
            m_announcing = true;
            m_deps.pointsChanged->notify();
            m_announcing = false;
        }
    }
    notify();
}

void HomeInterviewController::onPointsSignal()
{
    if (m_announcing || m_disposed) {
        return;
    }
    startDetached(refreshPoints(false), "home points");
}

void HomeInterviewController::useComputerAddress(const QString &host, int port)
{
    m_copilot->setNetworkConnectionHost(host);
    m_copilot->setNetworkConnectionPort(port);
}

QCoro::Task<std::optional<QString>> HomeInterviewController::lastComputerAddress()
{
    const auto &host = m_copilot->networkConnectionHost();
    const auto &port = m_copilot->networkConnectionPort();
    if (host && port) {
        co_return *host + QLatin1Char(':') + QString::number(*port);
    }
    if (!m_deps.preferences) {
        co_return std::nullopt;
    }
    const Result<std::optional<QUrl>> saved = co_await guarded(this, m_deps.preferences->getLocalNetworkConnectionUrl());
    if (saved.isError() || !saved.value()) {
        co_return std::nullopt;
    }
    const QUrl &url = *saved.value();
    if (url.host().isEmpty() || url.port() < 0) {
        co_return std::nullopt;
    }
    co_return url.host() + QLatin1Char(':') + QString::number(url.port());
}

QCoro::Task<bool> HomeInterviewController::needsSoundCheck()
{
    if (!m_deps.prefs) {
        co_return false;
    }
    const bool checked = co_await guarded(this, m_deps.prefs->readSoundChecked(m_mode));
    co_return !checked;
}

QCoro::Task<void> HomeInterviewController::markSoundChecked()
{
    if (m_deps.prefs) {
        co_await guarded(this, m_deps.prefs->writeSoundChecked(m_mode));
    }
}

void HomeInterviewController::track(const QString &action, const AnalyticsProperties &properties)
{
    AnalyticsProperties all{{QStringLiteral("action"), action},
                            {QStringLiteral("screen"), QStringLiteral("home")},
                            {QStringLiteral("mode"), homeInterviewModeName(m_mode)}};
    if (m_deps.desktop) {
        all.append({QStringLiteral("answer_surface"), desktopAnswerSurfaceName(m_answerSurface)});
    }
    for (const auto &[key, value] : properties) {
        auto same = std::find_if(all.begin(), all.end(), [&key](const auto &entry) { return entry.first == key; });
        if (same != all.end()) {
            same->second = value;
        } else {
            all.append({key, value});
        }
    }
    startDetached(
        [](AppAnalyticsService &analytics, AnalyticsProperties props) -> QCoro::Task<void> {
            try {
                // no object to guard: the event is sent, and nothing is read after it
                co_await analytics.track(QStringLiteral("home_action"), std::move(props));
            } catch (const std::exception &) {
            }
        }(m_analytics, std::move(all)),
        "home analytics");
}

QCoro::Task<void> HomeInterviewController::restore()
{
    if (m_deps.prefs) {
        const std::optional<HomeInterviewMode> mode = co_await guarded(this, m_deps.prefs->readMode());
        if (m_disposed) {
            co_return;
        }
        const std::optional<DesktopAnswerSurface> surface = co_await guarded(this, m_deps.prefs->readAnswerSurface());
        if (m_disposed) {
            co_return;
        }
        std::optional<InterviewEdgeChoice> edge = co_await guarded(this, m_deps.prefs->readEdgeChoice());
        if (m_disposed) {
            co_return;
        }
        m_rememberedEdge = std::move(edge);
        std::optional<QString> resumeId = co_await guarded(this, m_deps.prefs->readResumeId());
        if (m_disposed) {
            co_return;
        }
        m_rememberedResumeId = std::move(resumeId);
        if (mode && *mode != m_mode) {
            m_mode = *mode;
            applyModeToCopilot();
        }
        if (surface) {
            m_answerSurface = *surface;
        }
    }
    if (m_deps.defaultJd) {
        const std::optional<InterviewJdAttachment> jd = co_await guarded(this, m_deps.defaultJd->read());
        if (m_disposed) {
            co_return;
        }
        if (jd && !m_copilot->interviewSettings().jdAttachment) {
            m_copilot->setInterviewJdAttachment(jd);
        }
    }
    const auto &current = m_copilot->interviewSettings().jdAttachment;
    m_lastSavedJdAttemptId = current ? std::optional<qint64>(current->attemptId) : std::nullopt;
    m_jdTracking = true;
    m_restored = true;
    applyHandoff();
    onCopilotChanged();
    notify();
}

void HomeInterviewController::onCopilotChanged()
{
    if (!m_restored || m_disposed) {
        return;
    }
    applyRememberedResume();
    applyRememberedEdge();
    rememberChoices();
}

void HomeInterviewController::applyRememberedResume()
{
    if (m_resumeSettled || m_resumeLookupRunning || !m_copilot->resumesLoaded()) {
        return;
    }
    const auto &selected = m_copilot->interviewSettings().resume;
    if (!m_rememberedResumeId || (selected && selected->id == *m_rememberedResumeId)) {
        m_resumeSettled = true;
        return;
    }
    for (const Thread &resume : m_copilot->resumes()) {
        if (resume.id == *m_rememberedResumeId) {
            m_resumeSettled = true;
            m_copilot->setInterviewResume(resume);
            return;
        }
    }
    m_resumeLookupRunning = true;
    startDetached(lookUpRememberedResume(*m_rememberedResumeId), "home resume lookup");
}

QCoro::Task<void> HomeInterviewController::lookUpRememberedResume(QString id)
{
    auto &command = m_copilot->getResume();
    while (command.running()) {
        // The command goes with the view model: a lookup that outlives it ends here.
        const bool changed = co_await guarded({this, &command}, waitForSignalOrDestroyed(&command, &Command::changed));
        if (!changed || m_disposed) {
            co_return;
        }
    }
    if (m_rememberedResumeId != id || m_resumeChosenByUser) {
        co_return;
    }
    co_await guarded({this, &command}, command.execute(id));
    // A resume the user chose meanwhile stays chosen; the fetched one is dropped.
    if (m_disposed || m_rememberedResumeId != id || m_resumeChosenByUser) {
        co_return;
    }
    m_resumeLookupRunning = false;
    m_resumeSettled = true;
    const auto &result = command.result();
    if (result && result->isOk() && result->value().id == id) {
        m_copilot->setInterviewResume(result->value());
    } else {
        m_rememberedResumeId.reset();
        rememberChoices();
    }
}

void HomeInterviewController::applyRememberedEdge()
{
    if (m_edgeApplied) {
        return;
    }
    if (!m_rememberedEdge) {
        m_edgeApplied = true;
        return;
    }
    const QList<InterviewEdgeNode> nodes = m_copilot->interviewEdgeNodes();
    if (m_copilot->isLoadingInterviewEdgeNodes() || (nodes.isEmpty() && !m_copilot->interviewEdgeNodesError())) {
        return;
    }
    m_edgeApplied = true;
    for (const InterviewEdgeNode &node : nodes) {
        if (node.id != m_rememberedEdge->nodeId) {
            continue;
        }
        if (m_rememberedEdge->region && node.region != *m_rememberedEdge->region) {
            continue;
        }
        if (node.healthy && node.ready) {
            m_copilot->selectInterviewEdgeNode(std::make_pair(node.id, node.region));
        }
        return;
    }
}

void HomeInterviewController::rememberChoices()
{
    const auto &settings = m_copilot->interviewSettings();
    if (m_resumeSettled && !m_resumeLookupRunning && settings.resume && settings.resume->id != m_lastSavedResumeId) {
        m_lastSavedResumeId = settings.resume->id;
        m_rememberedResumeId = settings.resume->id;
        if (m_deps.prefs) {
            startDetached(m_deps.prefs->writeResumeId(settings.resume->id), "home resume write");
        }
    }
    if (m_jdTracking) {
        const std::optional<qint64> attempt = settings.jdAttachment ? std::optional<qint64>(settings.jdAttachment->attemptId) : std::nullopt;
        if (attempt != m_lastSavedJdAttemptId) {
            m_lastSavedJdAttemptId = attempt;
            if (m_deps.defaultJd) {
                startDetached(m_deps.defaultJd->write(settings.jdAttachment), "home job write");
            }
        }
    }
    if (m_edgeApplied) {
        const bool edge = settings.usesEdgeNode();
        const QString key = edge ? *settings.selectedEdgeNodeId + QLatin1Char('|') + settings.selectedEdgeRegion.value_or(QString()) : QString();
        if (!m_lastEdgeKey) {
            m_lastEdgeKey = key;
        } else if (*m_lastEdgeKey != key) {
            m_lastEdgeKey = key;
            if (m_deps.prefs) {
                startDetached(m_deps.prefs->writeEdgeChoice(edge ? std::optional<InterviewEdgeChoice>(InterviewEdgeChoice{*settings.selectedEdgeNodeId, settings.selectedEdgeRegion})
                                                               : std::nullopt),
                            "home edge write");
            }
        }
    }
}

void HomeInterviewController::applyHandoff()
{
    if (!m_deps.handoff || !m_deps.handoff->hasPending() || !m_restored || m_disposed) {
        return;
    }
    std::optional<InterviewJdAttachment> jd = m_deps.handoff->takePendingJdAttachment();
    std::optional<QString> resumeId = m_deps.handoff->takePendingResumeId();
    if (jd) {
        m_copilot->setInterviewJdAttachment(jd);
        track(QStringLiteral("job_handed_off"));
    }
    if (resumeId) {
        // A handed resume replaces the user's earlier choice.
        m_rememberedResumeId = resumeId;
        m_resumeChosenByUser = false;
        m_resumeSettled = false;
        m_resumeLookupRunning = false;
        if (m_copilot->resumesLoaded()) {
            const QList<Thread> loaded = m_copilot->resumes();
            const bool listed = std::any_of(loaded.begin(), loaded.end(), [&resumeId](const Thread &t) { return t.id == *resumeId; });
            if (!listed) {
                startDetached(m_copilot->listResumes().execute(1), "home resume list");
            }
        }
        applyRememberedResume();
        track(QStringLiteral("resume_handed_off"));
    }
}

void HomeInterviewController::dispose()
{
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    disconnect(m_copilot.get(), nullptr, this, nullptr);
    if (m_deps.pointsChanged) {
        disconnect(m_deps.pointsChanged, nullptr, this, nullptr);
    }
    if (m_deps.handoff) {
        disconnect(m_deps.handoff, nullptr, this, nullptr);
    }
    m_copilot->dispose();
}

void InterviewHomeHandoff::hand(std::optional<InterviewJdAttachment> jdAttachment, std::optional<QString> resumeId)
{
    if (!jdAttachment && !resumeId) {
        return;
    }
    if (jdAttachment) {
        m_pendingJd = std::move(jdAttachment);
    }
    if (resumeId) {
        m_pendingResumeId = std::move(resumeId);
    }
    Q_EMIT changed();
}

} // namespace vq
