// The account scope every per-account record is keyed by, over the real sign-in: the analytics
// identity and the user profile from the fake cloud, through the auth repository's login and logout.

#include "account_test_rig.h"
#include "suite_main.h"

#include "home/data/account_scope_provider.h"

#include "utils/exceptions.h"

#include <QTest>

using namespace vq;
using namespace vq::test;

namespace {

// A profile as the cloud sends it, with the given ids.
QJsonObject profileWith(const QString &userId, const QString &distinctId)
{
    return QJsonObject{
        {QStringLiteral("user_id"), userId},
        {QStringLiteral("phone"), QStringLiteral("+8613800138000")},
        {QStringLiteral("email"), QString()},
        {QStringLiteral("type"), QStringLiteral("free")},
        {QStringLiteral("pro_until"), 0},
        {QStringLiteral("has_successful_payment"), false},
        {QStringLiteral("extra_num_qa_pair_limit"), 0},
        {QStringLiteral("point"), 0},
        {QStringLiteral("analytics_distinct_id"), distinctId},
        {QStringLiteral("has_password"), true},
    };
}

// "ok:<scope>", "ok:none" or "error:<text>".
QString outcomeOf(const Result<std::optional<QString>> &scope)
{
    if (scope.isError()) {
        return QStringLiteral("error:") + exceptionText(scope.error());
    }
    return QStringLiteral("ok:") + scope.value().value_or(QStringLiteral("none"));
}

} // namespace

class TestAccountScopeProvider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One scope per account: it follows a sign-out and the next account's sign-in, and a signed-out
    // client has none.
    void followsTheSignedInAccount()
    {
        AccountRig rig;
        const QString first = rig.users().addAccount(QStringLiteral("+8613900000001"), QStringLiteral("pw-1"));
        const QString second = rig.users().addAccount(QStringLiteral("+8613900000002"), QStringLiteral("pw-2"));
        UserRepositoryImpl users(rig.userApi, rig.api.identity);
        IdentityAccountScopeProvider provider(rig.api.identity, users);

        QVERIFY(awaitTask(rig.auth->passwordLogin(QStringLiteral("+8613900000001"), QStringLiteral("pw-1")))->isOk());
        QCOMPARE(outcomeOf(*awaitTask(provider.currentAccountScope())), QStringLiteral("ok:account:distinct-") + first);

        QVERIFY(awaitTask(rig.auth->logout())->isOk());
        const QString signedOut = outcomeOf(*awaitTask(provider.currentAccountScope()));
        QVERIFY2(signedOut.startsWith(QStringLiteral("error:")), qPrintable(signedOut));

        QVERIFY(awaitTask(rig.auth->passwordLogin(QStringLiteral("+8613900000002"), QStringLiteral("pw-2")))->isOk());
        QCOMPARE(outcomeOf(*awaitTask(provider.currentAccountScope())), QStringLiteral("ok:account:distinct-") + second);
        // The login answer named the account: no profile had to be read for it.
        QCOMPARE(rig.cloud().requestsTo("GET", QStringLiteral("/api/user/profile")).size(), 1);
    }

    // Where the identity comes from: the stored distinct id (trimmed), else the profile's distinct
    // id, else the profile's user id; an account with neither has no scope.
    void identitySources_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("profileUser");
        QTest::addColumn<QString>("profileDistinct");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<int>("profileReads");
        QTest::newRow("stored, with blanks around it") << "  d-7 " << "u-7" << "d-profile" << "ok:account:d-7" << 0;
        QTest::newRow("stored blank: the profile's distinct id") << "   " << "u-7" << " d-profile " << "ok:account:d-profile" << 1;
        QTest::newRow("none stored: the profile's distinct id") << "" << "u-7" << "d-profile" << "ok:account:d-profile" << 1;
        QTest::newRow("profile without distinct id: its user id") << "" << " u-7 " << "  " << "ok:account:u-7" << 1;
        QTest::newRow("neither") << "" << " " << "" << "error:FormatException: signed-in account identity is missing" << 1;
    }
    void identitySources()
    {
        QFETCH(QString, stored);
        QFETCH(QString, profileUser);
        QFETCH(QString, profileDistinct);
        QFETCH(QString, outcome);
        QFETCH(int, profileReads);
        AccountRig rig;
        rig.api.signIn(QStringLiteral("tok-scope"));
        if (!stored.isEmpty()) {
            rig.api.preferences.setString(QStringLiteral("ANALYTICS_DISTINCT_ID"), stored);
        }
        rig.users().setProfileData(profileWith(profileUser, profileDistinct));
        UserRepositoryImpl users(rig.userApi, rig.api.identity);
        IdentityAccountScopeProvider provider(rig.api.identity, users);

        QCOMPARE(outcomeOf(*awaitTask(provider.currentAccountScope())), outcome);
        QCOMPARE(rig.cloud().requestsTo("GET", QStringLiteral("/api/user/profile")).size(), profileReads);
    }

    // A failed profile load is passed on as it came.
    void aFailedProfileLoadIsTheError()
    {
        AccountRig rig;
        rig.api.signIn(QStringLiteral("tok-scope"));
        rig.cloud().script("GET", QStringLiteral("/api/user/profile"), reply::status(503, R"({"code":503,"msg":"busy"})"));
        UserRepositoryImpl users(rig.userApi, rig.api.identity);
        IdentityAccountScopeProvider provider(rig.api.identity, users);
        const Result<std::optional<QString>> scope = *awaitTask(provider.currentAccountScope());
        QVERIFY(scope.isError());
        QCOMPARE(scope.errorAs<ApiError>()->httpStatusCode(), 503);
    }
};

VQ_TEST_GUILESS_MAIN(TestAccountScopeProvider)
#include "tst_account_scope_provider.moc"
