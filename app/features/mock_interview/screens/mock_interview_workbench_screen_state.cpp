#include "mock_interview_workbench_screen_state.h"

#include "mock_interview/view_models/mock_interview_workbench_view_model.h"

#include "utils/clock.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"

#include <QTimer>

using namespace std::chrono_literals;

namespace vq {

namespace {

QString statusLabel(MockInterviewPrepStatus status)
{
    switch (status) {
    case MockInterviewPrepStatus::queued: return QStringLiteral("排队中");
    case MockInterviewPrepStatus::running: return QStringLiteral("生成中");
    case MockInterviewPrepStatus::succeeded: return QStringLiteral("已就绪");
    case MockInterviewPrepStatus::failed: return QStringLiteral("生成失败");
    case MockInterviewPrepStatus::abandoned: return QStringLiteral("已终止");
    }
    return {};
}

QString continuationActionLabel(const std::optional<MockInterviewPlanContinuation> &continuation)
{
    if (!continuation) {
        return QStringLiteral("开始面试");
    }
    if (continuation->sessionStatus == QLatin1String("running")) {
        return QStringLiteral("返回面试");
    }
    if (continuation->sessionStatus == QLatin1String("created")) {
        return QStringLiteral("开始面试");
    }
    return continuation->continuable ? QStringLiteral("继续练习") : QStringLiteral("从头再练");
}

QString nonEmpty(const std::optional<QString> &text, const QString &fallback)
{
    return text && !text->trimmed().isEmpty() ? *text : fallback;
}

} // namespace

MockInterviewPlanRow mockInterviewPlanRow(const MockInterviewPlanSummary &plan, std::optional<qint64> preparingPlanId, bool savingSession,
                                          bool highlighted)
{
    MockInterviewPlanRow row;
    row.attemptId = plan.attemptId;
    row.title = nonEmpty(plan.jdTitle, QStringLiteral("未命名岗位"));
    row.statusLine = nonEmpty(plan.resumeTitle, QStringLiteral("未命名简历")) + QStringLiteral(" · ") + statusLabel(plan.status);
    if (plan.continuation) {
        row.statusLine += QStringLiteral(" · 已覆盖 ") + QString::number(plan.continuation->objectivesDone) + QLatin1Char('/')
            + QString::number(plan.continuation->objectivesTotal);
    }
    row.preparing = preparingPlanId == plan.attemptId;
    if (row.preparing) {
        row.actionLabel = QStringLiteral("正在准备");
    } else if (savingSession) {
        row.actionLabel = QStringLiteral("正在保存本场记录");
    } else {
        row.actionLabel = continuationActionLabel(plan.continuation);
    }
    row.actionEnabled = plan.status == MockInterviewPrepStatus::succeeded && !preparingPlanId && !savingSession;
    row.highlighted = highlighted;
    return row;
}

// ---- Plan rows ----

int MockInterviewPlanListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant MockInterviewPlanListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size()) {
        return {};
    }
    const MockInterviewPlanRow &row = m_rows.at(index.row());
    switch (role) {
    case AttemptIdRole: return double(row.attemptId);
    case TitleRole: return row.title;
    case StatusLineRole: return row.statusLine;
    case ActionLabelRole: return row.actionLabel;
    case ActionEnabledRole: return row.actionEnabled;
    case PreparingRole: return row.preparing;
    case HighlightedRole: return row.highlighted;
    default: return {};
    }
}

QHash<int, QByteArray> MockInterviewPlanListModel::roleNames() const
{
    return {{AttemptIdRole, "attemptId"},     {TitleRole, "title"},         {StatusLineRole, "statusLine"},
            {ActionLabelRole, "actionLabel"}, {ActionEnabledRole, "actionEnabled"}, {PreparingRole, "preparing"},
            {HighlightedRole, "highlighted"}};
}

