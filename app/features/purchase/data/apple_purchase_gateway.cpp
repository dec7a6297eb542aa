#include "apple_purchase_gateway.h"

namespace vq {

ApplePurchaseGateway::~ApplePurchaseGateway() = default;

QCoro::Task<bool> UnavailableApplePurchaseGateway::isAvailable()
{
    co_return false;
}

QCoro::Task<StoreProductQuery> UnavailableApplePurchaseGateway::queryProductDetails(QSet<QString>)
{
    co_return StoreProductQuery{};
}

QCoro::Task<bool> UnavailableApplePurchaseGateway::buyNonConsumable(StoreProduct, QString)
{
    co_return false;
}

} // namespace vq
