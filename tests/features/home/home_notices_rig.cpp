#include "home_notices_rig.h"

namespace vq::test {

QCoro::Task<AppInfoSnapshot> FlakyAppInfoProvider::getAppInfo()
{
    if (failures > 0) {
        --failures;
        throw FormatException(QStringLiteral("Package version is empty"));
    }
    AppInfoSnapshot copy = snapshot;
    co_return copy;
}

QCoro::Task<void> RecordingInstallerLauncher::installAndExit(QString path)
{
    started.append(path);
    co_return;
}

QCoro::Task<void> HeldUpdatePrompter::showAppUpdateDialog(Navigator &, AppUpdateDecision decision)
{
    shown.append(decision);
    ++open;
    const QPointer<HeldUpdatePrompter> self(this);
    co_await waitForSignalOrDestroyed(this, &HeldUpdatePrompter::closed);
    if (self) {
        --open;
    }
}

QCoro::Task<void> HeldUpdatePrompter::presentCheckResult(Navigator &, Result<AppUpdateDecision>)
{
    co_return;
}

} // namespace vq::test
