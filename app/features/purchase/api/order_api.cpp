#include "order_api.h"

#include "utils/exceptions.h"
#include "utils/ordered_json.h"

#include <QUrl>

namespace vq {

OrderApi::~OrderApi() = default;

OrderApiImpl::OrderApiImpl(BaseApiClient &client)
    : m_client(client)
{ }

QCoro::Task<Result<PointsOfferApiModel>> OrderApiImpl::getPointsOffer()
{
    return m_client.sendRequest(&PointsOfferApiModel::fromJson, HttpMethod::Get, QStringLiteral("/api/order/points_offer"));
}

QCoro::Task<Result<PurchaseResponseApiModel>> OrderApiImpl::purchase(PurchaseRequestApiModel request)
{
    RequestOptions options;
    // In the order the cloud documents the body.
    options.jsonBody = OrderedJsonObject()
                           .add(QStringLiteral("processor"), request.processor)
                           .add(QStringLiteral("user_agent"), request.userAgent)
                           .add(QStringLiteral("type"), request.type)
                           .add(QStringLiteral("discount"), request.discount)
                           .add(QStringLiteral("quantity"), request.quantity);
    return m_client.sendRequest(
        &PurchaseResponseApiModel::fromJson, HttpMethod::Post, QStringLiteral("/api/order/subscribe"), std::move(options));
}

QString OrderApiImpl::orderStatusPath(const QString &orderId)
{
    // Everything but the unreserved characters is encoded, so that "/", "?", "#", "%" and ".."
    // cannot leave the segment.
    return QStringLiteral("/api/order/status/") + QString::fromLatin1(QUrl::toPercentEncoding(orderId));
}

QCoro::Task<Result<GetOrderStatusResponseApiModel>> OrderApiImpl::getOrderStatus(QString orderId)
{
    if (orderId.isEmpty() || orderId == QLatin1String(".") || orderId == QLatin1String("..")) {
        // An empty or dot segment would name another resource.
        co_return Result<GetOrderStatusResponseApiModel>::error(FormatException(QStringLiteral("Invalid order id")));
    }
    co_return co_await m_client.sendRequest(&GetOrderStatusResponseApiModel::fromJson, HttpMethod::Get, orderStatusPath(orderId));
}

QCoro::Task<Result<ApplePurchaseContextApiModel>> OrderApiImpl::getApplePurchaseContext()
{
    return m_client.sendRequest(
        &ApplePurchaseContextApiModel::fromJson, HttpMethod::Get, QStringLiteral("/api/order/apple/purchase-context"));
}

} // namespace vq
