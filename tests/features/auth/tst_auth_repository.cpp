#include "account_test_rig.h"
#include "suite_main.h"

#include "log_capture.h"

#include "app_router.h"
#include "route_screens.h"

#include <QSignalSpy>
#include <QTest>

using namespace vq;
using namespace vq::test;

namespace {

const QString kPhone = QStringLiteral("+8613800138000");
const QString kEmail = QStringLiteral("ada@example.com");
const QString kPassword = QStringLiteral("s3cret-pass");

QString code()
{
    return QString::fromLatin1(FakeUserCloud::verificationCode);
}

// A client over the same cloud and storage, as after a restart of the application.
std::unique_ptr<ApiClientImpl> restartedClient(AccountRig &rig)
{
    return std::make_unique<ApiClientImpl>(ApiOrigin::parse(rig.cloud().origin()), rig.api.network, rig.api.clock, rig.api.appInfo,
        rig.api.deviceInfo, makeAnalyticsHeadersProvider(rig.api.identity, rig.api.context));
}

// The authorization header of the last profile request ("" when none was sent).
QByteArray lastProfileAuthorization(AccountRig &rig)
{
    const auto sent = rig.cloud().requestsTo("GET", QStringLiteral("/api/user/profile"));
    return sent.isEmpty() ? QByteArray("<none sent>") : sent.constLast().header("authorization");
}

bool hasProfileAuthorization(AccountRig &rig)
{
    const auto sent = rig.cloud().requestsTo("GET", QStringLiteral("/api/user/profile"));
    return !sent.isEmpty() && sent.constLast().hasHeader("authorization");
}

// Runs the login of `method` ("sms", "email", "password") with the right secret.
Result<void> signInBy(AccountRig &rig, const QString &method)
{
    if (method == QLatin1String("sms")) {
        return rig.smsSignIn(kPhone);
    }
    if (method == QLatin1String("email")) {
        const auto requested = awaitTask(rig.auth->requestEmailCode(kEmail, AccountRig::passingCaptcha()));
        if (!requested->isOk()) {
            return *requested;
        }
        return *awaitTask(rig.auth->emailLogin(kEmail, code()));
    }
    rig.users().addAccount(kPhone, kPassword);
    return *awaitTask(rig.auth->passwordLogin(kPhone, kPassword));
}

// A small route table: home, the landing page and the two login pages.
RouteTable signInRoutes()
{
    RouteTable table;
    for (const QString &path :
        { QStringLiteral("/"), QStringLiteral("/landing"), QStringLiteral("/login"), QStringLiteral("/login/code") }) {
        RouteDefinition route;
        route.path = path;
        route.build = [path](Navigator &, const RouteState &) {
            return std::make_unique<RoutePage>(QUrl(QStringLiteral("qrc:/test/Page.qml")), path);
        };
        table.routes.push_back(route);
    }
    table.error = [](Navigator &, const QString &) {
        return std::make_unique<RoutePage>(QUrl(QStringLiteral("qrc:/test/Error.qml")), QStringLiteral("error"));
    };
    return table;
}

} // namespace

