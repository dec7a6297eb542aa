// The rating prompt: who is asked, once per run after one second on the injected clock, and what
// each answer sends.
#include "home/view_models/rating_prompt.h"
#include "suite_main.h"

#include "account/api/user_api.h"
#include "updates/review/user_rating_repository.h"

#include "fake_clock.h"
#include "in_memory_preferences_store.h"
#include "recording_notifications.h"

#include <QSignalSpy>
#include <QTest>

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;

namespace {

class RecordingUserApi final : public UserApi
{
public:
    QStringList feedback;
    QCoro::Task<Result<UserProfileApiModel>> getProfile() override { co_return Result<UserProfileApiModel>::error(StateException(QStringLiteral("unused"))); }
    QCoro::Task<Result<QString>> redeemCode(QString) override { co_return Result<QString>::error(StateException(QStringLiteral("unused"))); }
    QCoro::Task<Result<void>> sendFeedback(QString text) override
    {
        feedback.append(text);
        co_return Result<void>::ok();
    }
};

struct RatingRig {
    InMemoryPreferencesStore store;
    RecordingUserApi api;
    UserRatingRepository rating{store, api};
    FakeClock clock;

    RatingRig(qint64 minutes, qint64 tests, bool rated = false)
    {
        RatingPrompt::resetRunForTesting();
        store.setInt(QStringLiteral("INTERVIEW_DURATION_MINUTES"), minutes);
        store.setInt(QStringLiteral("WRITTEN_TEST_COMPLETED_COUNT"), tests);
        store.setBool(QStringLiteral("USER_HAS_RATED_APP"), rated);
    }
};

} // namespace

class TestRatingPrompt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void whoIsAsked_data()
    {
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<qint64>("tests");
        QTest::addColumn<bool>("rated");
        QTest::addColumn<bool>("asked");
        QTest::newRow("19 minutes, 9 tests") << qint64(19) << qint64(9) << false << false;
        QTest::newRow("20 minutes") << qint64(20) << qint64(0) << false << true;
        QTest::newRow("19 minutes, 10 tests") << qint64(19) << qint64(10) << false << true;
        QTest::newRow("already rated") << qint64(300) << qint64(50) << true << false;
    }
    void whoIsAsked()
    {
        QFETCH(qint64, minutes);
        QFETCH(qint64, tests);
        QFETCH(bool, rated);
        QFETCH(bool, asked);
        RatingRig rig(minutes, tests, rated);
        RatingPrompt prompt(rig.rating, rig.clock);
        QSignalSpy requested(&prompt, &RatingPrompt::ratingRequested);
        prompt.schedule();
        rig.clock.advance(999ms);
        QCOMPARE(requested.count(), 0);
        rig.clock.advance(1ms);
        if (asked) {
            QTRY_COMPARE(requested.count(), 1);
        } else {
            QTest::qWait(0);
            QCOMPARE(requested.count(), 0);
        }
    }

    void twoHomeScreensOfOneRunAskOnce()
    {
        RatingRig rig(25, 0);
        RatingPrompt first(rig.rating, rig.clock);
        RatingPrompt second(rig.rating, rig.clock);
        QSignalSpy one(&first, &RatingPrompt::ratingRequested);
        QSignalSpy two(&second, &RatingPrompt::ratingRequested);
        first.schedule();
        second.schedule();
        rig.clock.advance(1000ms);
        QTRY_COMPARE(one.count() + two.count(), 1);
        QTest::qWait(0);
        QCOMPARE(one.count() + two.count(), 1);
    }

    // "关闭" keeps what was typed on the device; "发送" sends it trimmed. Both mark the user as rated.
    void whatEachAnswerSends()
    {
        RatingRig rig(25, 0);
        RatingPrompt prompt(rig.rating, rig.clock);
        prompt.close(2);
        QTRY_COMPARE(rig.api.feedback.size(), 1);
        QCOMPARE(rig.api.feedback.at(0), QStringLiteral("Rating: Good\n | Action: refuse to give text feedback"));
        QTRY_VERIFY(rig.store.getBool(QStringLiteral("USER_HAS_RATED_APP")).value_or(false));

        QSignalSpy thanked(&prompt, &RatingPrompt::thanked);
        prompt.send(0, QStringLiteral("  太慢了  "));
        QTRY_COMPARE(rig.api.feedback.size(), 2);
        QCOMPARE(rig.api.feedback.at(1), QStringLiteral("Rating: Poor\n | Feedback: 太慢了\n | Action: send text feedback"));
        QCOMPARE(thanked.count(), 1);
    }

    // "发送" thanks the user in the screen's language; "关闭" says nothing.
    void onlySendingThanks_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<bool>("send");
        QTest::addColumn<QStringList>("toasts");
        QTest::newRow("send, zh") << true << true << QStringList{QStringLiteral("感谢您的反馈！")};
        QTest::newRow("send, en") << false << true << QStringList{QStringLiteral("Thank you for your feedback!")};
        QTest::newRow("close") << true << false << QStringList{};
    }
    void onlySendingThanks()
    {
        QFETCH(bool, chinese);
        QFETCH(bool, send);
        QFETCH(QStringList, toasts);
        RatingRig rig(25, 0);
        test::RecordingNotifications notifications;
        RatingPrompt prompt(rig.rating, rig.clock, &notifications, [chinese] { return chinese; });
        if (send) {
            prompt.send(2, QStringLiteral("好用"));
        } else {
            prompt.close(2);
        }
        QTRY_COMPARE(rig.api.feedback.size(), 1);
        QCOMPARE(notifications.infoToasts, toasts);
        QVERIFY(notifications.errorToasts.isEmpty());
    }

    void theFeedbackText_data()
    {
        QTest::addColumn<int>("score");
        QTest::addColumn<QString>("feedback");
        QTest::addColumn<QString>("text");
        QTest::newRow("spaces only") << 1 << QStringLiteral("   ") << QStringLiteral("Rating: Average\n | Action: a");
        QTest::newRow("unknown score") << 7 << QString() << QStringLiteral("Rating: Unknown\n | Action: a");
    }
    void theFeedbackText()
    {
        QFETCH(int, score);
        QFETCH(QString, feedback);
        QFETCH(QString, text);
        QCOMPARE(RatingPrompt::feedbackText(score, feedback, QStringLiteral("a")), text);
    }
};

VQ_TEST_GUILESS_MAIN(TestRatingPrompt)
#include "tst_rating_prompt.moc"
