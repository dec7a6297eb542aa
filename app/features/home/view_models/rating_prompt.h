#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace vq {

class AppTimer;
class Clock;
class NotificationManager;
class UserRatingRepository;

// Home's own rating prompt: one second after the screen opens, once per run, a user with at least
// 20 interview minutes or 10 written tests who has not rated yet is asked how it goes, then for a
// comment. Either answer marks the user as having rated.
class RatingPrompt : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the / route")

public:
    static constexpr std::chrono::milliseconds delay{1000};

    // `notifications` shows the thanks after "发送" (none: no thanks shown); `chinese` tells its
    // language (none: Chinese).
    RatingPrompt(UserRatingRepository &rating, Clock &clock, NotificationManager *notifications = nullptr,
                 std::function<bool()> chinese = {}, QObject *parent = nullptr);
    ~RatingPrompt() override;

    // Starts the one-second wait (the screen calls it when it is created).
    void schedule();
    QCoro::Task<void> checkAndShow();

    // The feedback dialog's answer: "发送" sends the typed text and thanks the user; "关闭" sends the
    // score alone.
    Q_INVOKABLE void send(int score, const QString &feedback);
    Q_INVOKABLE void close(int score);

    // "Rating: <word>", "\n | Feedback: <text>" when there is text, "\n | Action: <action>".
    [[nodiscard]] static QString feedbackText(int score, const QString &feedback, const QString &action);
    // Whether a prompt was opened in this run (any home screen).
    [[nodiscard]] static bool shownThisRun();
    // For tests: a new run.
    static void resetRunForTesting();

Q_SIGNALS:
    void ratingRequested();
    void thanked();

private:
    void submit(int score, QString feedback, const QString &action);

    UserRatingRepository &m_rating;
    NotificationManager *m_notifications;
    std::function<bool()> m_chinese;
    std::unique_ptr<AppTimer> m_timer;
};

} // namespace vq
