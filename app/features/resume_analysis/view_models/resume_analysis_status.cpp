#include "resume_analysis_status.h"

namespace vq {

QString resumeAnalysisStatusLabel(const AppLocalizations &l10n, ResumeAnalysisResumeStatus status)
{
    switch (status) {
    case ResumeAnalysisResumeStatus::running:
        return l10n.pick(QStringLiteral("分析中"), QStringLiteral("Analyzing"));
    case ResumeAnalysisResumeStatus::updating:
        return l10n.pick(QStringLiteral("正在更新报告"), QStringLiteral("Updating report"));
    case ResumeAnalysisResumeStatus::ready:
        return l10n.pick(QStringLiteral("已有报告"), QStringLiteral("Report ready"));
    case ResumeAnalysisResumeStatus::readyUpdateFailed:
        return l10n.pick(QStringLiteral("已有报告 · 最近更新未完成"), QStringLiteral("Report ready · latest update incomplete"));
    case ResumeAnalysisResumeStatus::failed:
        return l10n.pick(QStringLiteral("分析未完成"), QStringLiteral("Analysis incomplete"));
    case ResumeAnalysisResumeStatus::none:
        return l10n.pick(QStringLiteral("尚未分析"), QStringLiteral("Not analyzed"));
    case ResumeAnalysisResumeStatus::unavailable:
        break;
    }
    return l10n.pick(QStringLiteral("状态暂不可用"), QStringLiteral("Status unavailable"));
}

QString resumeAnalysisActionLabel(const AppLocalizations &l10n, ResumeAnalysisResumeStatus status)
{
    switch (status) {
    case ResumeAnalysisResumeStatus::running:
    case ResumeAnalysisResumeStatus::updating:
        return l10n.pick(QStringLiteral("查看进度"), QStringLiteral("View progress"));
    case ResumeAnalysisResumeStatus::ready:
    case ResumeAnalysisResumeStatus::readyUpdateFailed:
        return l10n.pick(QStringLiteral("查看报告"), QStringLiteral("View report"));
    case ResumeAnalysisResumeStatus::failed:
        return l10n.pick(QStringLiteral("查看并重试"), QStringLiteral("View and retry"));
    case ResumeAnalysisResumeStatus::none:
        return l10n.pick(QStringLiteral("开始分析"), QStringLiteral("Start analysis"));
    case ResumeAnalysisResumeStatus::unavailable:
        break;
    }
    return resumeAnalysisOpenLabel(l10n);
}

ResumeAnalysisStatusVisual resumeAnalysisStatusVisual(ResumeAnalysisResumeStatus status)
{
    switch (status) {
    case ResumeAnalysisResumeStatus::running:
    case ResumeAnalysisResumeStatus::updating:
        return ResumeAnalysisStatusVisual::live;
    case ResumeAnalysisResumeStatus::ready:
        return ResumeAnalysisStatusVisual::success;
    case ResumeAnalysisResumeStatus::readyUpdateFailed:
    case ResumeAnalysisResumeStatus::failed:
        return ResumeAnalysisStatusVisual::warning;
    case ResumeAnalysisResumeStatus::none:
    case ResumeAnalysisResumeStatus::unavailable:
        break;
    }
    return ResumeAnalysisStatusVisual::neutral;
}

QColor toneColor(ResumeAnalysisStatusVisual visual)
{
    switch (visual) {
    case ResumeAnalysisStatusVisual::live:
    case ResumeAnalysisStatusVisual::success:
        return QColor(0x0A, 0x6E, 0x3A);
    case ResumeAnalysisStatusVisual::warning:
        return QColor(0xA0, 0x47, 0x0A);
    case ResumeAnalysisStatusVisual::neutral:
        break;
    }
    return QColor(0x73, 0x6C, 0x64);
}

QString resumeAnalysisPreparingLabel(const AppLocalizations &l10n)
{
    return l10n.pick(QStringLiteral("正在准备分析方式…"), QStringLiteral("Preparing analysis options…"));
}

QString resumeAnalysisOpenLabel(const AppLocalizations &l10n)
{
    return l10n.pick(QStringLiteral("打开"), QStringLiteral("Open"));
}

QString attemptStatusLabel(const AppLocalizations &l10n, ResumeAnalysisAttemptStatus status)
{
    switch (status) {
    case ResumeAnalysisAttemptStatus::queued:
    case ResumeAnalysisAttemptStatus::running:
        return l10n.pick(QStringLiteral("分析中"), QStringLiteral("Analyzing"));
    case ResumeAnalysisAttemptStatus::succeeded:
        return l10n.pick(QStringLiteral("已有报告"), QStringLiteral("Report ready"));
    case ResumeAnalysisAttemptStatus::failed:
    case ResumeAnalysisAttemptStatus::abandoned:
        break;
    }
    return l10n.pick(QStringLiteral("分析未完成"), QStringLiteral("Analysis incomplete"));
}

QColor statusColor(ResumeAnalysisAttemptStatus status)
{
    switch (status) {
    case ResumeAnalysisAttemptStatus::queued:
    case ResumeAnalysisAttemptStatus::running:
        return QColor(0xA0, 0x47, 0x0A);
    case ResumeAnalysisAttemptStatus::succeeded:
        return QColor(0x0A, 0x6E, 0x3A);
    case ResumeAnalysisAttemptStatus::failed:
    case ResumeAnalysisAttemptStatus::abandoned:
        break;
    }
    return QColor(0xB9, 0x1C, 0x1C);
}

QString statusIcon(ResumeAnalysisAttemptStatus status)
{
    switch (status) {
    case ResumeAnalysisAttemptStatus::queued:
    case ResumeAnalysisAttemptStatus::running:
        // The circular arrows.
        return QStringLiteral("sync");
    case ResumeAnalysisAttemptStatus::succeeded:
        return QStringLiteral("check_circle");
    case ResumeAnalysisAttemptStatus::failed:
    case ResumeAnalysisAttemptStatus::abandoned:
        break;
    }
    return QStringLiteral("error");
}

} // namespace vq
