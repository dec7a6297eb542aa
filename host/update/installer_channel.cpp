#include "update/installer_channel.h"

#include <channels/method_channel.h>

namespace vq::host {

UpdateInstallerChannelHandler::UpdateInstallerChannelHandler(
    channels::BinaryMessenger &messenger, InstallerLauncher &launcher, std::function<void()> postDestroyMainWindow)
{
    channels::MethodChannel(messenger, updateInstallerChannelName)
        .setMethodCallHandler(
            [&launcher, destroy = std::move(postDestroyMainWindow)](const channels::MethodCall &call, channels::MethodResult result) {
                if (call.method != "installAndExit") {
                    result.notImplemented();
                    return;
                }
                const channels::EncodableValue *value = call.arguments.find("path");
                const std::string *path = value ? value->getIf<std::string>() : nullptr;
                if (!path) {
                    result.error("windows_update_invalid_path", std::string("安装包路径无效。"));
                    return;
                }
                const InstallerLaunch launch = launcher.launch(*path);
                switch (launch.outcome) {
                case InstallerLaunch::Outcome::Started:
                    result.success();
                    if (destroy) {
                        destroy();
                    }
                    break;
                case InstallerLaunch::Outcome::InvalidPath:
                    result.error("windows_update_invalid_path", std::string("安装包必须是本地绝对路径的 EXE 文件。"));
                    break;
                case InstallerLaunch::Outcome::Failed:
                    result.error("windows_update_launch_failed",
                        "无法启动更新安装程序（Windows error " + std::to_string(launch.systemError) + "）。");
                    break;
                }
            });
}

} // namespace vq::host
