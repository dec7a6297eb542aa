#include "resume_detail_state.h"

#include "resume_analysis/view_models/resume_analysis_status.h"
#include "resume_analysis/view_models/resume_analysis_view_model.h"
#include "resume_analysis_qml.h"
#include "resumes/view/resume_variant.h"
#include "resumes/view_models/resume_view_model.h"

#include "navigation/navigator.h"
#include "navigation/route_page.h"
#include "purchase/view_models/paywall_presenter.h"
#include "qml/notifications/notification_manager.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"
#include "utils/signal_wait.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>

namespace vq {

namespace {

AppLocalizations localization(const std::function<bool()> &chinese)
{
    return AppLocalizations::resolve(!chinese || chinese() ? QStringLiteral("zh") : QStringLiteral("en"));
}

// Objects handed to QML stay owned by C++.
template<typename T>
T *keptByCpp(T *object)
{
    QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    return object;
}

// The analysis tab's "buy points": the paywall, from the resume analysis.
QCoro::Task<void> showResumeAnalysisPaywall(QPointer<Navigator> navigator, PaywallPresenter *paywall)
{
    if (!paywall || !navigator) {
        co_return;
    }
    QCoro::Task<bool> showing = paywall->showPaywall(*navigator, QStringLiteral("resume_analysis"));
    co_await guarded(navigator.data(), std::move(showing));
}

} // namespace

ResumeDetailState::ResumeDetailState(ResumeDetailServices services, Thread thread, ResumeViewModel &resumes,
                                     std::unique_ptr<ResumeAnalysisViewModel> analysis, ResumeWorkspaceTab initialTab,
                                     std::optional<int> topicIndex, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_thread(std::move(thread))
    , m_resumes(&resumes)
    , m_analysis(std::move(analysis))
    , m_workspace(keptByCpp(new ResumeAnalysisWorkspace(this)))
    , m_saveGate(keptByCpp(new ResumeSaveGate(this)))
    , m_selectedTab(initialTab)
    , m_topicIndex(topicIndex)
{
    keptByCpp(m_analysis.get());
    m_workspace->setZh(l10n().isZh());
    m_workspace->setViewModel(m_analysis.get());
    QPointer<Navigator> navigator(&m_services.navigator);
    PaywallPresenter *paywall = m_services.paywall;
    m_workspace->setTopUpAction([navigator, paywall] { return showResumeAnalysisPaywall(navigator, paywall); });
    connect(m_workspace, &ResumeAnalysisWorkspace::startInterviewRequested, this, [this] {
        startDetached(startInterviewFlow(QPointer<QQuickItem>()), "resume detail start interview");
    });
    connect(m_analysis.get(), &ResumeAnalysisViewModel::changed, this, &ResumeDetailState::analysisChanged);
}

ResumeDetailState::~ResumeDetailState()
{
    markGone(this);
    disconnect(m_lifecycle);
    m_workspace->setViewModel(nullptr);
    if (m_analysis) {
        m_analysis->dispose();
    }
}

void ResumeDetailState::start()
{
    if (m_started) {
        return;
    }
    m_started = true;
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        m_lifecycle = connect(app, &QGuiApplication::applicationStateChanged, this, &ResumeDetailState::setApplicationState);
    }
    startDetached(m_analysis->load(), "resume detail analysis load");
}

void ResumeDetailState::setApplicationState(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationActive:
        m_analysis->resumePolling();
        break;
    case Qt::ApplicationInactive:
    case Qt::ApplicationSuspended:
        m_analysis->pausePolling();
        break;
    case Qt::ApplicationHidden:
        // On its way between inactive and suspended: the neighbours decide.
        break;
    }
}

AppLocalizations ResumeDetailState::l10n() const
{
    return localization(m_services.chinese);
}

QString ResumeDetailState::updatedText() const
{
    return l10n().pick(QStringLiteral("更新于"), QStringLiteral("Updated at")) + QLatin1Char(' ')
           + m_thread.updatedAt.toString(QStringLiteral("yyyy-MM-dd"));
}

QVariant ResumeDetailState::resumeValue() const
{
    return m_thread.resume ? QVariant(resume_variant::toVariant(*m_thread.resume)) : QVariant();
}

Navigator *ResumeDetailState::router() const
{
    return &m_services.navigator;
}

