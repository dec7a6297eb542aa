#pragma once

#include "update/installer_launcher.h"

#include <channels/binary_messenger.h>

#include <functional>

namespace vq::host {

inline constexpr const char *updateInstallerChannelName = "com.tesvard.vasterquill/windows_update_installer";

// The host's side of the update-installer channel: "installAndExit" {"path"} checks the path,
// starts the installer, answers null and then has the main window destroyed, which ends the program.
// One per process; it lives until the process ends.
class UpdateInstallerChannelHandler
{
public:
    // `postDestroyMainWindow` destroys the main window after the queued answer has gone out.
    UpdateInstallerChannelHandler(
        channels::BinaryMessenger &messenger, InstallerLauncher &launcher, std::function<void()> postDestroyMainWindow);
};

} // namespace vq::host
