#pragma once

#include "resume_analysis/domain/resume_analysis_records.h"

#include "l10n/app_localizations.h"

#include <QColor>
#include <QString>

namespace vq {

// How a resume's analysis status reads in the list's badge and in the detail's analysis tab, so
// one status reads the same everywhere.
[[nodiscard]] QString resumeAnalysisStatusLabel(const AppLocalizations &l10n, ResumeAnalysisResumeStatus status);
// What a tap on the badge does for that status.
[[nodiscard]] QString resumeAnalysisActionLabel(const AppLocalizations &l10n, ResumeAnalysisResumeStatus status);

// The badge's tone: live and success green, warning amber, neutral grey.
enum class ResumeAnalysisStatusVisual { neutral, live, success, warning };
[[nodiscard]] ResumeAnalysisStatusVisual resumeAnalysisStatusVisual(ResumeAnalysisResumeStatus status);
[[nodiscard]] QColor toneColor(ResumeAnalysisStatusVisual visual);

// The badge's texts while the list's first read runs, whatever the status.
[[nodiscard]] QString resumeAnalysisPreparingLabel(const AppLocalizations &l10n);
[[nodiscard]] QString resumeAnalysisOpenLabel(const AppLocalizations &l10n);

// The status of an attempt as the detail's history menu shows it: its label, its colour and the
// name of its icon ("sync", "check_circle", "error").
[[nodiscard]] QString attemptStatusLabel(const AppLocalizations &l10n, ResumeAnalysisAttemptStatus status);
[[nodiscard]] QColor statusColor(ResumeAnalysisAttemptStatus status);
[[nodiscard]] QString statusIcon(ResumeAnalysisAttemptStatus status);

} // namespace vq
