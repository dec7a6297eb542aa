#include "order_repository.h"

#include "utils/exceptions.h"

#include <QRegularExpression>

namespace vq {

OrderRepository::~OrderRepository() = default;

OrderRepositoryImpl::OrderRepositoryImpl(OrderApi &api)
    : m_api(api)
{ }

PointsPricing OrderRepositoryImpl::pricingOf(const PointsOfferApiModel &offer)
{
    PointsPricing pricing;
    pricing.firstOrder = offer.firstOrder;
    for (const PointsOfferPlanApiModel &plan : offer.plans) {
        const auto type = purchaseRequestTypeFromString(plan.type);
        if (!type) {
            continue;
        }
        pricing.packs.append({ *type, plan.points, plan.priceCents, plan.originalPriceCents });
    }
    return pricing;
}

PurchaseRequestApiModel OrderRepositoryImpl::wireRequestOf(const PurchaseRequest &request)
{
    return { processorWireValue(request.processor), userAgentWireValue(request.userAgent), purchaseRequestTypeWireText(request.type),
        discountWireText(request.discount), request.quantity };
}

QCoro::Task<Result<PointsPricing>> OrderRepositoryImpl::getPointsPricing()
{
    // no object to guard: only the answer is read after it
    const auto offer = co_await m_api.getPointsOffer();
    if (offer.isError()) {
        co_return Result<PointsPricing>::error(offer.error());
    }
    co_return Result<PointsPricing>::ok(pricingOf(offer.value()));
}

QCoro::Task<Result<PurchaseResponse>> OrderRepositoryImpl::purchase(PurchaseRequest request)
{
    // no object to guard: as above
    const auto response = co_await m_api.purchase(wireRequestOf(request));
    if (response.isError()) {
        co_return Result<PurchaseResponse>::error(response.error());
    }
    co_return Result<PurchaseResponse>::ok({ response.value().payUrl, response.value().orderId });
}

QCoro::Task<Result<OrderStatusResponse>> OrderRepositoryImpl::getOrderStatus(QString orderId)
{
    // no object to guard: as above
    const auto response = co_await m_api.getOrderStatus(std::move(orderId));
    if (response.isError()) {
        co_return Result<OrderStatusResponse>::error(response.error());
    }
    co_return Result<OrderStatusResponse>::ok({ orderStatusFromWire(response.value().status) });
}

QCoro::Task<Result<ApplePurchaseContext>> OrderRepositoryImpl::getApplePurchaseContext()
{
    // no object to guard: as above
    const auto response = co_await m_api.getApplePurchaseContext();
    if (response.isError()) {
        co_return Result<ApplePurchaseContext>::error(response.error());
    }
    static const QRegularExpression uuidV4(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    const QString token = response.value().appAccountToken.trimmed().toLower();
    if (!uuidV4.match(token).hasMatch()) {
        co_return Result<ApplePurchaseContext>::error(Exception(QStringLiteral("Invalid Apple purchase context")));
    }
    co_return Result<ApplePurchaseContext>::ok({ token });
}

} // namespace vq
