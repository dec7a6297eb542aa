#pragma once

#include "updates/domain/app_update_decision.h"

#include "app_info/app_info.h"
#include "utils/command.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace vq {

class AppUpdatePrompter;
class AppUpdateRepository;
class Navigator;
class UrlLauncher;
class WindowsAppUpdater;

// Home's update notice and what the update check leads to.
//
// checkAppUpdate reads the installed version, then asks for the update decision (a fresh cached one
// is reused). An optional update with a download page is downloaded in the background and shown as
// "Update ready" once its installer is verified; a forced one opens the update dialog after the
// current frame, once (updateDialogShowing while it is scheduled or open). Without a download page
// neither is offered: there would be nowhere to send the user.
class HomeVersionNotices : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the / route")
    Q_PROPERTY(Notice notice READ notice NOTIFY changed)
    Q_PROPERTY(QString messageTitle READ messageTitle NOTIFY changed)
    Q_PROPERTY(QString versionLine READ versionLine NOTIFY changed)
    Q_PROPERTY(bool updateDialogShowing READ updateDialogShowing NOTIFY changed)

public:
    // Which update notice Home shows.
    enum class Notice {
        Hidden,
        // An optional update whose installer is downloaded and verified.
        Ready,
        // A forced update.
        Forced,
    };
    Q_ENUM(Notice)

    struct Services {
        AppUpdateRepository &updates;
        WindowsAppUpdater &updater;
        AppUpdatePrompter &prompter;
        Navigator &navigator;
        // Opens a forced update's download page; without it the button does nothing.
        UrlLauncher *urls = nullptr;
    };

    explicit HomeVersionNotices(Services services, QObject *parent = nullptr);
    ~HomeVersionNotices() override;

    [[nodiscard]] Command0<AppUpdateDecision> &checkAppUpdate() { return *m_checkAppUpdate; }
    // The last decision (none after a failed check) and the installed version (none when it could
    // not be read).
    [[nodiscard]] const std::optional<AppUpdateDecision> &updateDecision() const { return m_updateDecision; }
    [[nodiscard]] const std::optional<AppInfoSnapshot> &currentAppInfo() const { return m_currentAppInfo; }

    [[nodiscard]] Notice notice() const;
    // A forced update's own title; empty when the cloud gave none (the screen then says "有新版本可用").
    [[nodiscard]] QString messageTitle() const;
    // "current -> target": the installed version, else the one the cloud saw.
    [[nodiscard]] QString versionLine() const;
    [[nodiscard]] bool updateDialogShowing() const { return m_updateDialogShowing; }

    // Runs checkAppUpdate without waiting for it (the screen's creation).
    void start();
    // "安装并重启": hands the ready installer to the host, which ends the application.
    Q_INVOKABLE void install();
    // "立即更新": the forced update's download page in the system browser.
    Q_INVOKABLE void openUpdatePage();
    // The screen is gone: nothing more is shown, and a dialog not yet opened never opens.
    void dispose();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<Result<AppUpdateDecision>> runCheck();
    void onAppUpdateResult();
    QCoro::Task<void> showForcedUpdate(AppUpdateDecision decision);
    [[nodiscard]] bool offered() const;

    Services m_services;
    Command0<AppUpdateDecision> *m_checkAppUpdate;
    std::optional<AppUpdateDecision> m_updateDecision;
    std::optional<AppInfoSnapshot> m_currentAppInfo;
    bool m_updateDialogShowing = false;
    bool m_disposed = false;
};

} // namespace vq
