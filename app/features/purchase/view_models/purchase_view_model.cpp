#include "purchase_view_model.h"

#include "utils/exceptions.h"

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

PurchaseViewModel::PurchaseViewModel(AnalyticsProperties baseProperties, AppAnalyticsService &analytics, OrderRepository &orders,
    PurchaseRequestUserAgent userAgent, QObject *parent)
    : QObject(parent)
    , m_baseProperties(std::move(baseProperties))
    , m_analytics(analytics)
    , m_orders(orders)
    , m_userAgent(userAgent)
{
    m_loadPointsOffer = new Command0<PointsOffer>([this] { return runLoadPointsOffer(); }, this);
    m_fetchApplePurchaseContext = new Command0<ApplePurchaseContext>([this] { return m_orders.getApplePurchaseContext(); }, this);
    m_purchase = new Command1<PurchaseResponse, PurchaseRequest>([this](PurchaseRequest request) { return runPurchase(request); }, this);
    m_purchaseWithThirdParty = new Command1<PurchaseResponse, ThirdPartyPurchaseSelection>(
        [this](ThirdPartyPurchaseSelection selection) { return createThirdPartyOrder(selection); }, this);
    m_getOrderStatus
        = new Command1<OrderStatusResponse, QString>([this](QString orderId) { return checkOrderStatus(std::move(orderId)); }, this);
    for (Command *command : std::initializer_list<Command *> { m_loadPointsOffer, m_fetchApplePurchaseContext, m_purchase,
             m_purchaseWithThirdParty, m_getOrderStatus }) {
        connect(command, &Command::changed, this, &PurchaseViewModel::changed);
    }
}

PurchaseViewModel::~PurchaseViewModel() = default;

QCoro::Task<Result<PointsOffer>> PurchaseViewModel::runLoadPointsOffer()
{
    const Result<PointsPricing> pricing = co_await m_orders.getPointsPricing();
    if (pricing.isError()) {
        co_return Result<PointsOffer>::error(pricing.error());
    }
    if (pricing.value().packs.isEmpty()) {
        co_return Result<PointsOffer>::error(Exception(QStringLiteral("No points packs on sale")));
    }
    co_return Result<PointsOffer>::ok(PointsOffer::fromPricing(pricing.value()));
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
    // The analytics service and the repository are app-wide; this object may be gone when the
    // answer comes (the paywall closed), so nothing of it is read after the wait.
    AppAnalyticsService &analytics = m_analytics;
    AnalyticsProperties properties = m_baseProperties;
    Result<PurchaseResponse> response = co_await m_orders.purchase(request);
    analytics.trackPurchaseAction(QStringLiteral("payment_start_result"), method, planId,
        response.isOk() ? QStringLiteral("success") : QStringLiteral("failure"), properties);
    co_return response;
}

QCoro::Task<Result<OrderStatusResponse>> PurchaseViewModel::checkOrderStatus(QString orderId)
{
    return m_orders.getOrderStatus(std::move(orderId));
}

void PurchaseViewModel::trackPurchaseAction(const QString &action, const std::optional<QString> &paymentMethod,
    const std::optional<QString> &planId, const AnalyticsProperties &properties, const std::optional<QString> &result)
{
    AnalyticsProperties all = m_baseProperties;
    all.append(properties);
    m_analytics.trackPurchaseAction(action, paymentMethod, planId, result, all);
}

} // namespace vq
