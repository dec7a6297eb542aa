#include "account_test_rig.h"
#include "suite_main.h"

#include "account/data/points_changed_signal.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace vq;
using namespace vq::test;

Q_DECLARE_METATYPE(vq::UserProfile)
Q_DECLARE_METATYPE(vq::PromotionCode)

namespace {

// A complete profile as the cloud sends it.
QJsonObject fullProfile()
{
    return QJsonObject {
        { QStringLiteral("user_id"), QStringLiteral("u-42") },
        { QStringLiteral("phone"), QStringLiteral("+8613800138000") },
        { QStringLiteral("email"), QStringLiteral("ada@example.com") },
        { QStringLiteral("type"), QStringLiteral("pro") },
        { QStringLiteral("pro_until"), 1767225600 },
        { QStringLiteral("has_successful_payment"), true },
        { QStringLiteral("extra_num_qa_pair_limit"), 50 },
        { QStringLiteral("point"), 1200 },
        { QStringLiteral("num_import_cv"), 3 },
        { QStringLiteral("resume_import_point_price"), 100 },
        { QStringLiteral("analytics_distinct_id"), QStringLiteral("d-42") },
        { QStringLiteral("has_password"), true },
    };
}

UserProfile fullProfileRecord()
{
    UserProfile profile;
    profile.id = QStringLiteral("u-42");
    profile.phone = QStringLiteral("+8613800138000");
    profile.email = QStringLiteral("ada@example.com");
    profile.type = UserType::pro;
    profile.proUntil = 1767225600;
    profile.hasSuccessfulPayment = true;
    profile.extraNumQaPairLimit = 50;
    profile.point = 1200;
    profile.numImportCv = 3;
    profile.resumeImportPointPrice = 100;
    profile.hasPassword = true;
    return profile;
}

QString describe(const UserProfile &p)
{
    auto opt = [](const std::optional<qint64> &v) { return v ? QString::number(*v) : QStringLiteral("none"); };
    return QStringLiteral("{%1, %2, %3, type %4, proUntil %5, paid %6, extra %7, point %8, cv %9, price %10, password %11}")
        .arg(p.id, p.phone, p.email, userTypeWireName(p.type))
        .arg(p.proUntil)
        .arg(p.hasSuccessfulPayment)
        .arg(p.extraNumQaPairLimit)
        .arg(p.point)
        .arg(opt(p.numImportCv), opt(p.resumeImportPointPrice))
        .arg(p.hasPassword);
}

struct SignedInRig : AccountRig {
    SignedInRig()
    {
        token = users().issueToken(users().addAccount(QStringLiteral("+8613800138000"), QStringLiteral("pw")));
        tokenStore.stored = token;
        awaitTask(auth->isAuthenticated());
    }
    QString token;
};

} // namespace

