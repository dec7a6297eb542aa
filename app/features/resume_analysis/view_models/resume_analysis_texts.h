#pragma once

#include "resume_analysis/domain/resume_analysis_summary.h"
#include "resume_analysis/view_models/resume_analysis_view_model.h"

#include "l10n/app_localizations.h"

#include <QRegularExpression>
#include <QString>

#include <chrono>
#include <exception>
#include <optional>
#include <utility>

namespace vq {

// The text rules of the analysis screens: small pure functions, each in the active language.

// "mm:ss" under an hour, "h:mm:ss" from one hour on (hours unpadded); a negative time reads as zero.
[[nodiscard]] QString formatElapsed(std::chrono::milliseconds elapsed);
// "约 30 秒" / "About 30 sec"; whole minutes as "约 3 分钟" / "About 3 min".
[[nodiscard]] QString durationLabel(const AppLocalizations &l10n, std::chrono::seconds duration);
// Whether a tier option costs nothing: the free first analysis or a price of 0.
[[nodiscard]] bool isFreeTierOption(const ResumeAnalysisTierOption &option);
// "60 砺点" / "60 points" (no group separators), or "首次免费" / "First one free".
[[nodiscard]] QString tierCostLabel(const AppLocalizations &l10n, const ResumeAnalysisTierOption &option);
// The service's label of the tier, else the display tier's own name.
[[nodiscard]] QString tierName(const AppLocalizations &l10n, const ResumeAnalysisTierOption &option);
[[nodiscard]] QString tierDescription(const AppLocalizations &l10n, ResumeAnalysisDisplayTier tier);
// True when the text exists and is not blank.
[[nodiscard]] bool hasText(const std::optional<QString> &text);
[[nodiscard]] std::optional<ResumeAnalysisTierOption> findSelectedOption(const QList<ResumeAnalysisTierOption> &options,
                                                                         ResumeAnalysisDisplayTier tier);

// The issue the setup view shows, from the view model's action issue, balance error, known
// shortage of points and the selected tier's price.
[[nodiscard]] std::optional<ResumeAnalysisIssue> resolveResumeAnalysisSetupIssue(const std::optional<ResumeAnalysisIssue> &actionIssue,
                                                                                const std::exception_ptr &balanceError,
                                                                                bool hasKnownInsufficientPoints, qint64 selectedTierCost);
// The title and description of an issue (no issue: the default texts).
[[nodiscard]] QString issueTitle(const AppLocalizations &l10n, const std::optional<ResumeAnalysisIssue> &issue);
[[nodiscard]] QString issueDescription(const AppLocalizations &l10n, const std::optional<ResumeAnalysisIssue> &issue);
// Both texts, or none without an issue or for a failed save (which has its own notice).
[[nodiscard]] std::optional<std::pair<QString, QString>> issueCopy(const AppLocalizations &l10n,
                                                                   const std::optional<ResumeAnalysisIssue> &issue);

// An answer point that begins by telling the reader to decide something beforehand: the prefix
// (这里简历没写，面试前先想好：), anchored and case-sensitive.
[[nodiscard]] const QRegularExpression &thinkFirstPrefix();
// The point without that prefix, and whether it had one.
[[nodiscard]] std::pair<bool, QString> splitThinkFirst(const QString &point);
// Runs of white space and quote characters stripped from both ends; quotes inside stay.
[[nodiscard]] const QRegularExpression &outerQuoteMarks();
[[nodiscard]] QString bareQuote(const QString &text);
// At least two digits: "01", "11", "100".
[[nodiscard]] QString twoDigitNumber(qint64 number);

// "最可能先被问的 n 个问题" / "The question most likely to come first" / "The n questions …".
[[nodiscard]] QString firstQuestionsHeading(const AppLocalizations &l10n, qint64 count);
// "你简历里的原文（n 处）" / "1 line from your resume" / "n lines from your resume".
[[nodiscard]] QString evidenceCountLine(const AppLocalizations &l10n, qint64 count);

} // namespace vq
