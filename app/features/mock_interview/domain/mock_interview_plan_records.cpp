#include "mock_interview_plan_records.h"

namespace vq {

namespace {

bool isActiveSessionStatus(const QString &status)
{
    return status == QLatin1String("created") || status == QLatin1String("running");
}

} // namespace

const QStringList &mockInterviewKnownTiers()
{
    static const QStringList tiers{QStringLiteral("free"), QStringLiteral("general"), QStringLiteral("good"), QStringLiteral("best")};
    return tiers;
}

QString mockInterviewPrepStatusWire(MockInterviewPrepStatus status)
{
    switch (status) {
    case MockInterviewPrepStatus::queued:
        return QStringLiteral("queued");
    case MockInterviewPrepStatus::running:
        return QStringLiteral("running");
    case MockInterviewPrepStatus::succeeded:
        return QStringLiteral("succeeded");
    case MockInterviewPrepStatus::failed:
        return QStringLiteral("failed");
    case MockInterviewPrepStatus::abandoned:
        return QStringLiteral("abandoned");
    }
    return {};
}

bool isTerminal(MockInterviewPrepStatus status)
{
    return status != MockInterviewPrepStatus::queued && status != MockInterviewPrepStatus::running;
}

bool MockInterviewPlanContinuation::isActive() const
{
    return isActiveSessionStatus(sessionStatus);
}

bool MockInterviewSessionDetail::isActive() const
{
    return isActiveSessionStatus(status);
}

std::optional<std::chrono::milliseconds> MockInterviewSessionDetail::duration() const
{
    if (!startedAtMs || !finishedAtMs || *finishedAtMs < *startedAtMs) {
        return std::nullopt;
    }
    return std::chrono::milliseconds(*finishedAtMs - *startedAtMs);
}

} // namespace vq
