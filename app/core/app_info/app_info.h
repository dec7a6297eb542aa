#pragma once

#include "utils/clock.h"
#include "utils/guarded.h"

#include <QMap>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vq {

// What the platform tells about the installed package.
struct PackageInfo {
    QString packageName;
    QString version;
    QString buildNumber;
};

// The running application as the cloud API, analytics and the update check see it.
struct AppInfoSnapshot {
    QString version;
    qint64 buildNumber = 0;
    QString buildNumberText;
    QString platform;
    QString distribution;

    friend bool operator==(const AppInfoSnapshot &, const AppInfoSnapshot &) = default;
};

// Builds the snapshot; throws FormatException with a fixed text when a field is empty or the
// build number is not an integer.
AppInfoSnapshot appInfoFromPackageInfo(const PackageInfo &info);

class AppInfoProvider
{
public:
    virtual ~AppInfoProvider();
    // Asks the platform on every call; throws FormatException when its information is incomplete.
    virtual QCoro::Task<AppInfoSnapshot> getAppInfo() = 0;
};

class PlatformAppInfoProvider final : public AppInfoProvider
{
public:
    using PackageInfoSource = std::function<PackageInfo()>;
    // The default source is this build's own package information.
    explicit PlatformAppInfoProvider(PackageInfoSource source = {});
    QCoro::Task<AppInfoSnapshot> getAppInfo() override;

    static PackageInfo buildPackageInfo();

private:
    PackageInfoSource m_source;
};

// Device details a platform can report; empty on Windows.
struct AppDeviceInfo {
    QMap<QString, QString> properties;

    [[nodiscard]] bool isEmpty() const { return properties.isEmpty(); }
    [[nodiscard]] QMap<QString, QString> toAnalyticsProperties() const { return properties; }
    friend bool operator==(const AppDeviceInfo &, const AppDeviceInfo &) = default;
};

class AppDeviceInfoProvider
{
public:
    virtual ~AppDeviceInfoProvider();
    // Never fails: a failed load gives the empty record.
    virtual QCoro::Task<AppDeviceInfo> getDeviceInfo() = 0;
};

// Loads the device details once per run; concurrent callers share the one load.
class PlatformAppDeviceInfoProvider final : public QObject, public AppDeviceInfoProvider
{
    Q_OBJECT

public:
    using Loader = std::function<QCoro::Task<AppDeviceInfo>()>;
    // The default loader is the Windows one: the empty record.
    explicit PlatformAppDeviceInfoProvider(Loader loader = {}, QObject *parent = nullptr);

    QCoro::Task<AppDeviceInfo> getDeviceInfo() override;

Q_SIGNALS:
    void loaded();

private:
    QCoro::Task<void> load();

    Loader m_loader;
    std::optional<AppDeviceInfo> m_value;
    bool m_loading = false;
    GoneMark m_gone{this};
};

// getDeviceInfo, but no longer than 500 ms: after that the empty record (the load goes on and is
// remembered for later calls).
QCoro::Task<AppDeviceInfo> bestEffortAppDeviceInfo(AppDeviceInfoProvider &provider, Clock &clock);

} // namespace vq