void MockInterviewPlanListModel::setRows(const QList<MockInterviewPlanRow> &rows)
{
    const int before = count();
    // Rows whose plan is gone.
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        const qint64 id = m_rows.at(i).attemptId;
        if (std::none_of(rows.begin(), rows.end(), [id](const MockInterviewPlanRow &row) { return row.attemptId == id; })) {
            beginRemoveRows({}, i, i);
            m_rows.removeAt(i);
            endRemoveRows();
        }
    }
    // Then each position in turn: the same plan changed in place, moved up from further down, or new.
    for (int i = 0; i < rows.size(); ++i) {
        const MockInterviewPlanRow &target = rows.at(i);
        if (i < m_rows.size() && m_rows.at(i).attemptId == target.attemptId) {
            if (!(m_rows.at(i) == target)) {
                m_rows[i] = target;
                Q_EMIT dataChanged(index(i), index(i));
            }
            continue;
        }
        int from = -1;
        for (int j = i + 1; j < m_rows.size(); ++j) {
            if (m_rows.at(j).attemptId == target.attemptId) {
                from = j;
                break;
            }
        }
        if (from >= 0) {
            beginMoveRows({}, from, from, {}, i);
            m_rows.move(from, i);
            endMoveRows();
            if (!(m_rows.at(i) == target)) {
                m_rows[i] = target;
                Q_EMIT dataChanged(index(i), index(i));
            }
        } else {
            beginInsertRows({}, i, i);
            m_rows.insert(i, target);
            endInsertRows();
        }
    }
    if (count() != before) {
        Q_EMIT countChanged();
    }
}

// ---- Create form ----

MockInterviewCreateFormState::MockInterviewCreateFormState(MockInterviewWorkbenchViewModel *viewModel, Place place,
                                                           std::function<bool()> isCurrent, QObject *parent)
    : QObject(parent)
    , m_viewModel(viewModel)
    , m_place(place)
    , m_isCurrent(std::move(isCurrent))
{
    if (viewModel) {
        connect(viewModel, &MockInterviewWorkbenchViewModel::changed, this, &MockInterviewCreateFormState::onViewModelChanged);
    }
}

QStringList MockInterviewCreateFormState::resumeTitles() const
{
    QStringList titles;
    if (m_viewModel) {
        for (const auto &attempt : m_viewModel->resumeAttempts()) {
            titles.append(attempt.title);
        }
    }
    return titles;
}

int MockInterviewCreateFormState::resumeIndex() const
{
    if (!m_viewModel || !m_viewModel->selectedResumeAttemptId()) {
        return -1;
    }
    const auto &attempts = m_viewModel->resumeAttempts();
    for (int i = 0; i < attempts.size(); ++i) {
        if (attempts.at(i).attemptId == *m_viewModel->selectedResumeAttemptId()) {
            return i;
        }
    }
    return -1;
}

QStringList MockInterviewCreateFormState::jdTitles() const
{
    QStringList titles;
    if (m_viewModel) {
        for (const auto &attempt : m_viewModel->jdAttempts()) {
            titles.append(attempt.title);
        }
    }
    return titles;
}

int MockInterviewCreateFormState::jdIndex() const
{
    if (!m_viewModel || !m_viewModel->selectedJdAttemptId()) {
        return -1;
    }
    const auto &attempts = m_viewModel->jdAttempts();
    for (int i = 0; i < attempts.size(); ++i) {
        if (attempts.at(i).attemptId == *m_viewModel->selectedJdAttemptId()) {
            return i;
        }
    }
    return -1;
}

QStringList MockInterviewCreateFormState::tierLabels() const
{
    QStringList labels;
    if (m_viewModel) {
        for (const auto &tier : m_viewModel->tiers()) {
            labels.append(tier.label + QStringLiteral(" · ") + QString::number(tier.points) + QStringLiteral(" 砺点"));
        }
    }
    return labels;
}

int MockInterviewCreateFormState::tierIndex() const
{
    if (!m_viewModel || !m_viewModel->selectedTierId()) {
        return -1;
    }
    const auto &tiers = m_viewModel->tiers();
    for (int i = 0; i < tiers.size(); ++i) {
        if (tiers.at(i).id == *m_viewModel->selectedTierId()) {
            return i;
        }
    }
    return -1;
}

bool MockInterviewCreateFormState::pickersEnabled() const
{
    return m_viewModel && !m_viewModel->isCreating();
}

