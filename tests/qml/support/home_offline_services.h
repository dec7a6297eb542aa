#pragma once

// Home's services where a test's registry has none of its own: the real interview, copilot and home
// services over an API origin on loopback where nothing listens, so Home's requests fail at once
// and its screen shows what it shows without a cloud.

#include "account/api/user_api.h"
#include "account/data/points_changed_signal.h"
#include "copilot/copilot_services.h"
#include "copilot/view_models/copilot_view_model_factory.h"
#include "home/home_services.h"
#include "interview/interview_services.h"
#include "jd_analysis/data/jd_analysis_repository.h"
#include "jd_analysis/jd_analysis_services.h"
#include "mock_interview/data/mock_interview_repository.h"
#include "mock_interview/mock_interview_services.h"
#include "purchase/api/order_api.h"
#include "purchase/data/order_repository.h"
#include "resume_analysis/data/resume_analysis_repository.h"
#include "resume_analysis/resume_analysis_services.h"
#include "updates/review/user_rating_repository.h"

#include "analytics/analytics_context_provider.h"
#include "analytics/analytics_identity_service.h"
#include "analytics/app_analytics_service.h"
#include "api/api_client.h"
#include "api/api_origin.h"
#include "app_info/app_info.h"
#include "services/service_registry.h"
#include "storage/preferences_store.h"
#include "storage/shared_preferences_service.h"

#include "in_memory_secure_token_store.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>

namespace vq::test {

class OfflineHomeAnalytics final : public AppAnalyticsService
{
public:
    QCoro::Task<bool> track(QString, AnalyticsProperties) override;
};

inline void addOfflineHomeServices(ServiceRegistry &registry)
{
    if (registry.contains<CopilotViewModelFactory>()) {
        return;
    }
    using R = ServiceRegistry;
    auto addIfMissing = [&registry]<typename Key>(auto factory) {
        if (!registry.contains<Key>()) {
            registry.add<Key>(std::move(factory));
        }
    };
    // Port 9 (discard) on loopback: nothing answers, connections are refused.
    addIfMissing.template operator()<ApiOrigin>([](R &) { return std::make_unique<ApiOrigin>(ApiOrigin::parse(QStringLiteral("http://127.0.0.1:9"))); });
    addIfMissing.template operator()<QNetworkAccessManager>([](R &) {
        auto network = std::make_unique<QNetworkAccessManager>();
        network->setProxy(QNetworkProxy::NoProxy);
        return network;
    });
    addIfMissing.template operator()<SecureTokenStore>([](R &) { return std::make_unique<InMemorySecureTokenStore>(); });
    addIfMissing.template operator()<AnalyticsIdentityService>([](R &r) { return std::make_unique<AnalyticsIdentityService>(r.get<PreferencesStore>()); });
    addIfMissing.template operator()<AnalyticsContextProvider>([](R &) { return std::make_unique<AnalyticsContextProvider>(); });
    addIfMissing.template operator()<AppDeviceInfoProvider>([](R &) { return std::make_unique<PlatformAppDeviceInfoProvider>(); });
    addIfMissing.template operator()<AppInfoProvider>([](R &) { return std::make_unique<PlatformAppInfoProvider>(); });
    addIfMissing.template operator()<AppAnalyticsService>([](R &) { return std::make_unique<OfflineHomeAnalytics>(); });
    addIfMissing.template operator()<BaseApiClient>([](R &r) {
        return std::make_unique<ApiClientImpl>(r.get<ApiOrigin>(), r.get<QNetworkAccessManager>(), r.get<Clock>(), r.get<AppInfoProvider>(),
                                               r.get<AppDeviceInfoProvider>(), BaseApiClient::AnalyticsHeadersProvider{});
    });
    addIfMissing.template operator()<SharedPreferencesService>(
        [](R &r) { return std::make_unique<SharedPreferencesService>(r.get<PreferencesStore>(), r.get<SecureTokenStore>()); });
    addIfMissing.template operator()<UserApi>([](R &r) { return std::make_unique<UserApiImpl>(r.get<BaseApiClient>()); });
    addIfMissing.template operator()<PointsChangedSignal>([](R &) { return std::make_unique<PointsChangedSignal>(); });
    addIfMissing.template operator()<UserRatingRepository>(
        [](R &r) { return std::make_unique<UserRatingRepository>(r.get<PreferencesStore>(), r.get<UserApi>()); });
    // The knowledge-base pages' capacity purchase.
    addIfMissing.template operator()<OrderApi>([](R &r) { return std::make_unique<OrderApiImpl>(r.get<BaseApiClient>()); });
    addIfMissing.template operator()<OrderRepository>([](R &r) { return std::make_unique<OrderRepositoryImpl>(r.get<OrderApi>()); });
    if (!registry.contains<InterviewRepository>()) {
        registerInterviewServices(registry);
    }
    // The job-description analysis pages.
    if (!registry.contains<JdAnalysisRepository>()) {
        registerJdAnalysisServices(registry);
    }
    // The mock-interview workbench.
    if (!registry.contains<ResumeAnalysisRepository>()) {
        registerResumeAnalysisServices(registry);
    }
    if (!registry.contains<MockInterviewRepository>()) {
        registerMockInterviewServices(registry);
    }
    registerHomeServices(registry);
    registerCopilotServices(registry, QUrl(QStringLiteral("http://127.0.0.1:9/ping")));
}

} // namespace vq::test
