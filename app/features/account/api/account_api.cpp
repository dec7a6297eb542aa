#include "account_api.h"

namespace vq {

AccountApi::~AccountApi() = default;

AccountApiImpl::AccountApiImpl(BaseApiClient &client)
    : m_client(client)
{ }

QCoro::Task<Result<void>> AccountApiImpl::deleteAccount()
{
    return m_client.sendRequest(HttpMethod::Delete, QStringLiteral("/api/user/account"), asUserWrite());
}

} // namespace vq
