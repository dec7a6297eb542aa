#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>

namespace vq {

class PreferencesStore;

// What the app remembers to decide when to ask for a rating: the total minutes of interviews.
class UserRatingRepository
{
public:
    static inline const QString interviewDurationMinutesKey = QStringLiteral("INTERVIEW_DURATION_MINUTES");

    explicit UserRatingRepository(PreferencesStore &store);
    virtual ~UserRatingRepository() = default;

    // Adds `minutes` to the stored total (0 when unset). Store failures are thrown.
    virtual QCoro::Task<void> recordInterviewDuration(qint64 minutes);

private:
    PreferencesStore &m_store;
};

// Asks the platform's store for a review after a long interview, when its own rules allow it.
class StoreReviewPrompter
{
public:
    // The Windows build has no store to ask: the prompter is created disabled.
    explicit StoreReviewPrompter(bool enabled = false)
        : m_enabled(enabled)
    {
    }
    virtual ~StoreReviewPrompter() = default;

    // Ended by the user and at least 10 minutes long.
    [[nodiscard]] static bool isEligibleSession(std::chrono::milliseconds duration, bool endedByUser)
    {
        return endedByUser && duration >= std::chrono::minutes(10);
    }
    virtual QCoro::Task<void> requestAfterInterview(std::chrono::milliseconds duration);
    [[nodiscard]] bool enabled() const { return m_enabled; }

private:
    bool m_enabled;
};

} // namespace vq
