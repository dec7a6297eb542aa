#include "account_test_rig.h"
#include "api_test_rig.h"
#include "suite_main.h"

#include "updates/review/store_review_prompter.h"
#include "updates/review/user_rating_repository.h"

#include "account/api/user_api.h"

#include "fake_cloud_user.h"

#include <QTest>

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;

namespace {

// A store whose prompt is available (or not, or failing) and that counts its requests.
class FakeStoreReview final : public StoreReviewService
{
public:
    QCoro::Task<bool> isAvailable() override
    {
        ++availabilityQueries;
        if (failQuery) {
            throw StateException(QStringLiteral("store unreachable"));
        }
        co_return available;
    }
    QCoro::Task<void> requestReview() override
    {
        ++requests;
        if (failRequest) {
            throw StateException(QStringLiteral("prompt refused"));
        }
        co_return;
    }
    bool available = true;
    bool failQuery = false;
    bool failRequest = false;
    int availabilityQueries = 0;
    int requests = 0;
};

struct RatingRig {
    RatingRig()
        : userApi(*rig.client)
        , ratings(store, userApi)
    {
    }

    StoreReviewPrompter prompter(bool enabled) { return StoreReviewPrompter({ analytics, ratings, storeReview, rig.clock }, enabled); }
    [[nodiscard]] QStringList reviewEvents() const
    {
        QStringList out;
        for (const auto &event : analytics.events) {
            out.append(event.name + QLatin1Char('/') + event.value(QStringLiteral("action")).toString() + QLatin1Char('/')
                + event.value(QStringLiteral("session_minutes")).toString());
        }
        return out;
    }

    ApiRig rig;
    UserApiImpl userApi;
    InMemoryPreferencesStore store;
    UserRatingRepository ratings;
    RecordingAnalytics analytics;
    FakeStoreReview storeReview;
};

} // namespace

