#pragma once

#include "utils/result.h"

#include <QJsonValue>
#include <QString>

#include <QCoro/QCoroTask>

namespace vq {

class BaseApiClient;

// What the application keeps of the server's onboarding state.
struct OnboardingState {
    // The first-run flow this version of the application runs.
    static constexpr auto supportedFlowVersion = "resume_first_v1";

    QString flowVersion;
    bool showOnboarding = false;

    [[nodiscard]] bool isSupported() const { return flowVersion == QLatin1String(supportedFlowVersion); }

    // The state of a reply's `data`; throws FormatException unless it is an object with a text
    // "flow_version" and booleans "eligible" and "show_onboarding" (other keys are ignored).
    static OnboardingState fromJson(const QJsonValue &data);

    friend bool operator==(const OnboardingState &, const OnboardingState &) = default;
};

// The server's record of the first-run flow: whether the account gets it, and when the user
// dismissed it and saw its first value.
class OnboardingApi
{
public:
    virtual ~OnboardingApi();

    // GET /api/onboarding/state
    virtual QCoro::Task<Result<OnboardingState>> getState() = 0;
    // POST /api/onboarding/dismiss: the state after the dismissal.
    virtual QCoro::Task<Result<OnboardingState>> dismiss() = 0;
    // POST /api/onboarding/value-seen. `insightKind` is "topic" or "probe_map". An attempt id below
    // 1 sends nothing and yields a format error.
    virtual QCoro::Task<Result<void>> markValueSeen(QString insightKind, qint64 resumeAnalysisAttemptId) = 0;
};

class OnboardingApiImpl final : public OnboardingApi
{
public:
    explicit OnboardingApiImpl(BaseApiClient &api);

    QCoro::Task<Result<OnboardingState>> getState() override;
    QCoro::Task<Result<OnboardingState>> dismiss() override;
    QCoro::Task<Result<void>> markValueSeen(QString insightKind, qint64 resumeAnalysisAttemptId) override;

private:
    BaseApiClient &m_api;
};

} // namespace vq
