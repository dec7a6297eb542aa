#pragma once

#include "fake_cloud.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace vq::test {

// The first-run flow's state (/api/onboarding/state, dismiss, value-seen).
//
// Its rules: a new account gets the flow "resume_first_v1" (eligible, shown); a dismissal stamps
// dismissed_at and hides it; value-seen stamps value_seen_at. The demo account is an established
// one: it is not shown the flow. A test scripts other answers through the setters or
// FakeCloud::script.
class FakeOnboardingCloud : public FakeCloudArea
{
public:
    static constexpr auto statePath = "/api/onboarding/state";
    static constexpr auto dismissPath = "/api/onboarding/dismiss";
    static constexpr auto valueSeenPath = "/api/onboarding/value-seen";

    void install(FakeCloud &cloud) override;
    void seedDemo(FakeCloud &cloud) override;

    void setFlowVersion(const QString &version) { m_flowVersion = version; }
    void setEligible(bool eligible) { m_eligible = eligible; }
    void setShowOnboarding(bool show) { m_showOnboarding = show; }

    // The `data` of the state answers as the fake keeps it.
    [[nodiscard]] QJsonObject state() const;
    [[nodiscard]] std::optional<qint64> dismissedAt() const { return m_dismissedAt; }
    [[nodiscard]] std::optional<qint64> valueSeenAt() const { return m_valueSeenAt; }

private:
    QString m_flowVersion = QStringLiteral("resume_first_v1");
    bool m_eligible = true;
    bool m_showOnboarding = true;
    std::optional<qint64> m_dismissedAt;
    std::optional<qint64> m_valueSeenAt;
    qint64 m_clockMs = 1700000000000;
};

} // namespace vq::test
