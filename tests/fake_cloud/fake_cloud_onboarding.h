#pragma once

#include "fake_cloud.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace vq::test {

// The first-run flow's state (/api/onboarding/state, dismiss, value-seen), kept per account.
//
// Its rules: a new account gets the flow "resume_first_v1" (eligible, shown); a dismissal stamps
// dismissed_at and hides it; value-seen stamps value_seen_at; once a session prepared as the
// onboarding trial has ended (the mock-interview area keeps the sessions), the trial counts: the
// state stamps mock_started_at and hides the flow. The demo account is an established one: it is
// not shown the flow, while an account signed up later is. A test scripts other answers through
// the setters, failNextStateReads or FakeCloud::script.
class FakeOnboardingCloud : public FakeCloudArea
{
public:
    static constexpr auto statePath = "/api/onboarding/state";
    static constexpr auto dismissPath = "/api/onboarding/dismiss";
    static constexpr auto valueSeenPath = "/api/onboarding/value-seen";

    void install(FakeCloud &cloud) override;
    void seedDemo(FakeCloud &cloud) override;

    // For every account, the ones already known included.
    void setFlowVersion(const QString &version) { m_flowVersion = version; }
    void setEligible(bool eligible);
    void setShowOnboarding(bool show);
    // For one account (its user id).
    void setShowOnboarding(const QString &account, bool show);
    // The next `count` state reads fail with HTTP 503.
    void failNextStateReads(int count) { m_failingStateReads += count; }

    // The `data` of the state answers of an account (its user id; empty for a token of no account).
    [[nodiscard]] QJsonObject state(const QString &account = {}) const;
    [[nodiscard]] std::optional<qint64> dismissedAt(const QString &account = {}) const { return stateOf(account).dismissedAt; }
    [[nodiscard]] std::optional<qint64> valueSeenAt(const QString &account = {}) const { return stateOf(account).valueSeenAt; }

private:
    struct AccountState {
        bool eligible = true;
        bool showOnboarding = true;
        std::optional<qint64> dismissedAt;
        std::optional<qint64> valueSeenAt;
        std::optional<qint64> mockStartedAt;
    };

    [[nodiscard]] QString accountOf(const RecordedRequest &request) const;
    [[nodiscard]] AccountState stateOf(const QString &account) const { return m_accounts.value(account, m_defaults); }
    AccountState &touch(const QString &account);
    // Counts an ended trial of the account, once.
    void settleTrial(const QString &account);

    FakeCloud *m_cloud = nullptr;
    QString m_flowVersion = QStringLiteral("resume_first_v1");
    AccountState m_defaults;
    QHash<QString, AccountState> m_accounts;
    int m_failingStateReads = 0;
    qint64 m_clockMs = 1700000000000;
};

} // namespace vq::test
