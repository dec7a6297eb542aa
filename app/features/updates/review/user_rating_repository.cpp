#include "user_rating_repository.h"

#include "updates/updater/updates_logging.h"

#include "account/api/user_api.h"

#include "storage/preferences_store.h"

namespace vq {

UserRatingRepository::UserRatingRepository(PreferencesStore &store, UserApi &userApi)
    : m_store(store)
    , m_userApi(userApi)
{ }

namespace {

// A key that holds a value of another type reads as absent from the store; here it is an error.
[[noreturn]] void wrongType(const char *key)
{
    throw StateException(QStringLiteral("The stored value of ") + QLatin1String(key) + QStringLiteral(" has another type"));
}

} // namespace

qint64 UserRatingRepository::readCount(const char *key)
{
    const QString name = QLatin1String(key);
    const std::optional<qint64> value = m_store.getInt(name);
    if (!value && m_store.containsKey(name)) {
        wrongType(key);
    }
    return value.value_or(0);
}

void UserRatingRepository::write(bool accepted, const char *key)
{
    if (!accepted) {
        throw StateException(QStringLiteral("The preferences store refused to write ") + QLatin1String(key));
    }
}

QCoro::Task<void> UserRatingRepository::recordInterviewDuration(qint64 minutes)
{
    const qint64 total = readCount(interviewMinutesKey) + minutes;
    write(m_store.setInt(QLatin1String(interviewMinutesKey), total), interviewMinutesKey);
    qCDebug(lcUserRatingService).noquote() << QStringLiteral("记录面试时长: %1分钟").arg(total);
    co_return;
}

QCoro::Task<qint64> UserRatingRepository::getTotalInterviewDuration()
{
    const qint64 total = readCount(interviewMinutesKey);
    qCDebug(lcUserRatingService).noquote() << QStringLiteral("获取总面试时长: %1分钟").arg(total);
    co_return total;
}

QCoro::Task<void> UserRatingRepository::recordCompletedWrittenTest()
{
    const qint64 count = readCount(writtenTestsKey) + 1;
    write(m_store.setInt(QLatin1String(writtenTestsKey), count), writtenTestsKey);
    qCDebug(lcUserRatingService).noquote() << QStringLiteral("记录完成笔试题数: 当前总数%1").arg(count);
    co_return;
}

QCoro::Task<qint64> UserRatingRepository::getCompletedWrittenTestCount()
{
    const qint64 count = readCount(writtenTestsKey);
    qCDebug(lcUserRatingService).noquote() << QStringLiteral("获取完成笔试题总数: %1").arg(count);
    co_return count;
}

QCoro::Task<bool> UserRatingRepository::hasUserRated()
{
    const QString name = QLatin1String(hasRatedKey);
    const std::optional<bool> value = m_store.getBool(name);
    if (!value && m_store.containsKey(name)) {
        wrongType(hasRatedKey);
    }
    const bool rated = value.value_or(false);
    qCDebug(lcUserRatingService).noquote() << QStringLiteral("用户是否已评价: ") + (rated ? QStringLiteral("true") : QStringLiteral("false"));
    co_return rated;
}

QCoro::Task<void> UserRatingRepository::markUserHasRated()
{
    write(m_store.setBool(QLatin1String(hasRatedKey), true), hasRatedKey);
    qCDebug(lcUserRatingService).noquote() << QStringLiteral("标记用户已评价应用");
    co_return;
}

QCoro::Task<std::optional<QDateTime>> UserRatingRepository::getLastStoreReviewRequestAt()
{
    const QString name = QLatin1String(lastStoreReviewKey);
    const std::optional<qint64> ms = m_store.getInt(name);
    if (!ms) {
        if (m_store.containsKey(name)) {
            wrongType(lastStoreReviewKey);
        }
        co_return std::nullopt;
    }
    co_return QDateTime::fromMSecsSinceEpoch(*ms).toLocalTime();
}

QCoro::Task<void> UserRatingRepository::recordStoreReviewRequestAt(QDateTime time)
{
    // Whole milliseconds: the time carries none finer.
    write(m_store.setInt(QLatin1String(lastStoreReviewKey), time.toMSecsSinceEpoch()), lastStoreReviewKey);
    qCDebug(lcUserRatingService).noquote() << QStringLiteral("记录请求 App Store 评分: ") + time.toLocalTime().toString(Qt::ISODateWithMs);
    co_return;
}

QCoro::Task<Result<void>> UserRatingRepository::sendFeedback(QString text)
{
    return m_userApi.sendFeedback(std::move(text));
}

QCoro::Task<bool> UserRatingRepository::shouldOfferInAppRating()
{
    // Each wait into a named local first: g++ 12 mishandles a co_await inside a condition.
    // no object to guard: the repository is the application's
    const bool rated = co_await hasUserRated();
    if (rated) {
        co_return false;
    }
    const qint64 minutes = co_await getTotalInterviewDuration(); // no object to guard: as above
    const qint64 tests = co_await getCompletedWrittenTestCount(); // no object to guard: only the answers follow
    co_return minutes >= 20 || tests >= 10;
}

} // namespace vq
