#include "onboarding_api.h"

#include "api/api_client.h"
#include "utils/exceptions.h"
#include "utils/ordered_json.h"

#include <QJsonObject>

namespace vq {

OnboardingState OnboardingState::fromJson(const QJsonValue &data)
{
    if (!data.isObject()) {
        throw FormatException(QStringLiteral("onboarding state must be a map."));
    }
    const QJsonObject object = data.toObject();
    const QJsonValue flowVersion = object.value(QStringLiteral("flow_version"));
    const QJsonValue show = object.value(QStringLiteral("show_onboarding"));
    if (!flowVersion.isString() || !object.value(QStringLiteral("eligible")).isBool() || !show.isBool()) {
        throw FormatException(QStringLiteral("malformed onboarding state."));
    }
    return OnboardingState{flowVersion.toString(), show.toBool()};
}

OnboardingApi::~OnboardingApi() = default;

OnboardingApiImpl::OnboardingApiImpl(BaseApiClient &api)
    : m_api(api)
{
}

QCoro::Task<Result<OnboardingState>> OnboardingApiImpl::getState()
{
    co_return co_await m_api.sendRequest(&OnboardingState::fromJson, HttpMethod::Get, QStringLiteral("/api/onboarding/state"));
}

QCoro::Task<Result<OnboardingState>> OnboardingApiImpl::dismiss()
{
    RequestOptions options;
    options.jsonBody = OrderedJsonObject().add(QStringLiteral("flow_version"), QLatin1String(OnboardingState::supportedFlowVersion));
    co_return co_await m_api.sendRequest(&OnboardingState::fromJson, HttpMethod::Post, QStringLiteral("/api/onboarding/dismiss"), options);
}

QCoro::Task<Result<void>> OnboardingApiImpl::markValueSeen(QString insightKind, qint64 resumeAnalysisAttemptId)
{
    if (resumeAnalysisAttemptId <= 0) {
        co_return Result<void>::error(FormatException(QStringLiteral("resumeAnalysisAttemptId must be positive.")));
    }
    RequestOptions options;
    options.jsonBody = OrderedJsonObject()
                           .add(QStringLiteral("flow_version"), QLatin1String(OnboardingState::supportedFlowVersion))
                           .add(QStringLiteral("resume_analysis_attempt_id"), resumeAnalysisAttemptId)
                           .add(QStringLiteral("insight_kind"), insightKind);
    co_return co_await m_api.sendRequest(HttpMethod::Post, QStringLiteral("/api/onboarding/value-seen"), options);
}

} // namespace vq
