#pragma once

#include "utils/result.h"

#include <QDateTime>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace vq {

class PreferencesStore;
class UserApi;

// How much the application has been used, and whether the user has rated it: local counters that
// decide when a rating is asked for, and the way free-text feedback reaches the cloud. Nothing is
// caught here: a failing store, or a value of another type under one of its keys, raises to the
// caller.
class UserRatingRepository
{
public:
    static constexpr auto interviewMinutesKey = "INTERVIEW_DURATION_MINUTES";
    static constexpr auto writtenTestsKey = "WRITTEN_TEST_COMPLETED_COUNT";
    static constexpr auto hasRatedKey = "USER_HAS_RATED_APP";
    static constexpr auto lastStoreReviewKey = "IOS_STORE_REVIEW_LAST_REQUESTED_AT_MS";

    UserRatingRepository(PreferencesStore &store, UserApi &userApi);

    // Adds `minutes` to the stored total.
    QCoro::Task<void> recordInterviewDuration(qint64 minutes);
    QCoro::Task<qint64> getTotalInterviewDuration();
    // Adds one completed written-test answer.
    QCoro::Task<void> recordCompletedWrittenTest();
    QCoro::Task<qint64> getCompletedWrittenTestCount();
    QCoro::Task<bool> hasUserRated();
    QCoro::Task<void> markUserHasRated();
    // The last store review request in local time, or none.
    QCoro::Task<std::optional<QDateTime>> getLastStoreReviewRequestAt();
    QCoro::Task<void> recordStoreReviewRequestAt(QDateTime time);
    // Posts {"content": text} to /api/user/feedback.
    QCoro::Task<Result<void>> sendFeedback(QString text);

    // The home screen's own rating prompt: only for a user who has not rated, after at least 20
    // interview minutes or 10 completed written tests.
    QCoro::Task<bool> shouldOfferInAppRating();

private:
    qint64 readCount(const char *key);
    void write(bool accepted, const char *key);

    PreferencesStore &m_store;
    UserApi &m_userApi;
};

} // namespace vq