class TestUserRepository : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The profile reader over the bodies the cloud may send.
    void readsTheProfile_data()
    {
        QTest::addColumn<QJsonValue>("data");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<UserProfile>("expected");

        auto with = [](std::initializer_list<std::pair<QString, QJsonValue>> changes) {
            QJsonObject body = fullProfile();
            for (const auto &[key, value] : changes) {
                if (value.isUndefined()) {
                    body.remove(key);
                } else {
                    body.insert(key, value);
                }
            }
            return QJsonValue(body);
        };
        auto record = [](auto change) {
            UserProfile profile = fullProfileRecord();
            change(profile);
            return profile;
        };
        const QJsonValue absent(QJsonValue::Undefined);
        const QJsonValue null(QJsonValue::Null);

        QTest::newRow("complete") << QJsonValue(fullProfile()) << true << fullProfileRecord();
        QTest::newRow("type free") << with({ { "type", "free" } }) << true << record([](UserProfile &p) { p.type = UserType::free; });
        QTest::newRow("type super") << with({ { "type", "super" } }) << true << record([](UserProfile &p) { p.type = UserType::superpro; });
        QTest::newRow("type unknown") << with({ { "type", "unknown" } }) << true
                                      << record([](UserProfile &p) { p.type = UserType::unknown; });
        QTest::newRow("type superpro is not a wire name")
            << with({ { "type", "superpro" } }) << true << record([](UserProfile &p) { p.type = UserType::unknown; });
        QTest::newRow("type in capitals") << with({ { "type", "PRO" } }) << true
                                          << record([](UserProfile &p) { p.type = UserType::unknown; });
        QTest::newRow("type empty") << with({ { "type", "" } }) << true << record([](UserProfile &p) { p.type = UserType::unknown; });
        QTest::newRow("point absent") << with({ { "point", absent } }) << true << record([](UserProfile &p) { p.point = 0; });
        QTest::newRow("point null") << with({ { "point", null } }) << true << record([](UserProfile &p) { p.point = 0; });
        QTest::newRow("point with a fraction") << with({ { "point", 99.9 } }) << true << record([](UserProfile &p) { p.point = 99; });
        QTest::newRow("negative point") << with({ { "point", -3.7 } }) << true << record([](UserProfile &p) { p.point = -3; });
        QTest::newRow("pro_until with a fraction")
            << with({ { "pro_until", 1767225600.75 } }) << true << record([](UserProfile &p) { p.proUntil = 1767225600; });
        QTest::newRow("extra pairs absent") << with({ { "extra_num_qa_pair_limit", absent } }) << true
                                            << record([](UserProfile &p) { p.extraNumQaPairLimit = 0; });
        QTest::newRow("imports and price absent")
            << with({ { "num_import_cv", absent }, { "resume_import_point_price", null } }) << true << record([](UserProfile &p) {
                   p.numImportCv.reset();
                   p.resumeImportPointPrice.reset();
               });
        QTest::newRow("zero imports left") << with({ { "num_import_cv", 0 } }) << true << record([](UserProfile &p) { p.numImportCv = 0; });
        QTest::newRow("has_password absent") << with({ { "has_password", absent } }) << true
                                             << record([](UserProfile &p) { p.hasPassword = false; });
        QTest::newRow("distinct id absent") << with({ { "analytics_distinct_id", absent } }) << true << fullProfileRecord();

        QTest::newRow("user_id absent") << with({ { "user_id", absent } }) << false << UserProfile {};
        QTest::newRow("user_id null") << with({ { "user_id", null } }) << false << UserProfile {};
        QTest::newRow("user_id a number") << with({ { "user_id", 42 } }) << false << UserProfile {};
        QTest::newRow("phone absent") << with({ { "phone", absent } }) << false << UserProfile {};
        QTest::newRow("email null") << with({ { "email", null } }) << false << UserProfile {};
        QTest::newRow("type absent") << with({ { "type", absent } }) << false << UserProfile {};
        QTest::newRow("pro_until absent") << with({ { "pro_until", absent } }) << false << UserProfile {};
        QTest::newRow("pro_until a text") << with({ { "pro_until", "1767225600" } }) << false << UserProfile {};
        QTest::newRow("payment flag absent") << with({ { "has_successful_payment", absent } }) << false << UserProfile {};
        QTest::newRow("payment flag a number") << with({ { "has_successful_payment", 1 } }) << false << UserProfile {};
        QTest::newRow("point a text") << with({ { "point", "12" } }) << false << UserProfile {};
        QTest::newRow("has_password a text") << with({ { "has_password", "yes" } }) << false << UserProfile {};
        QTest::newRow("point beyond 64 bits") << with({ { "point", 1e30 } }) << false << UserProfile {};
        QTest::newRow("data a list") << QJsonValue(QJsonArray { fullProfile() }) << false << UserProfile {};
        QTest::newRow("data null") << null << false << UserProfile {};
    }
    void readsTheProfile()
    {
        QFETCH(QJsonValue, data);
        QFETCH(bool, ok);
        QFETCH(UserProfile, expected);

        SignedInRig rig;
        rig.users().setProfileData(data);
        UserRepositoryImpl repository(rig.userApi, rig.api.identity);
        const auto outcome = awaitTask(repository.getUserProfile());
        QVERIFY(outcome);
        if (!ok) {
            if (outcome->isOk()) {
                QFAIL(qPrintable(QStringLiteral("read as ") + describe(outcome->value())));
            }
            QVERIFY2(outcome->errorAs<FormatException>(), qPrintable(outcome->toString()));
            return;
        }
        QVERIFY2(outcome->isOk(), qPrintable(outcome->toString()));
        QVERIFY2(outcome->value() == expected, qPrintable(describe(outcome->value()) + QStringLiteral(" != ") + describe(expected)));
    }

    // The model writes the same twelve keys back.
    void profileModelRoundTrips()
    {
        const UserProfileApiModel model = UserProfileApiModel::fromJson(fullProfile());
        QCOMPARE(model.toJson(), fullProfile());
        QCOMPARE(UserProfileApiModel::fromJson(model.toJson()), model);
    }

    // The profile's distinct id reaches the analytics identity; a blank one changes nothing.
    void handsTheDistinctIdToAnalytics_data()
    {
        QTest::addColumn<QJsonValue>("distinctId");
        QTest::addColumn<QString>("expected");
        QTest::newRow("given") << QJsonValue(QStringLiteral("d-77")) << "d-77";
        QTest::newRow("blank") << QJsonValue(QStringLiteral("   ")) << "before";
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << "before";
    }
    void handsTheDistinctIdToAnalytics()
    {
        QFETCH(QJsonValue, distinctId);
        QFETCH(QString, expected);
        SignedInRig rig;
        rig.api.identity.setAnalyticsDistinctId(QStringLiteral("before"));
        QJsonObject body = fullProfile();
        body.remove(QStringLiteral("analytics_distinct_id"));
        if (!distinctId.isUndefined()) {
            body.insert(QStringLiteral("analytics_distinct_id"), distinctId);
        }
        rig.users().setProfileData(body);
        UserRepositoryImpl repository(rig.userApi, rig.api.identity);
        QVERIFY(awaitTask(repository.getUserProfile())->isOk());
        QCOMPARE(rig.api.identity.getAnalyticsDistinctId(), std::optional(expected));
    }

    // A profile read whose answer comes after its account signed out (and another one signed in)
    // gives its caller the profile but leaves the analytics identity to the account signed in
    // now: otherwise that one's events, and its preferences, would be kept under the first's.
    void aProfileAnsweredAfterItsAccountSignedOutLeavesTheIdentityAlone()
    {
        SignedInRig rig;
        rig.api.identity.setAnalyticsDistinctId(QStringLiteral("d-first"));
        QJsonObject body = fullProfile();
        body.insert(QStringLiteral("analytics_distinct_id"), QStringLiteral("d-first"));
        rig.users().setProfileData(body);
        UserRepositoryImpl repository(rig.userApi, rig.api.identity);
        rig.cloud().holdWhere([](const RecordedRequest &request) { return request.path == QLatin1String("/api/user/profile"); });
        QCoro::Task<Result<UserProfile>> reading = repository.getUserProfile();
        QTRY_COMPARE(rig.cloud().held().size(), qsizetype(1));
        QVERIFY(awaitTask(rig.auth->logout())->isOk());
        QCOMPARE(rig.api.identity.getAnalyticsDistinctId(), std::nullopt);
        // The next account's login names its own.
        rig.cloud().holdWhere({});
        QVERIFY(rig.smsSignIn(QStringLiteral("+8613900139001")).isOk());
        const std::optional<QString> second = rig.api.identity.getAnalyticsDistinctId();
        QVERIFY(second && *second != QLatin1String("d-first"));

        rig.cloud().releaseHeld();
        const auto outcome = awaitTask(std::move(reading));
        QCOMPARE(outcome->value().id, QStringLiteral("u-42"));
        QCOMPARE(rig.api.identity.getAnalyticsDistinctId().value_or(QString()), *second);

        // A read the account signed in now sends records what its answer names.
        body.insert(QStringLiteral("analytics_distinct_id"), QStringLiteral("d-second-renamed"));
        rig.users().setProfileData(body);
        QVERIFY(awaitTask(repository.getUserProfile())->isOk());
        QCOMPARE(rig.api.identity.getAnalyticsDistinctId(), std::optional(QStringLiteral("d-second-renamed")));
    }

    // Every read goes to the server with the token; a signed-out read is refused with 401.
    void readsAreAuthenticated()
    {
        SignedInRig rig;
        UserRepositoryImpl repository(rig.userApi, rig.api.identity);
        QCOMPARE(awaitTask(repository.getUserProfile())->value().id, QStringLiteral("user-1"));
        QCOMPARE(awaitTask(repository.getUserProfile())->value().point, 0);
        const auto sent = rig.cloud().requestsTo("GET", QStringLiteral("/api/user/profile"));
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.constLast().header("authorization"), "Bearer " + rig.token.toUtf8());

        rig.users().revokeToken(rig.token);
        QCOMPARE(awaitTask(repository.getUserProfile())->errorAs<ApiError>()->httpStatusCode(), 401);
    }

    void redeemsCodes_data()
    {
        QTest::addColumn<QString>("benefit");
        QTest::addColumn<PromotionCode>("expected");
        QTest::newRow("five hundred points") << "five_hundred_points" << PromotionCode::fiveHundredPoints;
        QTest::newRow("group points") << "one_hundred_points_for_group" << PromotionCode::oneHundredPointsForGroup;
        QTest::newRow("a benefit this build does not know") << "ten_free_interviews" << PromotionCode::unknown;
    }
    void redeemsCodes()
    {
        QFETCH(QString, benefit);
        QFETCH(PromotionCode, expected);
        SignedInRig rig;
        rig.users().addPromotionCode(QStringLiteral("CODE-1"), benefit);
        UserRepositoryImpl repository(rig.userApi, rig.api.identity);
        UserWrites writes;
        rig.api.client->setUserWrites(&writes);
        QSignalSpy ended(&writes, &UserWrites::ended);

        const auto redeemed = awaitTask(repository.redeemCode(QStringLiteral("CODE-1")));
        // The user's own write, which the program's end waits for.
        QCOMPARE(ended.size(), 1);
        QVERIFY2(redeemed->isOk(), qPrintable(redeemed->toString()));
        QCOMPARE(redeemed->value(), expected);
        QCOMPARE(
            rig.cloud().requests().constLast().json().toObject(), (QJsonObject { { QStringLiteral("code"), QStringLiteral("CODE-1") } }));

        const auto again = awaitTask(repository.redeemCode(QStringLiteral("CODE-1")));
        QCOMPARE(again->errorAs<ApiError>()->businessCode(), FakeUserCloud::promotionCodeUsedBusinessCode);
        const auto wrong = awaitTask(repository.redeemCode(QStringLiteral("NOPE")));
        QCOMPARE(wrong->errorAs<ApiError>()->businessCode(), qint64(401001));
    }

    void redeemAnswerThatIsNotATextIsAnError()
    {
        SignedInRig rig;
        rig.cloud().script("POST", QStringLiteral("/api/user/promotion/redeem"), reply::ok(500));
        UserRepositoryImpl repository(rig.userApi, rig.api.identity);
        const auto outcome = awaitTask(repository.redeemCode(QStringLiteral("CODE-1")));
        QVERIFY2(outcome->errorAs<FormatException>(), qPrintable(outcome->toString()));
    }

    // Feedback and account deletion succeed on code 0 whatever `data` holds.
    void feedbackAndDeletionIgnoreData_data()
    {
        QTest::addColumn<QJsonValue>("data");
        QTest::newRow("no data") << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("a list") << QJsonValue(QJsonArray { 1, 2 });
        QTest::newRow("a text") << QJsonValue(QStringLiteral("done"));
    }
    void feedbackAndDeletionIgnoreData()
    {
        QFETCH(QJsonValue, data);
        SignedInRig rig;
        // Both are the user's own writes, which the program's end waits for.
        UserWrites writes;
        rig.api.client->setUserWrites(&writes);
        QSignalSpy ended(&writes, &UserWrites::ended);
        rig.cloud().script("POST", QStringLiteral("/api/user/feedback"), reply::ok(data));
        QVERIFY(awaitTask(rig.userApi.sendFeedback(QStringLiteral("  great app  ")))->isOk());
        QCOMPARE(rig.cloud().requests().constLast().json().toObject().value(QStringLiteral("content")).toString(),
            QStringLiteral("  great app  "));

        rig.cloud().script("DELETE", QStringLiteral("/api/user/account"), reply::ok(data));
        QVERIFY(awaitTask(rig.accountApi.deleteAccount())->isOk());
        const RecordedRequest deletion = rig.cloud().requests().constLast();
        QCOMPARE(deletion.method, QByteArray("DELETE"));
        QVERIFY(deletion.body.isEmpty());
        QCOMPARE(deletion.header("authorization"), "Bearer " + rig.token.toUtf8());
        QCOMPARE(ended.size(), 2);
    }

    void pointsChangedSignalNotifies()
    {
        PointsChangedSignal signal;
        QSignalSpy spy(&signal, &PointsChangedSignal::changed);
        signal.notify();
        signal.notify();
        QCOMPARE(spy.count(), 2);
    }
};

VQ_TEST_GUILESS_MAIN(TestUserRepository)
#include "tst_user_repository.moc"
