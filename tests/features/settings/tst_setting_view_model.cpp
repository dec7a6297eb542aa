// The Settings view model over the fake cloud: the account texts, their "-" until loaded, a failed
// version or profile, account deletion and the update check's always-fresh question.

#include "account_test_rig.h"
#include "await_task.h"
#include "settings_route_services.h"
#include "suite_main.h"

#include "settings/view_models/setting_view_model.h"

#include "fake_cloud_user.h"

#include <QSignalSpy>
#include <QTest>

using namespace vq;
using namespace vq::test;

namespace {

struct Rig {
    Rig()
        : users(account.userApi, account.api.identity)
    {
    }

    // Signs the phone account in (created on first sign-in) and gives it `points`.
    QString signIn(qint64 points = 0)
    {
        if (account.smsSignIn().isError()) {
            return {};
        }
        const auto owner = account.users().accountOfToken(account.lastToken());
        account.users().addPoints(owner->userId, points);
        return owner->userId;
    }

    std::unique_ptr<SettingViewModel> viewModel()
    {
        return std::make_unique<SettingViewModel>(*account.auth, users, updates, account.accountApi);
    }

    AccountRig account;
    UserRepositoryImpl users;
    FixedAppUpdateRepository updates;
};

bool settled(Command &command)
{
    return QTest::qWaitFor([&] { return !command.running(); });
}

} // namespace

class TestSettingViewModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void displayId_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("shown");
        QTest::newRow("+86 and 11 digits") << "+8613812345678" << "a@b.example" << "138****5678";
        QTest::newRow("fewer than 7 digits") << "+86 12-34" << "" << "****";
        QTest::newRow("no phone: the e-mail as held") << "" << "Ada.Lovelace@Example.com" << "Ada.Lovelace@Example.com";
        QTest::newRow("neither") << "" << "" << "";
    }
    void displayId()
    {
        QFETCH(QString, phone);
        QFETCH(QString, email);
        QFETCH(QString, shown);
        UserProfile profile;
        profile.phone = phone;
        profile.email = email;
        QCOMPARE(SettingViewModel::displayIdFor(profile), shown);
    }

    void textsStayDashUntilLoaded()
    {
        Rig rig;
        rig.signIn(12345);
        // The profile answers only when the test says so.
        rig.account.cloud().script("GET", QStringLiteral("/api/user/profile"), reply::hang());
        auto viewModel = rig.viewModel();
        QTRY_COMPARE(rig.account.cloud().unanswered().size(), 1);
        QCOMPARE(viewModel->displayId(), QStringLiteral("-"));
        QCOMPARE(viewModel->points(), QStringLiteral("-"));
        QCOMPARE(viewModel->appVersion(), QStringLiteral("1.2.3"));

        // A profile read afresh fills in the block; five digits stay plain, without a separator.
        QSignalSpy changed(viewModel.get(), &SettingViewModel::changed);
        QVERIFY(awaitTask(viewModel->fetchUserProfile().execute()));
        QCOMPARE(viewModel->displayId(), QStringLiteral("138****8000"));
        QCOMPARE(viewModel->points(), QStringLiteral("12345"));
        QVERIFY(changed.count() >= 1);
        QVERIFY(viewModel->fetchUserProfile().completed());
        QCOMPARE(viewModel->fetchUserProfile().result()->value().point, 12345);
    }

    void failedVersionStillLoadsTheProfile()
    {
        Rig rig;
        rig.signIn(80);
        rig.updates.version.clear();
        SettingViewModel viewModel(*rig.account.auth, rig.users, rig.updates, rig.account.accountApi);
        QVERIFY(settled(viewModel.load()));
        QVERIFY(viewModel.load().completed());
        QCOMPARE(viewModel.appVersion(), QStringLiteral("-"));
        QCOMPARE(viewModel.points(), QStringLiteral("80"));
    }

    void failedProfileKeepsTheDashes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("businessCode");
        QTest::newRow("server error") << 500 << qint64(0);
        QTest::newRow("business code") << 200 << qint64(500001);
    }
    void failedProfileKeepsTheDashes()
    {
        QFETCH(int, status);
        QFETCH(qint64, businessCode);
        Rig rig;
        rig.signIn(80);
        rig.account.cloud().script("GET", QStringLiteral("/api/user/profile"),
                                   status == 200 ? reply::businessError(businessCode) : reply::status(status));
        auto viewModel = rig.viewModel();
        QVERIFY(settled(viewModel->load()));
        QVERIFY(viewModel->load().error());
        QCOMPARE(viewModel->load().result()->errorAs<ApiError>()->httpStatusCode(), status);
        QCOMPARE(viewModel->displayId(), QStringLiteral("-"));
        QCOMPARE(viewModel->points(), QStringLiteral("-"));
        QCOMPARE(viewModel->appVersion(), QStringLiteral("1.2.3"));
    }

    void deleteAccount_data()
    {
        QTest::addColumn<bool>("serverAccepts");
        QTest::newRow("deleted: signed out") << true;
        QTest::newRow("refused: still signed in") << false;
    }
    void deleteAccount()
    {
        QFETCH(bool, serverAccepts);
        Rig rig;
        const QString userId = rig.signIn();
        auto viewModel = rig.viewModel();
        QVERIFY(settled(viewModel->load()));
        if (!serverAccepts) {
            rig.account.cloud().script("DELETE", QStringLiteral("/api/user/account"), reply::status(500));
        }
        QVERIFY(awaitTask(viewModel->deleteAccount().execute()));
        QCOMPARE(rig.account.cloud().requestsTo("DELETE", QStringLiteral("/api/user/account")).size(), 1);
        QCOMPARE(viewModel->deleteAccount().completed(), serverAccepts);
        QCOMPARE(rig.account.users().account(userId).has_value(), !serverAccepts);
        QCOMPARE(*awaitTask(rig.account.auth->isAuthenticated()), !serverAccepts);
        QCOMPARE(rig.account.tokenStore.stored.has_value(), !serverAccepts);
    }

    void updateCheckAlwaysAsks()
    {
        Rig rig;
        rig.signIn();
        auto viewModel = rig.viewModel();
        QVERIFY(awaitTask(viewModel->checkAppUpdate().execute()));
        QVERIFY(awaitTask(viewModel->checkAppUpdate().execute()));
        // Never from a cache.
        QCOMPARE(rig.updates.forced, (QList<bool>{true, true}));
        QVERIFY(viewModel->checkAppUpdate().completed());
    }

    void redeemPassesTheCodeAsGiven()
    {
        Rig rig;
        rig.signIn();
        rig.account.users().addPromotionCode(QStringLiteral("GIFT-500"), QStringLiteral("five_hundred_points"));
        auto viewModel = rig.viewModel();
        QVERIFY(awaitTask(viewModel->redeemCode().execute(QStringLiteral("GIFT-500"))));
        QCOMPARE(viewModel->redeemCode().result()->value(), PromotionCode::fiveHundredPoints);
        const auto sent = rig.account.cloud().requestsTo("POST", QStringLiteral("/api/user/promotion/redeem"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().json().toObject().value(QStringLiteral("code")).toString(), QStringLiteral("GIFT-500"));
    }
};

VQ_TEST_GUILESS_MAIN(TestSettingViewModel)
#include "tst_setting_view_model.moc"
