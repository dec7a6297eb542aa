#pragma once

#include "app_info/app_info.h"
#include "utils/result.h"
#include "utils/type_name.h"

#include <QString>

#include <QCoro/QCoroTask>

namespace vq {

class Navigator;

// The answer of an update check, as far as Settings reads it.
struct SettingsUpdateDecision {
    // An optional or forced update with an installer to fetch.
    bool offersUpdate = false;
};

// What Settings uses of the update check: the installed version, a check that always asks the
// server, and the update dialog for a decision that offers an update.
class SettingsUpdateCheck
{
public:
    virtual ~SettingsUpdateCheck();
    virtual QCoro::Task<Result<AppInfoSnapshot>> getCurrentAppInfo() = 0;
    virtual QCoro::Task<Result<SettingsUpdateDecision>> checkForUpdate() = 0;
    // Completes when the dialog has closed.
    virtual QCoro::Task<void> showUpdateDialog(Navigator &navigator, SettingsUpdateDecision decision) = 0;
};

template<> struct TypeName<SettingsUpdateDecision> {
    static QString name() { return QStringLiteral("AppUpdateDecision"); }
};

} // namespace vq
