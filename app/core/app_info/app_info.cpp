#include "app_info.h"

#include "build_config.h"
#include "utils/exceptions.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"
#include "utils/signal_wait.h"

#include <QPointer>

namespace vq {

using namespace std::chrono_literals;

AppInfoSnapshot appInfoFromPackageInfo(const PackageInfo &info)
{
    const QString version = info.version.trimmed();
    const QString buildText = info.buildNumber.trimmed();
    const QString packageName = info.packageName.trimmed();
    if (version.isEmpty()) {
        throw FormatException(QStringLiteral("Package version is empty"));
    }
    if (buildText.isEmpty()) {
        throw FormatException(QStringLiteral("Package build number is empty"));
    }
    bool numeric = false;
    const qint64 build = buildText.toLongLong(&numeric);
    if (!numeric) {
        throw FormatException(QStringLiteral("Package build number is not numeric"), buildText);
    }
    if (packageName.isEmpty()) {
        throw FormatException(QStringLiteral("Package name is empty"));
    }
    return AppInfoSnapshot{version, build, buildText, QStringLiteral("windows"), QStringLiteral("windows_exe")};
}

AppInfoProvider::~AppInfoProvider() = default;

PlatformAppInfoProvider::PlatformAppInfoProvider(PackageInfoSource source)
    : m_source(source ? std::move(source) : PackageInfoSource(&PlatformAppInfoProvider::buildPackageInfo))
{
}

PackageInfo PlatformAppInfoProvider::buildPackageInfo()
{
    return PackageInfo{QStringLiteral(VQ_PACKAGE_NAME), QStringLiteral(VQ_APP_VERSION), QStringLiteral(VQ_BUILD_NUMBER)};
}

QCoro::Task<AppInfoSnapshot> PlatformAppInfoProvider::getAppInfo()
{
    co_return appInfoFromPackageInfo(m_source());
}

AppDeviceInfoProvider::~AppDeviceInfoProvider() = default;

PlatformAppDeviceInfoProvider::PlatformAppDeviceInfoProvider(Loader loader, QObject *parent)
    : QObject(parent)
    , m_loader(loader ? std::move(loader) : Loader([]() -> QCoro::Task<AppDeviceInfo> { co_return AppDeviceInfo{}; }))
{
}

QCoro::Task<AppDeviceInfo> PlatformAppDeviceInfoProvider::getDeviceInfo()
{
    if (!m_value && !m_loading) {
        m_loading = true;
        startDetached(load(), "device info load");
    }
    if (!m_value) {
        co_await guarded(this, waitForSignalOrDestroyed(this, &PlatformAppDeviceInfoProvider::loaded));
    }
    // A copy: co_return of a member lvalue would move out of it.
    co_return AppDeviceInfo(*m_value);
}

QCoro::Task<void> PlatformAppDeviceInfoProvider::load()
{
    AppDeviceInfo value;
    try {
        value = co_await guarded(this, m_loader());
    } catch (const std::exception &) {
        value = {};
    }
    m_value = value;
    m_loading = false;
    Q_EMIT loaded();
}

QCoro::Task<AppDeviceInfo> bestEffortAppDeviceInfo(AppDeviceInfoProvider &provider, Clock &clock)
{
    // no object to guard: only the answer is read after it
    const auto info = co_await awaitWithTimeout(clock, provider.getDeviceInfo(), 500ms);
    co_return info.value_or(AppDeviceInfo{});
}

} // namespace vq
