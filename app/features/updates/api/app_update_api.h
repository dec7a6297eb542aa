#pragma once

#include "app_update_api_models.h"

#include "utils/result.h"

#include <QCoro/QCoroTask>

namespace vq {

class BaseApiClient;

class AppUpdateApi
{
public:
    virtual ~AppUpdateApi();
    // POST /api/app/update/check without authentication (a 401 signs nobody out).
    virtual QCoro::Task<Result<AppUpdateCheckResponseApiModel>> checkForUpdate(AppUpdateCheckRequestApiModel request) = 0;
};

class AppUpdateApiImpl final : public AppUpdateApi
{
public:
    explicit AppUpdateApiImpl(BaseApiClient &client);
    QCoro::Task<Result<AppUpdateCheckResponseApiModel>> checkForUpdate(AppUpdateCheckRequestApiModel request) override;

private:
    BaseApiClient &m_client;
};

} // namespace vq
