#include "knowledge_base_view_model.h"

#include "account/data/user_repository.h"
#include "interview/data/interview_repository.h"
#include "purchase/data/order_repository.h"

#include "analytics/app_analytics_service.h"
#include "api/api_errors.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"

#include <algorithm>

namespace vq {

QString knowledgeBaseCapacityNoticeText(bool hasSnapshot, qint64 total, qint64 limit)
{
    const QString expansion = QStringLiteral("扩容 250 点 / 50 条，一年有效。");
    if (hasSnapshot && (limit < 1 || total >= limit)) {
        return QStringLiteral("知识库满了。") + expansion;
    }
    const qint64 remaining = hasSnapshot && total < limit ? limit - total : 0;
    return QStringLiteral("还能加 ") + QString::number(remaining) + QStringLiteral(" 条。") + expansion;
}

namespace {

constexpr qint64 kNotEnoughPointsBusinessCode = 407002;
const QString kPaymentMethod = QStringLiteral("alipay");
const QString kPlanId = QStringLiteral("50_qa_pair_limit");

// The capacity order's answer, reported as "payment_start_result" with the purchase's properties
// and passed on. It is reported also when the view model has gone with its page meanwhile: the
// report goes to the application's analytics, so the wait is bound to that service alone, and the
// report is made of what the caller handed over.
QCoro::Task<Result<PurchaseResponse>> reportedCapacityOrder(AppAnalyticsService &analytics, AnalyticsProperties properties,
                                                            QCoro::Task<Result<PurchaseResponse>> ordering)
{
    Result<PurchaseResponse> order = co_await guarded(analytics.life(), std::move(ordering));
    startDetached(analytics.trackPurchaseAction(QStringLiteral("payment_start_result"), kPaymentMethod, kPlanId,
                                                order.isOk() ? QStringLiteral("success") : QStringLiteral("failure"), properties),
                  "knowledge base purchase result");
    co_return order;
}

} // namespace

QString knowledgeBaseCapacityStateText(KnowledgeBaseCapacityState state)
{
    switch (state) {
    case KnowledgeBaseCapacityState::loading:
        return QStringLiteral("KnowledgeBaseCapacityState.loading");
    case KnowledgeBaseCapacityState::available:
        return QStringLiteral("KnowledgeBaseCapacityState.available");
    case KnowledgeBaseCapacityState::nearLimit:
        return QStringLiteral("KnowledgeBaseCapacityState.nearLimit");
    case KnowledgeBaseCapacityState::full:
        return QStringLiteral("KnowledgeBaseCapacityState.full");
    }
    return {};
}

KnowledgeBaseCapacityState knowledgeBaseCapacityStateOf(bool hasSnapshot, qint64 total, qint64 limit)
{
    if (!hasSnapshot) {
        return KnowledgeBaseCapacityState::loading;
    }
    if (limit > 0 && total < limit) {
        return double(total) / double(limit) >= 0.75 ? KnowledgeBaseCapacityState::nearLimit : KnowledgeBaseCapacityState::available;
    }
    return KnowledgeBaseCapacityState::full;
}

KnowledgeBaseInsufficientPointsException::KnowledgeBaseInsufficientPointsException(qint64 required, qint64 available)
    : Exception(QStringLiteral("点数不足：扩容需要 %1 点，现在有 %2 点。").arg(required).arg(available))
    , m_required(required)
    , m_available(available)
{
}

QString KnowledgeBaseInsufficientPointsException::toString() const
{
    return message();
}

KnowledgeBaseViewModel::KnowledgeBaseViewModel(AppAnalyticsService &analytics, InterviewRepository &interview, OrderRepository &orders,
                                               UserRepository &users, QObject *parent)
    : QObject(parent)
    , m_analytics(analytics)
    , m_interview(interview)
    , m_orders(orders)
    , m_users(users)
{
    m_load = new Command0<void>([this] { return refreshCapacitySnapshot(); }, this);
    m_getQaPairs = new Command1<GetQaPairsResponse, int>([this](int page) { return m_interview.getQaPairs(page); }, this);
    m_deleteQaPair = new Command1<void, QString>([this](QString id) { return m_interview.deleteQaPair({std::move(id)}); }, this);
    m_updateQaPair = new Command1<void, QaPair>([this](QaPair pair) { return m_interview.updateQaPair(std::move(pair)); }, this);
    m_storeQaPair = new Command1<void, QaPair>([this](QaPair pair) { return m_interview.storeQaPairs({std::move(pair)}); }, this);
    m_getLimit = new Command0<qint64>([this] { return m_interview.getNumberOfQaPairsLimit(); }, this);
    m_purchase = new Command1<void, int>([this](int quantity) { return purchase(quantity); }, this);
    for (Command *command : std::initializer_list<Command *>{m_load, m_getQaPairs, m_deleteQaPair, m_updateQaPair, m_storeQaPair,
                                                             m_getLimit, m_purchase}) {
        connect(command, &Command::changed, this, [this] { notify(); });
    }
    startDetached(m_load->execute(), "knowledge base load");
}

KnowledgeBaseViewModel::~KnowledgeBaseViewModel()
{
    markGone(this);
}

void KnowledgeBaseViewModel::notify()
{
    if (!m_disposed) {
        Q_EMIT changed();
    }
}

void KnowledgeBaseViewModel::dispose()
{
    m_disposed = true;
}

KnowledgeBaseCapacityState KnowledgeBaseViewModel::capacityState() const
{
    return knowledgeBaseCapacityStateOf(m_hasCapacitySnapshot, m_total, m_limit);
}

QCoro::Task<Result<void>> KnowledgeBaseViewModel::refreshCapacitySnapshot()
{
    const int generation = ++m_snapshotGeneration;
    ++m_pageGeneration;
    m_isLoadingPage = false;
    m_isRefreshingSnapshot = true;
    notify();

    auto limit = co_await guarded(this, m_interview.getNumberOfQaPairsLimit());
    if (limit.isError()) {
        co_return finishSnapshotRefreshError(generation, limit.error());
    }
    auto profile = co_await guarded(this, m_users.getUserProfile());
    if (profile.isError()) {
        co_return finishSnapshotRefreshError(generation, profile.error());
    }
    auto page = co_await guarded(this, m_interview.getQaPairs(1));
    if (page.isError()) {
        co_return finishSnapshotRefreshError(generation, page.error());
    }
    if (generation == m_snapshotGeneration) {
        ++m_pageGeneration;
        m_isLoadingPage = false;
        m_limit = limit.value();
        m_points = profile.value().point;
        const GetQaPairsResponse &first = page.value();
        m_total = first.total;
        m_pairs = first.pairs;
        m_currentPage = 1;
        m_totalPages = int(first.totalPage);
        m_loadMoreError = nullptr;
        m_hasCapacitySnapshot = true;
        m_isRefreshingSnapshot = false;
        notify();
    }
    co_return Result<void>::ok();
}

Result<void> KnowledgeBaseViewModel::finishSnapshotRefreshError(int generation, std::exception_ptr error)
{
    if (generation != m_snapshotGeneration) {
        return Result<void>::ok();
    }
    m_isRefreshingSnapshot = false;
    notify();
    return Result<void>::error(std::move(error));
}

QCoro::Task<Result<void>> KnowledgeBaseViewModel::loadQaPairsPage(int page, bool replace, bool force)
{
    if (m_isLoadingPage && !force) {
        co_return Result<void>::ok();
    }
    const int generation = ++m_pageGeneration;
    m_isLoadingPage = true;
    notify();

    std::optional<Result<GetQaPairsResponse>> read;
    try {
        read.emplace(co_await guarded(this, m_interview.getQaPairs(page)));
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        if (generation == m_pageGeneration) {
            m_isLoadingPage = false;
            notify();
        }
        throw;
    }
    if (generation != m_pageGeneration) {
        co_return Result<void>::ok();
    }
    if (read->isOk()) {
        const GetQaPairsResponse &response = read->value();
        if (replace) {
            m_pairs.clear();
        }
        m_pairs.append(response.pairs);
        m_currentPage = page;
        m_totalPages = int(response.totalPage);
        m_total = response.total;
        m_loadMoreError = nullptr;
        m_isLoadingPage = false;
        notify();
        co_return Result<void>::ok();
    }
    if (!replace) {
        m_loadMoreError = read->error();
    }
    m_isLoadingPage = false;
    notify();
    co_return Result<void>::error(read->error());
}

void KnowledgeBaseViewModel::loadMoreQaPairs()
{
    if (m_isRefreshingSnapshot || m_isLoadingPage || m_loadMoreError || m_currentPage >= m_totalPages) {
        return;
    }
    startDetached(loadQaPairsPage(m_currentPage + 1, false, false), "knowledge base next page");
}

void KnowledgeBaseViewModel::resetQaPairs()
{
    ++m_snapshotGeneration;
    if (m_isRefreshingSnapshot) {
        m_isRefreshingSnapshot = false;
        notify();
    }
    m_loadMoreError = nullptr;
    startDetached(loadQaPairsPage(1, true, true), "knowledge base reset");
}

void KnowledgeBaseViewModel::retryLoadMoreQaPairs()
{
    if (!m_loadMoreError) {
        return;
    }
    m_loadMoreError = nullptr;
    notify();
    loadMoreQaPairs();
}

void KnowledgeBaseViewModel::increasePurchaseQuantity()
{
    if (m_purchaseQuantity < maxPurchaseQuantity) {
        ++m_purchaseQuantity;
        notify();
    }
}

void KnowledgeBaseViewModel::decreasePurchaseQuantity()
{
    if (m_purchaseQuantity > 1) {
        --m_purchaseQuantity;
        notify();
    }
}

QCoro::Task<Result<qint64>> KnowledgeBaseViewModel::getImportReviewRemainingCapacity()
{
    auto limit = co_await guarded(this, m_interview.getNumberOfQaPairsLimit());
    if (limit.isError()) {
        co_return Result<qint64>::error(limit.error());
    }
    const qint64 capacity = limit.value();
    if (capacity <= 0) {
        co_return Result<qint64>::ok(0);
    }
    auto page = co_await guarded(this, m_interview.getQaPairs(1));
    if (page.isError()) {
        co_return Result<qint64>::error(page.error());
    }
    co_return Result<qint64>::ok(std::clamp<qint64>(capacity - std::max<qint64>(page.value().total, 0), 0, capacity));
}

QCoro::Task<qint64> KnowledgeBaseViewModel::reloadUserPoints()
{
    auto profile = co_await guarded(this, m_users.getUserProfile());
    if (profile.isOk()) {
        m_points = profile.value().point;
        notify();
    }
    co_return qint64(m_points);
}

QCoro::Task<Result<void>> KnowledgeBaseViewModel::purchase(int quantity)
{
    const qint64 required = qint64(quantity) * pointsPerPack;
    if (m_hasCapacitySnapshot && m_points < required) {
        co_return Result<void>::error(KnowledgeBaseInsufficientPointsException(required, m_points));
    }
    const AnalyticsProperties properties{{QStringLiteral("screen"), QStringLiteral("knowledge_base_purchase")},
                                         {QStringLiteral("quantity"), quantity}};
    startDetached(m_analytics.trackPurchaseAction(QStringLiteral("payment_started"), kPaymentMethod, kPlanId, std::nullopt, properties),
                  "knowledge base purchase started");

    PurchaseRequest request;
    request.processor = PurchaseRequestProcessor::alipay;
    request.userAgent = PurchaseRequestUserAgent::mobile;
    request.type = PurchaseRequestType::fiftyPairLimit;
    request.discount = PurchaseRequestDiscount::none;
    request.quantity = quantity;
    QCoro::Task<Result<PurchaseResponse>> ordering = reportedCapacityOrder(m_analytics, properties, m_orders.purchase(request));
    auto order = co_await guarded(this, std::move(ordering));
    if (order.isOk()) {
        co_return Result<void>::ok();
    }
    const auto apiError = order.errorAs<ApiError>();
    if (apiError && apiError->businessCode() == kNotEnoughPointsBusinessCode) {
        const qint64 balance = co_await guarded(this, reloadUserPoints());
        co_return Result<void>::error(KnowledgeBaseInsufficientPointsException(required, balance));
    }
    co_return Result<void>::error(order.error());
}

void KnowledgeBaseViewModel::retryLoad()
{
    startDetached(m_load->execute(), "knowledge base load");
}

} // namespace vq
