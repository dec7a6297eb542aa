#include "rating_prompt.h"

#include "updates/review/user_rating_repository.h"

#include "qml/notifications/notification_manager.h"
#include "utils/clock.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"

namespace vq {

namespace {

bool promptShownThisRun = false;

} // namespace

RatingPrompt::RatingPrompt(UserRatingRepository &rating, Clock &clock, NotificationManager *notifications,
                           std::function<bool()> chinese, QObject *parent)
    : QObject(parent)
    , m_rating(rating)
    , m_notifications(notifications)
    , m_chinese(std::move(chinese))
    , m_timer(clock.createTimer())
{
    m_timer->setSingleShot(true);
    connect(m_timer.get(), &AppTimer::timeout, this, [this] { startDetached(checkAndShow(), "rating prompt"); });
}

RatingPrompt::~RatingPrompt()
{
    markGone(this);
}

void RatingPrompt::schedule()
{
    m_timer->start(delay);
}

QCoro::Task<void> RatingPrompt::checkAndShow()
{
    if (promptShownThisRun) {
        co_return;
    }
    bool offer = false;
    try {
        offer = co_await guarded(this, m_rating.shouldOfferInAppRating());
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        co_return; // no prompt, no message
    }
    if (!offer || promptShownThisRun) {
        co_return;
    }
    // Set before the dialog opens, so a second home screen checking meanwhile does not prompt too.
    promptShownThisRun = true;
    Q_EMIT ratingRequested();
}

void RatingPrompt::send(int score, const QString &feedback)
{
    submit(score, feedback.trimmed(), QStringLiteral("send text feedback"));
    if (m_notifications) {
        const bool zh = !m_chinese || m_chinese();
        m_notifications->showInfoToast(zh ? QStringLiteral("感谢您的反馈！") : QStringLiteral("Thank you for your feedback!"));
    }
    Q_EMIT thanked();
}

void RatingPrompt::close(int score)
{
    // Closing is declining to comment: what was typed stays on the device.
    submit(score, QString(), QStringLiteral("refuse to give text feedback"));
}

void RatingPrompt::submit(int score, QString feedback, const QString &action)
{
    startDetached(m_rating.sendFeedback(feedbackText(score, feedback, action)), "rating feedback");
    startDetached(m_rating.markUserHasRated(), "rating mark");
}

QString RatingPrompt::feedbackText(int score, const QString &feedback, const QString &action)
{
    static const QStringList words{QStringLiteral("Poor"), QStringLiteral("Average"), QStringLiteral("Good")};
    QString text = QStringLiteral("Rating: ") + (score >= 0 && score < words.size() ? words[score] : QStringLiteral("Unknown"));
    const QString trimmed = feedback.trimmed();
    if (!trimmed.isEmpty()) {
        text += QStringLiteral("\n | Feedback: ") + trimmed;
    }
    return text + QStringLiteral("\n | Action: ") + action;
}

bool RatingPrompt::shownThisRun()
{
    return promptShownThisRun;
}

void RatingPrompt::resetRunForTesting()
{
    promptShownThisRun = false;
}

} // namespace vq
