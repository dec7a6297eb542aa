#include "app_update_api.h"

#include "api/api_client.h"
#include "utils/ordered_json.h"

namespace vq {

AppUpdateApi::~AppUpdateApi() = default;

AppUpdateApiImpl::AppUpdateApiImpl(BaseApiClient &client)
    : m_client(client)
{ }

QCoro::Task<Result<AppUpdateCheckResponseApiModel>> AppUpdateApiImpl::checkForUpdate(AppUpdateCheckRequestApiModel request)
{
    RequestOptions options;
    options.requireAuth = false;
    // In the order the cloud documents the body.
    options.jsonBody = OrderedJsonObject()
                           .add(QStringLiteral("product"), request.product)
                           .add(QStringLiteral("platform"), request.platform)
                           .add(QStringLiteral("channel"), request.channel)
                           .add(QStringLiteral("version"), request.version)
                           .add(QStringLiteral("build"), request.build)
                           .add(QStringLiteral("app_id"), request.appId)
                           .add(QStringLiteral("installer_store"), request.installerStore)
                           .add(QStringLiteral("locale"), request.locale)
                           .add(QStringLiteral("install_id_hash"), request.installIdHash);
    return m_client.sendRequest(&AppUpdateCheckResponseApiModel::fromJson, HttpMethod::Post, QStringLiteral("/api/app/update/check"),
        std::move(options));
}

} // namespace vq
