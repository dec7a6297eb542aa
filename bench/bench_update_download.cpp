// The Windows updater's download of a 256 MiB installer from the fake cloud's installer host (https
// on loopback): how much the process's peak memory rises while the installer streams to disk and
// through the digest. Run by hand: build/bench/bench_update_download [MiB].

#include "updates/api/app_update_api_models.h"
#include "updates/domain/app_update_decision.h"
#include "updates/updater/windows_app_updater.h"
#include "updates/updater/windows_installer_launcher.h"

#include "utils/clock.h"

#include "fake_cloud.h"
#include "fake_cloud_updates.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QTemporaryDir>

#include <cstdio>

using namespace vq;

namespace {

// The process's peak resident memory so far (VmHWM), in KiB.
qint64 peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return -1;
}

// Starts the peak afresh from the present resident size (Linux 4.0 and later).
bool resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

class NoHost final : public WindowsInstallerLauncher
{
public:
    QCoro::Task<void> installAndExit(QString) override { co_return; }
};

QCoro::Task<void> downloadThenQuit(WindowsAppUpdater &updater, AppUpdateDecision decision)
{
    co_await updater.download(std::move(decision));
    QCoreApplication::quit();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 mib = argc > 1 ? QByteArray(argv[1]).toLongLong() : 256;

    test::FakeCloud cloud;
    test::FakeInstallerHost::trustInProcess();
    auto &updates = cloud.area<test::FakeUpdatesCloud>();
    updates.installerHost().addInstaller(QStringLiteral("bench.exe"), mib * 1024 * 1024);
    // The digest is computed before the measured part.
    const AppUpdateDecision decision = AppUpdateDecision::fromApi(
        AppUpdateCheckResponseApiModel::fromJson(updates.installerDecision(QStringLiteral("force_update"), QStringLiteral("bench.exe"))));

    QTemporaryDir temp;
    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy::NoProxy);
    SystemClock clock;
    NoHost host;
    WindowsAppUpdater updater(host, network, clock, [&temp] { return temp.path(); });

    const bool reset = resetPeak();
    const qint64 before = peakResidentKiB();
    QElapsedTimer elapsed;
    elapsed.start();
    downloadThenQuit(updater, decision);
    QCoreApplication::exec();
    const qint64 seconds = elapsed.elapsed();
    const qint64 after = peakResidentKiB();

    const bool ready = updater.phase() == WindowsUpdatePhase::readyToInstall;
    std::printf("installer: %lld MiB, %s in %.1f s\n", static_cast<long long>(mib), ready ? "verified" : "FAILED", double(seconds) / 1000.0);
    std::printf("peak resident memory: %.1f MiB before, %.1f MiB after%s\n", double(before) / 1024.0, double(after) / 1024.0,
        reset ? "" : " (peak not reset: includes the set-up)");
    std::printf("peak memory raised by the download: %.1f MiB (limit 16 MiB)\n", double(after - before) / 1024.0);
    return ready && after - before < 16 * 1024 ? 0 : 1;
}
