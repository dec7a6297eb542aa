#include "android_app_updater.h"

namespace vq {

namespace {

QString phaseName(AndroidUpdatePhase phase)
{
    switch (phase) {
    case AndroidUpdatePhase::idle:
        break;
    case AndroidUpdatePhase::downloading:
        return QStringLiteral("AndroidUpdatePhase.downloading");
    case AndroidUpdatePhase::verifying:
        return QStringLiteral("AndroidUpdatePhase.verifying");
    case AndroidUpdatePhase::openingInstaller:
        return QStringLiteral("AndroidUpdatePhase.openingInstaller");
    case AndroidUpdatePhase::error:
        return QStringLiteral("AndroidUpdatePhase.error");
    }
    return QStringLiteral("AndroidUpdatePhase.idle");
}

QString errName(const std::optional<AndroidUpdateErrorKind> &err)
{
    if (!err) {
        return QStringLiteral("null");
    }
    switch (*err) {
    case AndroidUpdateErrorKind::permissionDenied:
        return QStringLiteral("AndroidUpdateErrorKind.permissionDenied");
    case AndroidUpdateErrorKind::checksumMismatch:
        return QStringLiteral("AndroidUpdateErrorKind.checksumMismatch");
    case AndroidUpdateErrorKind::download:
        return QStringLiteral("AndroidUpdateErrorKind.download");
    case AndroidUpdateErrorKind::generic:
        break;
    }
    return QStringLiteral("AndroidUpdateErrorKind.generic");
}

} // namespace

QString AndroidUpdateState::toString() const
{
    return QStringLiteral("AndroidUpdateState(") + phaseName(phase) + QStringLiteral(", progress=") + QString::number(progress)
        + QStringLiteral(", err=") + errName(err) + QLatin1Char(')');
}

QCoro::Task<void> AndroidAppUpdater::downloadAndInstall(AppUpdateDecision decision)
{
    // No package installer is served by this build's host.
    Q_UNUSED(decision);
    co_return;
}

void AndroidAppUpdater::reset()
{
    if (!m_busy) {
        setState({});
    }
}

void AndroidAppUpdater::setState(AndroidUpdateState state)
{
    if (state == m_state) {
        return;
    }
    m_state = state;
    Q_EMIT stateChanged();
}

} // namespace vq
