#pragma once

// Home over the fake cloud's demo account: the real account, interview, copilot and home services
// talking to a fake cloud on loopback, signed in with a token the cloud issued. Add these before
// the other route services, so that the profile comes from the cloud.

#include "fake_cloud.h"
#include "fake_cloud_user.h"

#include "account/api/user_api.h"
#include "account/data/points_changed_signal.h"
#include "account/data/user_repository.h"
#include "copilot/copilot_services.h"
#include "home/home_services.h"
#include "interview/interview_services.h"
#include "jd_analysis/jd_analysis_services.h"
#include "knowledge_base/knowledge_base_services.h"
#include "purchase/api/order_api.h"
#include "purchase/data/order_repository.h"
#include "resume_analysis/resume_analysis_services.h"
#include "updates/review/user_rating_repository.h"

#include "analytics/analytics_context_provider.h"
#include "analytics/analytics_identity_service.h"
#include "analytics/app_analytics_service.h"
#include "api/api_client.h"
#include "api/api_origin.h"
#include "app_info/app_info.h"
#include "services/service_registry.h"
#include "storage/app_settings_provider.h"
#include "storage/shared_preferences_service.h"

#include "in_memory_preferences_store.h"
#include "in_memory_secure_token_store.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>

namespace vq::test {

class QuietHomeAnalytics final : public AppAnalyticsService
{
public:
    QCoro::Task<bool> track(QString name, AnalyticsProperties properties) override;
    QList<std::pair<QString, AnalyticsProperties>> events;
};

// The installed version the fake cloud expects in the common headers.
class HomeAppInfo final : public AppInfoProvider
{
public:
    QCoro::Task<AppInfoSnapshot> getAppInfo() override;
};

// The fake cloud with its demo state and a signed-in token of the demo account.
struct HomeCloud {
    HomeCloud()
    {
        ClientExpectations expectations;
        expectations.analyticsHeaders = false;
        cloud.setExpectations(expectations);
        cloud.seedDemo();
        // The demo account holds the demo resumes (1200 points).
        auto &users = cloud.area<FakeUserCloud>();
        userId = users.accountOfPhone(QLatin1String(FakeUserCloud::demoPhone))->userId;
        token = users.issueToken(userId);
    }
    FakeCloud cloud;
    QString userId;
    QString token;
};

inline void addHomeRouteServices(ServiceRegistry &registry, HomeCloud &home)
{
    using R = ServiceRegistry;
    auto addIfMissing = [&registry]<typename Key>(auto factory) {
        if (!registry.contains<Key>()) {
            registry.add<Key>(std::move(factory));
        }
    };
    addIfMissing.template operator()<PreferencesStore>([](R &) { return std::make_unique<InMemoryPreferencesStore>(); });
    addIfMissing.template operator()<SecureTokenStore>([](R &) { return std::make_unique<InMemorySecureTokenStore>(); });
    addIfMissing.template operator()<AppSettingsProvider>([](R &r) { return std::make_unique<AppSettingsProvider>(r.get<PreferencesStore>()); });
    registry.add<ApiOrigin>([&home](R &) { return std::make_unique<ApiOrigin>(ApiOrigin::parse(home.cloud.origin())); });
    registry.add<QNetworkAccessManager>([](R &) {
        auto network = std::make_unique<QNetworkAccessManager>();
        network->setProxy(QNetworkProxy::NoProxy);
        return network;
    });
    // Signed in: the identity holds the account's distinct id, as after a login.
    registry.add<AnalyticsIdentityService>([&home](R &r) {
        auto identity = std::make_unique<AnalyticsIdentityService>(r.get<PreferencesStore>());
        identity->setAnalyticsDistinctId(home.userId);
        return identity;
    });
    registry.add<AnalyticsContextProvider>([](R &) { return std::make_unique<AnalyticsContextProvider>(); });
    registry.add<AppDeviceInfoProvider>([](R &) { return std::make_unique<PlatformAppDeviceInfoProvider>(); });
    registry.add<AppInfoProvider>([](R &) { return std::make_unique<HomeAppInfo>(); });
    addIfMissing.template operator()<AppAnalyticsService>([](R &) { return std::make_unique<QuietHomeAnalytics>(); });
    registry.add<BaseApiClient>([&home](R &r) {
        auto client = std::make_unique<ApiClientImpl>(r.get<ApiOrigin>(), r.get<QNetworkAccessManager>(), r.get<Clock>(),
                                                      r.get<AppInfoProvider>(), r.get<AppDeviceInfoProvider>(),
                                                      BaseApiClient::AnalyticsHeadersProvider{});
        client->setAuthHeaderProvider([token = home.token] { return std::optional(QStringLiteral("Bearer ") + token); });
        return client;
    });
    registry.add<SharedPreferencesService>(
        [](R &r) { return std::make_unique<SharedPreferencesService>(r.get<PreferencesStore>(), r.get<SecureTokenStore>()); });
    registry.add<UserApi>([](R &r) { return std::make_unique<UserApiImpl>(r.get<BaseApiClient>()); });
    registry.add<UserRepository>([](R &r) { return std::make_unique<UserRepositoryImpl>(r.get<UserApi>(), r.get<AnalyticsIdentityService>()); });
    addIfMissing.template operator()<PointsChangedSignal>([](R &) { return std::make_unique<PointsChangedSignal>(); });
    registry.add<UserRatingRepository>([](R &r) { return std::make_unique<UserRatingRepository>(r.get<PreferencesStore>(), r.get<UserApi>()); });
    registerInterviewServices(registry);
    registerJdAnalysisServices(registry);
    registerResumeAnalysisServices(registry);
    registerHomeServices(registry);
    registerCopilotServices(registry, QUrl(home.cloud.origin() + QStringLiteral("/ping")));
    // Write my answer, from the likely questions (its capacity pack is an order).
    addIfMissing.template operator()<OrderApi>([](R &r) { return std::make_unique<OrderApiImpl>(r.get<BaseApiClient>()); });
    addIfMissing.template operator()<OrderRepository>([](R &r) { return std::make_unique<OrderRepositoryImpl>(r.get<OrderApi>()); });
    registerKnowledgeBaseServices(registry);
}

} // namespace vq::test
