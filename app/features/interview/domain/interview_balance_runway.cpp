#include "interview_balance_runway.h"

#include <algorithm>

namespace vq {

int PointCosts::interviewRatePerMinute(bool usesEdgeNode, bool translationEnabled)
{
    return (usesEdgeNode ? 20 : 10) + (translationEnabled ? 20 : 0);
}

int PointCosts::interviewRequiredStartPoints(bool usesEdgeNode, bool translationEnabled)
{
    return std::max(10, interviewRatePerMinute(usesEdgeNode, translationEnabled) * 30 / 60);
}

std::chrono::milliseconds interviewLowBalanceThreshold(InterviewLowBalanceLevel level)
{
    switch (level) {
    case InterviewLowBalanceLevel::twoMinutes:
        return std::chrono::minutes(2);
    case InterviewLowBalanceLevel::oneMinute:
        return std::chrono::minutes(1);
    }
    return std::chrono::minutes(1);
}

QString interviewLowBalanceLevelName(InterviewLowBalanceLevel level)
{
    switch (level) {
    case InterviewLowBalanceLevel::twoMinutes:
        return QStringLiteral("twoMinutes");
    case InterviewLowBalanceLevel::oneMinute:
        return QStringLiteral("oneMinute");
    }
    return {};
}

QString InterviewLowBalanceWarning::toString() const
{
    return QStringLiteral("InterviewLowBalanceWarning(level: %1, canTopUp: %2)")
        .arg(interviewLowBalanceLevelName(level), canTopUp ? QStringLiteral("true") : QStringLiteral("false"));
}

InterviewBalanceRunway InterviewBalanceRunway::forSession(bool usesEdgeNode, bool translationEnabled)
{
    return { PointCosts::interviewRatePerMinute(usesEdgeNode, translationEnabled), !usesEdgeNode };
}

InterviewBalanceRunway::InterviewBalanceRunway(int ratePerMinute, bool canTopUp)
    : m_ratePerMinute(std::max(1, ratePerMinute))
    , m_canTopUp(canTopUp)
{
}

std::chrono::milliseconds InterviewBalanceRunway::lastsFor(qint64 points) const
{
    if (points < 1) {
        return std::chrono::milliseconds(0);
    }
    return std::chrono::milliseconds(points * 60000 / m_ratePerMinute);
}

void InterviewBalanceRunway::recordBalance(qint64 points, const QDateTime &at)
{
    if (m_lastBalanceAt && at < *m_lastBalanceAt) {
        return;
    }
    const std::chrono::milliseconds lasts = lastsFor(points);
    const QDateTime newDeadline = at.addMSecs(lasts.count());
    const std::optional<qint64> previous = m_lastBalance;
    m_lastBalance = points;
    m_lastBalanceAt = at;

    if (m_canTopUp || !m_deadline) {
        m_deadline = newDeadline;
        if (previous && points > *previous) {
            // A top-up: thresholds now ahead of the remaining time may warn again.
            for (auto it = m_issued.begin(); it != m_issued.end();) {
                it = interviewLowBalanceThreshold(*it) < lasts ? m_issued.erase(it) : std::next(it);
            }
        }
    } else if (newDeadline < *m_deadline) {
        // On an edge node bought points do not extend the running session.
        m_deadline = newDeadline;
    }
}

std::optional<std::chrono::milliseconds> InterviewBalanceRunway::remaining(const QDateTime &now) const
{
    if (!m_deadline) {
        return std::nullopt;
    }
    const qint64 left = now.msecsTo(*m_deadline);
    return std::chrono::milliseconds(std::max<qint64>(0, left));
}

std::optional<InterviewLowBalanceWarning> InterviewBalanceRunway::due(const QDateTime &now)
{
    const std::optional<std::chrono::milliseconds> left = remaining(now);
    if (!left) {
        return std::nullopt;
    }
    std::optional<InterviewLowBalanceLevel> newlyIssued;
    for (const InterviewLowBalanceLevel level : { InterviewLowBalanceLevel::twoMinutes, InterviewLowBalanceLevel::oneMinute }) {
        if (interviewLowBalanceThreshold(level) >= *left && m_issued.insert(level).second) {
            newlyIssued = level;
        }
    }
    if (!newlyIssued) {
        return std::nullopt;
    }
    return InterviewLowBalanceWarning { *newlyIssued, m_canTopUp };
}

} // namespace vq