std::optional<QString> ResumeDetailState::analysisStatusText() const
{
    if (!m_analysis->hasLoadedAttempts()) {
        return std::nullopt;
    }
    return resumeAnalysisStatusLabel(l10n(), m_analysis->summary().status);
}

QString ResumeDetailState::analysisTabText() const
{
    const QString tab = l10n().pick(QStringLiteral("面试官视角"), QStringLiteral("Interviewer view"));
    const std::optional<QString> status = analysisStatusText();
    return status && !status->isEmpty() ? tab + QStringLiteral(" · ") + *status : tab;
}

QVariantList ResumeDetailState::attemptRows() const
{
    const AppLocalizations text = l10n();
    const std::optional<qint64> selected = m_analysis->selectedAttemptId();
    QVariantList rows;
    // A resume that cannot be shown offers no attempts to choose.
    if (!hasResume()) {
        return rows;
    }
    for (const ResumeAnalysisAttemptSummary &attempt : m_analysis->attempts()) {
        const QString title = attempt.title.trimmed().isEmpty() ? text.pick(QStringLiteral("面试官视角"), QStringLiteral("Interviewer view"))
                                                                : attempt.title;
        const QString time = QDateTime::fromMSecsSinceEpoch(attempt.createdAt).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        rows.append(QVariantMap{
            {QStringLiteral("attemptId"), attempt.attemptId},
            {QStringLiteral("title"), title},
            {QStringLiteral("statusText"), attemptStatusLabel(text, attempt.status) + QStringLiteral(" · ") + time},
            {QStringLiteral("color"), statusColor(attempt.status)},
            {QStringLiteral("icon"), statusIcon(attempt.status)},
            {QStringLiteral("selected"), selected == attempt.attemptId},
        });
    }
    return rows;
}

int ResumeDetailState::attemptCount() const
{
    return hasResume() ? int(m_analysis->attempts().size()) : 0;
}

QString ResumeDetailState::historyAccessibleName() const
{
    return l10n().pick(QStringLiteral("分析历史"), QStringLiteral("Analysis history")) + QStringLiteral(" (") + QString::number(attemptCount())
           + QLatin1Char(')');
}

void ResumeDetailState::selectTab(int tab)
{
    const auto chosen = tab == int(ResumeWorkspaceTab::analysis) ? ResumeWorkspaceTab::analysis : ResumeWorkspaceTab::content;
    if (chosen != m_selectedTab) {
        m_selectedTab = chosen;
        Q_EMIT selectedTabChanged();
    }
}

void ResumeDetailState::resumeEdited(const QVariant &resume)
{
    if (!m_resumes) {
        return;
    }
    startDetached(m_resumes->updateResume().execute(m_thread.id, resume_variant::resumeFrom(resume)), "resume detail save");
}

QCoro::Task<bool> ResumeDetailState::passSaveGate()
{
    return ensureResumeSavedBeforeHandoff(GuardedPointer<QObject>(this), m_thread.id, m_resumes, *m_saveGate);
}

void ResumeDetailState::startInterview(QQuickItem *context)
{
    startDetached(startInterviewFlow(QPointer<QQuickItem>(context)), "resume detail start interview");
}

QCoro::Task<void> ResumeDetailState::startInterviewFlow(QPointer<QQuickItem> context)
{
    if (m_starting) {
        co_return;
    }
    m_starting = true;
    Q_EMIT busyChanged();
    bool passed = false;
    try {
        passed = co_await guarded(this, passSaveGate());
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        m_starting = false;
        Q_EMIT busyChanged();
        throw;
    }
    m_starting = false;
    Q_EMIT busyChanged();
    // Last: the hand-off navigates, which may take this page away.
    if (passed) {
        m_analysis->trackStartInterview(m_analysis->selectedAttemptId());
        if (m_services.startInterview) {
            m_services.startInterview(context.data(), m_thread.id);
        }
    }
}

void ResumeDetailState::openHistory()
{
    startDetached(historyFlow(), "resume detail history");
}