bool MockInterviewCreateFormState::running() const
{
    if (!m_viewModel) {
        return false;
    }
    using Stage = MockInterviewPlanGenerationStage;
    const Stage stage = m_viewModel->generationStage();
    return stage == Stage::submitting || stage == Stage::analyzingFit || stage == Stage::generatingProtocol;
}

QString MockInterviewCreateFormState::statusKind() const
{
    if (!m_viewModel) {
        return {};
    }
    if (running()) {
        return QStringLiteral("running");
    }
    switch (m_viewModel->generationStage()) {
    case MockInterviewPlanGenerationStage::ready: return QStringLiteral("ready");
    case MockInterviewPlanGenerationStage::failed: return QStringLiteral("failed");
    default: return {};
    }
}

QString MockInterviewCreateFormState::statusText() const
{
    const QString kind = statusKind();
    if (kind == QLatin1String("running")) {
        return submitLabel();
    }
    if (kind == QLatin1String("ready")) {
        return QStringLiteral("面试计划已准备好");
    }
    if (kind == QLatin1String("failed")) {
        return m_viewModel->errorMessage().value_or(QStringLiteral("生成失败，请重试"));
    }
    return {};
}

bool MockInterviewCreateFormState::refreshRetryShown() const
{
    return m_viewModel && m_viewModel->statusRefreshFailed();
}

QString MockInterviewCreateFormState::submitLabel() const
{
    const QString kind = statusKind();
    if (kind == QLatin1String("running")) {
        return QStringLiteral("正在生成面试计划");
    }
    if (kind == QLatin1String("ready")) {
        return QStringLiteral("再生成一份计划");
    }
    if (kind == QLatin1String("failed")) {
        return QStringLiteral("重新生成面试计划");
    }
    return QStringLiteral("生成面试计划");
}

bool MockInterviewCreateFormState::submitEnabled() const
{
    if (!m_viewModel) {
        return false;
    }
    const auto &vm = *m_viewModel;
    if (vm.generationStage() == MockInterviewPlanGenerationStage::failed
        && vm.creationFailure() == MockInterviewPlanCreationFailure::pendingStateUnavailable) {
        return true;
    }
    return !vm.resumeAttempts().isEmpty() && !vm.jdAttempts().isEmpty() && !vm.tiers().isEmpty() && vm.selectedResumeAttemptId()
        && vm.selectedJdAttemptId() && vm.selectedTierId() && !vm.isCreating();
}

bool MockInterviewCreateFormState::submitBusy() const
{
    return running();
}

void MockInterviewCreateFormState::selectResume(int index)
{
    if (m_viewModel && index >= 0 && index < m_viewModel->resumeAttempts().size()) {
        m_viewModel->selectResumeAttempt(m_viewModel->resumeAttempts().at(index).attemptId);
    }
}

void MockInterviewCreateFormState::selectJd(int index)
{
    if (m_viewModel && index >= 0 && index < m_viewModel->jdAttempts().size()) {
        m_viewModel->selectJdAttempt(m_viewModel->jdAttempts().at(index).attemptId);
    }
}

void MockInterviewCreateFormState::selectTier(int index)
{
    if (m_viewModel && index >= 0 && index < m_viewModel->tiers().size()) {
        m_viewModel->selectTier(m_viewModel->tiers().at(index).id);
    }
}

void MockInterviewCreateFormState::submit()
{
    if (!m_viewModel || !submitEnabled()) {
        return;
    }
    if (m_viewModel->generationStage() == MockInterviewPlanGenerationStage::failed) {
        startDetached(m_viewModel->retryCreate(), "retry the mock-interview plan");
    } else {
        startDetached(m_viewModel->createPlan(), "create a mock-interview plan");
    }
}

void MockInterviewCreateFormState::begin()
{
    m_shown = true;
    m_watched = running();
    m_closeScheduled = false;
    m_lastClosedMarker.reset();
}

void MockInterviewCreateFormState::end()
{
    m_shown = false;
}

