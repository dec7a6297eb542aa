#pragma once

#include "qml/notifications/notification_manager.h"
#include "utils/clock.h"

#include <QList>
#include <QStringList>

#include <chrono>
#include <memory>

namespace vq::test {

// What a screen told the user: toasts as texts, and the top cards with their durations. Given a
// clock, the cards are real ones, kept so that a test can read and tap them; without one, a top card
// is only counted.
class RecordingNotifications final : public NotificationManager
{
public:
    RecordingNotifications() = default;
    explicit RecordingNotifications(Clock &clock)
        : m_clock(&clock)
    {
    }
    void showErrorToast(const QString &text) override { errorToasts.append(text); }
    void showInfoToast(const QString &text) override { infoToasts.append(text); }
    TopNotification *showTopSnackBar(int seconds, const QString &message, const QString &title, TopNotification::Options options) override
    {
        durations.append(seconds);
        if (!m_clock) {
            return nullptr;
        }
        auto card = std::make_shared<TopNotification>(*m_clock, std::chrono::seconds(seconds), message, title, std::move(options));
        cards.append(card);
        return card.get();
    }

    QStringList errorToasts;
    QStringList infoToasts;
    QList<std::shared_ptr<TopNotification>> cards;
    QList<int> durations;

private:
    Clock *m_clock = nullptr;
};

} // namespace vq::test
