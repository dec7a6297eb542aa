#include "user_rating_repository.h"

#include "storage/preferences_store.h"

namespace vq {

UserRatingRepository::UserRatingRepository(PreferencesStore &store)
    : m_store(store)
{
}

QCoro::Task<void> UserRatingRepository::recordInterviewDuration(qint64 minutes)
{
    const qint64 total = m_store.getInt(interviewDurationMinutesKey).value_or(0) + minutes;
    if (!m_store.setInt(interviewDurationMinutesKey, total)) {
        throw PreferencesStoreException(QStringLiteral("SharedPreferences rejected interview duration"));
    }
    co_return;
}

QCoro::Task<void> StoreReviewPrompter::requestAfterInterview(std::chrono::milliseconds)
{
    // No store integration in any build yet; a disabled prompter asks nothing.
    co_return;
}

} // namespace vq