void MockInterviewCreateFormState::onViewModelChanged()
{
    Q_EMIT changed();
    if (m_place == Place::rail || !m_shown || !m_viewModel) {
        return;
    }
    if (running()) {
        m_watched = true;
        return;
    }
    const std::optional<qint64> marker = m_viewModel->readyPlanId();
    if (m_viewModel->generationStage() != MockInterviewPlanGenerationStage::ready || !m_watched || !marker || m_closeScheduled) {
        return;
    }
    if (m_place == Place::page) {
        if (m_lastClosedMarker == marker) {
            return;
        }
        m_lastClosedMarker = marker;
    }
    m_closeScheduled = true;
    // After the current frame: the change that made the plan ready is drawn first.
    QTimer::singleShot(0, this, [this, id = *marker] { runScheduledClose(id); });
}

void MockInterviewCreateFormState::runScheduledClose(qint64 marker)
{
    if (!m_shown) {
        return;
    }
    m_closeScheduled = false;
    if (m_isCurrent && !m_isCurrent()) {
        return;
    }
    if (m_place == Place::dialog) {
        if (!m_viewModel || m_viewModel->generationStage() != MockInterviewPlanGenerationStage::ready || m_viewModel->readyPlanId() != marker) {
            return;
        }
        Q_EMIT closeRequested({});
    } else {
        Q_EMIT closeRequested(QVariant::fromValue(marker));
    }
}

// ---- Workbench ----

MockInterviewWorkbenchScreenState::MockInterviewWorkbenchScreenState(MockInterviewWorkbenchViewModel *viewModel, Clock &clock,
                                                                     Actions actions, QObject *parent)
    : QObject(parent)
    , m_viewModel(viewModel)
    , m_clock(clock)
    , m_actions(std::move(actions))
    , m_plans(new MockInterviewPlanListModel(this))
    , m_railForm(new MockInterviewCreateFormState(viewModel, MockInterviewCreateFormState::Place::rail, {}, this))
    , m_dialogForm(new MockInterviewCreateFormState(viewModel, MockInterviewCreateFormState::Place::dialog,
                                                    [this] { return m_dialogOpen && (!m_actions.routeIsCurrent || m_actions.routeIsCurrent()); },
                                                    this))
{
    connect(m_railForm, &MockInterviewCreateFormState::resumesRequested, this, [this] {
        if (m_actions.openResumes) {
            m_actions.openResumes();
        }
    });
    connect(m_railForm, &MockInterviewCreateFormState::jdAnalysisRequested, this, [this] {
        if (m_actions.openJdAnalysis) {
            m_actions.openJdAnalysis();
        }
    });
    if (viewModel) {
        connect(viewModel, &MockInterviewWorkbenchViewModel::changed, this, &MockInterviewWorkbenchScreenState::onViewModelChanged);
    }
    updateRows();
}

MockInterviewWorkbenchScreenState::~MockInterviewWorkbenchScreenState()
{
    markGone(this);
}

bool MockInterviewWorkbenchScreenState::isLoading() const
{
    return m_viewModel && m_viewModel->isLoading();
}

bool MockInterviewWorkbenchScreenState::hasMorePlans() const
{
    return m_viewModel && m_viewModel->hasMorePlans();
}

QString MockInterviewWorkbenchScreenState::errorMessage() const
{
    return m_viewModel ? m_viewModel->errorMessageText() : QString();
}

void MockInterviewWorkbenchScreenState::onViewModelChanged()
{
    updateRows();
    Q_EMIT changed();
    scheduleReadyMarkerConsumption();
}

void MockInterviewWorkbenchScreenState::updateRows()
{
    QList<MockInterviewPlanRow> rows;
    if (m_viewModel) {
        const auto preparing = m_viewModel->preparingPlanId();
        for (const MockInterviewPlanSummary &plan : m_viewModel->plans()) {
            rows.append(mockInterviewPlanRow(plan, preparing, m_viewModel->isSavingSession(plan), m_highlightedPlanId == plan.attemptId));
        }
    }
    m_plans->setRows(rows);
}

bool MockInterviewWorkbenchScreenState::isCurrent() const
{
    return !m_dialogOpen && (!m_actions.routeIsCurrent || m_actions.routeIsCurrent());
}

void MockInterviewWorkbenchScreenState::routeChanged()
{
    scheduleReadyMarkerConsumption();
}

