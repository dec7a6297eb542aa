#pragma once

#include "purchase/data/apple_purchase_gateway.h"
#include "purchase/data/order_repository.h"
#include "purchase/domain/order_records.h"

#include "analytics/app_analytics_service.h"
#include "utils/command.h"
#include "utils/result.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

namespace vq {

// One plan the paywall shows. Prices are in currency units (29.9 for 2,990 cents); the original
// price is the price before the first-order discount.
struct PointsPlan {
    PurchaseRequestType type = PurchaseRequestType::threeThousandPoints;
    qint64 points = 0;
    double price = 0;
    QString currencySymbol = QStringLiteral("¥");
    std::optional<double> originalPrice;
    // Present only on the store path.
    std::optional<StoreProduct> storeProduct;

    friend bool operator==(const PointsPlan &, const PointsPlan &) = default;
    [[nodiscard]] QString planId() const { return purchaseRequestTypeWireText(type); }
};

struct PointsOffer {
    QList<PointsPlan> plans;

    // At least one plan, and every plan has an original price.
    [[nodiscard]] bool firstOrder() const;
    // One plan per pack, in the cloud's order, priced in "¥"; the cloud's first-order flag is not
    // copied (firstOrder() is derived from the plans).
    static PointsOffer fromPricing(const PointsPricing &pricing);

    friend bool operator==(const PointsOffer &, const PointsOffer &) = default;
};

struct ThirdPartyPurchaseSelection {
    PurchaseRequestProcessor processor = PurchaseRequestProcessor::alipay;
    PurchaseRequestType planType = PurchaseRequestType::threeThousandPoints;
    PurchaseRequestDiscount discount = PurchaseRequestDiscount::none;

    friend bool operator==(const ThirdPartyPurchaseSelection &, const ThirdPartyPurchaseSelection &) = default;
};

// A row of the built-in pack table: what the placeholder cards show while the offer loads, and
// the store products of each pack.
struct PointsPack {
    PurchaseRequestType type;
    qint64 points;
    QString storeProduct;
    QString firstOrderStoreProduct;
};
const QList<PointsPack> &pointsPackTable();

// "¥" for CNY, else the product's currency symbol, else its currency code.
QString storeCurrencySymbol(const StoreProduct &product);

// "30" for 30.0; otherwise exactly two decimals ("29.90", "0.01").
QString formatPriceAmount(double amount);

// The logic behind one opening of the paywall: loads the offer, creates WeChat Pay and Alipay
// orders, answers status questions and sends every purchase_action event with the opening's
// properties. Keeps nothing across openings.
// Where the platform's store sells the points (never in the Windows build): the gateway (none: the
// unavailable one), and whether offers and payments go through it.
struct StorePurchasePath {
    ApplePurchaseGateway *gateway = nullptr;
    bool used = false;
};

// A store purchase in flight: the app account token it was started with.
struct ApplePurchaseAttempt {
    QString appAccountToken;
};

class PurchaseViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by showPaywall")

public:
    PurchaseViewModel(AnalyticsProperties baseProperties, AppAnalyticsService &analytics, OrderRepository &orders,
        PurchaseRequestUserAgent userAgent = PurchaseRequestUserAgent::desktop, StorePurchasePath store = {}, QObject *parent = nullptr);
    ~PurchaseViewModel() override;

    // The offer from the order service; an offer without packs is Error("No points packs on sale").
    Command0<PointsOffer> &loadPointsOffer() { return *m_loadPointsOffer; }
    Command0<ApplePurchaseContext> &fetchApplePurchaseContext() { return *m_fetchApplePurchaseContext; }
    Command1<PurchaseResponse, PurchaseRequest> &purchase() { return *m_purchase; }
    Command1<PurchaseResponse, ThirdPartyPurchaseSelection> &purchaseWithThirdParty() { return *m_purchaseWithThirdParty; }
    Command1<OrderStatusResponse, QString> &getOrderStatus() { return *m_getOrderStatus; }
    // The store purchase of a product (store path only); needs a fetched purchase context.
    Command1<void, StoreProduct> &buyIosProduct() { return *m_buyIosProduct; }

    [[nodiscard]] static ThirdPartyPurchaseSelection thirdPartySelectionFor(
        const PointsPlan &plan, PurchaseRequestProcessor processor = PurchaseRequestProcessor::alipay);
    // Sends "payment_method_selected", then creates the order ("payment_started", the request,
    // "payment_start_result").
    QCoro::Task<Result<PurchaseResponse>> createThirdPartyOrder(ThirdPartyPurchaseSelection selection);
    QCoro::Task<Result<OrderStatusResponse>> checkOrderStatus(QString orderId);
    [[nodiscard]] PurchaseRequestUserAgent thirdPartyPaymentUserAgent() const { return m_userAgent; }

    // A purchase_action event with the opening's properties, then `properties` (later keys win).
    // Not awaited; analytics failures are silent.
    void trackPurchaseAction(const QString &action, const std::optional<QString> &paymentMethod = std::nullopt,
        const std::optional<QString> &planId = std::nullopt, const AnalyticsProperties &properties = {},
        const std::optional<QString> &result = std::nullopt);

    // A store attempt exists or a store purchase is pending.
    [[nodiscard]] bool hasActiveApplePurchase() const { return m_storeAttempt.has_value() || !m_pendingStorePurchases.isEmpty(); }
    // Forgets the store attempt, notifying when there was one.
    void clearApplePurchaseAttempt();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<Result<PointsOffer>> runLoadPointsOffer();
    QCoro::Task<Result<PurchaseResponse>> runPurchase(PurchaseRequest request);
    QCoro::Task<Result<PointsOffer>> runLoadStoreOffer();
    QCoro::Task<Result<QList<StoreProduct>>> loadIosProducts(QSet<QString> productIds);
    QCoro::Task<Result<void>> runBuyIosProduct(StoreProduct product);

    AnalyticsProperties m_baseProperties;
    AppAnalyticsService &m_analytics;
    OrderRepository &m_orders;
    UnavailableApplePurchaseGateway m_unavailableStore;
    ApplePurchaseGateway &m_storeGateway;
    bool m_storePath;
    // Product id → store purchase in progress; the store's purchase updates are not wired in any
    // build yet, so it stays empty.
    QHash<QString, QString> m_pendingStorePurchases;
    std::optional<ApplePurchaseAttempt> m_storeAttempt;
    PurchaseRequestUserAgent m_userAgent;
    Command0<PointsOffer> *m_loadPointsOffer;
    Command0<ApplePurchaseContext> *m_fetchApplePurchaseContext;
    Command1<PurchaseResponse, PurchaseRequest> *m_purchase;
    Command1<PurchaseResponse, ThirdPartyPurchaseSelection> *m_purchaseWithThirdParty;
    Command1<OrderStatusResponse, QString> *m_getOrderStatus;
    Command1<void, StoreProduct> *m_buyIosProduct;
};

} // namespace vq
