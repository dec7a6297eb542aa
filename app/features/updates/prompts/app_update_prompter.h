#pragma once

#include "updates/domain/app_update_decision.h"

#include "platform/app_platform.h"
#include "utils/result.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace vq {

class AndroidAppUpdater;
class AppSettingsProvider;
class Navigator;
class NotificationManager;
class UrlLauncher;
class WindowsAppUpdater;

// showAppUpdateDialog(context, decision): what the user sees of an update found by the check.
// Nothing is shown unless decision.offersUpdate() (an update with a download page). An optional
// update whose installer is not ready yet is downloaded without a dialog, with an info toast that
// it downloads and an error toast when that fails (completing when the download ends); the next
// call for the same build shows the dialog with its installer ready. A forced update opens the
// dialog at once, downloads afresh and cannot be dismissed; one without an installer address says
// so there and offers the download page. Completes when the dialog has closed.
//
// The settings screen's "检查更新" row: its view model runs AppUpdateRepository::checkForUpdate(true);
// the screen, still shown, hands the result to presentCheckResult.
class AppUpdatePrompter
{
public:
    virtual ~AppUpdatePrompter();
    virtual QCoro::Task<void> showAppUpdateDialog(Navigator &navigator, AppUpdateDecision decision) = 0;
    // After a check the user asked for: an update worth offering goes to showAppUpdateDialog (and
    // this completes with it); any other decision shows the info toast "已经是最新版本了" /
    // "Already latest version"; a failed check the error toast "检查更新失败" / "Failed to check update".
    virtual QCoro::Task<void> presentCheckResult(Navigator &navigator, Result<AppUpdateDecision> result) = 0;
};

// The dialog as a page pushed on the navigator: over the Windows updater on the desktop, over the
// package updater on a phone, and as the plain message with the download page elsewhere.
class DialogAppUpdatePrompter final : public AppUpdatePrompter
{
public:
    struct Services {
        WindowsAppUpdater &updater;
        UrlLauncher &urlLauncher;
        NotificationManager &notifications;
        // The language of the toasts.
        AppSettingsProvider &settings;
        AndroidAppUpdater &phoneUpdater;
    };

    DialogAppUpdatePrompter(Services services, AppPlatform platform);
    ~DialogAppUpdatePrompter() override;

    QCoro::Task<void> showAppUpdateDialog(Navigator &navigator, AppUpdateDecision decision) override;
    QCoro::Task<void> presentCheckResult(Navigator &navigator, Result<AppUpdateDecision> result) override;

private:
    QCoro::Task<QVariant> pushDialog(Navigator &navigator, AppUpdateDecision decision);

    Services m_services;
    AppPlatform m_platform;
    // Cleared when the prompter goes: an open dialog can outlive it.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vq
