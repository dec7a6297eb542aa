#include "resume_analysis_texts.h"

#include "utils/helpers/display_format.h"

namespace vq {

QString formatElapsed(std::chrono::milliseconds elapsed)
{
    const qint64 total = std::max<qint64>(0, std::chrono::duration_cast<std::chrono::seconds>(elapsed).count());
    const qint64 hours = total / 3600;
    const qint64 minutes = (total / 60) % 60;
    const qint64 seconds = total % 60;
    const QString ms = QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(seconds, 2, 10, QLatin1Char('0'));
    return hours < 1 ? ms : QString::number(hours) + QLatin1Char(':') + ms;
}

QString durationLabel(const AppLocalizations &l10n, std::chrono::seconds duration)
{
    const qint64 seconds = duration.count();
    const qint64 minutes = seconds / 60;
    if (minutes >= 1 && seconds % 60 == 0) {
        return l10n.pick(QStringLiteral("约 %1 分钟"), QStringLiteral("About %1 min")).arg(minutes);
    }
    return l10n.pick(QStringLiteral("约 %1 秒"), QStringLiteral("About %1 sec")).arg(seconds);
}

bool isFreeTierOption(const ResumeAnalysisTierOption &option)
{
    return option.tier.freeQuota || option.tier.points == 0;
}

QString tierCostLabel(const AppLocalizations &l10n, const ResumeAnalysisTierOption &option)
{
    if (isFreeTierOption(option)) {
        return l10n.pick(QStringLiteral("首次免费"), QStringLiteral("First one free"));
    }
    return QString::number(option.tier.points) + l10n.pick(QStringLiteral(" 砺点"), QStringLiteral(" points"));
}

QString tierName(const AppLocalizations &l10n, const ResumeAnalysisTierOption &option)
{
    QString fallback;
    switch (option.displayTier) {
    case ResumeAnalysisDisplayTier::standard:
        fallback = l10n.pick(QStringLiteral("标准分析"), QStringLiteral("Standard analysis"));
        break;
    case ResumeAnalysisDisplayTier::deep:
        fallback = l10n.pick(QStringLiteral("深度分析"), QStringLiteral("Deep analysis"));
        break;
    case ResumeAnalysisDisplayTier::precision:
        fallback = l10n.pick(QStringLiteral("最好"), QStringLiteral("Precision analysis"));
        break;
    }
    return analysisTierLabel(option.tier.label, option.tier.id, fallback);
}

QString tierDescription(const AppLocalizations &l10n, ResumeAnalysisDisplayTier tier)
{
    switch (tier) {
    case ResumeAnalysisDisplayTier::standard:
        return l10n.pick(QStringLiteral("适合快速准备"), QStringLiteral("For a quick review"));
    case ResumeAnalysisDisplayTier::deep:
        return l10n.pick(QStringLiteral("适合面试前系统梳理"), QStringLiteral("For structured interview preparation"));
    case ResumeAnalysisDisplayTier::precision:
        break;
    }
    return l10n.pick(QStringLiteral("适合重要机会前充分准备"), QStringLiteral("For thorough preparation before an important opportunity"));
}

bool hasText(const std::optional<QString> &text)
{
    return text && !text->trimmed().isEmpty();
}

std::optional<ResumeAnalysisTierOption> findSelectedOption(const QList<ResumeAnalysisTierOption> &options, ResumeAnalysisDisplayTier tier)
{
    for (const ResumeAnalysisTierOption &option : options) {
        if (option.displayTier == tier) {
            return option;
        }
    }
    return std::nullopt;
}

std::optional<ResumeAnalysisIssue> resolveResumeAnalysisSetupIssue(const std::optional<ResumeAnalysisIssue> &actionIssue,
                                                                  const std::exception_ptr &balanceError, bool hasKnownInsufficientPoints,
                                                                  qint64 selectedTierCost)
{
    using K = ResumeAnalysisIssueKind;
    if (actionIssue && actionIssue->kind != K::freeQuotaChanged) {
        return actionIssue;
    }
    if (hasKnownInsufficientPoints) {
        return ResumeAnalysisIssue{K::insufficientPoints, {}, 410001};
    }
    if (selectedTierCost > 0 && balanceError) {
        return ResumeAnalysisIssue{K::balanceLoadFailed, balanceError, {}};
    }
    return actionIssue;
}

namespace {

QString defaultIssueText(const AppLocalizations &l10n)
{
    return l10n.pick(QStringLiteral("分析启动失败，请稍后重试"), QStringLiteral("Analysis could not be started. Try again later."));
}

} // namespace

QString issueTitle(const AppLocalizations &l10n, const std::optional<ResumeAnalysisIssue> &issue)
{
    using K = ResumeAnalysisIssueKind;
    if (!issue) {
        return defaultIssueText(l10n);
    }
    switch (issue->kind) {
    case K::insufficientPoints:
        return l10n.pick(QStringLiteral("砺点不足"), QStringLiteral("Not enough points"));
    case K::freeQuotaChanged:
        return l10n.pick(QStringLiteral("免费名额刚刚发生变化，请确认新的费用后再次开始。"),
                         QStringLiteral("The free allowance just changed. Review the new cost and start again."));
    case K::invalidResumeId:
        return l10n.pick(QStringLiteral("这份简历暂时无法分析"), QStringLiteral("This resume cannot be analyzed right now"));
    case K::attemptsLoadFailed:
        return l10n.pick(QStringLiteral("分析记录暂时加载失败"), QStringLiteral("Analysis history could not be loaded"));
    case K::attemptLoadFailed:
    case K::attemptResumeMismatch:
        return l10n.pick(QStringLiteral("这份分析报告暂时加载失败"), QStringLiteral("This report could not be loaded"));
    case K::pollingInterrupted:
        return l10n.pick(QStringLiteral("暂时无法获取最新进度，请重试"), QStringLiteral("The latest progress is unavailable. Try again."));
    case K::pollingTimedOut:
        return l10n.pick(QStringLiteral("分析时间比预期更长，请稍后从列表回来查看"),
                         QStringLiteral("Analysis is taking longer than expected. Return from the resume list later."));
    case K::balanceLoadFailed:
        return l10n.pick(QStringLiteral("余额暂时加载失败"), QStringLiteral("Your balance could not be loaded"));
    case K::configLoadFailed:
    case K::createFailed:
    case K::saveFailed:
        break;
    }
    return defaultIssueText(l10n);
}

QString issueDescription(const AppLocalizations &l10n, const std::optional<ResumeAnalysisIssue> &issue)
{
    using K = ResumeAnalysisIssueKind;
    if (!issue) {
        return defaultIssueText(l10n);
    }
    switch (issue->kind) {
    case K::insufficientPoints:
        return l10n.pick(QStringLiteral("充值后会回到这里，当前选择会保留。"),
                         QStringLiteral("After topping up, you will return here with your selection preserved."));
    case K::freeQuotaChanged:
        return issueTitle(l10n, issue);
    case K::attemptsLoadFailed:
        return l10n.pick(QStringLiteral("请重试加载记录，避免重复启动一份正在进行的分析。"),
                         QStringLiteral("Try loading history again to avoid starting a duplicate analysis already in progress."));
    case K::attemptLoadFailed:
    case K::attemptResumeMismatch:
        return l10n.pick(QStringLiteral("请重试打开这条分析记录，不会产生新的费用。"),
                         QStringLiteral("Try opening this analysis again. This will not create a new charge."));
    case K::pollingTimedOut:
        return l10n.pick(QStringLiteral("可以先离开，分析会在后台继续。"), QStringLiteral("You can leave this page. Analysis will continue in the background."));
    case K::balanceLoadFailed:
        return l10n.pick(QStringLiteral("请重试后再开始付费分析；免费分析不受影响。"),
                         QStringLiteral("Try again before starting a paid analysis. Free analysis is unaffected."));
    case K::invalidResumeId:
    case K::pollingInterrupted:
    case K::configLoadFailed:
    case K::createFailed:
    case K::saveFailed:
        break;
    }
    return defaultIssueText(l10n);
}

std::optional<std::pair<QString, QString>> issueCopy(const AppLocalizations &l10n, const std::optional<ResumeAnalysisIssue> &issue)
{
    if (!issue || issue->kind == ResumeAnalysisIssueKind::saveFailed) {
        return std::nullopt;
    }
    return std::pair{issueTitle(l10n, issue), issueDescription(l10n, issue)};
}

const QRegularExpression &thinkFirstPrefix()
{
    static const QRegularExpression pattern(QStringLiteral("^这里简历没写[，,]?\\s*面试前(?:先)?想好[:：]\\s*"));
    return pattern;
}

std::pair<bool, QString> splitThinkFirst(const QString &point)
{
    const QRegularExpressionMatch match = thinkFirstPrefix().match(point);
    if (!match.hasMatch()) {
        return {false, point};
    }
    return {true, point.mid(match.capturedLength())};
}

const QRegularExpression &outerQuoteMarks()
{
    static const QRegularExpression pattern(QStringLiteral("^[\\s“”「」『』‘’\"']+|[\\s“”「」『』‘’\"']+$"));
    return pattern;
}

QString bareQuote(const QString &text)
{
    QString out = text;
    out.remove(outerQuoteMarks());
    return out;
}

QString twoDigitNumber(qint64 number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

QString firstQuestionsHeading(const AppLocalizations &l10n, qint64 count)
{
    if (l10n.isZh()) {
        return QStringLiteral("最可能先被问的 %1 个问题").arg(count);
    }
    return count == 1 ? QStringLiteral("The question most likely to come first") : QStringLiteral("The %1 questions most likely to come first").arg(count);
}

QString evidenceCountLine(const AppLocalizations &l10n, qint64 count)
{
    return l10n.pickCount(count, QStringLiteral("你简历里的原文（%1 处）").arg(count), QStringLiteral("1 line from your resume"),
                          QStringLiteral("%1 lines from your resume").arg(count));
}

} // namespace vq
