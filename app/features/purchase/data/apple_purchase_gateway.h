#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace vq {

// A product of the platform's store.
struct StoreProduct {
    QString id;
    double price = 0;
    QString currencyCode;
    QString currencySymbol;

    friend bool operator==(const StoreProduct &, const StoreProduct &) = default;
};

struct StoreProductQuery {
    QList<StoreProduct> products;
    std::optional<QString> error;
};

// The seam to a platform store purchase. Only platforms with a store purchase fill it; the Windows
// build has none.
class ApplePurchaseGateway
{
public:
    virtual ~ApplePurchaseGateway();
    virtual QCoro::Task<bool> isAvailable() = 0;
    virtual QCoro::Task<StoreProductQuery> queryProductDetails(QSet<QString> productIds) = 0;
    // Whether the purchase request was sent (the store answers later, outside this call).
    virtual QCoro::Task<bool> buyNonConsumable(StoreProduct product, QString appAccountToken) = 0;
};

// The gateway of builds without a store: unavailable, no products, nothing bought.
class UnavailableApplePurchaseGateway final : public ApplePurchaseGateway
{
public:
    QCoro::Task<bool> isAvailable() override;
    QCoro::Task<StoreProductQuery> queryProductDetails(QSet<QString> productIds) override;
    QCoro::Task<bool> buyNonConsumable(StoreProduct product, QString appAccountToken) override;
};

} // namespace vq
