#pragma once

// Home's update notices over the fake cloud's update check and installer host: the real update
// repository and Windows updater, an update dialog that stays open until the test closes it, and a
// URL opener that records.

#include "api_test_rig.h"
#include "fake_auth_repository.h"

#include "home/view_models/home_version_notices.h"
#include "updates/api/app_update_api.h"
#include "updates/data/app_update_repository.h"
#include "updates/prompts/app_update_prompter.h"
#include "updates/updater/windows_app_updater.h"
#include "updates/updater/windows_installer_launcher.h"

#include "fake_cloud_updates.h"
#include "idle_navigator.h"

#include "navigation/navigator.h"
#include "navigation/route_page.h"
#include "recording_notifications.h"
#include "utils/signal_wait.h"

#include <QTemporaryDir>

namespace vq::test {

// The installed version as the platform reports it; the first `failures` reads fail.
class FlakyAppInfoProvider final : public AppInfoProvider
{
public:
    QCoro::Task<AppInfoSnapshot> getAppInfo() override;

    AppInfoSnapshot snapshot{QStringLiteral("1.2.4"), 45, QStringLiteral("45"), QStringLiteral("windows"), QStringLiteral("windows_exe")};
    int failures = 0;
};

// The host's hand-off: records the installer's path.
class RecordingInstallerLauncher final : public WindowsInstallerLauncher
{
public:
    QCoro::Task<void> installAndExit(QString path) override;
    QStringList started;
};

// The update dialog: records each decision shown and stays open until close().
class HeldUpdatePrompter final : public QObject, public AppUpdatePrompter
{
    Q_OBJECT

public:
    QList<AppUpdateDecision> shown;
    int open = 0;

    QCoro::Task<void> showAppUpdateDialog(Navigator &, AppUpdateDecision decision) override;
    QCoro::Task<void> presentCheckResult(Navigator &, Result<AppUpdateDecision>) override;
    void close() { Q_EMIT closed(); }

Q_SIGNALS:
    void closed();
};

struct NoticesRig {
    NoticesRig()
    {
        FakeInstallerHost::trustInProcess();
        updater = std::make_unique<WindowsAppUpdater>(launcher, api.network, api.clock, [this] { return temp.path(); });
    }

    FakeUpdatesCloud &updates() { return api.cloud.area<FakeUpdatesCloud>(); }
    FakeInstallerHost &installers() { return updates().installerHost(); }

    // The check answers `action` with an installer of 64 KiB; without a page when `page` is false.
    void decide(const QString &action, bool page = true)
    {
        if (installers().sizeOf(QStringLiteral("setup.exe")) == 0) {
            installers().addInstaller(QStringLiteral("setup.exe"), 64 * 1024);
        }
        QJsonObject data = updates().installerDecision(action, QStringLiteral("setup.exe"));
        if (!page) {
            QJsonObject urls = data.value(QStringLiteral("urls")).toObject();
            urls.insert(QStringLiteral("primary"), QString());
            data.insert(QStringLiteral("urls"), urls);
        }
        updates().setDecisionData(data);
    }

    HomeVersionNotices &create()
    {
        notices = std::make_unique<HomeVersionNotices>(HomeVersionNotices::Services{repository, *updater, prompter, navigator, &urls});
        return *notices;
    }

    ApiRig api;
    FlakyAppInfoProvider installed;
    AppUpdateApiImpl updateApi{*api.client};
    AppUpdateRepositoryImpl repository{{updateApi, installed, api.identity, api.clock}, false, [] { return QStringLiteral("zh-CN"); }};
    QTemporaryDir temp;
    RecordingInstallerLauncher launcher;
    std::unique_ptr<WindowsAppUpdater> updater;
    HeldUpdatePrompter prompter;
    IdleNavigator navigator;
    RecordingUrlLauncher urls;
    std::unique_ptr<HomeVersionNotices> notices;
};

} // namespace vq::test
