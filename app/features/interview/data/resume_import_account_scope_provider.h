#pragma once

#include "utils/result.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace vq {

// The app-wide source of the signed-in account scope ("account:" + an account identity), from
// which every per-account preference key is derived. Resolved anew on every call.
class ResumeImportAccountScopeProvider
{
public:
    virtual ~ResumeImportAccountScopeProvider() = default;

    // The scope; none when no account is signed in; Error when the identity cannot be read.
    virtual QCoro::Task<Result<std::optional<QString>>> currentAccountScope() = 0;
};

} // namespace vq
