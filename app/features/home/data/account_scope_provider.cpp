#include "account_scope_provider.h"

#include "account/data/user_repository.h"

#include "analytics/analytics_identity_service.h"
#include "utils/exceptions.h"

namespace vq {

IdentityAccountScopeProvider::IdentityAccountScopeProvider(AnalyticsIdentityService &identity, UserRepository &users)
    : m_identity(identity)
    , m_users(users)
{
}

QCoro::Task<Result<std::optional<QString>>> IdentityAccountScopeProvider::currentAccountScope()
{
    const QString distinct = m_identity.getAnalyticsDistinctId().value_or(QString()).trimmed();
    if (!distinct.isEmpty()) {
        co_return Result<std::optional<QString>>::ok(QStringLiteral("account:") + distinct);
    }
    // no object to guard: the provider is the application's
    const Result<UserProfile> profile = co_await m_users.getUserProfile();
    if (profile.isError()) {
        co_return Result<std::optional<QString>>::error(profile.error());
    }
    const QString again = m_identity.getAnalyticsDistinctId().value_or(QString()).trimmed();
    const QString id = again.isEmpty() ? profile.value().id.trimmed() : again;
    if (id.isEmpty()) {
        co_return Result<std::optional<QString>>::error(FormatException(QStringLiteral("signed-in account identity is missing")));
    }
    co_return Result<std::optional<QString>>::ok(QStringLiteral("account:") + id);
}

} // namespace vq