class TestUserRating : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theCountersAddUp()
    {
        RatingRig r;
        QCOMPARE(completed(r.ratings.getTotalInterviewDuration()), 0);
        QCOMPARE(completed(r.ratings.getCompletedWrittenTestCount()), 0);
        QCOMPARE(completed(r.ratings.hasUserRated()), false);
        QCOMPARE(completed(r.ratings.getLastStoreReviewRequestAt()), std::nullopt);

        completed(r.ratings.recordInterviewDuration(7));
        completed(r.ratings.recordInterviewDuration(7));
        QCOMPARE(r.store.values.value(QStringLiteral("INTERVIEW_DURATION_MINUTES")).toLongLong(), 14);
        QCOMPARE(completed(r.ratings.getTotalInterviewDuration()), 14);
        completed(r.ratings.recordCompletedWrittenTest());
        completed(r.ratings.recordCompletedWrittenTest());
        QCOMPARE(completed(r.ratings.getCompletedWrittenTestCount()), 2);
        completed(r.ratings.markUserHasRated());
        QCOMPARE(completed(r.ratings.hasUserRated()), true);

        const QDateTime at = QDateTime::fromMSecsSinceEpoch(1767225600123, Qt::UTC);
        completed(r.ratings.recordStoreReviewRequestAt(at));
        QCOMPARE(r.store.values.value(QStringLiteral("IOS_STORE_REVIEW_LAST_REQUESTED_AT_MS")).toLongLong(), 1767225600123);
        const std::optional<QDateTime> read = completed(r.ratings.getLastStoreReviewRequestAt());
        QCOMPARE(read->toMSecsSinceEpoch(), at.toMSecsSinceEpoch());
        QCOMPARE(read->timeSpec(), Qt::LocalTime);
    }

    void theHomeRatingPromptNeedsEnoughUse_data()
    {
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<int>("tests");
        QTest::addColumn<bool>("rated");
        QTest::addColumn<bool>("offered");
        QTest::newRow("new user") << qint64(0) << 0 << false << false;
        QTest::newRow("19 minutes, 9 tests") << qint64(19) << 9 << false << false;
        QTest::newRow("20 minutes") << qint64(20) << 0 << false << true;
        QTest::newRow("10 tests") << qint64(0) << 10 << false << true;
        QTest::newRow("rated already") << qint64(300) << 30 << true << false;
    }

    void theHomeRatingPromptNeedsEnoughUse()
    {
        QFETCH(qint64, minutes);
        QFETCH(int, tests);
        QFETCH(bool, rated);
        QFETCH(bool, offered);
        RatingRig r;
        completed(r.ratings.recordInterviewDuration(minutes));
        for (int i = 0; i < tests; ++i) {
            completed(r.ratings.recordCompletedWrittenTest());
        }
        if (rated) {
            completed(r.ratings.markUserHasRated());
        }
        QCOMPARE(completed(r.ratings.shouldOfferInAppRating()), offered);
    }

    void storageFailuresReachTheCaller_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("reads fail") << QStringLiteral("read");
        QTest::newRow("writes fail") << QStringLiteral("write");
        QTest::newRow("writes refused") << QStringLiteral("refuse");
        QTest::newRow("a text where a number belongs") << QStringLiteral("type");
    }

    void storageFailuresReachTheCaller()
    {
        QFETCH(QString, failure);
        RatingRig r;
        if (failure == QLatin1String("read")) {
            r.store.failReads = true;
        } else if (failure == QLatin1String("write")) {
            r.store.failWrites = true;
        } else if (failure == QLatin1String("refuse")) {
            r.store.refuseWrites = true;
        } else {
            r.store.values.insert(QStringLiteral("INTERVIEW_DURATION_MINUTES"), QStringLiteral("seven"));
        }
        const Completion<bool> outcome = complete(awaiting::asBool(r.ratings.recordInterviewDuration(7)));
        QVERIFY(outcome.raised);
    }

    void feedbackGoesToTheCloud()
    {
        RatingRig r;
        auto &users = r.rig.cloud.area<FakeUserCloud>();
        const QString token = users.issueToken(users.addAccount(QStringLiteral("+8613800138000"), QStringLiteral("pw")));
        r.rig.client->setAuthHeaderProvider([token] { return std::optional(QStringLiteral("Bearer ") + token); });
        QVERIFY(completed(r.ratings.sendFeedback(QStringLiteral("很好用"))).isOk());
        QCOMPARE(users.feedback(), QStringList { QStringLiteral("很好用") });
    }

    void eligibleSessions_data()
    {
        QTest::addColumn<qint64>("microseconds");
        QTest::addColumn<bool>("endedByUser");
        QTest::addColumn<bool>("eligible");
        QTest::newRow("exactly 10 minutes, ended by the user") << qint64(600'000'000) << true << true;
        QTest::newRow("599.999999 s") << qint64(599'999'999) << true << false;
        QTest::newRow("15 minutes, ended otherwise") << qint64(900'000'000) << false << false;
    }

    void eligibleSessions()
    {
        QFETCH(qint64, microseconds);
        QFETCH(bool, endedByUser);
        QFETCH(bool, eligible);
        QCOMPARE(StoreReviewPrompter::isEligibleSession(std::chrono::microseconds(microseconds), endedByUser), eligible);
    }

    void theDesktopPrompterNeverAsks()
    {
        RatingRig r;
        // Everything an enabled prompter needs to ask is in place.
        StoreReviewPrompter prompter = r.prompter(false);
        QCOMPARE(completed(prompter.requestAfterInterview(30min)), false);
        QCOMPARE(r.storeReview.availabilityQueries, 0);
        QCOMPARE(r.store.writeCount, 0);
        QVERIFY(r.analytics.events.isEmpty());
    }

    void anEnabledPrompterAsksAtMostEvery90Days_data()
    {
        QTest::addColumn<qint64>("sinceLastSeconds");
        QTest::addColumn<bool>("asked");
        QTest::newRow("never asked") << qint64(-1) << true;
        QTest::newRow("89 days 23 hours ago") << qint64(89 * 86400 + 23 * 3600) << false;
        QTest::newRow("exactly 90 days ago") << qint64(90 * 86400) << true;
    }

    void anEnabledPrompterAsksAtMostEvery90Days()
    {
        QFETCH(qint64, sinceLastSeconds);
        QFETCH(bool, asked);
        RatingRig r;
        if (sinceLastSeconds >= 0) {
            completed(r.ratings.recordStoreReviewRequestAt(r.rig.clock.now().addSecs(-sinceLastSeconds)));
        }
        StoreReviewPrompter prompter = r.prompter(true);
        QCOMPARE(completed(prompter.requestAfterInterview(12min + 59s)), asked);
        QCOMPARE(r.storeReview.requests, asked ? 1 : 0);
        if (asked) {
            QCOMPARE(completed(r.ratings.getLastStoreReviewRequestAt())->toMSecsSinceEpoch(), r.rig.clock.nowMs());
            QTRY_COMPARE(r.reviewEvents(), QStringList { QStringLiteral("app_review_prompt/requested/12") });
        } else {
            QVERIFY(r.analytics.events.isEmpty());
        }
    }

    void failuresAnswerFalse_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("timeStored");
        QTest::newRow("store prompt not available") << QStringLiteral("unavailable") << false;
        QTest::newRow("availability query fails") << QStringLiteral("query") << false;
        QTest::newRow("the request fails after the time is stored") << QStringLiteral("request") << true;
        QTest::newRow("preferences unreadable") << QStringLiteral("read") << false;
    }

    void failuresAnswerFalse()
    {
        QFETCH(QString, failure);
        QFETCH(bool, timeStored);
        RatingRig r;
        r.storeReview.available = failure != QLatin1String("unavailable");
        r.storeReview.failQuery = failure == QLatin1String("query");
        r.storeReview.failRequest = failure == QLatin1String("request");
        r.store.failReads = failure == QLatin1String("read");
        StoreReviewPrompter prompter = r.prompter(true);
        QCOMPARE(completed(prompter.requestAfterInterview(20min)), false);
        r.store.failReads = false;
        QCOMPARE(completed(r.ratings.getLastStoreReviewRequestAt()).has_value(), timeStored);
        QVERIFY(r.analytics.events.isEmpty());
    }
};

VQ_TEST_GUILESS_MAIN(TestUserRating)
#include "tst_user_rating.moc"
