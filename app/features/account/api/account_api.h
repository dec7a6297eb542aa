#pragma once

#include "api/api_client.h"
#include "utils/result.h"

#include <QCoro/QCoroTask>

namespace vq {

// Account deletion. The caller signs out after a success.
class AccountApi
{
public:
    virtual ~AccountApi();

    // DELETE /api/user/account, authenticated, no body; `data` is not read.
    virtual QCoro::Task<Result<void>> deleteAccount() = 0;
};

class AccountApiImpl final : public AccountApi
{
public:
    explicit AccountApiImpl(BaseApiClient &client);

    QCoro::Task<Result<void>> deleteAccount() override;

private:
    BaseApiClient &m_client;
};

} // namespace vq
