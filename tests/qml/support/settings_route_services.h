#pragma once

// What the settings pages read from the registry, as light stand-ins for the tests and the preview
// that do not look at them: a fixed profile, a paywall that closes without a purchase, an update
// check that finds nothing, the display settings over preferences in memory.

#include "account/api/account_api.h"
#include "account/data/user_repository.h"
#include "purchase/view_models/paywall_presenter.h"
#include "qml/web/url_launcher.h"
#include "services/service_registry.h"
#include "settings/settings_services.h"
#include "settings/view_models/settings_links.h"
#include "storage/app_settings_provider.h"
#include "updates/data/app_update_repository.h"
#include "updates/prompts/app_update_prompter.h"

#include "fake_auth_repository.h"
#include "in_memory_preferences_store.h"

namespace vq::test {

// One account, always the same: a phone, a balance, no password yet.
class StaticUserRepository final : public UserRepository
{
public:
    QCoro::Task<Result<UserProfile>> getUserProfile() override;
    QCoro::Task<Result<PromotionCode>> redeemCode(QString) override;

    UserProfile profile = [] {
        UserProfile p;
        p.id = QStringLiteral("u-1");
        p.phone = QStringLiteral("+8613800138000");
        p.point = 12800;
        return p;
    }();
};

class SucceedingAccountApi final : public AccountApi
{
public:
    QCoro::Task<Result<void>> deleteAccount() override;
};

// The paywall closed without a purchase, every time; counts its openings.
class ClosedPaywallPresenter final : public PaywallPresenter
{
public:
    QCoro::Task<bool> showPaywall(Navigator &, QString source) override;
    QStringList sources;
    bool purchased = false;
};

// Version 1.2.3, already the latest; records how it was asked.
class FixedAppUpdateRepository final : public AppUpdateRepository
{
public:
    QCoro::Task<Result<AppUpdateDecision>> checkForUpdate(bool forceRefresh = false) override;
    QCoro::Task<Result<AppInfoSnapshot>> getCurrentAppInfo() override;

    // Empty: the installed version cannot be read.
    QString version = QStringLiteral("1.2.3");
    AppUpdateDecision decision = [] {
        AppUpdateDecision none;
        none.action = AppUpdateAction::none;
        return none;
    }();
    bool fails = false;
    // The forceRefresh of each check.
    QList<bool> forced;
};

// Records the decisions it was asked to show and closes at once.
class RecordingAppUpdatePrompter final : public AppUpdatePrompter
{
public:
    QCoro::Task<void> showAppUpdateDialog(Navigator &, AppUpdateDecision decision) override;
    QCoro::Task<void> presentCheckResult(Navigator &, Result<AppUpdateDecision> result) override;
    QList<AppUpdateDecision> shown;
    QList<bool> presented;
};

// The settings pages' services, where the registry has none of its own.
inline void addSettingsRouteServices(ServiceRegistry &registry)
{
    using R = ServiceRegistry;
    auto addIfMissing = [&registry]<typename Key>(auto factory) {
        if (!registry.contains<Key>()) {
            registry.add<Key>(std::move(factory));
        }
    };
    addIfMissing.template operator()<UserRepository>([](R &) { return std::make_unique<StaticUserRepository>(); });
    addIfMissing.template operator()<AccountApi>([](R &) { return std::make_unique<SucceedingAccountApi>(); });
    addIfMissing.template operator()<PaywallPresenter>([](R &) { return std::make_unique<ClosedPaywallPresenter>(); });
    addIfMissing.template operator()<AppUpdateRepository>([](R &) { return std::make_unique<FixedAppUpdateRepository>(); });
    addIfMissing.template operator()<AppUpdatePrompter>([](R &) { return std::make_unique<RecordingAppUpdatePrompter>(); });
    addIfMissing.template operator()<SettingsLinks>([](R &) { return std::make_unique<SettingsLinks>(SettingsLinks::fromBuildConfig()); });
    addIfMissing.template operator()<UrlLauncher>([](R &) { return std::make_unique<RecordingUrlLauncher>(); });
    addIfMissing.template operator()<PreferencesStore>([](R &) { return std::make_unique<InMemoryPreferencesStore>(); });
    addIfMissing.template operator()<AppSettingsProvider>(
        [](R &r) { return std::make_unique<AppSettingsProvider>(r.get<PreferencesStore>()); });
}

} // namespace vq::test
