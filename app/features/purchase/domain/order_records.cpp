#include "order_records.h"

namespace vq {

int processorWireValue(PurchaseRequestProcessor processor)
{
    return processor == PurchaseRequestProcessor::alipay ? 1 : 2;
}

QString processorName(PurchaseRequestProcessor processor)
{
    return processor == PurchaseRequestProcessor::alipay ? QStringLiteral("alipay") : QStringLiteral("wechat");
}

int userAgentWireValue(PurchaseRequestUserAgent userAgent)
{
    return userAgent == PurchaseRequestUserAgent::mobile ? 1 : 2;
}

QString userAgentName(PurchaseRequestUserAgent userAgent)
{
    return userAgent == PurchaseRequestUserAgent::mobile ? QStringLiteral("mobile") : QStringLiteral("desktop");
}

QString purchaseRequestTypeWireText(PurchaseRequestType type)
{
    switch (type) {
    case PurchaseRequestType::oneThousandPoints:
        return QStringLiteral("1000_points");
    case PurchaseRequestType::threeThousandPoints:
        return QStringLiteral("3000_points");
    case PurchaseRequestType::tenThousandPoints:
        return QStringLiteral("10000_points");
    case PurchaseRequestType::fiftyPairLimit:
        return QStringLiteral("50_qa_pair_limit");
    }
    return {};
}

std::optional<PurchaseRequestType> purchaseRequestTypeFromString(const QString &text)
{
    for (const auto type : { PurchaseRequestType::oneThousandPoints, PurchaseRequestType::threeThousandPoints,
             PurchaseRequestType::tenThousandPoints, PurchaseRequestType::fiftyPairLimit }) {
        if (purchaseRequestTypeWireText(type) == text) {
            return type;
        }
    }
    return std::nullopt;
}

QString discountWireText(PurchaseRequestDiscount discount)
{
    return discount == PurchaseRequestDiscount::firstPayment ? QStringLiteral("first_payment") : QStringLiteral("none");
}

QString orderStatusName(OrderStatus status)
{
    switch (status) {
    case OrderStatus::pending:
        return QStringLiteral("pending");
    case OrderStatus::success:
        return QStringLiteral("success");
    case OrderStatus::refunded:
        return QStringLiteral("refunded");
    case OrderStatus::expired:
        return QStringLiteral("expired");
    case OrderStatus::invalid:
        break;
    }
    return QStringLiteral("invalid");
}

OrderStatus orderStatusFromWire(qint64 value)
{
    switch (value) {
    case 1:
        return OrderStatus::pending;
    case 2:
        return OrderStatus::success;
    case 3:
        return OrderStatus::refunded;
    case 4:
        return OrderStatus::expired;
    default:
        return OrderStatus::invalid;
    }
}

QString PurchaseRequest::toString() const
{
    return QStringLiteral("PurchaseRequest(processor: %1, userAgent: %2, type: %3, discount: %4, quantity: %5)")
        .arg(processorName(processor), userAgentName(userAgent), purchaseRequestTypeWireText(type), discountWireText(discount))
        .arg(quantity);
}

QString PurchaseResponse::toString() const
{
    return QStringLiteral("PurchaseResponse(payUrl: %1, orderId: %2)").arg(payUrl, orderId);
}

QString OrderStatusResponse::toString() const
{
    return QStringLiteral("OrderStatusResponse(status: %1)").arg(orderStatusName(status));
}

} // namespace vq