void MockInterviewWorkbenchScreenState::scheduleReadyMarkerConsumption()
{
    if (!m_viewModel) {
        return;
    }
    const std::optional<qint64> marker = m_viewModel->readyPlanId();
    if (!marker || marker == m_scheduledMarker || marker == m_highlightedPlanId) {
        return;
    }
    if (!isCurrent()) {
        return;
    }
    const auto &plans = m_viewModel->plans();
    if (std::none_of(plans.begin(), plans.end(), [id = *marker](const MockInterviewPlanSummary &plan) { return plan.attemptId == id; })) {
        return;
    }
    m_scheduledMarker = marker;
    // After the current frame, with the plan drawn in the list.
    QTimer::singleShot(0, this, [this, id = *marker] { consumeReadyMarker(id); });
}

void MockInterviewWorkbenchScreenState::consumeReadyMarker(qint64 marker)
{
    const bool listed = m_viewModel && std::any_of(m_viewModel->plans().begin(), m_viewModel->plans().end(),
                                                   [marker](const MockInterviewPlanSummary &plan) { return plan.attemptId == marker; });
    if (!m_viewModel || !isCurrent() || m_viewModel->readyPlanId() != marker || !listed) {
        if (m_scheduledMarker == marker) {
            m_scheduledMarker.reset();
        }
        return;
    }
    m_scheduledMarker.reset();
    m_highlightedPlanId = marker;
    updateRows();
    m_viewModel->clearReadyMarker();
    Q_EMIT scrollToTopRequested();
    if (!m_highlightTimer) {
        m_highlightTimer = m_clock.createTimer();
        m_highlightTimer->setSingleShot(true);
        connect(m_highlightTimer.get(), &AppTimer::timeout, this, [this] {
            m_highlightedPlanId.reset();
            updateRows();
        });
    }
    m_highlightTimer->stop();
    m_highlightTimer->start(5s);
}

void MockInterviewWorkbenchScreenState::startPlan(qint64 attemptId)
{
    if (!m_viewModel) {
        return;
    }
    for (const MockInterviewPlanSummary &plan : m_viewModel->plans()) {
        if (plan.attemptId == attemptId) {
            if (mockInterviewPlanRow(plan, m_viewModel->preparingPlanId(), m_viewModel->isSavingSession(plan), false).actionEnabled) {
                startDetached(runPrepare(plan), "prepare a mock-interview session");
            }
            return;
        }
    }
}

QCoro::Task<void> MockInterviewWorkbenchScreenState::runPrepare(MockInterviewPlanSummary plan)
{
    const std::optional<MockInterviewPrepareResult> result = co_await guarded({this, m_viewModel.data()}, m_viewModel->prepare(plan));
    if (!result) {
        co_return;
    }
    if (m_actions.openSession) {
        m_actions.openSession(plan, *result);
    }
}

void MockInterviewWorkbenchScreenState::loadMorePlans()
{
    if (m_viewModel && m_viewModel->hasMorePlans() && !m_viewModel->isLoading()) {
        startDetached(m_viewModel->loadMorePlans(), "load more mock-interview plans");
    }
}

void MockInterviewWorkbenchScreenState::openCreate(bool expandedLayout)
{
    if (!expandedLayout) {
        if (m_actions.openCreatePage) {
            m_actions.openCreatePage();
        }
        return;
    }
    if (m_dialogOpen) {
        return;
    }
    m_dialogOpen = true;
    m_dialogForm->begin();
    Q_EMIT dialogOpenChanged();
    Q_EMIT dialogRequested();
}

void MockInterviewWorkbenchScreenState::createDialogClosed(const QString &destination)
{
    if (!m_dialogOpen) {
        return;
    }
    m_dialogOpen = false;
    m_dialogForm->end();
    Q_EMIT dialogOpenChanged();
    if (destination == QLatin1String("resumes")) {
        if (m_actions.openResumes) {
            m_actions.openResumes();
        }
    } else if (destination == QLatin1String("jdAnalysis")) {
        if (m_actions.openJdAnalysis) {
            m_actions.openJdAnalysis();
        }
    }
    scheduleReadyMarkerConsumption();
}

} // namespace vq
