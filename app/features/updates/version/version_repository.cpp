#include "version_repository.h"

#include "version_api.h"

#include "storage/shared_preferences_service.h"

namespace vq {

VersionRepository::~VersionRepository() = default;

VersionRepositoryImpl::VersionRepositoryImpl(VersionApi &api, SharedPreferencesService &preferences)
    : m_api(api)
    , m_preferences(preferences)
{ }

QCoro::Task<Result<VersionActivityInfoResponseApiModel>> VersionRepositoryImpl::getVersionAndActivityInfo()
{
    // no object to guard: the repository is the application's
    Result<VersionActivityInfoResponseApiModel> result = co_await m_api.getVersionAndActivityInfo();
    if (result.isOk()) {
        const VersionDetailApiModel windows = result.value().interview.versions.windows;
        // Its failure is the preferences service's to log; the document is returned all the same.
        // no object to guard: only the result, a local, is read after it
        (void)co_await m_preferences.saveVersionInfo(windows.latest, windows.min, windows.url);
    }
    co_return result;
}

QString versionNoticeText(const Result<VersionActivityInfoResponseApiModel> &lastRun, const QString &languageCode)
{
    if (lastRun.isError()) {
        return {};
    }
    const LanguageContentApiModel &app = lastRun.value().interview.notification.banner.app;
    return languageCode == QLatin1String("zh") ? app.zh : app.en;
}

} // namespace vq
