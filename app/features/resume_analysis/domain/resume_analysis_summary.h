#pragma once

#include "resume_analysis_records.h"

#include <chrono>
#include <optional>

namespace vq {

// One resume's analyses reduced to what a badge or header shows, and the attempts behind it.
struct ResumeAnalysisResumeSummary {
    ResumeAnalysisResumeStatus status = ResumeAnalysisResumeStatus::none;
    // The newest queued or running attempt.
    std::optional<ResumeAnalysisAttemptSummary> activeAttempt;
    std::optional<ResumeAnalysisAttemptSummary> latestSuccessfulAttempt;
    // The newest failed or abandoned attempt.
    std::optional<ResumeAnalysisAttemptSummary> latestFailedAttempt;

    // Without attempts; and the state that cannot be told (given only by the list's coordinator).
    static const ResumeAnalysisResumeSummary &noAttempts();
    static const ResumeAnalysisResumeSummary &unavailable();
};

// One tier the user can choose: the display tier, the backend tier it is ordered and priced with,
// and its typical run time.
struct ResumeAnalysisTierOption {
    ResumeAnalysisDisplayTier displayTier = ResumeAnalysisDisplayTier::standard;
    ResumeAnalysisTier tier;
    std::chrono::seconds expectedDuration{0};
};

// The order of attempts everywhere: a later creation first, at equal times the larger id first.
[[nodiscard]] bool newestFirst(const ResumeAnalysisAttemptSummary &a, const ResumeAnalysisAttemptSummary &b);
[[nodiscard]] QList<ResumeAnalysisAttemptSummary> sortedNewestFirst(QList<ResumeAnalysisAttemptSummary> attempts);

// The attempts of one resume, in any order, as one status.
[[nodiscard]] ResumeAnalysisResumeSummary summarizeResumeAnalysis(const QList<ResumeAnalysisAttemptSummary> &attempts);

// The tiers on offer, at most three, in the order standard, deep, precision: standard is "free"
// until the free analysis was used and "general" afterwards, deep is "good", precision "best"; a
// display tier whose backend tier is missing is left out.
[[nodiscard]] QList<ResumeAnalysisTierOption> resumeAnalysisTierOptions(const ResumeAnalysisConfig &config);

} // namespace vq