QCoro::Task<void> ResumeDetailState::historyFlow()
{
    m_analysis->trackHistoryOpened();
    auto page = std::make_unique<RoutePage>(QUrl(QLatin1String(resume_analysis_qml::ResumeAnalysisHistoryScreen)),
                                            QStringLiteral("resume_analysis_history"));
    auto *history = new ResumeAnalysisHistory;
    history->setZh(l10n().isZh());
    history->setViewModel(m_analysis.get());
    page->setInitialProperty(QStringLiteral("history"), history);
    page->setInitialProperty(QStringLiteral("router"), QVariant::fromValue(&m_services.navigator));
    RoutePage *pushed = m_services.navigator.pushPage(std::move(page), m_pagesOverWindow);
    co_await guarded(this, RoutePage::resultOf(pushed));
    selectTab(int(ResumeWorkspaceTab::analysis));
}

void ResumeDetailState::historyMenuOpened()
{
    m_analysis->trackHistoryOpened();
}

void ResumeDetailState::chooseAttempt(qint64 attemptId)
{
    if (!hasResume()) {
        return;
    }
    selectTab(int(ResumeWorkspaceTab::analysis));
    m_analysis->select(attemptId);
}

void ResumeDetailState::leave()
{
    startDetached(leaveFlow(), "resume detail leave");
}

QCoro::Task<void> ResumeDetailState::leaveFlow()
{
    if (m_leaving) {
        // A check is under way; what it answers decides.
        co_return;
    }
    const bool passed = co_await guarded(this, leaveCheck());
    if (!passed) {
        co_return;
    }
    if (m_leaveAction) {
        m_leaveAction();
    }
}

QCoro::Task<bool> ResumeDetailState::leaveCheck()
{
    if (m_leaving) {
        const std::optional<bool> shared
            = co_await guarded(this, waitForSignalValueOrDestroyed<bool>(this, &ResumeDetailState::leaveChecked));
        co_return shared.value_or(true);
    }
    m_leaving = true;
    Q_EMIT busyChanged();
    const bool passed = co_await guarded(this, passSaveGate());
    // Over either way: a page that stays (refused, or a newer navigation kept it) can be left
    // again.
    m_leaving = false;
    Q_EMIT busyChanged();
    Q_EMIT leaveChecked(passed);
    co_return passed;
}

QCoro::Task<bool> ResumeDetailState::leaveCheckOf(GuardedPointer<ResumeDetailState> state)
{
    if (!state) {
        co_return true;
    }
    try {
        co_return co_await state->leaveCheck();
    } catch (const OwnerGone &) {
        // The detail went while it checked: nothing of it is left to keep.
    }
    co_return true;
}

// --- ExpandedResumeDetailHost ----------------------------------------------------------------------

ExpandedResumeDetailHost::ExpandedResumeDetailHost(std::unique_ptr<ResumeDetailState> first, QList<Thread> resumes, PanelFactory factory,
                                                   NotificationManager *notifications, std::function<bool()> chinese, QObject *parent)
    : QObject(parent)
    , m_panel(std::move(first))
    , m_resumes(std::move(resumes))
    , m_factory(std::move(factory))
    , m_notifications(notifications)
    , m_chinese(std::move(chinese))
    , m_saveGate(keptByCpp(new ResumeSaveGate(this)))
{
    keptByCpp(m_panel.get());
}

ExpandedResumeDetailHost::~ExpandedResumeDetailHost()
{
    markGone(this);
}

QVariantList ExpandedResumeDetailHost::resumeRows() const
{
    QVariantList rows;
    for (const Thread &thread : m_resumes) {
        rows.append(QVariantMap{{QStringLiteral("id"), thread.id},
                                {QStringLiteral("title"), thread.title},
                                {QStringLiteral("current"), m_panel && thread.id == m_panel->resumeId()}});
    }
    return rows;
}

void ExpandedResumeDetailHost::switchResume(const QString &id)
{
    for (const Thread &thread : m_resumes) {
        if (thread.id == id) {
            startDetached(switchFlow(thread, m_panel ? m_panel->selectedTab() : ResumeWorkspaceTab::content), "resume detail switch");
            return;
        }
    }
}

