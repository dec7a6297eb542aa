#pragma once

#include "updates/domain/app_update_decision.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace vq {

class Navigator;
class UrlLauncher;
class WindowsAppUpdater;

// showAppUpdateDialog(context, decision): what the user sees of an update found by the check.
// Nothing is shown without a primary URL. An optional update whose installer is not ready yet is
// downloaded silently (completing when that download ends); the next call for the same build
// shows the dialog with its installer ready. A forced update opens the dialog at once, downloads
// afresh and cannot be dismissed. Completes when the dialog has closed.
//
// The settings screen's "检查更新" row: run AppUpdateRepository::checkForUpdate(true); on Ok with
// decision.offersUpdate() await this, otherwise toast "已经是最新版本了"; on Error toast "检查更新失败".
class AppUpdatePrompter
{
public:
    virtual ~AppUpdatePrompter();
    virtual QCoro::Task<void> showAppUpdateDialog(Navigator &navigator, AppUpdateDecision decision) = 0;
};

// The dialog as a page pushed on the navigator, over the Windows updater.
class DialogAppUpdatePrompter final : public AppUpdatePrompter
{
public:
    DialogAppUpdatePrompter(WindowsAppUpdater &updater, UrlLauncher &urlLauncher);
    ~DialogAppUpdatePrompter() override;

    QCoro::Task<void> showAppUpdateDialog(Navigator &navigator, AppUpdateDecision decision) override;

private:
    WindowsAppUpdater &m_updater;
    UrlLauncher &m_urlLauncher;
    // Cleared when the prompter goes: an open dialog can outlive it.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vq
