#pragma once

#include "purchase/api/order_api.h"
#include "purchase/domain/order_records.h"

#include "utils/result.h"

#include <QCoro/QCoroTask>

namespace vq {

// The order service in domain terms. Errors of the API pass unchanged; the repository adds no
// message and logs nothing. A business code (e.g. 407002, too few points for an order paid from
// the balance) is left to the callers.
class OrderRepository
{
public:
    virtual ~OrderRepository();

    // The offer; packs of an unknown type are dropped (an offer of unknown packs only is an empty
    // list, still Ok).
    virtual QCoro::Task<Result<PointsPricing>> getPointsPricing() = 0;
    virtual QCoro::Task<Result<PurchaseResponse>> purchase(PurchaseRequest request) = 0;
    // An unknown status is `invalid`, never a failure.
    virtual QCoro::Task<Result<OrderStatusResponse>> getOrderStatus(QString orderId) = 0;
    // The token trimmed and in lower case; anything but a version-4 UUID is refused with
    // "Invalid Apple purchase context".
    virtual QCoro::Task<Result<ApplePurchaseContext>> getApplePurchaseContext() = 0;
};

class OrderRepositoryImpl final : public OrderRepository
{
public:
    explicit OrderRepositoryImpl(OrderApi &api);

    QCoro::Task<Result<PointsPricing>> getPointsPricing() override;
    QCoro::Task<Result<PurchaseResponse>> purchase(PurchaseRequest request) override;
    QCoro::Task<Result<OrderStatusResponse>> getOrderStatus(QString orderId) override;
    QCoro::Task<Result<ApplePurchaseContext>> getApplePurchaseContext() override;

    static PointsPricing pricingOf(const PointsOfferApiModel &offer);
    static PurchaseRequestApiModel wireRequestOf(const PurchaseRequest &request);

private:
    OrderApi &m_api;
};

} // namespace vq
