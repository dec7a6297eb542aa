#include "windows_installer_launcher.h"

#include "platform/platform_channel.h"
#include "utils/exceptions.h"

namespace vq {

WindowsInstallerLauncher::~WindowsInstallerLauncher() = default;

MethodChannelWindowsInstallerLauncher::MethodChannelWindowsInstallerLauncher(channels::BinaryMessenger *messenger)
    : m_messenger(messenger)
{ }

namespace {

QCoro::Task<void> invoke(channels::BinaryMessenger *messenger, QString method, QVariant arguments)
{
    if (!messenger) {
        throw StateException(QStringLiteral("No host to hand the installer to"));
    }
    const PlatformMethodChannel channel(*messenger, QString::fromLatin1(MethodChannelWindowsInstallerLauncher::channelName));
    co_await channel.invokeMethod(std::move(method), std::move(arguments)); // no object to guard: nothing follows
}

} // namespace

// Texts are built outside the coroutine: GCC 12 cannot compile QStringLiteral inside one.
QCoro::Task<void> MethodChannelWindowsInstallerLauncher::installAndExit(QString path)
{
    return invoke(m_messenger, QStringLiteral("installAndExit"), QVariantMap { { QStringLiteral("path"), path } });
}

} // namespace vq
