#pragma once

#include "app_info/app_info.h"

#include <QString>

namespace vq {

struct AppUpdateCheckResponseApiModel;

// What the update check decided. Callers act only on a forced update and on an optional one with a
// primary URL; every other decision counts as up to date.
enum class AppUpdateAction {
    none,
    optionalUpdate,
    forceUpdate,
    // The cloud reports a configuration error on its side.
    configError,
    // Any other answer, a missing action included, and a platform without updates.
    unsupported,
};

// A build as users see it (version text) and as it is counted (build number).
struct AppVersionRef {
    QString version;
    qint64 build = 0;

    friend bool operator==(const AppVersionRef &, const AppVersionRef &) = default;
};

// The result of every successful update check.
struct AppUpdateDecision {
    static constexpr qint64 defaultCacheTtlSeconds = 3600;

    AppUpdateAction action = AppUpdateAction::unsupported;
    // The cloud's view of the calling build (not the local version).
    AppVersionRef current;
    AppVersionRef target;
    // The page to open when the user updates outside the application.
    QString primaryUrl;
    // The installer itself.
    QString downloadUrl;
    QString sha256;
    qint64 sizeBytes = 0;
    QString messageTitle;
    QString messageBody;
    qint64 cacheTtlSeconds = defaultCacheTtlSeconds;

    friend bool operator==(const AppUpdateDecision &, const AppUpdateDecision &) = default;

    // True for an optional or forced update with a primary URL (its download page): the only
    // decisions to act on. Any other counts as up to date.
    [[nodiscard]] bool offersUpdate() const;
    [[nodiscard]] bool isForced() const { return action == AppUpdateAction::forceUpdate; }
    // "current -> target", the versions line of every update dialog.
    [[nodiscard]] QString versionLine() const { return current.version + QStringLiteral(" -> ") + target.version; }

    // The wire answer as a decision: an unknown action is `unsupported`, a time to live below 1
    // becomes 3600.
    static AppUpdateDecision fromApi(const AppUpdateCheckResponseApiModel &response);
    // Where an app store delivers the updates: nothing to do, the installed build on both sides.
    static AppUpdateDecision managedByStore(const AppInfoSnapshot &appInfo);
    // A platform this check does not serve.
    static AppUpdateDecision unsupportedPlatform(const AppInfoSnapshot &appInfo);
};

// The wire value of `action` for each kind ("none", "optional_update", …; "unsupported").
QString appUpdateActionName(AppUpdateAction action);

} // namespace vq
