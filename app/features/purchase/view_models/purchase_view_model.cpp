#include "purchase_view_model.h"

#include "utils/detached_task.h"
#include "utils/exceptions.h"
#include "utils/guarded.h"

#include <algorithm>
#include <cmath>

namespace vq {

bool PointsOffer::firstOrder() const
{
    if (plans.isEmpty()) {
        return false;
    }
    for (const PointsPlan &plan : plans) {
        if (!plan.originalPrice) {
            return false;
        }
    }
    return true;
}

PointsOffer PointsOffer::fromPricing(const PointsPricing &pricing)
{
    PointsOffer offer;
    for (const PointsPackPrice &pack : pricing.packs) {
        PointsPlan plan;
        plan.type = pack.type;
        plan.points = pack.points;
        plan.price = double(pack.priceCents) / 100.0;
        if (pack.originalPriceCents) {
            plan.originalPrice = double(*pack.originalPriceCents) / 100.0;
        }
        offer.plans.append(plan);
    }
    return offer;
}

const QList<PointsPack> &pointsPackTable()
{
    static const QList<PointsPack> table {
        { PurchaseRequestType::oneThousandPoints, 1000, QStringLiteral("com.tesvard.vasterquill.1000points"),
            QStringLiteral("com.tesvard.vasterquill.1000points_first") },
        { PurchaseRequestType::threeThousandPoints, 3000, QStringLiteral("com.tesvard.vasterquill.3000points"),
            QStringLiteral("com.tesvard.vasterquill.3000points_first") },
        { PurchaseRequestType::tenThousandPoints, 10000, QStringLiteral("com.tesvard.vasterquill.10000points"),
            QStringLiteral("com.tesvard.vasterquill.10000points_first") },
    };
    return table;
}

QString formatPriceAmount(double amount)
{
    if (std::isfinite(amount) && std::trunc(amount) == amount) {
        return QString::number(qint64(amount));
    }
    return QString::number(amount, 'f', 2);
}

namespace {

// The message of a store failure, without the name of its kind.
QString messageOf(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Exception &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return exceptionText(error);
    }
}

// A purchase_action event through `analytics` with the opening's properties, then `properties`
// (later keys win); not awaited. It reads no view model.
void sendPurchaseAction(AppAnalyticsService &analytics, AnalyticsProperties openingProperties, const QString &action,
    const std::optional<QString> &paymentMethod, const std::optional<QString> &planId, const AnalyticsProperties &properties,
    const std::optional<QString> &result)
{
    openingProperties.append(properties);
    startDetached(analytics.trackPurchaseAction(action, paymentMethod, planId, result, openingProperties), "purchase analytics");
}

// The answers to an order and to a store purchase are reported also when the paywall has closed
// meanwhile: the report goes to the application's analytics, not to the opening. So these waits
// are bound to that service alone, and the report is made of what the caller handed over; the
// caller waits for them bound to itself.

// The order's answer, reported as "payment_start_result" and passed on.
QCoro::Task<Result<PurchaseResponse>> reportedOrder(AppAnalyticsService &analytics, AnalyticsProperties openingProperties,
    QString method, QString planId, QCoro::Task<Result<PurchaseResponse>> ordering)
{
    Result<PurchaseResponse> response = co_await guarded(analytics.life(), std::move(ordering));
    sendPurchaseAction(analytics, std::move(openingProperties), QStringLiteral("payment_start_result"), method, planId, {},
        response.isOk() ? QStringLiteral("success") : QStringLiteral("failure"));
    co_return response;
}

// Whether the store took the purchase (its failure passed on), reported as "payment_start_result".
QCoro::Task<bool> reportedStorePurchase(AppAnalyticsService &analytics, AnalyticsProperties openingProperties, QString method,
    QString productId, QCoro::Task<bool> buying)
{
    bool sent = false;
    std::exception_ptr failure;
    try {
        sent = co_await guarded(analytics.life(), std::move(buying));
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    sendPurchaseAction(analytics, std::move(openingProperties), QStringLiteral("payment_start_result"), method, productId, {},
        sent ? QStringLiteral("success") : QStringLiteral("failure"));
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return sent;
}

} // namespace

QString storeCurrencySymbol(const StoreProduct &product)
{
    if (product.currencyCode == QLatin1String("CNY")) {
        return QStringLiteral("¥");
    }
    return product.currencySymbol.isEmpty() ? product.currencyCode : product.currencySymbol;
}

PurchaseViewModel::PurchaseViewModel(AnalyticsProperties baseProperties, AppAnalyticsService &analytics, OrderRepository &orders,
    PurchaseRequestUserAgent userAgent, StorePurchasePath store, QObject *parent)
    : QObject(parent)
    , m_baseProperties(std::move(baseProperties))
    , m_analytics(analytics)
    , m_orders(orders)
    , m_storeGateway(store.gateway ? *store.gateway : m_unavailableStore)
    , m_storePath(store.used)
    , m_userAgent(userAgent)
{
    m_loadPointsOffer = new Command0<PointsOffer>([this] { return m_storePath ? runLoadStoreOffer() : runLoadPointsOffer(); }, this);
    m_fetchApplePurchaseContext = new Command0<ApplePurchaseContext>([this] { return m_orders.getApplePurchaseContext(); }, this);
    m_purchase = new Command1<PurchaseResponse, PurchaseRequest>([this](PurchaseRequest request) { return runPurchase(request); }, this);
    m_purchaseWithThirdParty = new Command1<PurchaseResponse, ThirdPartyPurchaseSelection>(
        [this](ThirdPartyPurchaseSelection selection) { return createThirdPartyOrder(selection); }, this);
    m_getOrderStatus
        = new Command1<OrderStatusResponse, QString>([this](QString orderId) { return checkOrderStatus(std::move(orderId)); }, this);
    m_buyIosProduct = new Command1<void, StoreProduct>([this](StoreProduct product) { return runBuyIosProduct(std::move(product)); }, this);
    for (Command *command : std::initializer_list<Command *> { m_loadPointsOffer, m_fetchApplePurchaseContext, m_buyIosProduct,
             m_purchase, m_purchaseWithThirdParty, m_getOrderStatus }) {
        connect(command, &Command::changed, this, &PurchaseViewModel::changed);
    }
}

PurchaseViewModel::~PurchaseViewModel()
{
    markGone(this);
}

QCoro::Task<Result<PointsOffer>> PurchaseViewModel::runLoadPointsOffer()
{
    const Result<PointsPricing> pricing = co_await guarded(this, m_orders.getPointsPricing());
    if (pricing.isError()) {
        co_return Result<PointsOffer>::error(pricing.error());
    }
    if (pricing.value().packs.isEmpty()) {
        co_return Result<PointsOffer>::error(Exception(QStringLiteral("No points packs on sale")));
    }
    co_return Result<PointsOffer>::ok(PointsOffer::fromPricing(pricing.value()));
}

QCoro::Task<Result<QList<StoreProduct>>> PurchaseViewModel::loadIosProducts(QSet<QString> productIds)
{
    using R = Result<QList<StoreProduct>>;
    try {
        const bool available = co_await guarded(this, m_storeGateway.isAvailable());
        if (!available) {
            co_return R::error(Exception(QStringLiteral("In-app purchase is not available")));
        }
        StoreProductQuery query = co_await guarded(this, m_storeGateway.queryProductDetails(std::move(productIds)));
        if (query.error) {
            co_return R::error(Exception(*query.error));
        }
        std::stable_sort(query.products.begin(), query.products.end(),
            [](const StoreProduct &a, const StoreProduct &b) { return a.price < b.price; });
        co_return R::ok(query.products);
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        co_return R::error(Exception(messageOf(std::current_exception())));
    }
}

QCoro::Task<Result<PointsOffer>> PurchaseViewModel::runLoadStoreOffer()
{
    QSet<QString> ids;
    for (const PointsPack &pack : pointsPackTable()) {
        ids.insert(pack.storeProduct);
        ids.insert(pack.firstOrderStoreProduct);
    }
    // Both requests run at once.
    QCoro::Task<Result<PointsPricing>> pricingTask = m_orders.getPointsPricing();
    QCoro::Task<Result<QList<StoreProduct>>> productsTask = loadIosProducts(ids);
    const Result<PointsPricing> pricing = co_await guarded(this, std::move(pricingTask));
    const Result<QList<StoreProduct>> products = co_await guarded(this, std::move(productsTask));
    if (pricing.isError()) {
        co_return Result<PointsOffer>::error(pricing.error());
    }
    if (products.isError()) {
        co_return Result<PointsOffer>::error(products.error());
    }
    auto find = [&products](const QString &id) -> std::optional<StoreProduct> {
        for (const StoreProduct &product : products.value()) {
            if (product.id == id) {
                return product;
            }
        }
        return std::nullopt;
    };
    bool firstOrderPrices = pricing.value().firstOrder;
    for (const PointsPack &pack : pointsPackTable()) {
        firstOrderPrices = firstOrderPrices && find(pack.storeProduct) && find(pack.firstOrderStoreProduct);
    }
    PointsOffer offer;
    for (const PointsPack &pack : pointsPackTable()) {
        const std::optional<StoreProduct> regular = find(pack.storeProduct);
        if (!regular) {
            continue;
        }
        const StoreProduct product = firstOrderPrices ? *find(pack.firstOrderStoreProduct) : *regular;
        PointsPlan plan;
        plan.type = pack.type;
        plan.points = pack.points;
        plan.price = product.price;
        plan.currencySymbol = storeCurrencySymbol(product);
        if (firstOrderPrices) {
            plan.originalPrice = regular->price;
        }
        plan.storeProduct = product;
        offer.plans.append(plan);
    }
    if (offer.plans.isEmpty()) {
        co_return Result<PointsOffer>::error(Exception(QStringLiteral("No points products available")));
    }
    co_return Result<PointsOffer>::ok(offer);
}

void PurchaseViewModel::clearApplePurchaseAttempt()
{
    if (m_storeAttempt) {
        m_storeAttempt.reset();
        Q_EMIT changed();
    }
}

QCoro::Task<Result<void>> PurchaseViewModel::runBuyIosProduct(StoreProduct product)
{
    const QString method = QStringLiteral("apple_iap");
    trackPurchaseAction(QStringLiteral("payment_started"), method, product.id);
    const auto &context = m_fetchApplePurchaseContext->result();
    if (!context || context->isError()) {
        co_return Result<void>::error(Exception(QStringLiteral("Apple purchase context is not ready")));
    }
    if (hasActiveApplePurchase()) {
        co_return Result<void>::error(Exception(QStringLiteral("An Apple purchase is already in progress")));
    }
    const QString token = context->value().appAccountToken;
    m_storeAttempt = ApplePurchaseAttempt { token };
    Q_EMIT changed();
    bool known = false;
    for (const PointsPack &pack : pointsPackTable()) {
        known = known || product.id == pack.storeProduct || product.id == pack.firstOrderStoreProduct;
    }
    if (!known) {
        clearApplePurchaseAttempt();
        co_return Result<void>::error(Exception(QStringLiteral("Invalid product id: ") + product.id));
    }
    bool sent = false;
    std::exception_ptr failure;
    try {
        QCoro::Task<bool> buying = reportedStorePurchase(
            m_analytics, m_baseProperties, method, product.id, m_storeGateway.buyNonConsumable(product, token));
        sent = co_await guarded(this, std::move(buying));
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (sent) {
        co_return Result<void>::ok();
    }
    clearApplePurchaseAttempt();
    co_return Result<void>::error(
        Exception(failure ? messageOf(failure) : QStringLiteral("Failed to send purchase request")));
}

ThirdPartyPurchaseSelection PurchaseViewModel::thirdPartySelectionFor(const PointsPlan &plan, PurchaseRequestProcessor processor)
{
    return { processor, plan.type, plan.originalPrice ? PurchaseRequestDiscount::firstPayment : PurchaseRequestDiscount::none };
}

QCoro::Task<Result<PurchaseResponse>> PurchaseViewModel::createThirdPartyOrder(ThirdPartyPurchaseSelection selection)
{
    trackPurchaseAction(QStringLiteral("payment_method_selected"),
        selection.processor == PurchaseRequestProcessor::wechat ? QStringLiteral("wechat") : QStringLiteral("alipay"),
        purchaseRequestTypeWireText(selection.planType));
    PurchaseRequest request;
    request.processor = selection.processor;
    request.userAgent = m_userAgent;
    request.type = selection.planType;
    request.discount = selection.discount;
    request.quantity = 1;
    co_return co_await runPurchase(request);
}

QCoro::Task<Result<PurchaseResponse>> PurchaseViewModel::runPurchase(PurchaseRequest request)
{
    const QString method = processorName(request.processor);
    const QString planId = purchaseRequestTypeWireText(request.type);
    trackPurchaseAction(QStringLiteral("payment_started"), method, planId);
    // An order answered after the paywall closed is reported, and the unpaid order itself is left
    // to the cloud, where it expires by itself.
    QCoro::Task<Result<PurchaseResponse>> ordering = reportedOrder(m_analytics, m_baseProperties, method, planId, m_orders.purchase(request));
    Result<PurchaseResponse> response = co_await guarded(this, std::move(ordering));
    co_return response;
}

QCoro::Task<Result<OrderStatusResponse>> PurchaseViewModel::checkOrderStatus(QString orderId)
{
    return m_orders.getOrderStatus(std::move(orderId));
}

void PurchaseViewModel::trackPurchaseAction(const QString &action, const std::optional<QString> &paymentMethod,
    const std::optional<QString> &planId, const AnalyticsProperties &properties, const std::optional<QString> &result)
{
    sendPurchaseAction(m_analytics, m_baseProperties, action, paymentMethod, planId, properties, result);
}

} // namespace vq
