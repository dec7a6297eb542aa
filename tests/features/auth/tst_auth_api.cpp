#include "api_test_rig.h"
#include "suite_main.h"

#include "auth/api/auth_api.h"
#include "auth/api/auth_phone_auth_client.h"

#include "fake_cloud_user.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace vq;
using namespace vq::test;

namespace {

const CaptchaRequestApiModel kCaptcha { QString::fromLatin1(FakeUserCloud::validTicket), QString::fromLatin1(FakeUserCloud::validRandstr) };

} // namespace

class TestAuthApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What each call sends: method, path, the raw body (its keys in the documented order) and no
    // authorization on the sign-in calls (the fake cloud refuses an authorization header on them).
    void requests_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("authorized");
        // The user's own setting changed: counted among the user's writes while it is on its way.
        QTest::addColumn<bool>("userWrite");

        const QByteArray captcha = "\"ticket\":\"fake-captcha-ticket\",\"rand_string\":\"fake-captcha-randstr\"";
        QTest::newRow("sms code") << "requestSmsCode" << QByteArray("POST") << "/api/user/login_sms/request_code"
                                  << "{\"phone\":\"+8613800138000\"," + captcha + "}" << false << false;
        QTest::newRow("sms login") << "smsLogin" << QByteArray("POST") << "/api/user/login_sms"
                                   << QByteArray("{\"phone\":\"+8613800138000\",\"code\":\"246810\",\"biz\":\"interview\"}") << false << false;
        QTest::newRow("e-mail code") << "requestEmailCode" << QByteArray("POST") << "/api/user/login_ses/request_code"
                                     << "{\"email\":\"ada@example.com\"," + captcha + "}" << false << false;
        QTest::newRow("e-mail login") << "emailLogin" << QByteArray("POST") << "/api/user/login_ses"
                                      << QByteArray("{\"email\":\"ada@example.com\",\"code\":\"246810\"}") << false << false;
        QTest::newRow("password login") << "passwordLogin" << QByteArray("POST") << "/api/user/login_password"
                                        << QByteArray("{\"phone\":\"+8613800138000\",\"password\":\"pw\"}") << false << false;
        QTest::newRow("phone auth login") << "phoneAuthLogin" << QByteArray("POST") << "/api/user/login_phone_auth"
                                          << QByteArray("{\"access_token\":\"one-tap\",\"platform\":\"unsupported\",\"biz\":\"interview\"}")
                                          << false << false;
        QTest::newRow("password code") << "requestPasswordCode" << QByteArray("POST") << "/api/user/password/request_code"
                                       << "{" + captcha + "}" << true << false;
        QTest::newRow("set password") << "setPassword" << QByteArray("PUT") << "/api/user/password"
                                      << QByteArray("{\"code\":\"246810\",\"new_password\":\"n3w\"}") << true << true;
    }
    void requests()
    {
        QFETCH(QString, call);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(bool, authorized);
        QFETCH(bool, userWrite);

        ApiRig rig;
        rig.signIn(); // a signed-in client: the sign-in calls still go out without authorization
        UserWrites writes;
        rig.client->setUserWrites(&writes);
        QSignalSpy ended(&writes, &UserWrites::ended);
        AuthApiImpl api(*rig.client);
        if (call == QLatin1String("requestSmsCode")) {
            awaitTask(api.requestSmsCode(QStringLiteral("+8613800138000"), kCaptcha));
        } else if (call == QLatin1String("smsLogin")) {
            awaitTask(api.smsLogin(QStringLiteral("+8613800138000"), QStringLiteral("246810")));
        } else if (call == QLatin1String("requestEmailCode")) {
            awaitTask(api.requestEmailCode(QStringLiteral("ada@example.com"), kCaptcha));
        } else if (call == QLatin1String("emailLogin")) {
            awaitTask(api.emailLogin(QStringLiteral("ada@example.com"), QStringLiteral("246810")));
        } else if (call == QLatin1String("passwordLogin")) {
            awaitTask(api.passwordLogin(QStringLiteral("+8613800138000"), QStringLiteral("pw")));
        } else if (call == QLatin1String("phoneAuthLogin")) {
            awaitTask(api.phoneAuthLogin(QStringLiteral("one-tap")));
        } else if (call == QLatin1String("requestPasswordCode")) {
            awaitTask(api.requestPasswordCode(kCaptcha));
        } else {
            awaitTask(api.setPassword(QStringLiteral("246810"), QStringLiteral("n3w")));
        }
        QCOMPARE(rig.cloud.requests().size(), 1);
        const RecordedRequest sent = rig.cloud.requests().constFirst();
        QCOMPARE(sent.method, method);
        QCOMPARE(sent.path, path);
        QCOMPARE(sent.body, body);
        QCOMPARE(sent.hasHeader("authorization"), authorized);
        QVERIFY2(sent.violations.isEmpty(), qPrintable(sent.violations.join(u'\n')));
        QCOMPARE(ended.size(), userWrite ? 1 : 0);
    }

    // The login answer: a token is required (and must not be empty); the distinct id is optional.
    void loginAnswer_data()
    {
        QTest::addColumn<QJsonValue>("data");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("distinctId");

        QTest::newRow("token and distinct id") << QJsonValue(QJsonObject { { "token", "t-1" }, { "analytics_distinct_id", "d-1" } }) << true
                                               << "d-1";
        QTest::newRow("distinct id null") << QJsonValue(QJsonObject { { "token", "t-1" }, { "analytics_distinct_id", QJsonValue() } })
                                          << true << "";
        QTest::newRow("distinct id absent") << QJsonValue(QJsonObject { { "token", "t-1" } }) << true << "";
        QTest::newRow("no token") << QJsonValue(QJsonObject { { "analytics_distinct_id", "d-1" } }) << false << "";
        QTest::newRow("token null") << QJsonValue(QJsonObject { { "token", QJsonValue() } }) << false << "";
        QTest::newRow("token a number") << QJsonValue(QJsonObject { { "token", 7 } }) << false << "";
        QTest::newRow("token empty") << QJsonValue(QJsonObject { { "token", "" } }) << false << "";
        QTest::newRow("distinct id a number") << QJsonValue(QJsonObject { { "token", "t-1" }, { "analytics_distinct_id", 5 } }) << false
                                              << "";
        QTest::newRow("no data") << QJsonValue(QJsonValue::Undefined) << false << "";
        QTest::newRow("data a text") << QJsonValue(QStringLiteral("t-1")) << false << "";
    }
    void loginAnswer()
    {
        QFETCH(QJsonValue, data);
        QFETCH(bool, ok);
        QFETCH(QString, distinctId);

        ApiRig rig;
        rig.cloud.script("POST", QStringLiteral("/api/user/login_password"), reply::ok(data));
        AuthApiImpl api(*rig.client);
        const auto outcome = awaitTask(api.passwordLogin(QStringLiteral("+8613800138000"), QStringLiteral("pw")));
        QVERIFY(outcome);
        if (!ok) {
            QVERIFY2(outcome->errorAs<FormatException>(), qPrintable(outcome->toString()));
            return;
        }
        QVERIFY2(outcome->isOk(), qPrintable(outcome->toString()));
        QCOMPARE(outcome->value().token, QStringLiteral("t-1"));
        QCOMPARE(outcome->value().analyticsDistinctId, distinctId);
        // The text form of a login answer never shows its token.
        QVERIFY(!outcome->toString().contains(QStringLiteral("t-1")));
    }

    // A code request answered with code 0 and no data is Ok.
    void codeRequestWithoutData()
    {
        ApiRig rig;
        AuthApiImpl api(*rig.client);
        QVERIFY(awaitTask(api.requestSmsCode(QStringLiteral("+8613800138000"), kCaptcha))->isOk());
        QCOMPARE(rig.cloud.requests().constLast().path, QStringLiteral("/api/user/login_sms/request_code"));
    }

    // The password calls read one text from `data`; anything else is an error.
    void passwordAnswers_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QJsonValue>("data");
        QTest::addColumn<QString>("expected"); // empty: an error

        QTest::newRow("masked phone") << "code" << QJsonValue(QJsonObject { { "masked_phone", "138****5678" } }) << "138****5678";
        QTest::newRow("masked phone missing") << "code" << QJsonValue(QJsonObject {}) << "";
        QTest::newRow("masked phone a number") << "code" << QJsonValue(QJsonObject { { "masked_phone", 138 } }) << "";
        QTest::newRow("code answer a text") << "code" << QJsonValue(QStringLiteral("138****5678")) << "";
        QTest::newRow("replacement token") << "set" << QJsonValue(QJsonObject { { "token", "t-2" } }) << "t-2";
        QTest::newRow("replacement token missing") << "set" << QJsonValue(QJsonObject { { "ok", true } }) << "";
        QTest::newRow("replacement token empty") << "set" << QJsonValue(QJsonObject { { "token", "" } }) << "";
        QTest::newRow("password answer without data") << "set" << QJsonValue(QJsonValue::Undefined) << "";
    }
    void passwordAnswers()
    {
        QFETCH(QString, call);
        QFETCH(QJsonValue, data);
        QFETCH(QString, expected);

        ApiRig rig;
        rig.signIn();
        AuthApiImpl api(*rig.client);
        std::optional<Result<QString>> outcome;
        if (call == QLatin1String("code")) {
            rig.cloud.script("POST", QStringLiteral("/api/user/password/request_code"), reply::ok(data));
            outcome = awaitTask(api.requestPasswordCode(kCaptcha));
        } else {
            rig.cloud.script("PUT", QStringLiteral("/api/user/password"), reply::ok(data));
            outcome = awaitTask(api.setPassword(QStringLiteral("246810"), QStringLiteral("n3w")));
        }
        QVERIFY(outcome);
        if (expected.isEmpty()) {
            QVERIFY2(outcome->errorAs<FormatException>(), qPrintable(outcome->toString()));
        } else {
            QCOMPARE(outcome->value(), expected);
        }
    }

    // In this build the one-tap sign-in never yields a token.
    void noopPhoneAuthClient()
    {
        NoopPhoneAuthClient client;
        const auto outcome = awaitTask(client.getLoginToken());
        const auto failure = outcome->errorAs<PhoneAuthFailure>();
        QVERIFY(failure);
        QCOMPARE(failure->code(), QStringLiteral("unsupported"));
        QCOMPARE(failure->toString(), QStringLiteral("PhoneAuthFailure(unsupported, unsupported)"));
    }
};

VQ_TEST_GUILESS_MAIN(TestAuthApi)
#include "tst_auth_api.moc"
