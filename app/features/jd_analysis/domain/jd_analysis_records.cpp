#include "jd_analysis_records.h"

namespace vq {

bool isTerminal(JdAnalysisAttemptStatus status)
{
    return status == JdAnalysisAttemptStatus::succeeded || status == JdAnalysisAttemptStatus::failed
        || status == JdAnalysisAttemptStatus::abandoned;
}

QString describe(JdAnalysisAttemptStatus status)
{
    switch (status) {
    case JdAnalysisAttemptStatus::queued:
        return QStringLiteral("JdAnalysisAttemptStatus.queued");
    case JdAnalysisAttemptStatus::running:
        return QStringLiteral("JdAnalysisAttemptStatus.running");
    case JdAnalysisAttemptStatus::succeeded:
        return QStringLiteral("JdAnalysisAttemptStatus.succeeded");
    case JdAnalysisAttemptStatus::failed:
        return QStringLiteral("JdAnalysisAttemptStatus.failed");
    case JdAnalysisAttemptStatus::abandoned:
        return QStringLiteral("JdAnalysisAttemptStatus.abandoned");
    }
    return {};
}

QString describe(const JdAnalysisTier &tier)
{
    return QStringLiteral("JdAnalysisTier(id: %1, label: %2, points: %3, freeQuota: %4)")
        .arg(tier.id, tier.label, QString::number(tier.points), tier.freeQuota ? QStringLiteral("true") : QStringLiteral("false"));
}

QString JdAnalysisReportV2::displayTitle() const
{
    if (!roleName.isEmpty()) {
        return roleName;
    }
    if (!topics.isEmpty()) {
        return topics.first().title;
    }
    constexpr int maxCodePoints = 30;
    qsizetype end = 0;
    for (int counted = 0; counted < maxCodePoints && end < conclusion.size(); ++counted) {
        const bool pair = conclusion.at(end).isHighSurrogate() && end + 1 < conclusion.size() && conclusion.at(end + 1).isLowSurrogate();
        end += pair ? 2 : 1;
    }
    return conclusion.left(end);
}

} // namespace vq
