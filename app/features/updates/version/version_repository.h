#pragma once

#include "version_api_models.h"

#include "utils/result.h"

#include <QCoro/QCoroTask>

namespace vq {

class SharedPreferencesService;
class VersionApi;

// The version document of the version host, with the Windows entry kept in the preferences
// (APP_LATEST_VERSION, APP_MIN_VERSION, APP_LATEST_VERSION_URL). It drives no prompt: updates are
// decided by the update check alone.
class VersionRepository
{
public:
    virtual ~VersionRepository();
    // The API's result, after a successful document's Windows entry has been stored (a failed
    // store is logged by the preferences service and does not change the result).
    virtual QCoro::Task<Result<VersionActivityInfoResponseApiModel>> getVersionAndActivityInfo() = 0;
};

class VersionRepositoryImpl final : public VersionRepository
{
public:
    VersionRepositoryImpl(VersionApi &api, SharedPreferencesService &preferences);
    QCoro::Task<Result<VersionActivityInfoResponseApiModel>> getVersionAndActivityInfo() override;

private:
    VersionApi &m_api;
    SharedPreferencesService &m_preferences;
};

// The home screen's notice from its last run of the repository: the application's announcement
// in Chinese when the language code is "zh", else in English (also when the language is unknown);
// empty (no notice) after a failed run or when that text is empty.
QString versionNoticeText(const Result<VersionActivityInfoResponseApiModel> &lastRun, const QString &languageCode);

} // namespace vq
