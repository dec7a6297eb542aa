#include "windows_app_updater.h"

#include "windows_installer_launcher.h"

#include "utils/clock.h"

#include <QDir>

namespace vq {

WindowsAppUpdater::WindowsAppUpdater(WindowsInstallerLauncher &launcher, QNetworkAccessManager &network, Clock &clock,
    TemporaryFolderProvider temporaryFolder, Timeouts timeouts, QObject *parent)
    : QObject(parent)
    , m_launcher(launcher)
    , m_network(network)
    , m_clock(clock)
    , m_temporaryFolder(temporaryFolder ? std::move(temporaryFolder) : TemporaryFolderProvider(&QDir::tempPath))
    , m_timeouts(timeouts)
{ }

WindowsAppUpdater::~WindowsAppUpdater() = default;

QString WindowsAppUpdater::folderPath() const
{
    return m_temporaryFolder() + QLatin1Char('/') + QLatin1String(folderName);
}

QString WindowsAppUpdater::installerFileName(qint64 build)
{
    const QString tag = build < 1 ? QStringLiteral("latest") : QString::number(build);
    return QStringLiteral("VasterQuill-Setup-") + tag + QStringLiteral(".exe");
}

QString WindowsAppUpdater::partialFileName(qint64 build)
{
    return installerFileName(build) + QStringLiteral(".part");
}

bool WindowsAppUpdater::isReadyFor(const AppUpdateDecision &decision) const
{
    return m_state.phase == WindowsUpdatePhase::readyToInstall && m_readyBuild == decision.target.build;
}

void WindowsAppUpdater::reset()
{
    if (m_busy) {
        return;
    }
    m_readyPath.reset();
    m_readyBuild.reset();
    setState({});
}

void WindowsAppUpdater::setState(WindowsUpdateState state)
{
    if (state == m_state) {
        return;
    }
    m_state = state;
    Q_EMIT stateChanged();
}

void WindowsAppUpdater::fail(WindowsUpdateErrorKind kind)
{
    setState({ WindowsUpdatePhase::error, 0.0, kind });
}

QCoro::Task<void> WindowsAppUpdater::download(AppUpdateDecision decision)
{
    Q_UNUSED(decision);
    co_return;
}

QCoro::Task<void> WindowsAppUpdater::install()
{
    co_return;
}

} // namespace vq
