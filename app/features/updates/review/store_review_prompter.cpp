#include "store_review_prompter.h"

#include "user_rating_repository.h"

#include "updates/updater/updates_logging.h"

#include "analytics/app_analytics_service.h"
#include "utils/clock.h"
#include "utils/detached_task.h"
#include "utils/exceptions.h"
#include "utils/type_error.h"

namespace vq {

StoreReviewService::~StoreReviewService() = default;

QCoro::Task<bool> NoStoreReviewService::isAvailable()
{
    co_return false;
}

QCoro::Task<void> NoStoreReviewService::requestReview()
{
    co_return;
}

StoreReviewPrompter::StoreReviewPrompter(Services services, bool enabled)
    : m_services(services)
    , m_enabled(enabled)
{ }

bool StoreReviewPrompter::isEligibleSession(std::chrono::microseconds duration, bool endedByUser)
{
    return endedByUser && duration >= minimumSession;
}

namespace {

AnalyticsProperties requestedProperties(std::chrono::microseconds duration)
{
    return { { QStringLiteral("action"), QStringLiteral("requested") },
        { QStringLiteral("session_minutes"), qint64(std::chrono::duration_cast<std::chrono::minutes>(duration).count()) } };
}

void logFailure(const QString &text)
{
    qCWarning(lcStoreReviewPrompter).noquote() << QStringLiteral("请求 App Store 评分失败: ") + text;
}

} // namespace

QCoro::Task<bool> StoreReviewPrompter::requestAfterInterview(std::chrono::microseconds duration)
{
    if (!m_enabled) {
        co_return false;
    }
    try {
        co_return co_await request(duration);
    } catch (const TypeError &error) {
        logFailure(error.toString());
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        logFailure(exceptionText(std::current_exception()));
    }
    co_return false;
}

QCoro::Task<bool> StoreReviewPrompter::request(std::chrono::microseconds duration)
{
    const QDateTime now = m_services.clock.now().toLocalTime();
    // no object to guard: the prompter is the application's
    const std::optional<QDateTime> last = co_await m_services.ratings.getLastStoreReviewRequestAt();
    if (last && now < last->addSecs(requestGap.count())) {
        co_return false;
    }
    bool available = false;
    try {
        // no object to guard: as above
        available = co_await m_services.store.isAvailable();
    } catch (...) { // no object to guard: an availability it cannot read is none
        available = false;
    }
    if (!available) {
        co_return false;
    }
    // Before the request: a request that fails still counts for the gap.
    // no object to guard: as above
    co_await m_services.ratings.recordStoreReviewRequestAt(now);
    // no object to guard: as above
    co_await m_services.store.requestReview();
    // Not awaited: the answer does not wait for the event, nor fail with it.
    startDetached(m_services.analytics.track(QStringLiteral("app_review_prompt"), requestedProperties(duration)), "review prompt analytics");
    co_return true;
}

} // namespace vq
