#pragma once

#include <QString>

#include <QCoro/QCoroTask>

namespace vq {

namespace channels {
class BinaryMessenger;
}

// Hands a verified installer to the host, which starts it and closes the application.
class WindowsInstallerLauncher
{
public:
    virtual ~WindowsInstallerLauncher();
    // Completes when the host has accepted; a refusal, a channel error or a host without the
    // channel raises.
    virtual QCoro::Task<void> installAndExit(QString path) = 0;
};

// "installAndExit" {"path": path} on the host's channel "com.tesvard.vasterquill/windows_update_installer".
class MethodChannelWindowsInstallerLauncher final : public WindowsInstallerLauncher
{
public:
    static constexpr const char *channelName = "com.tesvard.vasterquill/windows_update_installer";

    // `messenger` must outlive the launcher; without one (no host) every hand-off raises.
    explicit MethodChannelWindowsInstallerLauncher(channels::BinaryMessenger *messenger);

    QCoro::Task<void> installAndExit(QString path) override;

private:
    channels::BinaryMessenger *m_messenger;
};

} // namespace vq
