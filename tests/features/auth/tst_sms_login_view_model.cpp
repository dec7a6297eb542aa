#include "account_test_rig.h"
#include "suite_main.h"

#include "auth/view_models/sms_login_view_model.h"

#include "auth/api/auth_phone_auth_client.h"

#include <QSignalSpy>
#include <QTest>

using namespace vq;
using namespace vq::test;

namespace {

const QString kSmsPhone = QStringLiteral("+8613800138000");

QString smsCode()
{
    return QString::fromLatin1(FakeUserCloud::verificationCode);
}

} // namespace

class TestSmsLoginViewModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The screens' path: code request, then login; the commands report running and their result,
    // the view model notifies, the repository signs the user in.
    void smsSignIn()
    {
        AccountRig rig;
        NoopPhoneAuthClient phoneAuth;
        SmsLoginViewModel viewModel(*rig.auth, phoneAuth);
        QSignalSpy notified(&viewModel, &SmsLoginViewModel::changed);
        QSignalSpy signedIn(rig.auth.get(), &AuthRepository::changed);
        QSignalSpy requestChanged(&viewModel.requestSmsVerificationCode(), &Command::changed);

        viewModel.executeRequestSmsVerificationCode(
            kSmsPhone, QString::fromLatin1(FakeUserCloud::validTicket), QString::fromLatin1(FakeUserCloud::validRandstr));
        QVERIFY(viewModel.requestSmsVerificationCode().running());
        QTRY_VERIFY(!viewModel.requestSmsVerificationCode().running());
        QVERIFY(viewModel.requestSmsVerificationCode().completed());
        QCOMPARE(requestChanged.count(), 2);
        QCOMPARE(notified.count(), 1);
        QCOMPARE(rig.users().codeRecipients(), QStringList { kSmsPhone });

        viewModel.executeSmsLogin(kSmsPhone, smsCode());
        QTRY_VERIFY(viewModel.smsLogin().completed());
        QCOMPARE(notified.count(), 2);
        QCOMPARE(signedIn.count(), 1);
        QCOMPARE(*awaitTask(rig.auth->isAuthenticated()), true);
    }

    // E-mail sign-in goes through its own pair of commands.
    void emailSignIn()
    {
        AccountRig rig;
        NoopPhoneAuthClient phoneAuth;
        SmsLoginViewModel viewModel(*rig.auth, phoneAuth);
        viewModel.executeRequestEmailVerificationCode(QStringLiteral("ada@example.com"), QString::fromLatin1(FakeUserCloud::validTicket),
            QString::fromLatin1(FakeUserCloud::validRandstr));
        QTRY_VERIFY(viewModel.requestEmailVerificationCode().completed());
        viewModel.executeEmailLogin(QStringLiteral("ada@example.com"), smsCode());
        QTRY_VERIFY(viewModel.emailLogin().completed());
        QCOMPARE(rig.users().account(QStringLiteral("user-1"))->email, QStringLiteral("ada@example.com"));
    }

    // Password login does not notify the view model's listeners, only its command's.
    void passwordLoginDoesNotNotify()
    {
        AccountRig rig;
        rig.users().addAccount(kSmsPhone, QStringLiteral("pw"));
        NoopPhoneAuthClient phoneAuth;
        SmsLoginViewModel viewModel(*rig.auth, phoneAuth);
        QSignalSpy notified(&viewModel, &SmsLoginViewModel::changed);
        QSignalSpy commandChanged(&viewModel.passwordLogin(), &Command::changed);

        viewModel.executePasswordLogin(kSmsPhone, QStringLiteral("pw"));
        QTRY_VERIFY(viewModel.passwordLogin().completed());
        QCOMPARE(commandChanged.count(), 2);
        QCOMPARE(notified.count(), 0);
    }

    // A refused code request leaves the command's result an Error, unchanged from the server.
    void failedCodeRequest()
    {
        AccountRig rig;
        NoopPhoneAuthClient phoneAuth;
        SmsLoginViewModel viewModel(*rig.auth, phoneAuth);
        viewModel.executeRequestSmsVerificationCode(kSmsPhone, QStringLiteral("forged"), QStringLiteral("x"));
        QTRY_VERIFY(viewModel.requestSmsVerificationCode().error());
        const auto error = viewModel.requestSmsVerificationCode().result()->errorAs<ApiError>();
        QVERIFY(error);
        QCOMPARE(error->businessCode(), FakeUserCloud::captchaRejectedBusinessCode);
    }

    // A second execution while a login runs is dropped; the first call's result stays.
    void executionWhileRunningIsIgnored()
    {
        AccountRig rig;
        rig.users().allowCode(kSmsPhone);
        rig.cloud().script("POST", QStringLiteral("/api/user/login_sms"), reply::hang());
        NoopPhoneAuthClient phoneAuth;
        SmsLoginViewModel viewModel(*rig.auth, phoneAuth);

        viewModel.executeSmsLogin(kSmsPhone, smsCode());
        QTRY_COMPARE(rig.cloud().unanswered().size(), 1);
        viewModel.executeSmsLogin(kSmsPhone, QStringLiteral("000000"));
        QVERIFY(viewModel.smsLogin().running());

        rig.cloud().unanswered().constFirst()->respondOk(QJsonObject { { QStringLiteral("token"), QStringLiteral("tok-first") } });
        QTRY_VERIFY(!viewModel.smsLogin().running());
        QVERIFY(viewModel.smsLogin().completed());
        QCOMPARE(rig.cloud().requestsTo("POST", QStringLiteral("/api/user/login_sms")).size(), 1);
        QCOMPARE(rig.tokenStore.stored, std::optional(QStringLiteral("tok-first")));
    }

    // This build has no one-tap sign-in: the command fails with PhoneAuthFailure and nothing is sent.
    void phoneAuthLoginFails()
    {
        AccountRig rig;
        NoopPhoneAuthClient phoneAuth;
        SmsLoginViewModel viewModel(*rig.auth, phoneAuth);
        QSignalSpy notified(&viewModel, &SmsLoginViewModel::changed);
        viewModel.executePhoneAuthLogin();
        QTRY_VERIFY(viewModel.phoneAuthLogin().error());
        QVERIFY(viewModel.phoneAuthLogin().result()->errorAs<PhoneAuthFailure>());
        QCOMPARE(notified.count(), 1);
        QVERIFY(rig.cloud().requests().isEmpty());
    }

    // The view model dies while a login is under way: nothing touches it afterwards.
    void viewModelGoneDuringLogin()
    {
        AccountRig rig;
        rig.users().allowCode(kSmsPhone);
        rig.cloud().script("POST", QStringLiteral("/api/user/login_sms"), reply::hang());
        NoopPhoneAuthClient phoneAuth;
        auto viewModel = std::make_unique<SmsLoginViewModel>(*rig.auth, phoneAuth);
        viewModel->executeSmsLogin(kSmsPhone, smsCode());
        QTRY_COMPARE(rig.cloud().unanswered().size(), 1);
        viewModel.reset();

        QSignalSpy signedIn(rig.auth.get(), &AuthRepository::changed);
        rig.cloud().unanswered().constFirst()->respondOk(QJsonObject { { QStringLiteral("token"), QStringLiteral("tok-late") } });
        QVERIFY(signedIn.wait());
        QCOMPARE(*awaitTask(rig.auth->isAuthenticated()), true);
    }

    // QML reads the commands as properties.
    void commandsAreProperties()
    {
        AccountRig rig;
        NoopPhoneAuthClient phoneAuth;
        SmsLoginViewModel viewModel(*rig.auth, phoneAuth);
        QCOMPARE(viewModel.property("smsLogin").value<Command *>(), &viewModel.smsLogin());
        QCOMPARE(viewModel.property("requestEmailVerificationCode").value<Command *>(), &viewModel.requestEmailVerificationCode());
        QCOMPARE(viewModel.property("phoneAuthLogin").value<Command *>(), &viewModel.phoneAuthLogin());
    }
};

VQ_TEST_GUILESS_MAIN(TestSmsLoginViewModel)
#include "tst_sms_login_view_model.moc"
