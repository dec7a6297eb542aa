#include "resume_analysis_summary.h"

#include <QHash>

#include <algorithm>

namespace vq {

const ResumeAnalysisResumeSummary &ResumeAnalysisResumeSummary::noAttempts()
{
    static const ResumeAnalysisResumeSummary summary{ResumeAnalysisResumeStatus::none, {}, {}, {}};
    return summary;
}

const ResumeAnalysisResumeSummary &ResumeAnalysisResumeSummary::unavailable()
{
    static const ResumeAnalysisResumeSummary summary{ResumeAnalysisResumeStatus::unavailable, {}, {}, {}};
    return summary;
}

bool newestFirst(const ResumeAnalysisAttemptSummary &a, const ResumeAnalysisAttemptSummary &b)
{
    if (a.createdAt != b.createdAt) {
        return a.createdAt > b.createdAt;
    }
    return a.attemptId > b.attemptId;
}

QList<ResumeAnalysisAttemptSummary> sortedNewestFirst(QList<ResumeAnalysisAttemptSummary> attempts)
{
    std::stable_sort(attempts.begin(), attempts.end(), newestFirst);
    return attempts;
}

ResumeAnalysisResumeSummary summarizeResumeAnalysis(const QList<ResumeAnalysisAttemptSummary> &attempts)
{
    ResumeAnalysisResumeSummary summary;
    for (const ResumeAnalysisAttemptSummary &attempt : sortedNewestFirst(attempts)) {
        switch (attempt.status) {
        case ResumeAnalysisAttemptStatus::queued:
        case ResumeAnalysisAttemptStatus::running:
            if (!summary.activeAttempt) {
                summary.activeAttempt = attempt;
            }
            break;
        case ResumeAnalysisAttemptStatus::succeeded:
            if (!summary.latestSuccessfulAttempt) {
                summary.latestSuccessfulAttempt = attempt;
            }
            break;
        case ResumeAnalysisAttemptStatus::failed:
        case ResumeAnalysisAttemptStatus::abandoned:
            if (!summary.latestFailedAttempt) {
                summary.latestFailedAttempt = attempt;
            }
            break;
        }
    }
    if (summary.activeAttempt) {
        summary.status = summary.latestSuccessfulAttempt ? ResumeAnalysisResumeStatus::updating : ResumeAnalysisResumeStatus::running;
    } else if (summary.latestSuccessfulAttempt) {
        const bool failedLater = summary.latestFailedAttempt && newestFirst(*summary.latestFailedAttempt, *summary.latestSuccessfulAttempt);
        summary.status = failedLater ? ResumeAnalysisResumeStatus::readyUpdateFailed : ResumeAnalysisResumeStatus::ready;
    } else if (summary.latestFailedAttempt) {
        summary.status = ResumeAnalysisResumeStatus::failed;
    } else {
        summary.status = ResumeAnalysisResumeStatus::none;
    }
    return summary;
}

QList<ResumeAnalysisTierOption> resumeAnalysisTierOptions(const ResumeAnalysisConfig &config)
{
    QHash<QString, ResumeAnalysisTier> byId;
    for (const ResumeAnalysisTier &tier : config.tiers) {
        byId.insert(tier.id, tier); // a later tier of the same id wins
    }
    const std::pair<ResumeAnalysisDisplayTier, std::pair<QString, std::chrono::seconds>> wanted[] = {
        {ResumeAnalysisDisplayTier::standard,
         {config.freeQuotaUsed ? QStringLiteral("general") : QStringLiteral("free"), std::chrono::seconds(30)}},
        {ResumeAnalysisDisplayTier::deep, {QStringLiteral("good"), std::chrono::seconds(180)}},
        {ResumeAnalysisDisplayTier::precision, {QStringLiteral("best"), std::chrono::seconds(600)}},
    };
    QList<ResumeAnalysisTierOption> options;
    for (const auto &[display, backend] : wanted) {
        const auto found = byId.constFind(backend.first);
        if (found != byId.cend()) {
            options.append(ResumeAnalysisTierOption{display, *found, backend.second});
        }
    }
    return options;
}

} // namespace vq
