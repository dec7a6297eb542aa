#pragma once

#include "order_api_models.h"

#include "api/api_client.h"
#include "utils/result.h"

#include <QCoro/QCoroTask>

namespace vq {

// The order service: the points offer, order creation, order status and the store purchase
// context. Every call is authenticated; failures (transport, status, business code, format) come
// back unchanged.
class OrderApi
{
public:
    virtual ~OrderApi();

    // GET /api/order/points_offer
    virtual QCoro::Task<Result<PointsOfferApiModel>> getPointsOffer() = 0;
    // POST /api/order/subscribe with the request as body
    virtual QCoro::Task<Result<PurchaseResponseApiModel>> purchase(PurchaseRequestApiModel request) = 0;
    // GET /api/order/status/<order id>; the id is one path segment, percent-encoded.
    virtual QCoro::Task<Result<GetOrderStatusResponseApiModel>> getOrderStatus(QString orderId) = 0;
    // GET /api/order/apple/purchase-context
    virtual QCoro::Task<Result<ApplePurchaseContextApiModel>> getApplePurchaseContext() = 0;
};

class OrderApiImpl final : public OrderApi
{
public:
    explicit OrderApiImpl(BaseApiClient &client);

    QCoro::Task<Result<PointsOfferApiModel>> getPointsOffer() override;
    QCoro::Task<Result<PurchaseResponseApiModel>> purchase(PurchaseRequestApiModel request) override;
    QCoro::Task<Result<GetOrderStatusResponseApiModel>> getOrderStatus(QString orderId) override;
    QCoro::Task<Result<ApplePurchaseContextApiModel>> getApplePurchaseContext() override;

    // "/api/order/status/" + the order id as one percent-encoded segment ("a/b?c" stays one segment).
    static QString orderStatusPath(const QString &orderId);

private:
    BaseApiClient &m_client;
};

} // namespace vq
