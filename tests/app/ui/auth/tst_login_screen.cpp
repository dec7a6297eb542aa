// The sign-in screens end to end: the real routes, screens and view model over the fake cloud,
// shown in a window of the phone or the desktop size. The captcha is answered by the test.
#include "account_test_rig.h"

#include "app_router.h"
#include "app_routes.h"
#include "data/repositories/account/country_code_repository.h"
#include "data/services/api/account/auth_phone_auth_client.h"
#include "display_settings.h"
#include "fake_auth_repository.h"
#include "html_loader.h"
#include "route_screens.h"
#include "sms_login_view_model.h"
#include "utils/clock.h"
#include "web/web_pages.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

extern void qml_register_types_Velmotin_App();

using namespace vq;
using namespace vq::test;

namespace {

const QString kDigits = QStringLiteral("13800138000");
const QString kPhone = QStringLiteral("+86") + kDigits;
const QSize kWide(1280, 720);
const QSize kCompact(390, 844);

CaptchaOutcome passing()
{
    return {AccountRig::passingCaptcha(), false};
}

// The application's routes over the rig, shown in a window through the root view.
struct LoginHarness {
    explicit LoginHarness(QSize size, const QString &language = QStringLiteral("zh"))
        : webPages(launcher, AppPlatform::windows)
        , notifications(clock)
        , router(*rig.auth, screens,
                 appRouteTable({webPages, AppPlatform::windows,
                                LoginRouteServices{*rig.auth, phoneAuth, countryCodes, htmlLoader, toasts, [this] {
                                                       ++captchaShown;
                                                       return captcha;
                                                   }}}))
    {
        rig.users().addAccount(kPhone, QStringLiteral("demo-password"));
        addAppQmlImportPath(*view.engine());
        applyDisplaySettings(*view.engine(), language, 1.0);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(size);
        view.setInitialProperties({{QStringLiteral("router"), QVariant::fromValue(&router)},
                                   {QStringLiteral("notifications"), QVariant::fromValue(&notifications)}});
        view.setSource(QUrl(QStringLiteral("qrc:/Velmotin/App/Main.qml")));
        view.show();
        router.start();
        router.go(QStringLiteral("/login"));
    }

    // The first visible item with this object name under `from`, depth first over the visual tree.
    static QQuickItem *find(QQuickItem *from, const QString &name)
    {
        if (!from || !from->isVisible()) {
            return nullptr;
        }
        if (from->objectName() == name) {
            return from;
        }
        for (QQuickItem *child : from->childItems()) {
            if (QQuickItem *found = find(child, name)) {
                return found;
            }
        }
        return nullptr;
    }
    // The shown screen with this object name.
    QQuickItem *screen(const char *name) const { return find(view.contentItem(), QLatin1String(name)); }
    QQuickItem *item(QQuickItem *screen, const char *name) const { return find(screen, QLatin1String(name)); }
    // Popups live in the window's overlay.
    QQuickItem *overlayItem(const char *name) const { return find(view.contentItem(), QLatin1String(name)); }
    void click(QQuickItem *item)
    {
        if (!item) {
            QFAIL("no item to click");
        }
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&view, Qt::LeftButton, {}, centre.toPoint());
    }
    static void type(QQuickItem *field, const QString &text)
    {
        if (!field) {
            QFAIL("no field to type into");
        }
        QVERIFY(field->setProperty("text", text));
    }

    AccountRig rig;
    NoopPhoneAuthClient phoneAuth;
    LocalCountryCodeRepository countryCodes;
    HtmlLoader htmlLoader;
    RecordingNotifications toasts;
    RecordingUrlLauncher launcher;
    LocalRouteScreenTracker screens;
    SystemClock clock;
    WebPageOpener webPages;
    FlashNotificationManager notifications;
    CaptchaOutcome captcha = passing();
    int captchaShown = 0;
    AppRouter router;
    QQuickView view;
};

} // namespace

class TestLoginScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qml_register_types_Velmotin_App(); }

    // Phone and password, in both arrangements: a wrong password shows the screen's own text and
    // keeps what was typed; the right one lands on the home page.
    void passwordLogin_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide") << kWide;
        QTest::newRow("compact") << kCompact;
    }
    void passwordLogin()
    {
        QFETCH(QSize, size);
        LoginHarness h(size);
        QQuickItem *screen = nullptr;
        QTRY_VERIFY((screen = h.screen("login-screen")));
        h.click(h.item(screen, "login-mode-password"));
        QQuickItem *phone = h.item(screen, "phone-field");
        QQuickItem *password = h.item(screen, "password-field");
        QVERIFY(phone && password);
        LoginHarness::type(phone, kDigits);
        LoginHarness::type(password, QStringLiteral("wrong-password"));

        h.click(h.item(screen, "password-login-button"));
        QTRY_COMPARE(h.toasts.errorToasts,
                     QStringList{QStringLiteral("手机号或密码错误，可以使用验证码登录")});
        QCOMPARE(h.router.location(), QStringLiteral("/login"));
        QCOMPARE(phone->property("text").toString(), kDigits);
        QCOMPARE(password->property("text").toString(), QStringLiteral("wrong-password"));

        LoginHarness::type(password, QStringLiteral("demo-password"));
        h.click(h.item(screen, "password-login-button"));
        QTRY_COMPARE(h.router.location(), QStringLiteral("/"));
        QCOMPARE(*awaitTask(h.rig.auth->isAuthenticated()), true);
        QCOMPARE(h.toasts.errorToasts.size(), 1);
    }

    // The English texts follow the language.
    void passwordFailureInEnglish()
    {
        LoginHarness h(kWide, QStringLiteral("en"));
        QQuickItem *screen = nullptr;
        QTRY_VERIFY((screen = h.screen("login-screen")));
        h.click(h.item(screen, "login-mode-password"));
        LoginHarness::type(h.item(screen, "phone-field"), kDigits);
        LoginHarness::type(h.item(screen, "password-field"), QStringLiteral("nope"));
        h.click(h.item(screen, "password-login-button"));
        QTRY_COMPARE(h.toasts.errorToasts,
                     QStringList{QStringLiteral("Phone number or password is incorrect. You can use an SMS code.")});
    }

    // An unticked agreement stops the login and shows the hint; ticking hides it.
    void agreementRequired()
    {
        LoginHarness h(kWide);
        h.router.go(QStringLiteral("/login"), QVariantMap{{QStringLiteral("agreementAccepted"), false}});
        QQuickItem *screen = nullptr;
        QTRY_VERIFY((screen = h.screen("login-screen")) && !screen->property("agreementChecked").toBool());
        LoginHarness::type(h.item(screen, "phone-field"), kDigits);
        h.click(h.item(screen, "get-code-button"));
        QTRY_VERIFY(h.item(screen, "agreement-error"));
        QCOMPARE(h.captchaShown, 0);
        h.click(h.item(screen, "agreement-checkbox"));
        QTRY_VERIFY(!h.item(screen, "agreement-error"));
    }

    // Wide SMS: the code request turns into the inline step; a wrong code keeps it with the text,
    // six right digits sign in without a tap.
    void wideSmsLogin()
    {
        LoginHarness h(kWide);
        QQuickItem *screen = nullptr;
        QTRY_VERIFY((screen = h.screen("login-screen")));
        LoginHarness::type(h.item(screen, "phone-field"), kDigits);
        h.click(h.item(screen, "get-code-button"));
        QTRY_VERIFY(h.item(screen, "expanded-code-step"));
        QCOMPARE(h.rig.users().codeRecipients(), QStringList{kPhone});
        QCOMPARE(screen->property("countdown").toInt(), 60);
        QVERIFY(h.item(screen, "phone-field")->property("readOnly").toBool());

        QQuickItem *code = h.item(screen, "code-field");
        LoginHarness::type(code, QStringLiteral("111111"));
        QTRY_COMPARE(h.toasts.errorToasts, QStringList{QStringLiteral("登录失败")});
        QCOMPARE(code->property("text").toString(), QStringLiteral("111111"));
        QVERIFY(h.item(screen, "expanded-code-step"));

        LoginHarness::type(code, QString::fromLatin1(FakeUserCloud::verificationCode));
        QTRY_COMPARE(h.router.location(), QStringLiteral("/"));
    }

    // Wide e-mail: the address goes out trimmed and lower-cased; a wrong code has its own text.
    void wideEmailLogin()
    {
        LoginHarness h(kWide);
        QQuickItem *screen = nullptr;
        QTRY_VERIFY((screen = h.screen("login-screen")));
        h.click(h.item(screen, "login-mode-email"));
        LoginHarness::type(h.item(screen, "email-field"), QStringLiteral(" Ada@Example.com "));
        h.click(h.item(screen, "get-code-button"));
        QTRY_VERIFY(h.item(screen, "expanded-email-code-step"));
        QCOMPARE(h.rig.users().codeRecipients(), QStringList{QStringLiteral("ada@example.com")});
        QQuickItem *code = h.item(screen, "code-field");
        LoginHarness::type(code, QStringLiteral("000000"));
        QTRY_COMPARE(h.toasts.errorToasts, QStringList{QStringLiteral("邮箱或验证码错误")});
        LoginHarness::type(code, QString::fromLatin1(FakeUserCloud::verificationCode));
        QTRY_COMPARE(h.router.location(), QStringLiteral("/"));
    }

    // The captcha's three endings and a refused request, each with its own message or none; no
    // request goes out without a proof and the identifier step stays.
    void codeRequestFailures_data()
    {
        QTest::addColumn<bool>("email");
        QTest::addColumn<int>("outcome"); // 0 closed, 1 failed, 2 rejected by the server
        QTest::addColumn<QStringList>("toasts");
        QTest::addColumn<int>("requests");
        QTest::newRow("sms closed") << false << 0 << QStringList() << 0;
        QTest::newRow("sms captcha failed") << false << 1 << QStringList{QStringLiteral("验证失败")} << 0;
        QTest::newRow("sms request failed") << false << 2 << QStringList{QStringLiteral("发送短信验证码失败")} << 0;
        QTest::newRow("email request failed") << true << 2 << QStringList{QStringLiteral("发送邮箱验证码失败")} << 0;
    }
    void codeRequestFailures()
    {
        QFETCH(bool, email);
        QFETCH(int, outcome);
        QFETCH(QStringList, toasts);
        QFETCH(int, requests);
        LoginHarness h(kWide);
        if (outcome == 0) {
            h.captcha = {};
        } else if (outcome == 1) {
            h.captcha = {std::nullopt, true};
        } else {
            h.captcha = {CaptchaRequest{QStringLiteral("bad-ticket"), QStringLiteral("bad")}, false};
        }
        QQuickItem *screen = nullptr;
        QTRY_VERIFY((screen = h.screen("login-screen")));
        if (email) {
            h.click(h.item(screen, "login-mode-email"));
        }
        QQuickItem *field = h.item(screen, email ? "email-field" : "phone-field");
        LoginHarness::type(field, email ? QStringLiteral("ada@example.com") : kDigits);
        h.click(h.item(screen, "get-code-button"));
        QTRY_COMPARE(h.captchaShown, 1);
        if (outcome == 2) {
            QTRY_VERIFY(!screen->property("viewModel").value<QObject *>()->property(
                email ? "requestEmailVerificationCode" : "requestSmsVerificationCode").value<QObject *>()->property("running").toBool());
        }
        QTRY_COMPARE(h.toasts.errorToasts, toasts);
        QCOMPARE(h.rig.users().codeRecipients().size(), requests);
        QVERIFY(h.item(screen, email ? "expanded-email-actions" : "expanded-phone-actions"));
        QCOMPARE(field->property("text").toString(), email ? QStringLiteral("ada@example.com") : kDigits);
    }

    // Compact SMS: the request leads to the code page, which signs in as the sixth digit arrives;
    // a wrong code there keeps the digits.
    void compactCodePage()
    {
        LoginHarness h(kCompact);
        QQuickItem *screen = nullptr;
        QTRY_VERIFY((screen = h.screen("login-screen")));
        LoginHarness::type(h.item(screen, "phone-field"), kDigits);
        h.click(h.item(screen, "get-code-button"));
        QTRY_COMPARE(h.router.location(), QStringLiteral("/login/code"));
        QQuickItem *codeScreen = nullptr;
        QTRY_VERIFY((codeScreen = h.screen("login-code-screen")));
        QTRY_COMPARE(h.item(codeScreen, "sent-to")->property("text").toString(), QStringLiteral("短信已发送至 ") + kPhone);
        QCOMPARE(h.item(codeScreen, "resend-button")->property("text").toString(), QStringLiteral("60秒后重新发送"));

        QQuickItem *input = LoginHarness::find(codeScreen, QStringLiteral("code-input"));
        QVERIFY(input);
        LoginHarness::type(input, QStringLiteral("123456"));
        QTRY_COMPARE(h.toasts.errorToasts, QStringList{QStringLiteral("登录失败")});
        QCOMPARE(input->property("text").toString(), QStringLiteral("123456"));
        QCOMPARE(h.router.location(), QStringLiteral("/login/code"));

        LoginHarness::type(input, QString::fromLatin1(FakeUserCloud::verificationCode));
        QTRY_COMPARE(h.router.location(), QStringLiteral("/"));
    }

    // Compact e-mail: the code page works in e-mail mode with its own texts.
    void compactEmailCodePage()
    {
        LoginHarness h(kCompact);
        QQuickItem *screen = nullptr;
        QTRY_VERIFY((screen = h.screen("login-screen")));
        h.click(h.item(screen, "login-mode-email"));
        LoginHarness::type(h.item(screen, "email-field"), QStringLiteral("ada@example.com"));
        h.click(h.item(screen, "get-code-button"));
        QQuickItem *codeScreen = nullptr;
        QTRY_VERIFY((codeScreen = h.screen("login-code-screen")));
        QTRY_COMPARE(h.item(codeScreen, "sent-to")->property("text").toString(),
                     QStringLiteral("验证码已发送至 ada@example.com"));
        QCOMPARE(h.item(codeScreen, "change-identifier")->property("text").toString(), QStringLiteral("修改邮箱"));
        QQuickItem *input = LoginHarness::find(codeScreen, QStringLiteral("code-input"));
        QVERIFY(input);
        LoginHarness::type(input, QStringLiteral("999999"));
        QTRY_COMPARE(h.toasts.errorToasts, QStringList{QStringLiteral("邮箱或验证码错误")});

        // Changing the address returns to the login screen as it was left.
        // The navigator takes no input while the push still animates.
        QTRY_VERIFY(!LoginHarness::find(h.view.contentItem(), QStringLiteral("root-navigator"))->property("busy").toBool());
        h.click(h.item(codeScreen, "change-identifier"));
        QTRY_COMPARE(h.router.location(), QStringLiteral("/login"));
        QTRY_VERIFY((screen = h.screen("login-screen")));
        QCOMPARE(h.item(screen, "email-field")->property("text").toString(), QStringLiteral("ada@example.com"));
    }

    // The code page needs exactly one identifier and the login screen's view model; anything
    // else opens a fresh login screen.
    void codePageNeedsItsState_data()
    {
        QTest::addColumn<bool>("phone");
        QTest::addColumn<bool>("email");
        QTest::addColumn<bool>("viewModel");
        QTest::addColumn<QString>("shown");
        QTest::newRow("phone") << true << false << true << QStringLiteral("login-code-screen");
        QTest::newRow("both") << true << true << true << QStringLiteral("login-screen");
        QTest::newRow("neither") << false << false << true << QStringLiteral("login-screen");
        QTest::newRow("no view model") << true << false << false << QStringLiteral("login-screen");
    }
    void codePageNeedsItsState()
    {
        QFETCH(bool, phone);
        QFETCH(bool, email);
        QFETCH(bool, viewModel);
        QFETCH(QString, shown);
        LoginHarness h(kCompact);
        // Lives as long as the pages that may hold it.
        auto *model = new SmsLoginViewModel(*h.rig.auth, h.phoneAuth, &h.router);
        QVariantMap extra;
        if (phone) {
            extra.insert(QStringLiteral("phoneNumber"), kPhone);
        }
        if (email) {
            extra.insert(QStringLiteral("email"), QStringLiteral("ada@example.com"));
        }
        if (viewModel) {
            extra.insert(QStringLiteral("smsLoginViewModel"), QVariant::fromValue(static_cast<QObject *>(model)));
        }
        h.router.go(QStringLiteral("/login/code"), extra);
        QTRY_VERIFY(h.screen(shown.toLatin1().constData()));
        QCOMPARE(h.router.location(), QStringLiteral("/login/code"));
    }

    // "Forgot password?" switches to SMS with the phone kept and a hint; the SMS sign-in then
    // lands on the account security page (wide) or hands the flag to the code page (compact).
    void forgotPassword_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide") << kWide;
        QTest::newRow("compact") << kCompact;
    }
    void forgotPassword()
    {
        QFETCH(QSize, size);
        LoginHarness h(size);
        QQuickItem *screen = nullptr;
        QTRY_VERIFY((screen = h.screen("login-screen")));
        h.click(h.item(screen, "login-mode-password"));
        LoginHarness::type(h.item(screen, "phone-field"), kDigits);
        h.click(h.item(screen, "forgot-password"));
        QTRY_COMPARE(h.toasts.infoToasts,
                     QStringList{QStringLiteral("先通过短信验证码登录，再到账号与安全重设密码。")});
        QCOMPARE(h.item(screen, "phone-field")->property("text").toString(), kDigits);
        QVERIFY(!h.item(screen, "password-field"));

        h.click(h.item(screen, "get-code-button"));
        QQuickItem *codeInput = nullptr;
        if (size == kCompact) {
            QQuickItem *codeScreen = nullptr;
            QTRY_VERIFY((codeScreen = h.screen("login-code-screen")));
            QVERIFY(codeScreen->property("passwordResetAfterSms").toBool());
            codeInput = LoginHarness::find(codeScreen, QStringLiteral("code-input"));
        } else {
            QTRY_VERIFY((codeInput = h.item(screen, "code-field")));
        }
        QVERIFY(codeInput);
        LoginHarness::type(codeInput, QString::fromLatin1(FakeUserCloud::verificationCode));
        QTRY_COMPARE(h.router.location(), QStringLiteral("/settings/account-security"));
    }

    // The picker opens as a dialog when wide and a sheet when compact, finds entries by dial code,
    // region and name, and a chosen entry becomes the dial code.
    void countryPicker_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("popupName");
        QTest::newRow("wide") << kWide << QStringLiteral("country-code-dialog");
        QTest::newRow("compact") << kCompact << QStringLiteral("country-code-sheet");
    }
    void countryPicker()
    {
        QFETCH(QSize, size);
        QFETCH(QString, popupName);
        LoginHarness h(size);
        QQuickItem *screen = nullptr;
        QTRY_VERIFY((screen = h.screen("login-screen")));
        h.click(h.item(screen, "country-code-button"));
        QObject *picker = nullptr;
        QTRY_VERIFY((picker = screen->findChild<QObject *>(popupName)) && picker->property("opened").toBool());
        QObject *viewModel = picker->property("viewModel").value<QObject *>();
        QVERIFY(viewModel);
        auto *list = qobject_cast<QAbstractItemModel *>(viewModel->property("filtered").value<QObject *>());
        QCOMPARE(list->rowCount(), 56);

        QQuickItem *search = h.overlayItem("country-code-search");
        QVERIFY(search);
        for (const QString &query : {QStringLiteral("+1"), QStringLiteral("CH"), QStringLiteral("国"), QStringLiteral("86")}) {
            LoginHarness::type(search, query);
            QVERIFY2(list->rowCount() > 0 && list->rowCount() < 56, qPrintable(query));
        }
        LoginHarness::type(search, QStringLiteral("+852"));
        QCOMPARE(list->rowCount(), 1);
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = h.overlayItem("country-row-HK")));
        h.click(row);
        QTRY_VERIFY(!picker->property("visible").toBool());
        QCOMPARE(screen->property("dialCode").toString(), QStringLiteral("+852"));
    }
};

QTEST_MAIN(TestLoginScreen)

#include "tst_login_screen.moc"
