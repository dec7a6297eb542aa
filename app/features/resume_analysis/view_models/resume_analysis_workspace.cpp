#include "resume_analysis_workspace.h"
#include "resume_analysis_status.h"

#include "resume_analysis_texts.h"

#include "utils/detached_task.h"
#include "utils/guarded.h"

#include <QDateTime>

#include <algorithm>

namespace vq {

namespace {

using S = ResumeAnalysisAttemptStatus;

QString trimmedText(const QString &text)
{
    return text.trimmed();
}

QVariantList nonBlankEntries(const QStringList &entries)
{
    QVariantList out;
    for (const QString &entry : entries) {
        if (!entry.trimmed().isEmpty()) {
            out.append(entry.trimmed());
        }
    }
    return out;
}

QString firstNonBlankOf(const QStringList &candidates)
{
    for (const QString &candidate : candidates) {
        if (!candidate.trimmed().isEmpty()) {
            return candidate.trimmed();
        }
    }
    return {};
}

// One detail field of an older-report row, left out when it has nothing to show.
void addTextField(QVariantList &fields, const QString &label, const QString &text, const QString &kindOrTone)
{
    if (text.trimmed().isEmpty()) {
        return;
    }
    const bool quoted = kindOrTone == QLatin1String("quoted");
    fields.append(QVariantMap{{QStringLiteral("kind"), quoted ? QStringLiteral("quoted") : QStringLiteral("text")},
                              {QStringLiteral("label"), label},
                              {QStringLiteral("tone"), quoted ? QString() : kindOrTone},
                              {QStringLiteral("text"), text.trimmed()}});
}

void addListField(QVariantList &fields, const QString &label, const QStringList &entries, const QString &kind)
{
    const QVariantList shown = nonBlankEntries(entries);
    if (shown.isEmpty()) {
        return;
    }
    fields.append(QVariantMap{{QStringLiteral("kind"), kind}, {QStringLiteral("label"), label}, {QStringLiteral("entries"), shown}});
}

QVariantMap reportRow(const QString &keyPrefix, int position, const QString &title, const QString &badge, const QString &preview,
                      const QString &tone, const QVariantList &fields)
{
    return {{QStringLiteral("key"), keyPrefix + QString::number(position)},
            {QStringLiteral("position"), position},
            {QStringLiteral("title"), title.trimmed()},
            {QStringLiteral("badge"), badge.trimmed()},
            {QStringLiteral("preview"), preview},
            {QStringLiteral("tone"), tone},
            {QStringLiteral("fields"), fields}};
}

QVariantMap olderReportData(const ResumeAnalysisReport &report)
{
    QVariantList sections;
    const auto addSection = [&sections](const QString &kind, const QVariantList &rows) {
        if (!rows.isEmpty()) {
            sections.append(QVariantMap{{QStringLiteral("kind"), kind}, {QStringLiteral("number"), int(sections.size()) + 1}, {QStringLiteral("rows"), rows}});
        }
    };
    QVariantList probe;
    for (int i = 0; i < report.probeMap.size(); ++i) {
        const ResumeAnalysisProbeMapItem &item = report.probeMap.at(i);
        QVariantList fields;
        addListField(fields, QStringLiteral("uncertaintySignals"), item.uncertaintyTags, QStringLiteral("tags"));
        addTextField(fields, QStringLiteral("whyWorthPreparing"), item.whyProbed, QStringLiteral("neutral"));
        addListField(fields, QStringLiteral("probeQuestions"), item.likelyQuestions, QStringLiteral("questions"));
        addTextField(fields, QStringLiteral("existingSupport"), item.whatHolds, QStringLiteral("success"));
        addTextField(fields, QStringLiteral("prepareBeforeWalkingIn"), item.prep, QStringLiteral("action"));
        addListField(fields, QStringLiteral("evidence"), item.evidence, QStringLiteral("tags"));
        probe.append(reportRow(QStringLiteral("resume-analysis-probe-"), i, item.title, item.severity,
                               firstNonBlankOf(item.likelyQuestions + QStringList{item.prep, item.whyProbed}), QStringLiteral("warning"), fields));
    }
    QVariantList reality;
    for (int i = 0; i < report.realityCheck.size(); ++i) {
        const ResumeAnalysisRealityCheckItem &item = report.realityCheck.at(i);
        QVariantList fields;
        addTextField(fields, QStringLiteral("resumeExcerpt"), item.resumeQuote, QStringLiteral("quoted"));
        addTextField(fields, QStringLiteral("availableEvidence"), item.whatEvidenceCovers, QStringLiteral("success"));
        addTextField(fields, QStringLiteral("needsClarification"), item.theGap, QStringLiteral("warning"));
        addTextField(fields, QStringLiteral("realityQuestions"), item.likelyReaction, QStringLiteral("neutral"));
        addTextField(fields, QStringLiteral("preparationAdvice"), item.prepAnswer, QStringLiteral("action"));
        reality.append(reportRow(QStringLiteral("resume-analysis-reality-"), i, item.whatItClaims, item.sourceSection,
                                 firstNonBlankOf({item.theGap, item.prepAnswer, item.whatEvidenceCovers}), QStringLiteral("neutral"), fields));
    }
    QVariantList strong;
    for (int i = 0; i < report.strongCards.size(); ++i) {
        const ResumeAnalysisStrongCard &item = report.strongCards.at(i);
        QVariantList fields;
        addListField(fields, QStringLiteral("evidence"), item.evidence, QStringLiteral("tags"));
        addTextField(fields, QStringLiteral("strengthEvidence"), item.whyDefensible, QStringLiteral("success"));
        addTextField(fields, QStringLiteral("stillUnproven"), item.stillUnproven, QStringLiteral("neutral"));
        addTextField(fields, QStringLiteral("relatedQuestions"), item.comesWith, QStringLiteral("warning"));
        addTextField(fields, QStringLiteral("expressAccurately"), item.howToPlay, QStringLiteral("action"));
        strong.append(reportRow(QStringLiteral("resume-analysis-strong-"), i, item.title, QString(),
                                firstNonBlankOf({item.howToPlay, item.whyDefensible}), QStringLiteral("positive"), fields));
    }
    QVariantList consistency;
    for (int i = 0; i < report.consistencyFlags.size(); ++i) {
        const ResumeAnalysisConsistencyFlag &item = report.consistencyFlags.at(i);
        QVariantList fields;
        addTextField(fields, QStringLiteral("detail"), item.detail, QStringLiteral("warning"));
        addTextField(fields, QStringLiteral("reasonableExplanation"), item.benignReading, QStringLiteral("neutral"));
        addTextField(fields, QStringLiteral("straightenOut"), item.alignAction, QStringLiteral("action"));
        consistency.append(reportRow(QStringLiteral("resume-analysis-consistency-"), i, item.title, item.gapType,
                                     firstNonBlankOf({item.alignAction, item.detail}), QStringLiteral("warning"), fields));
    }
    addSection(QStringLiteral("probe"), probe);
    addSection(QStringLiteral("reality"), reality);
    addSection(QStringLiteral("strong"), strong);
    addSection(QStringLiteral("consistency"), consistency);

    QVariantList limits;
    for (const ResumeAnalysisLimit &limit : report.limits) {
        if (!limit.title.trimmed().isEmpty() || !limit.description.trimmed().isEmpty()) {
            limits.append(QVariantMap{{QStringLiteral("title"), limit.title.trimmed()}, {QStringLiteral("description"), limit.description.trimmed()}});
        }
    }
    return {{QStringLiteral("hero"), QVariantMap{{QStringLiteral("title"), trimmedText(report.hero.title)},
                                                 {QStringLiteral("subtitle"), trimmedText(report.hero.subtitle)},
                                                 {QStringLiteral("strongestCard"), trimmedText(report.hero.strongestCard)},
                                                 {QStringLiteral("bottomLine"), trimmedText(report.hero.bottomLine)}}},
            {QStringLiteral("sections"), sections},
            {QStringLiteral("nextStep"), QVariantMap{{QStringLiteral("title"), trimmedText(report.nextStep.title)},
                                                     {QStringLiteral("description"), trimmedText(report.nextStep.description)},
                                                     {QStringLiteral("primaryAction"), trimmedText(report.nextStep.primaryAction)},
                                                     {QStringLiteral("secondaryAction"), trimmedText(report.nextStep.secondaryAction)}}},
            {QStringLiteral("limits"), limits}};
}

QVariantMap v5ReportData(const ResumeAnalysisReportV5 &report)
{
    QVariantList firstQuestions;
    for (int i = 0; i < std::min<int>(3, int(report.topics.size())); ++i) {
        const ResumeAnalysisTopic &topic = report.topics.at(i);
        if (!topic.questions.isEmpty()) {
            firstQuestions.append(QVariantMap{{QStringLiteral("topicIndex"), i}, {QStringLiteral("text"), topic.questions.first().text}});
        }
    }
    QVariantList topics;
    for (const ResumeAnalysisTopic &topic : report.topics) {
        QVariantList questions;
        for (const ResumeAnalysisTopicQuestion &question : topic.questions) {
            questions.append(QVariantMap{{QStringLiteral("text"), question.text}, {QStringLiteral("type"), question.type}});
        }
        QVariantList points;
        for (const QString &point : topic.answerPoints) {
            const auto [thinkFirst, rest] = splitThinkFirst(point);
            points.append(QVariantMap{{QStringLiteral("thinkFirst"), thinkFirst}, {QStringLiteral("text"), rest}});
        }
        QVariantList evidence;
        for (const ResumeAnalysisEvidenceQuote &quote : topic.evidence) {
            evidence.append(QVariantMap{{QStringLiteral("source"), quote.source}, {QStringLiteral("quote"), bareQuote(quote.quote)}});
        }
        topics.append(QVariantMap{{QStringLiteral("title"), topic.title},
                                  {QStringLiteral("why"), topic.why},
                                  {QStringLiteral("questions"), questions},
                                  {QStringLiteral("answerPoints"), points},
                                  {QStringLiteral("avoid"), topic.avoid},
                                  {QStringLiteral("evidence"), evidence}});
    }
    QVariantList checklist;
    for (const QString &item : report.knowledgeChecklist) {
        checklist.append(item);
    }
    return {{QStringLiteral("impression"), report.impression},
            {QStringLiteral("firstQuestions"), firstQuestions},
            {QStringLiteral("topics"), topics},
            {QStringLiteral("checklist"), checklist}};
}

} // namespace

bool resumeAnalysisReportV5HasContent(const ResumeAnalysisReportV5 &report)
{
    return !report.impression.isEmpty() || !report.topics.isEmpty() || !report.knowledgeChecklist.isEmpty();
}

QVariantMap resumeAnalysisReportData(const ResumeAnalysisAttemptDetail &attempt)
{
    QVariantMap data{{QStringLiteral("attemptId"), attempt.attemptId},
                     {QStringLiteral("isStale"), attempt.isStale},
                     {QStringLiteral("errorCode"), attempt.errorCode.value_or(QString()).trimmed()},
                     {QStringLiteral("errorMessage"), attempt.errorMessage.value_or(QString()).trimmed()}};
    // A current-schema report wins when both are present; one with nothing to show (no impression,
    // topic or checklist item) counts as none, so the "unavailable" notice stands in for it.
    if (attempt.reportV5 && resumeAnalysisReportV5HasContent(*attempt.reportV5)) {
        data.insert(QStringLiteral("kind"), QStringLiteral("v5"));
        data.insert(QStringLiteral("v5"), v5ReportData(*attempt.reportV5));
    } else if (attempt.report) {
        data.insert(QStringLiteral("kind"), QStringLiteral("older"));
        data.insert(QStringLiteral("older"), olderReportData(*attempt.report));
    } else {
        data.insert(QStringLiteral("kind"), QStringLiteral("none"));
    }
    return data;
}

// --- workspace -------------------------------------------------------------------------------------

ResumeAnalysisWorkspace::ResumeAnalysisWorkspace(QObject *parent)
    : QObject(parent)
{
}

ResumeAnalysisWorkspace::~ResumeAnalysisWorkspace()
{
    markGone(this);
}

void ResumeAnalysisWorkspace::setViewModel(ResumeAnalysisViewModel *viewModel)
{
    if (m_viewModel == viewModel) {
        return;
    }
    disconnect(m_connection);
    m_viewModel = viewModel;
    if (viewModel) {
        m_connection = connect(viewModel, &ResumeAnalysisViewModel::changed, this, &ResumeAnalysisWorkspace::onViewModelChanged);
    }
    Q_EMIT viewModelChanged();
    onViewModelChanged();
}

void ResumeAnalysisWorkspace::onViewModelChanged()
{
    const QString signature = reportSignature();
    Q_EMIT changed();
    if (signature != m_reportSignature) {
        m_reportSignature = signature;
        Q_EMIT reportChanged();
    }
}

QString ResumeAnalysisWorkspace::reportSignature() const
{
    if (!m_viewModel || !m_viewModel->selectedAttempt()) {
        return {};
    }
    const ResumeAnalysisAttemptDetail &attempt = *m_viewModel->selectedAttempt();
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
        .arg(attempt.attemptId)
        .arg(nameOf(attempt.status))
        .arg(quintptr(attempt.report.get()))
        .arg(quintptr(attempt.reportV5.get()))
        .arg(attempt.isStale)
        .arg(attempt.errorCode.value_or(QString()), attempt.errorMessage.value_or(QString()));
}

void ResumeAnalysisWorkspace::setZh(bool zh)
{
    if (zh == m_l10n.isZh()) {
        return;
    }
    m_l10n = AppLocalizations::resolve(zh ? QStringLiteral("zh") : QStringLiteral("en"));
    Q_EMIT changed();
}

ResumeAnalysisWorkspace::Row ResumeAnalysisWorkspace::row() const
{
    const ResumeAnalysisViewModel *vm = m_viewModel;
    if (!vm) {
        return Row::loading;
    }
    if (vm->isLoading() && !vm->hasLoadedAttempts()) {
        return Row::loading;
    }
    if (!vm->hasLoadedAttempts() && vm->attemptsError()) {
        return Row::attemptsFailed;
    }
    if (vm->showsSetup()) {
        return Row::setup;
    }
    const std::optional<ResumeAnalysisAttemptDetail> &selected = vm->selectedAttempt();
    if (vm->isLoadingAttempt() && !selected) {
        return Row::loadingAttempt;
    }
    if (!selected) {
        return Row::attemptFailed;
    }
    if (vm->pollingIssue() && isActive(selected->status)) {
        return Row::pollingFailed;
    }
    if (isActive(selected->status)) {
        return Row::progress;
    }
    if (selected->status == S::failed || selected->status == S::abandoned) {
        return Row::attemptNotFinished;
    }
    return Row::report;
}

QString ResumeAnalysisWorkspace::surface() const
{
    switch (row()) {
    case Row::loading:
    case Row::loadingAttempt:
        return QStringLiteral("loading");
    case Row::attemptsFailed:
    case Row::attemptFailed:
    case Row::pollingFailed:
    case Row::attemptNotFinished:
        return QStringLiteral("failure");
    case Row::setup:
        return QStringLiteral("setup");
    case Row::progress:
        return QStringLiteral("progress");
    case Row::report:
        break;
    }
    return QStringLiteral("report");
}

QVariantMap ResumeAnalysisWorkspace::failure() const
{
    const ResumeAnalysisViewModel *vm = m_viewModel;
    QString title;
    QString message;
    QString primaryLabel;
    bool hasSecondary = false;
    if (!vm) {
        return {};
    }
    const ResumeAnalysisResumeSummary summary = vm->summary();
    switch (row()) {
    case Row::attemptsFailed:
        title = m_l10n.pick(QStringLiteral("分析记录暂时加载失败"), QStringLiteral("Analysis history could not be loaded"));
        message = m_l10n.pick(QStringLiteral("请重试加载记录，避免重复启动一份正在进行的分析。"),
                              QStringLiteral("Try loading history again to avoid starting a duplicate analysis already in progress."));
        primaryLabel = m_l10n.pick(QStringLiteral("重试"), QStringLiteral("Try again"));
        break;
    case Row::attemptFailed:
        title = issueTitle(m_l10n, vm->issue());
        message = issueDescription(m_l10n, vm->issue());
        primaryLabel = m_l10n.pick(QStringLiteral("重试"), QStringLiteral("Try again"));
        hasSecondary = summary.latestSuccessfulAttempt && summary.latestSuccessfulAttempt->attemptId != vm->selectedAttemptId();
        break;
    case Row::pollingFailed:
        title = issueTitle(m_l10n, vm->pollingIssue());
        message = issueDescription(m_l10n, vm->pollingIssue());
        hasSecondary = vm->previousSuccessfulAttempt().has_value();
        break;
    case Row::attemptNotFinished: {
        title = m_l10n.pick(QStringLiteral("最近一次分析没有完成"), QStringLiteral("The latest analysis did not finish"));
        const QString error = vm->selectedAttempt()->errorMessage.value_or(QString());
        message = !error.trimmed().isEmpty()
            ? error
            : m_l10n.pick(QStringLiteral("上一份成功报告仍可查看，你也可以重新分析。"),
                          QStringLiteral("Your previous successful report is still available, or you can analyze again."));
        if (summary.activeAttempt) {
            primaryLabel = m_l10n.pick(QStringLiteral("查看进度"), QStringLiteral("View progress"));
        }
        hasSecondary = summary.latestSuccessfulAttempt.has_value();
        break;
    }
    default:
        return {};
    }
    return {{QStringLiteral("title"), title},
            {QStringLiteral("message"), message},
            {QStringLiteral("primaryLabel"), primaryLabel},
            {QStringLiteral("hasSecondary"), hasSecondary}};
}

std::optional<ResumeAnalysisIssue> ResumeAnalysisWorkspace::setupIssue() const
{
    const ResumeAnalysisViewModel *vm = m_viewModel;
    return resolveResumeAnalysisSetupIssue(vm->actionIssue(), vm->balanceError(), vm->hasKnownInsufficientPoints(), vm->selectedTierCost());
}

bool ResumeAnalysisWorkspace::createEnabled() const
{
    const ResumeAnalysisViewModel *vm = m_viewModel;
    if (!vm) {
        return false;
    }
    const QList<ResumeAnalysisTierOption> options = vm->tierOptions();
    const ResumeSaveStatus save = vm->resumeSaveStatus();
    return !vm->isLoadingConfig() && !vm->configError() && !options.isEmpty() && findSelectedOption(options, vm->selectedDisplayTier())
        && vm->canCreate() && !vm->isCreating() && save != ResumeSaveStatus::saving && save != ResumeSaveStatus::error;
}

QVariantMap ResumeAnalysisWorkspace::setup() const
{
    const ResumeAnalysisViewModel *vm = m_viewModel;
    if (!vm) {
        return {};
    }
    const QList<ResumeAnalysisTierOption> options = vm->tierOptions();
    QVariantList rows;
    for (const ResumeAnalysisTierOption &option : options) {
        const QString name = tierName(m_l10n, option);
        const QString description = tierDescription(m_l10n, option.displayTier);
        const QString cost = tierCostLabel(m_l10n, option);
        const QString duration = durationLabel(m_l10n, option.expectedDuration);
        rows.append(QVariantMap{{QStringLiteral("displayTier"), nameOf(option.displayTier)},
                                {QStringLiteral("name"), name},
                                {QStringLiteral("description"), description},
                                {QStringLiteral("cost"), cost},
                                {QStringLiteral("duration"), duration},
                                {QStringLiteral("free"), isFreeTierOption(option)},
                                {QStringLiteral("accessibleName"), name + QStringLiteral(", ") + description + QStringLiteral(", ") + cost
                                                                       + QStringLiteral(", ") + duration}});
    }
    QString configState = QStringLiteral("failed");
    if (vm->isLoadingConfig()) {
        configState = QStringLiteral("loading");
    } else if (!vm->configError() && !options.isEmpty()) {
        configState = QStringLiteral("tiers");
    }
    const std::optional<ResumeAnalysisIssue> issue = setupIssue();
    const std::optional<std::pair<QString, QString>> copy = issueCopy(m_l10n, issue);
    const bool insufficient = issue && issue->kind == ResumeAnalysisIssueKind::insufficientPoints;
    QString actionLabel;
    if (issue && issue->kind == ResumeAnalysisIssueKind::balanceLoadFailed) {
        actionLabel = m_l10n.pick(QStringLiteral("重试"), QStringLiteral("Try again"));
    } else if (insufficient) {
        actionLabel = m_l10n.pick(QStringLiteral("去充值"), QStringLiteral("Top up"));
    }
    const std::optional<ResumeAnalysisTierOption> selected = findSelectedOption(options, vm->selectedDisplayTier());
    QString summary;
    if (selected) {
        summary = tierName(m_l10n, *selected) + QStringLiteral(" · ") + tierCostLabel(m_l10n, *selected) + QStringLiteral(" · ")
            + durationLabel(m_l10n, selected->expectedDuration);
    }
    const ResumeSaveStatus save = vm->resumeSaveStatus();
    QString startLabel = m_l10n.pick(QStringLiteral("开始分析"), QStringLiteral("Start analysis"));
    if (save == ResumeSaveStatus::saving) {
        startLabel = m_l10n.pick(QStringLiteral("正在保存最新简历…"), QStringLiteral("Saving your latest resume…"));
    } else if (selected && isFreeTierOption(*selected)) {
        startLabel = m_l10n.pick(QStringLiteral("免费开始分析"), QStringLiteral("Start free analysis"));
    }
    const std::optional<qint64> balance = vm->pointsBalance();
    const bool hasIssue = copy && (hasText(copy->first) || hasText(copy->second));
    return {{QStringLiteral("options"), rows},
            {QStringLiteral("selectedTier"), nameOf(vm->selectedDisplayTier())},
            {QStringLiteral("configState"), configState},
            {QStringLiteral("saveFailed"), save == ResumeSaveStatus::error},
            {QStringLiteral("hasIssue"), hasIssue},
            {QStringLiteral("issueTitle"), copy ? copy->first : QString()},
            {QStringLiteral("issueDescription"), copy ? copy->second : QString()},
            {QStringLiteral("insufficientPoints"), insufficient},
            {QStringLiteral("issueActionLabel"), actionLabel},
            {QStringLiteral("summary"), summary},
            {QStringLiteral("hasBalance"), balance.has_value()},
            {QStringLiteral("balanceText"), balance ? m_l10n.pick(QStringLiteral("余额 %1 砺点"), QStringLiteral("Balance: %1 points")).arg(*balance) : QString()},
            {QStringLiteral("startLabel"), startLabel},
            {QStringLiteral("startEnabled"), createEnabled()},
            {QStringLiteral("creating"), vm->isCreating()}};
}

std::optional<ResumeAnalysisTierOption> ResumeAnalysisWorkspace::tierForAttempt(const ResumeAnalysisAttemptDetail &attempt) const
{
    if (!m_viewModel) {
        return std::nullopt;
    }
    if (attempt.tierId) {
        for (const ResumeAnalysisTierOption &option : m_viewModel->tierOptions()) {
            if (option.tier.id == *attempt.tierId) {
                return option;
            }
        }
    }
    return m_viewModel->selectedTierOption();
}

QVariantMap ResumeAnalysisWorkspace::progress() const
{
    const ResumeAnalysisViewModel *vm = m_viewModel;
    if (!vm || !vm->selectedAttempt()) {
        return {};
    }
    const ResumeAnalysisAttemptDetail &attempt = *vm->selectedAttempt();
    const std::optional<ResumeAnalysisTierOption> option = tierForAttempt(attempt);
    // The elapsed label follows the locale's language code; with the two languages offered it is
    // the same choice as the localization's.
    return {{QStringLiteral("queued"), attempt.status == S::queued},
            {QStringLiteral("elapsedText"), m_l10n.pick(QStringLiteral("已等待"), QStringLiteral("Elapsed")) + QLatin1Char(' ') + formatElapsed(vm->pollElapsed())},
            {QStringLiteral("hasDuration"), option.has_value()},
            {QStringLiteral("durationText"), option ? durationLabel(m_l10n, option->expectedDuration) : QString()},
            {QStringLiteral("hasPrevious"), vm->previousSuccessfulAttempt().has_value()}};
}

bool ResumeAnalysisWorkspace::chosenAttemptFailedToLoad() const
{
    const ResumeAnalysisViewModel *vm = m_viewModel;
    if (!vm || vm->isLoadingAttempt() || !vm->selectedAttempt() || !vm->selectedAttemptId()) {
        return false;
    }
    if (*vm->selectedAttemptId() == vm->selectedAttempt()->attemptId) {
        return false;
    }
    const bool mismatch = vm->actionIssue() && vm->actionIssue()->kind == ResumeAnalysisIssueKind::attemptResumeMismatch;
    return vm->attemptError() || mismatch;
}

QVariantMap ResumeAnalysisWorkspace::reportPage() const
{
    const ResumeAnalysisViewModel *vm = m_viewModel;
    if (!vm) {
        return {};
    }
    const bool active = vm->summary().activeAttempt.has_value();
    return {{QStringLiteral("failedUpdateNotice"),
             vm->hasFailedUpdateWarning() ? m_l10n.pick(QStringLiteral("最近一次更新没有完成，下面仍是上一份成功报告。"),
                                                        QStringLiteral("The latest update did not finish. The previous successful report is shown below."))
                                          : QString()},
            {QStringLiteral("liveNotice"),
             vm->showingPreviousReportWhileActive() ? m_l10n.pick(QStringLiteral("新报告仍在生成，当前展示的是上一份报告。"),
                                                                  QStringLiteral("A new report is still being generated. The previous report is shown below."))
                                                    : QString()},
            {QStringLiteral("loadFailedNotice"),
             chosenAttemptFailedToLoad() ? m_l10n.pick(QStringLiteral("这份分析报告暂时加载失败"), QStringLiteral("This report could not be loaded")) : QString()},
            {QStringLiteral("updateLabel"), active ? m_l10n.pick(QStringLiteral("查看进度"), QStringLiteral("View progress")) : QString()}};
}

QVariantMap ResumeAnalysisWorkspace::report() const
{
    if (!m_viewModel || !m_viewModel->selectedAttempt()) {
        return {};
    }
    return resumeAnalysisReportData(*m_viewModel->selectedAttempt());
}

void ResumeAnalysisWorkspace::primaryAction()
{
    ResumeAnalysisViewModel *vm = m_viewModel;
    if (!vm) {
        return;
    }
    switch (row()) {
    case Row::attemptsFailed:
        startDetached(vm->refreshAttempts(true), "resume analysis attempts retry");
        break;
    case Row::attemptFailed:
        startDetached(vm->retrySelectedAttempt(), "resume analysis attempt retry");
        break;
    case Row::pollingFailed:
        // Polls the same attempt again from its start; orders nothing.
        vm->pollAttemptUntilTerminal(vm->selectedAttempt()->attemptId);
        break;
    case Row::attemptNotFinished:
        if (const auto active = vm->summary().activeAttempt) {
            startDetached(vm->selectAttempt(active->attemptId, true), "resume analysis view progress");
        } else {
            vm->startNew();
        }
        break;
    default:
        break;
    }
}

void ResumeAnalysisWorkspace::secondaryAction()
{
    ResumeAnalysisViewModel *vm = m_viewModel;
    if (!vm) {
        return;
    }
    switch (row()) {
    case Row::pollingFailed:
        viewPreviousReport();
        break;
    case Row::attemptFailed:
    case Row::attemptNotFinished:
        if (const auto latest = vm->summary().latestSuccessfulAttempt) {
            startDetached(vm->selectAttempt(latest->attemptId, true), "resume analysis latest report");
        }
        break;
    default:
        break;
    }
}

void ResumeAnalysisWorkspace::viewPreviousReport()
{
    if (!m_viewModel) {
        return;
    }
    if (const auto previous = m_viewModel->previousSuccessfulAttempt()) {
        startDetached(m_viewModel->selectAttempt(previous->attemptId, true), "resume analysis previous report");
    }
}

void ResumeAnalysisWorkspace::chooseTier(const QString &displayTier)
{
    if (m_viewModel) {
        m_viewModel->chooseTier(displayTier);
    }
}

void ResumeAnalysisWorkspace::create()
{
    if (m_viewModel && createEnabled()) {
        startDetached(m_viewModel->createAnalysis(), "resume analysis creation");
    }
}

void ResumeAnalysisWorkspace::retrySave()
{
    if (!m_viewModel) {
        return;
    }
    startDetached(
        [](QPointer<ResumeAnalysisViewModel> vm) -> QCoro::Task<void> {
            if (vm) {
                co_await guarded(vm.data(), vm->retryResumeSave());
            }
        }(m_viewModel),
        "resume analysis save retry");
}

void ResumeAnalysisWorkspace::retryConfig()
{
    if (m_viewModel) {
        startDetached(m_viewModel->refreshConfig(true), "resume analysis config retry");
    }
}

void ResumeAnalysisWorkspace::issueAction()
{
    if (!m_viewModel) {
        return;
    }
    const std::optional<ResumeAnalysisIssue> issue = setupIssue();
    if (issue && issue->kind == ResumeAnalysisIssueKind::balanceLoadFailed) {
        startDetached(m_viewModel->refreshBalance(), "resume analysis balance retry");
    } else if (issue && issue->kind == ResumeAnalysisIssueKind::insufficientPoints) {
        topUp();
    }
}

void ResumeAnalysisWorkspace::startInterview()
{
    Q_EMIT startInterviewRequested();
}

void ResumeAnalysisWorkspace::updateReport()
{
    if (!m_viewModel) {
        return;
    }
    if (const auto active = m_viewModel->summary().activeAttempt) {
        startDetached(m_viewModel->selectAttempt(active->attemptId, true), "resume analysis view progress");
    } else {
        m_viewModel->startNew();
    }
}

void ResumeAnalysisWorkspace::topUp()
{
    startDetached(topUpSequence(), "resume analysis top-up");
}

QCoro::Task<void> ResumeAnalysisWorkspace::topUpSequence()
{
    QPointer<ResumeAnalysisViewModel> vm = m_viewModel;
    if (!vm) {
        co_return;
    }
    vm->trackTopUpClicked();
    if (m_topUp) {
        const std::function<QCoro::Task<void>()> topUpAction = m_topUp;
        co_await guarded(this, guarded(vm.data(), topUpAction()));
    }
    if (vm->isDisposed()) {
        co_return;
    }
    co_await guarded(this, guarded(vm.data(), vm->refreshBalance()));
    if (!vm->isDisposed() && vm->selectedTierAffordable() && !vm->balanceError()) {
        vm->clearActionIssue();
    }
}

// --- history ---------------------------------------------------------------------------------------

ResumeAnalysisHistory::ResumeAnalysisHistory(QObject *parent)
    : QObject(parent)
{
}

void ResumeAnalysisHistory::setViewModel(ResumeAnalysisViewModel *viewModel)
{
    if (m_viewModel == viewModel) {
        return;
    }
    disconnect(m_connection);
    m_viewModel = viewModel;
    if (viewModel) {
        m_connection = connect(viewModel, &ResumeAnalysisViewModel::changed, this, &ResumeAnalysisHistory::changed);
    }
    Q_EMIT viewModelChanged();
    Q_EMIT changed();
}

void ResumeAnalysisHistory::setZh(bool zh)
{
    if (zh == m_l10n.isZh()) {
        return;
    }
    m_l10n = AppLocalizations::resolve(zh ? QStringLiteral("zh") : QStringLiteral("en"));
    Q_EMIT changed();
}

bool ResumeAnalysisHistory::loading() const
{
    return m_viewModel && m_viewModel->isLoadingAttempts();
}

QVariantList ResumeAnalysisHistory::rows() const
{
    if (!m_viewModel) {
        return {};
    }
    QList<ResumeAnalysisAttemptSummary> attempts = m_viewModel->attempts();
    std::stable_sort(attempts.begin(), attempts.end(),
                     [](const ResumeAnalysisAttemptSummary &a, const ResumeAnalysisAttemptSummary &b) { return a.createdAt > b.createdAt; });
    const std::optional<qint64> shown =
        m_viewModel->selectedAttempt() ? std::optional(m_viewModel->selectedAttempt()->attemptId) : std::nullopt;
    QVariantList out;
    for (const ResumeAnalysisAttemptSummary &attempt : attempts) {
        QString statusText;
        QString tone;
        switch (attempt.status) {
        case S::queued:
        case S::running:
            statusText = m_l10n.pick(QStringLiteral("分析中"), QStringLiteral("Analyzing"));
            tone = QStringLiteral("amber");
            break;
        case S::succeeded:
            statusText = m_l10n.pick(QStringLiteral("已有报告"), QStringLiteral("Report ready"));
            tone = QStringLiteral("green");
            break;
        case S::failed:
        case S::abandoned:
            statusText = m_l10n.pick(QStringLiteral("分析未完成"), QStringLiteral("Analysis incomplete"));
            tone = QStringLiteral("red");
            break;
        }
        const QString trimmed = attempt.title.trimmed();
        const QString title = trimmed.isEmpty() ? m_l10n.pick(QStringLiteral("面试官视角"), QStringLiteral("Interviewer view")) : trimmed;
        const QString time = QDateTime::fromMSecsSinceEpoch(attempt.createdAt, Qt::UTC).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        out.append(QVariantMap{{QStringLiteral("attemptId"), attempt.attemptId},
                               {QStringLiteral("title"), title},
                               {QStringLiteral("statusText"), statusText},
                               {QStringLiteral("tone"), tone},
                               {QStringLiteral("time"), time},
                               {QStringLiteral("selected"), shown == attempt.attemptId},
                               {QStringLiteral("accessibleName"), title + QStringLiteral(", ") + statusText + QStringLiteral(", ") + time}});
    }
    return out;
}

void ResumeAnalysisHistory::choose(qint64 attemptId)
{
    startDetached(chooseAndClose(attemptId), "resume analysis history choice");
}

QCoro::Task<void> ResumeAnalysisHistory::chooseAndClose(qint64 attemptId)
{
    QPointer<ResumeAnalysisViewModel> vm = m_viewModel;
    if (!vm) {
        co_return;
    }
    co_await guarded(this, guarded(vm.data(), vm->selectAttempt(attemptId, true)));
    if (m_closing) {
        co_return;
    }
    m_closing = true;
    Q_EMIT closeRequested();
}

// --- texts for QML ---------------------------------------------------------------------------------

QString ResumeAnalysisText::twoDigits(qint64 number)
{
    return twoDigitNumber(number);
}

QString ResumeAnalysisText::firstQuestionsHeading(bool zh, qint64 count)
{
    return vq::firstQuestionsHeading(AppLocalizations::resolve(zh ? QStringLiteral("zh") : QStringLiteral("en")), count);
}

QString ResumeAnalysisText::evidenceCountLine(bool zh, qint64 count)
{
    return vq::evidenceCountLine(AppLocalizations::resolve(zh ? QStringLiteral("zh") : QStringLiteral("en")), count);
}

namespace {

ResumeAnalysisResumeStatus resumeStatusNamed(const QString &name)
{
    for (ResumeAnalysisResumeStatus status : allResumeStatuses()) {
        if (nameOf(status) == name) {
            return status;
        }
    }
    return ResumeAnalysisResumeStatus::unavailable;
}

AppLocalizations localizationFor(bool zh)
{
    return AppLocalizations::resolve(zh ? QStringLiteral("zh") : QStringLiteral("en"));
}

} // namespace

QString ResumeAnalysisText::statusLabel(bool zh, const QString &status)
{
    return resumeAnalysisStatusLabel(localizationFor(zh), resumeStatusNamed(status));
}

QString ResumeAnalysisText::actionLabel(bool zh, const QString &status)
{
    return resumeAnalysisActionLabel(localizationFor(zh), resumeStatusNamed(status));
}

QColor ResumeAnalysisText::statusTone(const QString &status)
{
    return toneColor(resumeAnalysisStatusVisual(resumeStatusNamed(status)));
}

QString ResumeAnalysisText::preparingLabel(bool zh)
{
    return resumeAnalysisPreparingLabel(localizationFor(zh));
}

QString ResumeAnalysisText::openLabel(bool zh)
{
    return resumeAnalysisOpenLabel(localizationFor(zh));
}

} // namespace vq
