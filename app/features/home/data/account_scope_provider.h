#pragma once

#include "interview/data/resume_import_account_scope_provider.h"

namespace vq {

class AnalyticsIdentityService;
class UserRepository;

// "account:" + the analytics distinct id, else + the profile's user id (loading the profile).
class IdentityAccountScopeProvider final : public ResumeImportAccountScopeProvider
{
public:
    IdentityAccountScopeProvider(AnalyticsIdentityService &identity, UserRepository &users);
    QCoro::Task<Result<std::optional<QString>>> currentAccountScope() override;

private:
    AnalyticsIdentityService &m_identity;
    UserRepository &m_users;
};

} // namespace vq
