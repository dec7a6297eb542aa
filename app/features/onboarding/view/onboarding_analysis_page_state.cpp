#include "onboarding/view/onboarding_analysis_page_state.h"

#include "jd_analysis/view_models/jd_report_format.h"
#include "resume_analysis/view_models/resume_analysis_workspace.h"

#include "utils/clock.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"

#include <algorithm>
#include <cmath>

namespace vq {

namespace {

constexpr int resumePlannedSeconds = 100;
constexpr int prepPlannedSeconds = 120;

QString kindName(ReportPartKind kind)
{
    switch (kind) {
    case ReportPartKind::summary:
        return QStringLiteral("summary");
    case ReportPartKind::topic:
        return QStringLiteral("topic");
    case ReportPartKind::checklist:
        return QStringLiteral("checklist");
    case ReportPartKind::askEmployer:
        return QStringLiteral("askEmployer");
    }
    return {};
}

// How many of the first three topics have a question.
template<typename Topics>
int firstQuestionCount(const Topics &topics)
{
    int count = 0;
    for (int i = 0; i < std::min<int>(3, int(topics.size())); ++i) {
        if (!topics.at(i).questions.isEmpty()) {
            ++count;
        }
    }
    return count;
}

template<typename Topics>
void appendTopics(QList<OnboardingContentsEntry> &entries, const Topics &topics)
{
    for (int i = 0; i < int(topics.size()); ++i) {
        const auto &topic = topics.at(i);
        const qsizetype questions = topic.questions.size();
        entries.append({ReportPart{ReportPartKind::topic, i}, topic.title, i + 1,
                        questions > 0 ? std::optional<QString>(QString::number(questions) + QStringLiteral(" 问")) : std::nullopt});
    }
}

} // namespace

OnboardingTaskStatus onboardingShownStatus(OnboardingTaskStatus status, bool hasError)
{
    if (status != OnboardingTaskStatus::idle) {
        return status;
    }
    return hasError ? OnboardingTaskStatus::failed : OnboardingTaskStatus::running;
}

int onboardingResumeMinutesLeft(std::optional<qint64> startedAt, qint64 now)
{
    if (!startedAt) {
        return 1;
    }
    const qint64 elapsed = (now - *startedAt) / 1000;
    return std::max<int>(1, int(std::ceil(double(resumePlannedSeconds - elapsed) / 60.0)));
}

namespace {
qint64 prepElapsedSeconds(std::optional<qint64> prepStartedAt, qint64 now)
{
    return prepStartedAt ? std::max<qint64>(0, (now - *prepStartedAt) / 1000) : 0;
}
} // namespace

int onboardingPrepMinutesLeft(std::optional<qint64> prepStartedAt, qint64 now)
{
    const qint64 elapsed = prepElapsedSeconds(prepStartedAt, now);
    return std::max<int>(1, int(std::ceil(double(prepPlannedSeconds - elapsed) / 60.0)));
}

double onboardingPrepProgress(bool prepRunning, std::optional<qint64> prepStartedAt, qint64 now, int analysesDone)
{
    if (prepRunning) {
        const double share = std::clamp(double(prepElapsedSeconds(prepStartedAt, now)) / prepPlannedSeconds, 0.0, 1.0);
        return 0.6 + 0.3 * share;
    }
    switch (analysesDone) {
    case 0:
        return 0.1;
    case 1:
        return 0.35;
    default:
        return 0.6;
    }
}

OnboardingBar onboardingAnalysisBar(const OnboardingBarInputs &in)
{
    using S = OnboardingTaskStatus;
    using A = OnboardingBar::Action;
    if (in.prep == S::succeeded && in.hasPlan) {
        return {QStringLiteral("ready"), QStringLiteral("可以开始模拟面试了"), {}, 1.0, QStringLiteral("开始"), A::openInterviewer};
    }
    const QString retry = QStringLiteral("重试");
    if (in.resumeShown == S::failed) {
        if (in.resumeTask == S::idle) {
            return {QStringLiteral("import-failed"), QStringLiteral("简历导入没成功"), {}, 0, QStringLiteral("重新导入"), A::reimport};
        }
        return {QStringLiteral("resume-failed"), QStringLiteral("简历分析没成功"), {}, 0, retry, A::retryResume};
    }
    if (in.jdShown == S::failed) {
        return {QStringLiteral("jd-failed"), QStringLiteral("岗位分析没成功"), {}, 0, retry, A::retryJd};
    }
    if (in.prep == S::failed) {
        return {QStringLiteral("prep-failed"), QStringLiteral("面试官出题失败"), {}, 0, retry, A::retryPrep};
    }
    const int done = int(in.resumeShown == S::succeeded) + int(in.jdShown == S::succeeded);
    const bool prepRunning = in.prep == S::running;
    OnboardingBar bar{QStringLiteral("preparing"), {}, {}, onboardingPrepProgress(prepRunning, in.prepStartedAt, in.now, done), {}, A::none};
    const int p = onboardingPrepMinutesLeft(in.prepStartedAt, in.now);
    const int r = onboardingResumeMinutesLeft(in.resumeStartedAt, in.now);
    if (prepRunning || done == 2) {
        bar.headline = QStringLiteral("AI 面试官正在出题");
        bar.line = QStringLiteral("约 ") + QString::number(p) + QStringLiteral(" 分钟 · 好了会在这里叫你");
    } else if (done == 1 && in.jdShown == S::succeeded) {
        bar.headline = QStringLiteral("等待简历分析");
        bar.line = QStringLiteral("约 ") + QString::number(r) + QStringLiteral(" 分钟，之后 AI 面试官开始出题");
    } else if (done == 1) {
        bar.headline = QStringLiteral("等待岗位分析");
        bar.line = QStringLiteral("约 1 分钟，之后 AI 面试官开始出题");
    } else {
        bar.headline = QStringLiteral("正在分析简历和岗位");
        bar.line = QStringLiteral("之后 AI 面试官出题 · 共约 ") + QString::number(p + r) + QStringLiteral(" 分钟");
    }
    return bar;
}

double onboardingBarHeight(double textScale)
{
    return std::max(64.0, 15 * textScale * 1.4 + 2 + 12 * textScale * 1.4 + 20);
}

double onboardingSwitcherHeight(double textScale)
{
    return std::max(44.0, 15 * textScale * 1.4 + 20) + 8;
}

QString onboardingResumeWaitingMessage(std::optional<ResumeImportClientPhase> phase, int resumeMinutesLeft)
{
    if (phase) {
        switch (*phase) {
        case ResumeImportClientPhase::preparing:
        case ResumeImportClientPhase::uploading:
            return QStringLiteral("正在上传简历，上传完就开始分析");
        case ResumeImportClientPhase::submitting:
        case ResumeImportClientPhase::queued:
        case ResumeImportClientPhase::processing:
        case ResumeImportClientPhase::loadingResult:
            return QStringLiteral("正在读取简历，读完就开始分析");
        case ResumeImportClientPhase::completed:
        case ResumeImportClientPhase::failed:
            break;
        }
    }
    return QStringLiteral("正在找面试官最可能追问你的经历，大约还要 ") + QString::number(resumeMinutesLeft) + QStringLiteral(" 分钟");
}

QList<OnboardingContentsEntry> onboardingResumeContents(const ResumeAnalysisReportV5 &report)
{
    QList<OnboardingContentsEntry> entries;
    const int n = firstQuestionCount(report.topics);
    QString summary;
    if (n > 0 && !report.impression.trimmed().isEmpty()) {
        summary = QStringLiteral("第一印象和先问的 ") + QString::number(n) + QStringLiteral(" 题");
    } else if (n > 0) {
        summary = QStringLiteral("最可能先被问的 ") + QString::number(n) + QStringLiteral(" 个问题");
    } else {
        summary = QStringLiteral("第一印象");
    }
    entries.append({ReportPart{}, summary, std::nullopt, std::nullopt});
    if (!report.topics.isEmpty()) {
        entries.append({std::nullopt, QStringLiteral("会被深挖的话题"), std::nullopt, std::nullopt});
        appendTopics(entries, report.topics);
    }
    if (!report.knowledgeChecklist.isEmpty()) {
        entries.append({ReportPart{ReportPartKind::checklist, 0}, QStringLiteral("可能顺带问到的基础题"), std::nullopt,
                        QString::number(report.knowledgeChecklist.size()) + QStringLiteral(" 题")});
    }
    return entries;
}

QList<OnboardingContentsEntry> onboardingJdContents(const JdAnalysisReportV2 &report)
{
    QList<OnboardingContentsEntry> entries;
    const int n = firstQuestionCount(report.topics);
    entries.append({ReportPart{},
                    n > 0 ? QStringLiteral("岗位情报和先问的 ") + QString::number(n) + QStringLiteral(" 题") : QStringLiteral("岗位情报"),
                    std::nullopt, std::nullopt});
    if (!report.topics.isEmpty()) {
        entries.append({std::nullopt, QStringLiteral("面试重点"), std::nullopt, std::nullopt});
        appendTopics(entries, report.topics);
    }
    if (!report.knowledgeChecklist.isEmpty()) {
        entries.append({ReportPart{ReportPartKind::checklist, 0}, QStringLiteral("可能顺带问到的基础题"), std::nullopt,
                        QString::number(report.knowledgeChecklist.size()) + QStringLiteral(" 题")});
    }
    if (!report.askEmployer.isEmpty()) {
        entries.append({ReportPart{ReportPartKind::askEmployer, 0}, QStringLiteral("面试前可以问清楚的"), std::nullopt,
                        QString::number(report.askEmployer.size()) + QStringLiteral(" 条")});
    }
    return entries;
}

std::optional<ReportPart> onboardingReadingCandidate(const QList<ReportPart> &parts, const QList<std::optional<double>> &tops,
                                                     double position, double viewportHeight, double maxExtent)
{
    if (parts.isEmpty()) {
        return std::nullopt;
    }
    ReportPart candidate = parts.first();
    for (int i = 0; i < parts.size(); ++i) {
        const std::optional<double> top = i < tops.size() ? tops.at(i) : std::nullopt;
        if (!top) {
            continue;
        }
        if (*top > position + viewportHeight / 3) {
            break;
        }
        candidate = parts.at(i);
    }
    if (maxExtent > 0 && position >= maxExtent - 1) {
        candidate = parts.last();
    }
    return candidate;
}

OnboardingResumeCard onboardingResumeCard(const OnboardingResumeSummary &summary)
{
    OnboardingResumeCard card;
    card.name = summary.name.trimmed();
    QStringList facts;
    if (summary.firstExperience) {
        QStringList role;
        for (const QString &part : {summary.firstExperience->company.trimmed(), summary.firstExperience->position.trimmed()}) {
            if (!part.isEmpty()) {
                role.append(part);
            }
        }
        card.role = role.join(QStringLiteral(" · "));
        const QString duration = summary.firstExperience->duration.trimmed();
        if (!duration.isEmpty()) {
            facts.append(duration);
        }
    }
    if (summary.experienceCount > 0) {
        facts.append(QString::number(summary.experienceCount) + QStringLiteral(" 段工作"));
    }
    if (summary.projectCount > 0) {
        facts.append(QString::number(summary.projectCount) + QStringLiteral(" 个项目"));
    }
    if (summary.educationCount > 0) {
        facts.append(QString::number(summary.educationCount) + QStringLiteral(" 段教育"));
    }
    card.facts = facts;
    return card;
}

// --- the page state ---------------------------------------------------------------------------------

OnboardingAnalysisPageState::OnboardingAnalysisPageState(QObject *parent)
    : QObject(parent)
{
}

OnboardingAnalysisPageState::~OnboardingAnalysisPageState()
{
    markGone(this);
}

void OnboardingAnalysisPageState::setFlow(OnboardingFlowViewModel *flow)
{
    if (m_flow == flow) {
        return;
    }
    disconnect(m_connection);
    m_ticker.reset();
    m_flow = flow;
    if (flow) {
        m_connection = connect(flow, &OnboardingFlowViewModel::changed, this, &OnboardingAnalysisPageState::onFlowChanged);
        m_ticker = flow->clock().createTimer();
        connect(m_ticker.get(), &AppTimer::timeout, this, &OnboardingAnalysisPageState::tick);
        m_ticker->start(tickInterval);
    }
    Q_EMIT flowChanged();
    onFlowChanged();
}

qint64 OnboardingAnalysisPageState::now() const
{
    return m_flow ? m_flow->clock().elapsedMs() : 0;
}

void OnboardingAnalysisPageState::tick()
{
    if (!m_flow) {
        return;
    }
    if (m_flow->resumeAnalysisStatus() == OnboardingTaskStatus::running || m_flow->prepStatus() == OnboardingTaskStatus::running) {
        Q_EMIT changed();
    }
}

void OnboardingAnalysisPageState::onFlowChanged()
{
    if (!m_initialTab) {
        if (shownResume() == OnboardingTaskStatus::succeeded) {
            m_initialTab = 0;
        } else if (shownJd() == OnboardingTaskStatus::succeeded) {
            m_initialTab = 1;
        }
    }
    const auto resumeSignature = [this]() -> QString {
        if (!m_flow || shownResume() != OnboardingTaskStatus::succeeded || !m_flow->resumeAnalysis()) {
            return {};
        }
        const ResumeAnalysisAttemptDetail &a = *m_flow->resumeAnalysis();
        if (!a.reportV5 && !a.report) {
            return {};
        }
        return QStringLiteral("%1|%2|%3").arg(a.attemptId).arg(quintptr(a.reportV5.get())).arg(quintptr(a.report.get()));
    }();
    const auto jdSignature = [this]() -> QString {
        if (!m_flow || shownJd() != OnboardingTaskStatus::succeeded || !m_flow->jdAnalysis()) {
            return {};
        }
        const JdAnalysisAttemptDetail &a = *m_flow->jdAnalysis();
        if (!a.reportV2 && !a.report) {
            return {};
        }
        return QStringLiteral("%1|%2|%3").arg(a.attemptId).arg(quintptr(a.reportV2.get())).arg(int(a.status));
    }();
    bool reports = false;
    if (resumeSignature != m_resumeSignature) {
        m_resumeSignature = resumeSignature;
        m_resumeReport = resumeSignature.isEmpty() ? QVariantMap() : resumeAnalysisReportData(*m_flow->resumeAnalysis());
        reports = true;
    }
    if (jdSignature != m_jdSignature) {
        m_jdSignature = jdSignature;
        m_jdAttempt = jdSignature.isEmpty() ? QVariantMap() : jdAttemptDetailToVariant(*m_flow->jdAnalysis());
        reports = true;
    }
    Q_EMIT changed();
    if (reports) {
        Q_EMIT reportsChanged();
        Q_EMIT readingChanged();
    }
}

OnboardingTaskStatus OnboardingAnalysisPageState::shownResume() const
{
    if (!m_flow) {
        return OnboardingTaskStatus::running;
    }
    return onboardingShownStatus(m_flow->resumeAnalysisStatus(), m_flow->importError().has_value());
}

OnboardingTaskStatus OnboardingAnalysisPageState::shownJd() const
{
    if (!m_flow) {
        return OnboardingTaskStatus::running;
    }
    return onboardingShownStatus(m_flow->jdAnalysisStatus(), m_flow->jdError().has_value());
}

int OnboardingAnalysisPageState::currentTab() const
{
    if (m_chosenTab) {
        return *m_chosenTab;
    }
    return m_initialTab.value_or(0);
}

void OnboardingAnalysisPageState::chooseTab(int tab)
{
    if (tab != 0 && tab != 1) {
        return;
    }
    m_chosenTab = tab;
    Q_EMIT changed();
}

OnboardingBarInputs OnboardingAnalysisPageState::barInputs() const
{
    OnboardingBarInputs in;
    in.resumeShown = shownResume();
    in.jdShown = shownJd();
    in.now = now();
    if (m_flow) {
        in.resumeTask = m_flow->resumeAnalysisStatus();
        in.prep = m_flow->prepStatus();
        in.hasPlan = m_flow->interviewPlan().has_value();
        in.resumeStartedAt = m_flow->resumeAnalysisStartedAt();
        in.prepStartedAt = m_flow->prepStartedAt();
    }
    return in;
}

OnboardingBar OnboardingAnalysisPageState::bar() const
{
    return onboardingAnalysisBar(barInputs());
}

QVariantMap OnboardingAnalysisPageState::barData() const
{
    const OnboardingBar b = bar();
    return {{QStringLiteral("key"), b.key},
            {QStringLiteral("headline"), b.headline},
            {QStringLiteral("line"), b.line},
            {QStringLiteral("progress"), b.progress},
            {QStringLiteral("actionLabel"), b.actionLabel}};
}

int OnboardingAnalysisPageState::resumeMinutesLeft() const
{
    return onboardingResumeMinutesLeft(m_flow ? m_flow->resumeAnalysisStartedAt() : std::nullopt, now());
}

int OnboardingAnalysisPageState::prepMinutesLeft() const
{
    return onboardingPrepMinutesLeft(m_flow ? m_flow->prepStartedAt() : std::nullopt, now());
}

QString OnboardingAnalysisPageState::resumeWaitingMessage() const
{
    return onboardingResumeWaitingMessage(m_flow ? m_flow->importPhase() : std::nullopt, resumeMinutesLeft());
}

QString OnboardingAnalysisPageState::importError() const
{
    return m_flow ? m_flow->importError().value_or(QString()) : QString();
}

QString OnboardingAnalysisPageState::jdError() const
{
    return m_flow ? m_flow->jdError().value_or(QString()) : QString();
}

bool OnboardingAnalysisPageState::resumeTaskIdle() const
{
    return !m_flow || m_flow->resumeAnalysisStatus() == OnboardingTaskStatus::idle;
}

QVariantMap OnboardingAnalysisPageState::resumeCard() const
{
    if (!m_flow || !m_flow->resumeSummary()) {
        return {};
    }
    const OnboardingResumeCard card = onboardingResumeCard(*m_flow->resumeSummary());
    return {{QStringLiteral("name"), card.name}, {QStringLiteral("role"), card.role}, {QStringLiteral("facts"), card.facts}};
}

bool OnboardingAnalysisPageState::hasResumeReport() const
{
    return !m_resumeSignature.isEmpty();
}

bool OnboardingAnalysisPageState::hasJdReport() const
{
    return !m_jdSignature.isEmpty();
}

QList<OnboardingContentsEntry> OnboardingAnalysisPageState::contents(int tab) const
{
    if (!m_flow) {
        return {};
    }
    if (tab == 0) {
        if (shownResume() != OnboardingTaskStatus::succeeded || !m_flow->resumeAnalysis() || !m_flow->resumeAnalysis()->reportV5) {
            return {};
        }
        return onboardingResumeContents(*m_flow->resumeAnalysis()->reportV5);
    }
    if (shownJd() != OnboardingTaskStatus::succeeded || !m_flow->jdAnalysis() || !m_flow->jdAnalysis()->reportV2) {
        return {};
    }
    return onboardingJdContents(*m_flow->jdAnalysis()->reportV2);
}

QVariantList OnboardingAnalysisPageState::contentsData(int tab) const
{
    QVariantList list;
    for (const OnboardingContentsEntry &entry : contents(tab)) {
        QVariantMap item{{QStringLiteral("title"), entry.title},
                         {QStringLiteral("number"), entry.number.value_or(0)},
                         {QStringLiteral("detail"), entry.detail.value_or(QString())}};
        if (entry.part) {
            item.insert(QStringLiteral("part"), entry.part->toString());
            item.insert(QStringLiteral("kind"), kindName(entry.part->kind));
            item.insert(QStringLiteral("index"), entry.part->index);
            item.insert(QStringLiteral("key"), QStringLiteral("onboarding-contents-") + kindName(entry.part->kind) + QLatin1Char('-')
                                                    + QString::number(entry.part->index));
        } else {
            item.insert(QStringLiteral("part"), QString());
        }
        list.append(item);
    }
    return list;
}

QString OnboardingAnalysisPageState::readingOf(int tab) const
{
    const QList<OnboardingContentsEntry> entries = contents(tab);
    if (entries.isEmpty()) {
        return {};
    }
    const ReportPart current = m_reading[tab];
    for (const OnboardingContentsEntry &entry : entries) {
        if (entry.part && *entry.part == current) {
            return current.toString();
        }
    }
    return ReportPart{}.toString();
}

QString OnboardingAnalysisPageState::partKey(int tab, const QString &part)
{
    // "ReportPart(ReportPartKind.topic, 2)" → "onboarding-part-resume-topic-2".
    QString tail = part;
    tail.remove(QStringLiteral("ReportPart(ReportPartKind."));
    tail.remove(QLatin1Char(')'));
    tail.replace(QStringLiteral(", "), QStringLiteral("-"));
    return QStringLiteral("onboarding-part-") + (tab == 0 ? QStringLiteral("resume-") : QStringLiteral("jd-")) + tail;
}

QVariant OnboardingAnalysisPageState::partKeys(int tab) const
{
    const QList<OnboardingContentsEntry> entries = contents(tab);
    if (entries.isEmpty()) {
        return {};
    }
    QVariantMap keys;
    for (const OnboardingContentsEntry &entry : entries) {
        if (entry.part) {
            keys.insert(entry.part->toString(), partKey(tab, entry.part->toString()));
        }
    }
    return keys;
}

void OnboardingAnalysisPageState::follow(int tab, const QVariantList &tops, double position, double viewportHeight, double maxExtent)
{
    if (m_scrollsRunning > 0 || (tab != 0 && tab != 1)) {
        return;
    }
    QList<ReportPart> parts;
    for (const OnboardingContentsEntry &entry : contents(tab)) {
        if (entry.part) {
            parts.append(*entry.part);
        }
    }
    QList<std::optional<double>> partTops;
    for (const QVariant &top : tops) {
        bool ok = false;
        const double value = top.toDouble(&ok);
        partTops.append(top.isValid() && !top.isNull() && ok ? std::optional<double>(value) : std::nullopt);
    }
    const std::optional<ReportPart> candidate = onboardingReadingCandidate(parts, partTops, position, viewportHeight, maxExtent);
    if (!candidate || *candidate == m_reading[tab]) {
        return;
    }
    m_reading[tab] = *candidate;
    Q_EMIT readingChanged();
}

void OnboardingAnalysisPageState::setReading(int tab, const QString &part)
{
    if (tab != 0 && tab != 1) {
        return;
    }
    for (const OnboardingContentsEntry &entry : contents(tab)) {
        if (entry.part && entry.part->toString() == part) {
            if (!(m_reading[tab] == *entry.part)) {
                m_reading[tab] = *entry.part;
                Q_EMIT readingChanged();
            }
            return;
        }
    }
}

void OnboardingAnalysisPageState::beginScroll()
{
    ++m_scrollsRunning;
    Q_EMIT scrollsRunningChanged();
}

void OnboardingAnalysisPageState::endScroll()
{
    m_scrollsRunning = std::max(0, m_scrollsRunning - 1);
    Q_EMIT scrollsRunningChanged();
}

namespace {

// The bar's action on the flow. A flow that went meanwhile has nothing left to do: the action ends
// as if done, so that its page (made by QML, which may outlive the flow) is not left acting.
QCoro::Task<void> runBarAction(QPointer<OnboardingFlowViewModel> flow, OnboardingBar::Action action)
{
    QCoro::Task<void> acting;
    switch (action) {
    case OnboardingBar::Action::openInterviewer:
        acting = flow->openInterviewer();
        break;
    case OnboardingBar::Action::reimport:
        acting = flow->restartImport();
        break;
    case OnboardingBar::Action::retryResume:
        acting = flow->retryResumeAnalysis();
        break;
    case OnboardingBar::Action::retryJd:
        acting = flow->retryJdAnalysis();
        break;
    case OnboardingBar::Action::retryPrep:
        acting = flow->retryPrep();
        break;
    case OnboardingBar::Action::none:
        co_return;
    }
    try {
        co_await guarded(flow.data(), std::move(acting));
    } catch (const OwnerGone &) {
    }
}

} // namespace

void OnboardingAnalysisPageState::act()
{
    startDetached(actAndWait(), "onboarding analysis bar action");
}

QCoro::Task<void> OnboardingAnalysisPageState::actAndWait()
{
    if (m_acting || !m_flow) {
        co_return;
    }
    QPointer<OnboardingFlowViewModel> flow = m_flow;
    const OnboardingBar::Action action = bar().action;
    if (action == OnboardingBar::Action::none) {
        co_return;
    }
    m_acting = true;
    Q_EMIT actingChanged();
    const auto done = [this] {
        m_acting = false;
        Q_EMIT actingChanged();
    };
    try {
        co_await guarded(this, runBarAction(flow, action));
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        done();
        throw;
    }
    done();
}

void OnboardingAnalysisPageState::markInsightSeenIfDue()
{
    if (!m_flow || m_insightSeenRequested || currentTab() != 0 || shownResume() != OnboardingTaskStatus::succeeded) {
        return;
    }
    m_insightSeenRequested = true;
    Q_EMIT changed();
    startDetached(m_flow->markResumeInsightSeen(), "onboarding value seen");
}

} // namespace vq