class TestAuthRepository : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Nothing stored: signed out, and requests go out without authorization.
    void firstStartIsSignedOut()
    {
        AccountRig rig;
        QCOMPARE(rig.tokenStore.readCount, 0); // construction reads nothing
        QCOMPARE(*awaitTask(rig.auth->isAuthenticated()), false);
        QCOMPARE(*awaitTask(rig.auth->isAuthenticated()), false);
        QCOMPARE(rig.tokenStore.readCount, 1); // read once, then answered from memory

        QSignalSpy changed(rig.auth.get(), &AuthRepository::changed);
        const auto profile = awaitTask(rig.userApi.getProfile());
        QCOMPARE(profile->errorAs<ApiError>()->httpStatusCode(), 401);
        QVERIFY(!hasProfileAuthorization(rig));
        QCOMPARE(changed.count(), 0);
    }

    // Each login stores the token in the protected storage and notifies; the next authenticated
    // call carries it; after a restart the user is still signed in without asking the server.
    void loginStoresTokenAndSurvivesRestart_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QStringList>("actions");

        QTest::newRow("sms code") << "sms"
                                  << QStringList { "request_sms_code_submitted", "request_sms_code_result/success", "sms_login_submitted",
                                         "sms_login_result/success" };
        QTest::newRow("e-mail code") << "email"
                                     << QStringList { "request_email_code_submitted", "request_email_code_result/success",
                                            "email_login_submitted", "email_login_result/success" };
        QTest::newRow("password") << "password" << QStringList { "password_login_submitted", "password_login_result/success" };
    }
    void loginStoresTokenAndSurvivesRestart()
    {
        QFETCH(QString, method);
        QFETCH(QStringList, actions);

        AccountRig rig;
        QSignalSpy changed(rig.auth.get(), &AuthRepository::changed);
        const Result<void> login = signInBy(rig, method);
        QVERIFY2(login.isOk(), qPrintable(login.toString()));

        const QString token = rig.lastToken();
        QVERIFY(!token.isEmpty());
        QCOMPARE(rig.tokenStore.stored, std::optional(token));
        QVERIFY(!rig.api.preferences.values.contains(QStringLiteral("TOKEN"))); // never in the preferences file
        QCOMPARE(changed.count(), 1);
        QCOMPARE(*awaitTask(rig.auth->isAuthenticated()), true);
        QCOMPARE(rig.api.identity.getAnalyticsDistinctId(), std::optional(QStringLiteral("distinct-user-1")));
        QCOMPARE(rig.analytics.authActions(), actions);

        const auto profile = awaitTask(rig.userApi.getProfile());
        QVERIFY2(profile->isOk(), qPrintable(profile->toString()));
        QCOMPARE(lastProfileAuthorization(rig), "Bearer " + token.toUtf8());

        // Restart: new client, services and repository over the same storage.
        auto client = restartedClient(rig);
        SharedPreferencesService preferences(rig.api.preferences, rig.storage);
        AuthRepositoryImpl restarted(rig.authApi, preferences, *client, rig.api.identity, rig.analytics);
        const qsizetype requestsBefore = rig.cloud().requests().size();
        QCOMPARE(*awaitTask(restarted.isAuthenticated()), true);
        QCOMPARE(rig.cloud().requests().size(), requestsBefore); // no server check

        UserApiImpl userApi(*client);
        QVERIFY(awaitTask(userApi.getProfile())->isOk());
        QCOMPARE(lastProfileAuthorization(rig), "Bearer " + token.toUtf8());
    }

    // Failures come back as the API's errors; nothing is stored, nobody is notified and exactly
    // one failure result is tracked.
    void failuresLeaveTheUserSignedOut_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<int>("httpStatus"); // -1: not an ApiError
        QTest::addColumn<qint64>("businessCode");
        QTest::addColumn<QString>("resultAction");

        QTest::newRow("wrong sms code") << "wrong sms code" << 200 << FakeUserCloud::wrongCodeBusinessCode << "sms_login_result/failure";
        QTest::newRow("sms code never requested")
            << "unrequested sms code" << 200 << FakeUserCloud::wrongCodeBusinessCode << "sms_login_result/failure";
        QTest::newRow("wrong e-mail code") << "wrong email code" << 200 << FakeUserCloud::wrongCodeBusinessCode
                                           << "email_login_result/failure";
        QTest::newRow("wrong password") << "wrong password" << 200 << FakeUserCloud::wrongPasswordBusinessCode
                                        << "password_login_result/failure";
        QTest::newRow("server error") << "server error" << 500 << qint64(0) << "sms_login_result/failure";
        QTest::newRow("captcha refused") << "captcha refused" << 200 << FakeUserCloud::captchaRejectedBusinessCode
                                         << "request_sms_code_result/failure";
        QTest::newRow("login answer without token") << "no token" << -1 << qint64(0) << "sms_login_result/failure";
        QTest::newRow("connection dropped") << "dropped" << -1 << qint64(0) << "password_login_result/failure";
        QTest::newRow("phone auth refused") << "phone auth" << 200 << FakeUserCloud::phoneAuthUnsupportedBusinessCode
                                            << "phone_auth_login_result/failure";
    }
    void failuresLeaveTheUserSignedOut()
    {
        QFETCH(QString, scenario);
        QFETCH(int, httpStatus);
        QFETCH(qint64, businessCode);
        QFETCH(QString, resultAction);

        AccountRig rig;
        rig.users().addAccount(kPhone, kPassword);
        QSignalSpy changed(rig.auth.get(), &AuthRepository::changed);
        std::optional<Result<void>> outcome;
        if (scenario == QLatin1String("wrong sms code")) {
            QVERIFY(awaitTask(rig.auth->requestSmsCode(kPhone, AccountRig::passingCaptcha()))->isOk());
            rig.analytics.events.clear();
            outcome = awaitTask(rig.auth->smsLogin(kPhone, QStringLiteral("135790")));
        } else if (scenario == QLatin1String("unrequested sms code")) {
            outcome = awaitTask(rig.auth->smsLogin(kPhone, code()));
        } else if (scenario == QLatin1String("wrong email code")) {
            rig.users().allowCode(kEmail);
            outcome = awaitTask(rig.auth->emailLogin(kEmail, QStringLiteral("000000")));
        } else if (scenario == QLatin1String("wrong password")) {
            outcome = awaitTask(rig.auth->passwordLogin(kPhone, QStringLiteral("not-the-password")));
        } else if (scenario == QLatin1String("server error")) {
            rig.cloud().script("POST", QStringLiteral("/api/user/login_sms"), reply::status(500, "{\"code\":500,\"msg\":\"boom\"}"));
            outcome = awaitTask(rig.auth->smsLogin(kPhone, code()));
        } else if (scenario == QLatin1String("captcha refused")) {
            outcome = awaitTask(rig.auth->requestSmsCode(kPhone, CaptchaRequest { QStringLiteral("forged"), QStringLiteral("x") }));
        } else if (scenario == QLatin1String("no token")) {
            rig.cloud().script("POST", QStringLiteral("/api/user/login_sms"),
                reply::ok(QJsonObject { { QStringLiteral("analytics_distinct_id"), QStringLiteral("d-1") } }));
            outcome = awaitTask(rig.auth->smsLogin(kPhone, code()));
        } else if (scenario == QLatin1String("dropped")) {
            rig.cloud().script("POST", QStringLiteral("/api/user/login_password"), reply::drop());
            outcome = awaitTask(rig.auth->passwordLogin(kPhone, kPassword));
        } else {
            outcome = awaitTask(rig.auth->phoneAuthLogin(QStringLiteral("one-tap-token")));
        }
        QVERIFY(outcome);
        QVERIFY(outcome->isError());

        const auto apiError = outcome->errorAs<ApiError>();
        if (httpStatus < 0) {
            QVERIFY2(!apiError, qPrintable(outcome->toString()));
        } else {
            QVERIFY2(apiError, qPrintable(outcome->toString()));
            QCOMPARE(apiError->httpStatusCode(), httpStatus);
            QCOMPARE(apiError->businessCode(), businessCode);
            // The body as the server sent it.
            const auto answered = rig.cloud().requests().constLast();
            QVERIFY(!apiError->response().isEmpty());
            QCOMPARE(QJsonDocument::fromJson(apiError->response().toUtf8()).object().value(QStringLiteral("code")).toInteger(),
                httpStatus == 200 ? businessCode : qint64(500));
            Q_UNUSED(answered);
        }
        if (scenario == QLatin1String("no token")) {
            QVERIFY2(outcome->errorAs<FormatException>(), qPrintable(outcome->toString()));
        }

        QCOMPARE(changed.count(), 0);
        QCOMPARE(rig.tokenStore.stored, std::nullopt);
        QCOMPARE(*awaitTask(rig.auth->isAuthenticated()), false);
        QCOMPARE(rig.analytics.authActions().filter(QStringLiteral("_result")), QStringList { resultAction });
    }

    // Logout: the stored token goes, the anonymous id is renewed, the distinct id is cleared,
    // listeners are notified and later calls carry no token.
    void logoutSignsOut()
    {
        AccountRig rig;
        QVERIFY(rig.smsSignIn().isOk());
        const QString anonymousBefore = rig.api.identity.getOrCreateAnonymousId();
        QVERIFY(rig.api.identity.getAnalyticsDistinctId());
        LogCapture log;
        QSignalSpy changed(rig.auth.get(), &AuthRepository::changed);

        const auto outcome = awaitTask(rig.auth->logout());
        QVERIFY(outcome->isOk());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(rig.tokenStore.stored, std::nullopt);
        QCOMPARE(*awaitTask(rig.auth->isAuthenticated()), false);
        QVERIFY(rig.api.identity.getOrCreateAnonymousId() != anonymousBefore);
        QCOMPARE(rig.api.identity.getAnalyticsDistinctId(), std::nullopt);
        QVERIFY(log.contains(QStringLiteral("User logged out")));

        awaitTask(rig.userApi.getProfile());
        QVERIFY(!hasProfileAuthorization(rig));
        QCOMPARE(changed.count(), 1); // the 401 of a signed-out call adds nothing
    }

    // Removing the stored token fails: the result says so, the sign-out in memory happens anyway.
    void logoutReportsAStorageFailure()
    {
        AccountRig rig;
        QVERIFY(rig.smsSignIn().isOk());
        rig.tokenStore.failWrites = true;
        LogCapture log;
        QSignalSpy changed(rig.auth.get(), &AuthRepository::changed);

        const auto outcome = awaitTask(rig.auth->logout());
        QVERIFY(outcome->isError());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(*awaitTask(rig.auth->isAuthenticated()), false);
        QVERIFY(log.contains(QStringLiteral("Failed to clear stored auth token")));
    }

    // Several calls rejected together: the user is signed out before anything navigates, once,
    // with one toast, one navigation, one notification and one new anonymous id.
    void unauthorizedBurstSignsOutOnce()
    {
        AccountRig rig;
        QVERIFY(rig.smsSignIn().isOk());
        const QString token = rig.lastToken();
        RecordingNotifications notifications;
        QList<bool> signedInWhenNavigating;
        QStringList anonymousIds;
        rig.auth->setSessionExpiredHooks({[&] { signedInWhenNavigating.append(*awaitTask(rig.auth->isAuthenticated())); },
                                          [&notifications](const QString &text) { notifications.showErrorToast(text); }});
        connect(rig.auth.get(), &AuthRepository::changed, this, [&] { anonymousIds.append(rig.api.identity.getOrCreateAnonymousId()); });
        const QString anonymousBefore = rig.api.identity.getOrCreateAnonymousId();
        rig.users().revokeToken(token);

        // Three calls in flight with the rejected token.
        int done = 0;
        QList<int> statuses;
        auto call = [&]() -> QCoro::Task<void> {
            const auto outcome = co_await rig.userApi.getProfile();
            statuses.append(outcome.errorAs<ApiError>() ? outcome.errorAs<ApiError>()->httpStatusCode() : 0);
            ++done;
        };
        call();
        call();
        call();
        QTRY_COMPARE(done, 3);

        QCOMPARE(statuses, (QList<int> { 401, 401, 401 }));
        QCOMPARE(notifications.errorToasts, QStringList { QStringLiteral("登录已过期，请重新登录") });
        QCOMPARE(signedInWhenNavigating, QList<bool> { false });
        // The sign-out finishes after the toast (it clears the stored token first): wait for it.
        QTRY_COMPARE(anonymousIds.size(), 1);
        QVERIFY(anonymousIds.first() != anonymousBefore);
        QCOMPARE(rig.tokenStore.stored, std::nullopt);

        awaitTask(rig.userApi.getProfile());
        QVERIFY(!hasProfileAuthorization(rig));
        QCOMPARE(notifications.errorToasts.size(), 1);
        QCOMPARE(signedInWhenNavigating.size(), 1);
    }

    // Through the real router: a 401 on the home page leads to /login, not to the landing page.
    void unauthorizedLandsOnTheLoginScreen()
    {
        AccountRig rig;
        QVERIFY(rig.smsSignIn().isOk());
        LocalRouteScreenTracker screens;
        AppRouter router(*rig.auth, screens, signInRoutes());
        QVERIFY(awaitTask(router.start()));
        QCOMPARE(router.location(), QStringLiteral("/"));
        QStringList locations;
        connect(&router, &AppRouter::locationChanged, this, [&] { locations.append(router.location()); });
        rig.auth->setSessionExpiredHooks({[&router] { router.go(QStringLiteral("/login")); }, {}});

        QSignalSpy signedOut(rig.auth.get(), &AuthRepository::changed);
        rig.users().revokeToken(rig.lastToken());
        awaitTask(rig.userApi.getProfile());
        QTRY_COMPARE(router.location(), QStringLiteral("/login"));
        // Once the sign-out has been announced (the router re-checks at once), the user is still there.
        QTRY_VERIFY(!signedOut.isEmpty());
        QVERIFY(!locations.isEmpty());
        QCOMPARE(router.location(), QStringLiteral("/login"));
        QCOMPARE(locations.constLast(), QStringLiteral("/login"));
    }

    // Before the root view has filled its slots a 401 still signs out, without toast or navigation.
    void unauthorizedBeforeTheRootView()
    {
        AccountRig rig;
        QVERIFY(rig.smsSignIn().isOk());
        QSignalSpy changed(rig.auth.get(), &AuthRepository::changed);
        rig.users().revokeToken(rig.lastToken());

        awaitTask(rig.userApi.getProfile());
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(*awaitTask(rig.auth->isAuthenticated()), false);
        QCOMPARE(rig.tokenStore.stored, std::nullopt);
    }

    // A 401 to a call sent without authorization (a login) signs nobody out.
    void unauthorizedLoginCallKeepsTheUserSignedIn()
    {
        AccountRig rig;
        QVERIFY(rig.smsSignIn().isOk());
        RecordingNotifications notifications;
        rig.auth->setSessionExpiredHooks({{}, [&notifications](const QString &text) { notifications.showErrorToast(text); }});
        QSignalSpy changed(rig.auth.get(), &AuthRepository::changed);
        rig.cloud().script("POST", QStringLiteral("/api/user/login_password"), reply::status(401, "{\"code\":401}"));

        const auto outcome = awaitTask(rig.auth->passwordLogin(kPhone, kPassword));
        QCOMPARE(outcome->errorAs<ApiError>()->httpStatusCode(), 401);
        QCOMPARE(*awaitTask(rig.auth->isAuthenticated()), true);
        QCOMPARE(changed.count(), 0);
        QVERIFY(notifications.errorToasts.isEmpty());
        QVERIFY(rig.tokenStore.stored);
    }

    // The stored token could not be read: the user was never known to be signed in, so a 401 to
    // a call sent without it signs nobody out, says nothing and goes nowhere; the stored token
    // stays and the next read signs the user in.
    void unauthorizedWhileTheSignInStateIsUnread()
    {
        AccountRig rig;
        const QString token = rig.users().issueToken(rig.users().addAccount(kPhone, kPassword));
        rig.tokenStore.stored = token;
        rig.tokenStore.failReads = true;
        RecordingNotifications notifications;
        int navigations = 0;
        rig.auth->setSessionExpiredHooks({[&navigations] { ++navigations; },
                                          [&notifications](const QString &text) { notifications.showErrorToast(text); }});
        QSignalSpy changed(rig.auth.get(), &AuthRepository::changed);
        const QString anonymousBefore = rig.api.identity.getOrCreateAnonymousId();
        QCOMPARE(*awaitTask(rig.auth->isAuthenticated()), false);

        const auto profile = awaitTask(rig.userApi.getProfile());
        QCOMPARE(profile->errorAs<ApiError>()->httpStatusCode(), 401);
        QVERIFY(!hasProfileAuthorization(rig));
        QCoreApplication::processEvents();
        QCOMPARE(notifications.errorToasts, QStringList());
        QCOMPARE(navigations, 0);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(rig.api.identity.getOrCreateAnonymousId(), anonymousBefore);
        QCOMPARE(rig.tokenStore.stored, std::optional(token));

        rig.tokenStore.failReads = false;
        QCOMPARE(*awaitTask(rig.auth->isAuthenticated()), true);
        QVERIFY(awaitTask(rig.userApi.getProfile())->isOk());
        QCOMPARE(lastProfileAuthorization(rig), "Bearer " + token.toUtf8());
    }

    // An empty stored token is no token: signed out, and no "Bearer " header with nothing after it.
    void emptyStoredTokenIsNoToken_data()
    {
        QTest::addColumn<bool>("legacy");
        QTest::newRow("protected storage") << false;
        QTest::newRow("older version's preferences key") << true;
    }
    void emptyStoredTokenIsNoToken()
    {
        QFETCH(bool, legacy);
        AccountRig rig;
        if (legacy) {
            rig.api.preferences.values.insert(QStringLiteral("TOKEN"), QString());
        } else {
            rig.tokenStore.stored = QString();
        }
        QCOMPARE(*awaitTask(rig.auth->isAuthenticated()), false);
        awaitTask(rig.userApi.getProfile());
        QVERIFY(!hasProfileAuthorization(rig));
    }

    // A token an older version left in the preferences signs the user in and moves to the
    // protected storage.
    void legacyTokenIsMoved()
    {
        AccountRig rig;
        const QString token = rig.users().issueToken(rig.users().addAccount(kPhone, kPassword));
        rig.api.preferences.values.insert(QStringLiteral("TOKEN"), token);

        QCOMPARE(*awaitTask(rig.auth->isAuthenticated()), true);
        QCOMPARE(rig.tokenStore.stored, std::optional(token));
        QVERIFY(!rig.api.preferences.values.contains(QStringLiteral("TOKEN")));
        QVERIFY(awaitTask(rig.userApi.getProfile())->isOk());
        QCOMPARE(lastProfileAuthorization(rig), "Bearer " + token.toUtf8());
    }

    // A failed read answers false and is tried again by the next query.
    void failedReadIsRetried()
    {
        AccountRig rig;
        rig.tokenStore.stored = QStringLiteral("stored-token");
        rig.tokenStore.failReads = true;
        LogCapture log;

        QCOMPARE(*awaitTask(rig.auth->isAuthenticated()), false);
        QVERIFY(std::any_of(log.lines().cbegin(), log.lines().cend(), [](const LogLine &line) {
            return line.type == QtCriticalMsg && line.category == QLatin1String("vq.AuthRepositoryImpl")
                && line.message.startsWith(QStringLiteral("Failed to read stored auth token"));
        }));
        rig.tokenStore.failReads = false;
        QCOMPARE(*awaitTask(rig.auth->isAuthenticated()), true);
    }

    // The token cannot be stored: signed in for this run, signed out after a restart.
    void tokenThatCannotBeStored()
    {
        AccountRig rig;
        rig.tokenStore.failWrites = true;
        LogCapture log;
        QVERIFY(rig.smsSignIn().isOk());
        QVERIFY(log.contains(QStringLiteral("Failed to store token")));
        QCOMPARE(*awaitTask(rig.auth->isAuthenticated()), true);
        QVERIFY(awaitTask(rig.userApi.getProfile())->isOk());

        auto client = restartedClient(rig);
        SharedPreferencesService preferences(rig.api.preferences, rig.storage);
        AuthRepositoryImpl restarted(rig.authApi, preferences, *client, rig.api.identity, rig.analytics);
        QCOMPARE(*awaitTask(restarted.isAuthenticated()), false);
    }

    // A login answer without a distinct id (or a blank one) keeps the distinct id as it was.
    void loginWithoutDistinctIdKeepsTheOldOne_data()
    {
        QTest::addColumn<QJsonValue>("distinctId");
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("null") << QJsonValue(QJsonValue::Null);
        QTest::newRow("blank") << QJsonValue(QStringLiteral("   "));
    }
    void loginWithoutDistinctIdKeepsTheOldOne()
    {
        QFETCH(QJsonValue, distinctId);
        AccountRig rig;
        rig.api.identity.setAnalyticsDistinctId(QStringLiteral("kept"));
        rig.users().setLoginDistinctId(distinctId);
        QVERIFY(rig.smsSignIn().isOk());
        QCOMPARE(rig.api.identity.getAnalyticsDistinctId(), std::optional(QStringLiteral("kept")));
    }

    // A password change swaps the token at once without notifying; the old one is not used again.
    // The replacement is stored; when it cannot be, that is logged and the change stands for this
    // run all the same.
    void passwordChangeSwapsTheToken_data()
    {
        QTest::addColumn<bool>("storageFails");
        QTest::newRow("stored") << false;
        QTest::newRow("storage fails") << true;
    }
    void passwordChangeSwapsTheToken()
    {
        QFETCH(bool, storageFails);
        AccountRig rig;
        rig.users().addAccount(kPhone, kPassword);
        QVERIFY(awaitTask(rig.auth->passwordLogin(kPhone, kPassword))->isOk());
        const QString oldToken = rig.lastToken();
        rig.analytics.events.clear();
        QSignalSpy changed(rig.auth.get(), &AuthRepository::changed);
        LogCapture log;
        rig.tokenStore.failWrites = storageFails;

        const auto masked = awaitTask(rig.auth->requestPasswordCode(AccountRig::passingCaptcha()));
        QVERIFY2(masked->isOk(), qPrintable(masked->toString()));
        QCOMPARE(masked->value(), QStringLiteral("138****8000"));
        const auto changedPassword = awaitTask(rig.auth->setPassword(code(), QStringLiteral("n3w-pass")));
        QVERIFY2(changedPassword->isOk(), qPrintable(changedPassword->toString()));

        const QString newToken = rig.lastToken();
        QVERIFY(newToken != oldToken);
        QCOMPARE(rig.tokenStore.stored, std::optional(storageFails ? oldToken : newToken));
        QCOMPARE(log.contains(QStringLiteral("Failed to store replacement token")), storageFails);
        QCOMPARE(changed.count(), 0);
        QVERIFY(rig.analytics.events.isEmpty());
        QVERIFY(awaitTask(rig.userApi.getProfile())->isOk());
        QCOMPARE(lastProfileAuthorization(rig), "Bearer " + newToken.toUtf8());
        QCOMPARE(*awaitTask(rig.auth->isAuthenticated()), true);
    }

    // A password change answered after the user signed out (while it was on its way) keeps the
    // user signed out: the replacement token is neither kept nor stored nor sent.
    void passwordChangeKeepsASignedOutUserSignedOut()
    {
        AccountRig rig;
        rig.users().addAccount(kPhone, kPassword);
        QVERIFY(awaitTask(rig.auth->passwordLogin(kPhone, kPassword))->isOk());
        rig.cloud().script("PUT", QStringLiteral("/api/user/password"), reply::hang());
        std::optional<Result<void>> outcome;
        auto change = [](AuthRepository &auth, std::optional<Result<void>> &out) -> QCoro::Task<> {
            out = co_await auth.setPassword(QStringLiteral("246810"), QStringLiteral("n3w-pass"));
        };
        change(*rig.auth, outcome);
        QTRY_COMPARE(rig.cloud().unanswered().size(), 1);
        QVERIFY(awaitTask(rig.auth->logout())->isOk());
        QSignalSpy changed(rig.auth.get(), &AuthRepository::changed);

        rig.cloud().unanswered().constFirst()->respondOk(QJsonObject { { QStringLiteral("token"), QStringLiteral("replacement-token") } });
        QTRY_VERIFY(outcome);
        QVERIFY(outcome->isOk());
        QCOMPARE(*awaitTask(rig.auth->isAuthenticated()), false);
        QCOMPARE(rig.tokenStore.stored, std::nullopt);
        QCOMPARE(changed.count(), 0);
        awaitTask(rig.userApi.getProfile());
        QVERIFY(!hasProfileAuthorization(rig));
    }

    // A wrong code leaves the password and the token as they were.
    void passwordChangeWithAWrongCode()
    {
        AccountRig rig;
        rig.users().addAccount(kPhone, kPassword);
        QVERIFY(awaitTask(rig.auth->passwordLogin(kPhone, kPassword))->isOk());
        const QString token = rig.lastToken();
        QVERIFY(awaitTask(rig.auth->requestPasswordCode(AccountRig::passingCaptcha()))->isOk());

        const auto outcome = awaitTask(rig.auth->setPassword(QStringLiteral("999999"), QStringLiteral("n3w-pass")));
        QCOMPARE(outcome->errorAs<ApiError>()->businessCode(), FakeUserCloud::wrongCodeBusinessCode);
        QCOMPARE(rig.tokenStore.stored, std::optional(token));
        QVERIFY(awaitTask(rig.userApi.getProfile())->isOk());
        QCOMPARE(lastProfileAuthorization(rig), "Bearer " + token.toUtf8());
    }

    // The token never shows in a log line, an error text or an analytics event.
    void tokenNeverLeaks()
    {
        AccountRig rig;
        LogCapture log;
        RecordingNotifications notifications;
        rig.auth->setSessionExpiredHooks({{}, [&notifications](const QString &text) { notifications.showErrorToast(text); }});
        QStringList texts;

        rig.users().addAccount(kPhone, kPassword);
        QVERIFY(rig.smsSignIn().isOk());
        QVERIFY(awaitTask(rig.auth->requestPasswordCode(AccountRig::passingCaptcha()))->isOk());
        QVERIFY(awaitTask(rig.auth->setPassword(code(), QStringLiteral("n3w-pass")))->isOk());
        rig.cloud().script("POST", QStringLiteral("/api/user/login_sms"), reply::ok(QJsonObject { { QStringLiteral("token"), 7 } }));
        texts.append(awaitTask(rig.auth->smsLogin(kPhone, code()))->toString());
        rig.tokenStore.failWrites = true;
        QVERIFY(awaitTask(rig.auth->passwordLogin(kPhone, QStringLiteral("n3w-pass")))->isOk());
        rig.users().revokeToken(rig.lastToken());
        texts.append(awaitTask(rig.userApi.getProfile())->toString());
        texts.append(awaitTask(rig.auth->logout())->toString());

        QVERIFY(rig.users().issuedTokens().size() >= 3);
        for (const QString &token : rig.users().issuedTokens()) {
            QVERIFY2(!log.mentions(token), qPrintable(token));
            QVERIFY2(!rig.analytics.allText().contains(token), qPrintable(token));
            for (const QString &text : std::as_const(texts)) {
                QVERIFY2(!text.contains(token), qPrintable(text));
            }
        }
    }
};

VQ_TEST_GUILESS_MAIN(TestAuthRepository)
#include "tst_auth_repository.moc"