QCoro::Task<void> ExpandedResumeDetailHost::switchFlow(Thread thread, ResumeWorkspaceTab tab)
{
    if (m_switching || m_closing || !m_panel || thread.id == m_panel->resumeId()) {
        co_return;
    }
    m_switching = true;
    m_switchSaved = false;
    Q_EMIT busyChanged();
    // The resume view model is the opener's: it may go while this host stays (then the switch
    // fails as a failed read does), so the waits end only with the host.
    QPointer<ResumeViewModel> resumes(m_panel->resumes());
    QCoro::Task<bool> gate = ensureResumeSavedBeforeHandoff(GuardedPointer<QObject>(this), m_panel->resumeId(), resumes, *m_saveGate);
    const bool passed = co_await guarded(this, std::move(gate));
    m_switchSaved = passed;
    Q_EMIT switchSaveChecked(passed);
    std::unique_ptr<ResumeDetailState> next;
    if (passed && resumes) {
        QCoro::Task<void> reading = resumes->getResume().execute(thread.id);
        co_await guarded(this, std::move(reading));
        std::optional<Result<Thread>> result;
        if (resumes) {
            result = resumes->getResume().result();
        }
        if (result && result->isOk() && result->value().id == thread.id && result->value().resume) {
            // At once, while the resume view model the panel reads is there: none once it has gone.
            next = m_factory(result->value(), tab, std::nullopt);
        }
        if (!next && m_notifications) {
            TopNotification::Options options;
            options.tone = NotificationTone::error;
            m_notifications->showTopSnackBar(4, localization(m_chinese).pick(QStringLiteral("出错了，请稍后再试。"),
                                                                              QStringLiteral("An error occurred, please try again later.")),
                                             QString(), options);
        }
    }
    if (next) {
        keptByCpp(next.get());
        // The old panel's items go with the next frame; its state (and analysis) goes after them.
        std::unique_ptr<ResumeDetailState> previous = std::exchange(m_panel, std::move(next));
        m_panel->start();
        m_switching = false;
        Q_EMIT panelChanged();
        Q_EMIT busyChanged();
        previous.release()->deleteLater();
        co_return;
    }
    m_switching = false;
    Q_EMIT busyChanged();
}

void ExpandedResumeDetailHost::close()
{
    startDetached(closeFlow(), "resume detail close");
}

QCoro::Task<void> ExpandedResumeDetailHost::closeFlow()
{
    if (m_closing || m_switching || m_closeApproved || !m_panel) {
        co_return;
    }
    const bool passed = co_await guarded(this, leaveCheck());
    if (!passed || m_closeApproved) {
        co_return;
    }
    // Closing from here on: the sheet takes no input while it animates out.
    m_closeApproved = true;
    m_closing = true;
    Q_EMIT busyChanged();
    Q_EMIT closeApproved();
}

QCoro::Task<bool> ExpandedResumeDetailHost::leaveCheck()
{
    if (m_closeApproved || !m_panel) {
        co_return true;
    }
    if (m_checking) {
        const std::optional<bool> shared
            = co_await guarded(this, waitForSignalValueOrDestroyed<bool>(this, &ExpandedResumeDetailHost::leaveChecked));
        co_return shared.value_or(true);
    }
    if (m_switching) {
        // The switch makes sure of the shown resume's save first: the dialog may go once it has
        // (the other resume's read, still on its way, goes unanswered with it), not if the user
        // chose to stay.
        if (m_switchSaved) {
            co_return true;
        }
        const std::optional<bool> saved
            = co_await guarded(this, waitForSignalValueOrDestroyed<bool>(this, &ExpandedResumeDetailHost::switchSaveChecked));
        co_return saved.value_or(true);
    }
    m_checking = true;
    m_closing = true;
    Q_EMIT busyChanged();
    QPointer<ResumeViewModel> resumes(m_panel->resumes());
    QCoro::Task<bool> gate = ensureResumeSavedBeforeHandoff(GuardedPointer<QObject>(this), m_panel->resumeId(), resumes, *m_saveGate);
    const bool passed = co_await guarded(this, std::move(gate));
    // Over either way: a dialog that stays (refused, or a newer navigation kept it) takes input
    // again and can be closed again.
    m_checking = false;
    m_closing = false;
    Q_EMIT busyChanged();
    Q_EMIT leaveChecked(passed);
    co_return passed;
}

QCoro::Task<bool> ExpandedResumeDetailHost::leaveCheckOf(GuardedPointer<ExpandedResumeDetailHost> host)
{
    if (!host) {
        co_return true;
    }
    try {
        co_return co_await host->leaveCheck();
    } catch (const OwnerGone &) {
        // The dialog went while it checked: nothing of it is left to keep.
    }
    co_return true;
}

void ExpandedResumeDetailHost::finishClose()
{
    if (!m_closing || m_closed) {
        return;
    }
    m_closed = true;
    if (m_closeAction) {
        m_closeAction();
    }
}

} // namespace vq
