#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>
#include <set>

namespace vq {

// What a live interview costs in 砺点.
struct PointCosts {
    // Points per minute: 10, or 20 on an edge node, plus 20 with translation.
    [[nodiscard]] static int interviewRatePerMinute(bool usesEdgeNode, bool translationEnabled);
    // The balance needed to start: half a minute at the session's rate, rounded down, at least 10.
    [[nodiscard]] static int interviewRequiredStartPoints(bool usesEdgeNode, bool translationEnabled);
};

// The low-balance thresholds, in the order they are crossed.
enum class InterviewLowBalanceLevel { twoMinutes, oneMinute };

[[nodiscard]] std::chrono::milliseconds interviewLowBalanceThreshold(InterviewLowBalanceLevel level);
[[nodiscard]] QString interviewLowBalanceLevelName(InterviewLowBalanceLevel level);

struct InterviewLowBalanceWarning {
    InterviewLowBalanceLevel level = InterviewLowBalanceLevel::twoMinutes;
    // Whether buying points extends the running session (not on an edge node).
    bool canTopUp = false;

    [[nodiscard]] QString toString() const;
    friend bool operator==(const InterviewLowBalanceWarning &, const InterviewLowBalanceWarning &) = default;
};

// The time left before a running session's balance runs out, from the balances sampled during
// the session, and at most one low-balance warning per threshold (again after a top-up that
// lifts the remaining time above it). Times are wall-clock date-times of the caller's clock.
class InterviewBalanceRunway
{
public:
    // A runway at the session's rate; it can be topped up exactly when no edge node is used (on
    // an edge node bought points do not extend the running session).
    [[nodiscard]] static InterviewBalanceRunway forSession(bool usesEdgeNode, bool translationEnabled);

    InterviewBalanceRunway(int ratePerMinute, bool canTopUp);

    // One balance sample taken at `at`. A sample older than the last one is ignored; one taken at
    // the same moment is accepted.
    void recordBalance(qint64 points, const QDateTime &at);
    // How long `points` last at the runway's rate: zero below 1 point.
    [[nodiscard]] std::chrono::milliseconds lastsFor(qint64 points) const;
    // Time left before the deadline (zero once passed), or none before the first sample.
    [[nodiscard]] std::optional<std::chrono::milliseconds> remaining(const QDateTime &now) const;
    // The warning newly due at `now`, if any; it counts as issued from then on. When both
    // thresholds are crossed at once, one warning of the later level.
    std::optional<InterviewLowBalanceWarning> due(const QDateTime &now);

    [[nodiscard]] int ratePerMinute() const { return m_ratePerMinute; }
    [[nodiscard]] bool canTopUp() const { return m_canTopUp; }
    [[nodiscard]] std::optional<qint64> lastBalance() const { return m_lastBalance; }
    [[nodiscard]] std::optional<QDateTime> deadline() const { return m_deadline; }

private:
    int m_ratePerMinute;
    bool m_canTopUp;
    std::optional<qint64> m_lastBalance;
    std::optional<QDateTime> m_lastBalanceAt;
    std::optional<QDateTime> m_deadline;
    std::set<InterviewLowBalanceLevel> m_issued;
};

} // namespace vq
