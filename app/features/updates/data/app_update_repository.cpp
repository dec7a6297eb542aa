#include "app_update_repository.h"

#include "updates/api/app_update_api.h"

#include "analytics/analytics_identity_service.h"
#include "utils/clock.h"
#include "utils/guarded.h"
#include "utils/type_error.h"

#include <QLocale>

namespace vq {

AppUpdateRepository::~AppUpdateRepository() = default;

AppUpdateRepositoryImpl::AppUpdateRepositoryImpl(Services services, bool updatesThroughStore, LocaleSource locale)
    : m_services(services)
    , m_updatesThroughStore(updatesThroughStore)
    , m_locale(locale ? std::move(locale) : LocaleSource(&AppUpdateRepositoryImpl::systemLocaleTag))
{ }

QString AppUpdateRepositoryImpl::systemLocaleTag()
{
    // The first of the user's preferred languages, as language-REGION.
    const QLocale system = QLocale::system();
    const QStringList languages = system.uiLanguages();
    QLocale preferred = languages.isEmpty() ? system : QLocale(languages.first());
    const QString language = QLocale::languageToCode(preferred.language());
    const QString region = QLocale::territoryToCode(preferred.territory());
    return region.isEmpty() ? language : language + QLatin1Char('-') + region;
}

QCoro::Task<Result<AppInfoSnapshot>> AppUpdateRepositoryImpl::getCurrentAppInfo()
{
    try {
        co_return Result<AppInfoSnapshot>::ok(co_await m_services.appInfo.getAppInfo()); // no object to guard: nothing follows
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        co_return Result<AppInfoSnapshot>::error(std::current_exception());
    }
}

QCoro::Task<Result<AppUpdateDecision>> AppUpdateRepositoryImpl::checkForUpdate(bool forceRefresh)
{
    if (m_updatesThroughStore) {
        // no object to guard: only the answer is read after it
        const Result<AppInfoSnapshot> info = co_await getCurrentAppInfo();
        if (info.isError()) {
            co_return Result<AppUpdateDecision>::error(info.error());
        }
        co_return Result<AppUpdateDecision>::ok(AppUpdateDecision::managedByStore(info.value()));
    }
    if (!forceRefresh && m_cache && m_services.clock.now() < m_cache->fetchedAt.addSecs(m_cache->decision.cacheTtlSeconds)) {
        co_return Result<AppUpdateDecision>::ok(AppUpdateDecision(m_cache->decision));
    }
    co_return co_await askCloud();
}

QCoro::Task<Result<AppUpdateDecision>> AppUpdateRepositoryImpl::askCloud()
{
    try {
        // no object to guard: the repository is the application's
        const AppInfoSnapshot info = co_await m_services.appInfo.getAppInfo();
        if (info.platform == QLatin1String("ohos")) {
            co_return Result<AppUpdateDecision>::ok(AppUpdateDecision::unsupportedPlatform(info));
        }
        QString installId;
        try {
            installId = m_services.identity.getOrCreateAnonymousId();
        } catch (...) {
            installId.clear();
        }
        AppUpdateCheckRequestApiModel request;
        request.platform = info.platform;
        request.channel = info.distribution;
        request.version = info.version;
        request.build = info.buildNumber;
        request.locale = m_locale();
        request.installIdHash = installId;
        // no object to guard: as above
        const Result<AppUpdateCheckResponseApiModel> response = co_await m_services.api.checkForUpdate(std::move(request));
        if (response.isError()) {
            co_return Result<AppUpdateDecision>::error(response.error());
        }
        AppUpdateDecision decision = AppUpdateDecision::fromApi(response.value());
        m_cache = Cached { decision, m_services.clock.now() };
        co_return Result<AppUpdateDecision>::ok(std::move(decision));
    } catch (const TypeError &error) {
        co_return Result<AppUpdateDecision>::error(FormatException(error.message()));
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        co_return Result<AppUpdateDecision>::error(std::current_exception());
    }
}

} // namespace vq
