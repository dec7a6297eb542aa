#include "desktop_auto_updater.h"

namespace vq {

namespace {

QString phaseName(DesktopUpdatePhase phase)
{
    switch (phase) {
    case DesktopUpdatePhase::idle:
        break;
    case DesktopUpdatePhase::checking:
        return QStringLiteral("DesktopUpdatePhase.checking");
    case DesktopUpdatePhase::downloading:
        return QStringLiteral("DesktopUpdatePhase.downloading");
    case DesktopUpdatePhase::preparing:
        return QStringLiteral("DesktopUpdatePhase.preparing");
    case DesktopUpdatePhase::readyToInstall:
        return QStringLiteral("DesktopUpdatePhase.readyToInstall");
    case DesktopUpdatePhase::installing:
        return QStringLiteral("DesktopUpdatePhase.installing");
    case DesktopUpdatePhase::installed:
        return QStringLiteral("DesktopUpdatePhase.installed");
    case DesktopUpdatePhase::error:
        return QStringLiteral("DesktopUpdatePhase.error");
    }
    return QStringLiteral("DesktopUpdatePhase.idle");
}

QString optionalText(const std::optional<QString> &text)
{
    return text ? *text : QStringLiteral("null");
}

} // namespace

QString DesktopUpdateState::toString() const
{
    return QStringLiteral("DesktopUpdateState(") + phaseName(phase) + QStringLiteral(", progress=") + QString::number(progress)
        + QStringLiteral(", version=") + optionalText(version) + QStringLiteral(", err=") + optionalText(err) + QLatin1Char(')');
}

QCoro::Task<void> DesktopAutoUpdater::check(std::optional<QString> feedUrl)
{
    // The Windows build updates through WindowsAppUpdater; this feed has nothing to check.
    Q_UNUSED(feedUrl);
    co_return;
}

QCoro::Task<void> DesktopAutoUpdater::install()
{
    co_return;
}

void DesktopAutoUpdater::setState(DesktopUpdateState state)
{
    if (state == m_state) {
        return;
    }
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

} // namespace vq
