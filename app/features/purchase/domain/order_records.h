#pragma once

#include <QMetaType>
#include <QString>

#include <optional>

namespace vq {

// The payment channel of an order (wire: 1 Alipay, 2 WeChat Pay).
enum class PurchaseRequestProcessor { alipay, wechat };
// The kind of client that pays (wire: 1 mobile, 2 desktop).
enum class PurchaseRequestUserAgent { mobile, desktop };
// What an order buys. `fiftyPairLimit` is one pack of 50 more knowledge-base entries, paid from the
// points balance; the others are points packs.
enum class PurchaseRequestType { oneThousandPoints, threeThousandPoints, tenThousandPoints, fiftyPairLimit };
enum class PurchaseRequestDiscount { none, firstPayment };
enum class OrderStatus { invalid, pending, success, refunded, expired };

int processorWireValue(PurchaseRequestProcessor processor);
// "alipay" or "wechat": the value's name, as analytics carry it.
QString processorName(PurchaseRequestProcessor processor);
int userAgentWireValue(PurchaseRequestUserAgent userAgent);
QString userAgentName(PurchaseRequestUserAgent userAgent);
// "1000_points", "3000_points", "10000_points" or "50_qa_pair_limit".
QString purchaseRequestTypeWireText(PurchaseRequestType type);
// The type whose wire text is exactly `text` (case-sensitive, untrimmed), or none.
std::optional<PurchaseRequestType> purchaseRequestTypeFromString(const QString &text);
// "none" or "first_payment".
QString discountWireText(PurchaseRequestDiscount discount);
QString orderStatusName(OrderStatus status);
// 1 pending, 2 success, 3 refunded, 4 expired; every other value is invalid.
OrderStatus orderStatusFromWire(qint64 value);

// One points pack on sale. `originalPriceCents` is present only when the cloud sent one of at
// least 1 (the price before the first-order discount).
struct PointsPackPrice {
    PurchaseRequestType type = PurchaseRequestType::oneThousandPoints;
    qint64 points = 0;
    qint64 priceCents = 0;
    std::optional<qint64> originalPriceCents;

    friend bool operator==(const PointsPackPrice &, const PointsPackPrice &) = default;
};

// The points offer: whether the cloud offers this user the first-order price, and the packs in
// the cloud's order.
struct PointsPricing {
    bool firstOrder = false;
    QList<PointsPackPrice> packs;

    friend bool operator==(const PointsPricing &, const PointsPricing &) = default;
};

struct PurchaseRequest {
    PurchaseRequestProcessor processor = PurchaseRequestProcessor::wechat;
    PurchaseRequestUserAgent userAgent = PurchaseRequestUserAgent::desktop;
    PurchaseRequestType type = PurchaseRequestType::threeThousandPoints;
    PurchaseRequestDiscount discount = PurchaseRequestDiscount::none;
    qint64 quantity = 1;

    friend bool operator==(const PurchaseRequest &, const PurchaseRequest &) = default;
    // "PurchaseRequest(processor: …, userAgent: …, type: …, discount: …, quantity: …)"
    [[nodiscard]] QString toString() const;
};

// A created order: the payment page (or QR code content) and the order id.
struct PurchaseResponse {
    QString payUrl;
    QString orderId;

    friend bool operator==(const PurchaseResponse &, const PurchaseResponse &) = default;
    [[nodiscard]] QString toString() const;
};

struct OrderStatusResponse {
    OrderStatus status = OrderStatus::invalid;

    friend bool operator==(const OrderStatusResponse &, const OrderStatusResponse &) = default;
    [[nodiscard]] QString toString() const;
};

// The store purchase's app account token: a lower-case version-4 UUID.
struct ApplePurchaseContext {
    QString appAccountToken;

    friend bool operator==(const ApplePurchaseContext &, const ApplePurchaseContext &) = default;
};

} // namespace vq
