#pragma once

#include <QCoro/QCoroTask>

#include <chrono>

namespace vq {

class AppAnalyticsService;
class Clock;
class UserRatingRepository;

// The platform's app-store review prompt.
class StoreReviewService
{
public:
    virtual ~StoreReviewService();
    virtual QCoro::Task<bool> isAvailable() = 0;
    virtual QCoro::Task<void> requestReview() = 0;
};

// Where no store offers a review prompt (the desktop build): never available.
class NoStoreReviewService final : public StoreReviewService
{
public:
    QCoro::Task<bool> isAvailable() override;
    QCoro::Task<void> requestReview() override;
};

// Asks the store for its review prompt after a long interview the user ended, at most once every
// 90 days. Switched off in the desktop build, where it never asks.
class StoreReviewPrompter
{
public:
    static constexpr std::chrono::seconds minimumSession { 600 };
    static constexpr std::chrono::seconds requestGap { 7'776'000 };

    struct Services {
        AppAnalyticsService &analytics;
        UserRatingRepository &ratings;
        StoreReviewService &store;
        Clock &clock;
    };

    StoreReviewPrompter(Services services, bool enabled);

    // An interview the user ended that lasted at least 10 minutes.
    [[nodiscard]] static bool isEligibleSession(std::chrono::microseconds duration, bool endedByUser);
    // Whether the store's prompt was requested. Never raises: every failure answers false.
    QCoro::Task<bool> requestAfterInterview(std::chrono::microseconds duration);

private:
    QCoro::Task<bool> request(std::chrono::microseconds duration);

    Services m_services;
    bool m_enabled;
};

} // namespace vq
