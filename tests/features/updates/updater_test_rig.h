#pragma once

// The Windows updater as the registry wires it, over the fake cloud's installer host (https on
// loopback), a private temporary folder, an advancing clock and the host's own installer channel
// whose launcher records the path instead of starting it.

#include "updates/api/app_update_api_models.h"
#include "updates/domain/app_update_decision.h"
#include "updates/updater/windows_app_updater.h"
#include "updates/updater/windows_installer_launcher.h"

#include "channel_test_support.h"
#include "fake_clock.h"

#include "fake_cloud.h"
#include "fake_cloud_updates.h"

#include "update/installer_channel.h"
#include "update/installer_path.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace vq::test {

// The host's side of the hand-off with the path rules of its stand-in: an absolute path of an
// existing ".exe" file is recorded (not started); `refuse` makes every launch fail.
class RecordingInstallerLauncher final : public host::InstallerLauncher
{
public:
    host::InstallerLaunch launch(const std::string &utf8Path) override
    {
        const auto path = host::utf8ToUtf16(utf8Path);
        struct stat info { };
        if (!path || !host::isLocalAbsoluteExePath(*path, host::PathStyle::Posix) || ::stat(utf8Path.c_str(), &info) != 0
            || !S_ISREG(info.st_mode)) {
            return { host::InstallerLaunch::Outcome::InvalidPath, 0 };
        }
        if (refuse) {
            return { host::InstallerLaunch::Outcome::Failed, 5 };
        }
        started.append(QString::fromStdString(utf8Path));
        return { host::InstallerLaunch::Outcome::Started, 0 };
    }
    QStringList started;
    bool refuse = false;
};

struct UpdaterRig {
    UpdaterRig()
        : hostChannel(messenger.host(), hostLauncher, [this] { ++windowsDestroyed; })
        , launcher(&messenger.app())
    {
        FakeInstallerHost::trustInProcess();
        network.setProxy(QNetworkProxy::NoProxy);
        updater = std::make_unique<WindowsAppUpdater>(launcher, network, clock, [this] { return temp.path(); });
    }

    FakeUpdatesCloud &updates() { return cloud.area<FakeUpdatesCloud>(); }
    FakeInstallerHost &installers() { return updates().installerHost(); }

    // The decision the cloud would send for `action` and an installer of `size` bytes.
    AppUpdateDecision decisionFor(const QString &installer, qint64 size, qint64 build = 46,
                                  const QString &action = QStringLiteral("optional_update"))
    {
        if (installers().sizeOf(installer) != size) {
            installers().addInstaller(installer, size);
        }
        return AppUpdateDecision::fromApi(AppUpdateCheckResponseApiModel::fromJson(updates().installerDecision(action, installer, build)));
    }

    [[nodiscard]] QString folder() const { return temp.path() + QStringLiteral("/velmotin_update"); }
    [[nodiscard]] QStringList folderEntries() const
    {
        return QDir(folder()).entryList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    FakeCloud cloud;
    QTemporaryDir temp;
    FakeClock clock;
    QNetworkAccessManager network;
    LoopMessenger messenger;
    RecordingInstallerLauncher hostLauncher;
    int windowsDestroyed = 0;
    host::UpdateInstallerChannelHandler hostChannel;
    MethodChannelWindowsInstallerLauncher launcher;
    std::unique_ptr<WindowsAppUpdater> updater;
};

} // namespace vq::test
