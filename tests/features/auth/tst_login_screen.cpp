// The sign-in screens end to end: the real routes, screens, states and view model over the fake
// cloud, shown in a window of the phone or the desktop size. The captcha is answered by the test;
// the resend countdowns run on the test's clock.
#include "login_harness.h"
#include "qml_modules.h"
#include "suite_main.h"

#include "auth/view_models/login_screen_state.h"
#include "auth/view_models/sms_login_view_model.h"

#include <QAbstractItemModel>
#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>


using namespace vq;
using namespace vq::test;

namespace {

QString rightCode()
{
    return QString::fromLatin1(FakeUserCloud::verificationCode);
}

const QString kSmsCodePath = QStringLiteral("/api/user/login_sms/request_code");
const QString kSmsLoginPath = QStringLiteral("/api/user/login_sms");

// Rows for the desktop and the phone window.
void loginArrangements()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("wide") << kWideWindow;
    QTest::newRow("compact") << kCompactWindow;
}

// Asks for a code on the login screen by SMS or by e-mail, `typed` in the number's or the
// address's field.
void requestCode(LoginHarness &h, QQuickItem *screen, bool email, const QString &typed)
{
    if (email) {
        h.click(h.item(screen, "login-mode-email"));
    }
    LoginHarness::type(h.item(screen, email ? "email-field" : "phone-field"), typed);
    h.click(h.item(screen, "get-code-button"));
}

// Rows for the country picker's two forms: a dialog on the desktop window, a sheet on the phone's.
void pickerForms()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("popupName");
    QTest::newRow("a wide window opens the dialog") << kWideWindow << QStringLiteral("country-code-dialog");
    QTest::newRow("a compact window opens the sheet") << kCompactWindow << QStringLiteral("country-code-sheet");
}

// A resend button at the start of a fresh minute: grey and inert, counting down once a second on
// the clock, usable at 0. No captcha is asked for meanwhile, also when the screen's resend runs
// with a second left (as the Enter key would run it), by `resendMethod` of `state`.
void expectFreshMinute(LoginHarness &h, QQuickItem *resend, QObject *state, const char *resendMethod)
{
    const int captchas = h.captchaShown;
    QCOMPARE(resend->property("text").toString(), QStringLiteral("60秒后重新发送"));
    QVERIFY(!resend->property("active").toBool());
    h.click(resend);
    QCOMPARE(h.captchaShown, captchas);
    h.advanceSeconds(1);
    QCOMPARE(resend->property("text").toString(), QStringLiteral("59秒后重新发送"));
    h.advanceSeconds(58);
    QCOMPARE(resend->property("text").toString(), QStringLiteral("1秒后重新发送"));
    QVERIFY(!resend->property("active").toBool());
    QVERIFY(QMetaObject::invokeMethod(state, resendMethod));
    QCoreApplication::processEvents();
    QCOMPARE(h.captchaShown, captchas);
    h.advanceSeconds(1);
    QCOMPARE(resend->property("text").toString(), QStringLiteral("重新发送"));
    QVERIFY(resend->property("active").toBool());
}


// What of `popup`'s content fills a rounded corner of its card: a visible, filled rectangle
// (clipped as it is drawn) over the point just outside the card's arc at a corner, which the card
// leaves empty. Each as the item's object name (or type) and the corner.
QStringList cornersCovered(QObject *popup)
{
    auto *card = popup->property("background").value<QQuickItem *>();
    auto *content = popup->property("contentItem").value<QQuickItem *>();
    const qreal radius = card ? card->property("radius").toReal() : 0;
    if (!card || !content || radius < 2) {
        return {QStringLiteral("no rounded card")};
    }
    // 1.5 in from both edges: outside an arc of radius 6 or more, drawn as the card's background.
    const qreal in = 1.5;
    const QRectF box = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
    const QList<std::pair<QString, QPointF>> corners{{QStringLiteral("top left"), box.topLeft() + QPointF(in, in)},
                                                     {QStringLiteral("top right"), box.topRight() + QPointF(-in, in)},
                                                     {QStringLiteral("bottom left"), box.bottomLeft() + QPointF(in, -in)},
                                                     {QStringLiteral("bottom right"), box.bottomRight() + QPointF(-in, -in)}};
    QStringList covered;
    std::function<void(QQuickItem *, QRectF)> visit = [&](QQuickItem *item, QRectF shown) {
        if (!item->isVisible() || item->opacity() <= 0) {
            return;
        }
        const QRectF own = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        const QColor fill = item->inherits("QQuickRectangle") ? item->property("color").value<QColor>() : QColor();
        // A rounded rectangle of its own leaves its corners empty too.
        const qreal ownRadius = item->inherits("QQuickRectangle") ? item->property("radius").toReal() : 0;
        if (fill.isValid() && fill.alpha() > 0 && ownRadius < radius) {
            for (const auto &[corner, point] : corners) {
                if (own.intersected(shown).contains(point)) {
                    QString name = item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className()) : item->objectName();
                    for (const QQuickItem *above = item->parentItem(); above && item->objectName().isEmpty(); above = above->parentItem()) {
                        if (!above->objectName().isEmpty()) {
                            name += QStringLiteral(" in #") + above->objectName();
                            break;
                        }
                    }
                    covered << name + QStringLiteral(" over the card's ") + corner + QStringLiteral(" corner");
                }
            }
        }
        if (item->clip()) {
            shown = shown.intersected(own);
        }
        for (QQuickItem *child : item->childItems()) {
            visit(child, shown);
        }
    };
    visit(content, box);
    covered.removeDuplicates();
    return covered;
}

} // namespace

class TestLoginScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { vq::registerQmlModules(); }
    // A warning the screens log (QML's, Qt's, the app's own) is a fault of the screen.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("."))); }

    // Phone and password, in both arrangements and in the interface's language: a wrong password
    // shows the screen's own text and keeps what was typed; the right one lands on the home page.
    void passwordLogin_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("wrongPasswordToast");
        QTest::newRow("wide, a wrong password then the right one") << kWideWindow << "zh" << "手机号或密码错误，可以使用验证码登录";
        QTest::newRow("compact, a wrong password then the right one") << kCompactWindow << "zh" << "手机号或密码错误，可以使用验证码登录";
        QTest::newRow("wide in English, the wrong password told in English")
            << kWideWindow << "en" << "Phone number or password is incorrect. You can use an SMS code.";
    }
    void passwordLogin()
    {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        QFETCH(QString, wrongPasswordToast);
        LoginHarness h(size, language);
        QQuickItem *screen = h.waitFor("login-screen");
        QVERIFY(screen);
        h.click(h.item(screen, "login-mode-password"));
        QQuickItem *phone = h.item(screen, "phone-field");
        QQuickItem *password = h.item(screen, "password-field");
        QVERIFY(phone && password);
        LoginHarness::type(phone, kLoginDigits);
        LoginHarness::type(password, QStringLiteral("wrong-password"));

        h.click(h.item(screen, "password-login-button"));
        QTRY_COMPARE(h.toasts.errorToasts, QStringList{wrongPasswordToast});
        QCOMPARE(h.router.location(), QStringLiteral("/login"));
        QCOMPARE(phone->property("text").toString(), kLoginDigits);
        QCOMPARE(password->property("text").toString(), QStringLiteral("wrong-password"));

        LoginHarness::type(password, QStringLiteral("demo-password"));
        h.click(h.item(screen, "password-login-button"));
        QTRY_COMPARE(h.router.location(), QStringLiteral("/"));
        QCOMPARE(*awaitTask(h.rig.auth->isAuthenticated()), true);
        QCOMPARE(h.toasts.errorToasts.size(), 1);
    }

    // A change of sign-in mode grows or shrinks the card below the mode tabs: the tabs (and the
    // logo above them) stay where they were, in both arrangements.
    void modeTabsStayInPlace_data() { loginArrangements(); }
    void modeTabsStayInPlace()
    {
        QFETCH(QSize, size);
        LoginHarness h(size);
        QQuickItem *screen = h.waitFor("login-screen");
        QVERIFY(screen);
        QTRY_VERIFY(h.settled());
        QVERIFY(QQuickTest::qWaitForPolish(&h.view));
        QQuickItem *tabs = h.item(screen, "login-mode-switch");
        const qreal top = tabs->mapToScene(QPointF()).y();
        for (const char *mode : {"login-mode-password", "login-mode-email", "login-mode-sms"}) {
            h.click(h.item(screen, mode));
            QVERIFY(QQuickTest::qWaitForPolish(&h.view));
            QCOMPARE(tabs->mapToScene(QPointF()).y(), top);
        }
    }

    // What a failed login says follows what came back. An answer that refuses the credentials says
    // they are wrong; no answer at all (the connection drops) says the network failed, and a server
    // error says the server failed: nothing is known of the credentials then, and the wrong-password
    // text would send the user to reset a password that is fine. The SMS login's text names no
    // cause, so it stays. The e-mail code is typed inline on a wide window and on the code page on
    // a phone-sized one.
    void loginFailureTexts_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("method"); // password, email or sms
        QTest::addColumn<QString>("answer"); // dropped, 502, 401 or refused
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("toast");
        const QString network = QStringLiteral("网络连接失败，请检查网络后重试");
        const QString server = QStringLiteral("服务器出错，请稍后重试");
        QTest::newRow("password, no answer") << kWideWindow << "password" << "dropped" << "zh" << network;
        QTest::newRow("password, 502") << kWideWindow << "password" << "502" << "zh" << server;
        QTest::newRow("password, 502, English") << kWideWindow << "password" << "502" << "en"
                                                << "Server error. Please try again later.";
        QTest::newRow("password, 401") << kWideWindow << "password" << "401" << "zh"
                                       << "手机号或密码错误，可以使用验证码登录";
        QTest::newRow("e-mail, no answer") << kWideWindow << "email" << "dropped" << "zh" << network;
        QTest::newRow("e-mail, no answer, English") << kWideWindow << "email" << "dropped" << "en"
                                                    << "Network error. Check your connection and try again.";
        QTest::newRow("e-mail, 502") << kWideWindow << "email" << "502" << "zh" << server;
        QTest::newRow("e-mail, refused") << kWideWindow << "email" << "refused" << "zh" << "邮箱或验证码错误";
        QTest::newRow("e-mail code page, no answer") << kCompactWindow << "email" << "dropped" << "zh" << network;
        QTest::newRow("e-mail code page, 502") << kCompactWindow << "email" << "502" << "zh" << server;
        QTest::newRow("sms, no answer") << kWideWindow << "sms" << "dropped" << "zh" << "登录失败";
    }
    void loginFailureTexts()
    {
        QFETCH(QSize, size);
        QFETCH(QString, method);
        QFETCH(QString, answer);
        QFETCH(QString, language);
        QFETCH(QString, toast);
        LoginHarness h(size, language);
        QQuickItem *screen = h.waitFor("login-screen");
        QVERIFY(screen);
        const QString path = method == QLatin1String("password") ? QStringLiteral("/api/user/login_password")
                             : method == QLatin1String("email")  ? QStringLiteral("/api/user/login_ses")
                                                                 : kSmsLoginPath;
        auto scriptAnswer = [&] {
            if (answer == QLatin1String("dropped")) {
                h.rig.cloud().script("POST", path, reply::drop());
            } else if (answer == QLatin1String("502")) {
                h.rig.cloud().script("POST", path, reply::status(502, "<html><body><h1>502 Bad Gateway</h1></body></html>", "text/html"));
            } else if (answer == QLatin1String("401")) {
                h.rig.cloud().script("POST", path, reply::status(401, "{\"code\":401,\"msg\":\"unauthorized\"}"));
            }
        };
        // The right secret, unless the cloud is to refuse it.
        const QString code = answer == QLatin1String("refused") ? QStringLiteral("000000") : rightCode();
        QQuickItem *codeInput = nullptr;
        if (method == QLatin1String("password")) {
            h.click(h.item(screen, "login-mode-password"));
            LoginHarness::type(h.item(screen, "phone-field"), kLoginDigits);
            LoginHarness::type(h.item(screen, "password-field"), QStringLiteral("demo-password"));
            scriptAnswer();
            h.click(h.item(screen, "password-login-button"));
        } else {
            const bool email = method == QLatin1String("email");
            requestCode(h, screen, email, email ? QStringLiteral("ada@example.com") : kLoginDigits);
            if (size == kCompactWindow) {
                QQuickItem *codeScreen = nullptr;
                QTRY_VERIFY((codeScreen = h.screen("login-code-screen")));
                QTRY_VERIFY((codeInput = h.item(codeScreen, "code-input")));
            } else {
                QTRY_VERIFY((codeInput = h.item(screen, "code-field")));
            }
            scriptAnswer();
            LoginHarness::type(codeInput, code);
        }
        QTRY_COMPARE(h.toasts.errorToasts, QStringList{toast});
        QCOMPARE(h.rig.cloud().requestsTo("POST", path).size(), 1);
        QCOMPARE(h.router.location(), size == kCompactWindow ? QStringLiteral("/login/code") : QStringLiteral("/login"));
        QCOMPARE(*awaitTask(h.rig.auth->isAuthenticated()), false);
        if (codeInput) {
            QCOMPARE(codeInput->property("text").toString(), code);
        }
    }

    // The Enter key cannot get past what disables the button: no login without a valid phone and
    // a password; in the phone field it moves on to the password.
    void passwordEnterKey()
    {
        LoginHarness h(kWideWindow);
        QQuickItem *screen = h.waitFor("login-screen");
        QVERIFY(screen);
        h.click(h.item(screen, "login-mode-password"));
        auto *phone = h.item(screen, "phone-field")->property("input").value<QQuickItem *>();
        auto *password = h.item(screen, "password-field")->property("input").value<QQuickItem *>();
        LoginHarness::type(phone, kLoginDigits);
        phone->forceActiveFocus();
        QTest::keyClick(&h.view, Qt::Key_Return);
        QTRY_VERIFY(password->hasActiveFocus());
        QTest::keyClick(&h.view, Qt::Key_Return); // empty password
        LoginHarness::type(password, QStringLiteral("demo-password"));
        LoginHarness::type(phone, QStringLiteral("1380013")); // seven digits
        password->forceActiveFocus();
        QTest::keyClick(&h.view, Qt::Key_Return);
        QVERIFY(!h.item(screen, "password-login-button")->property("active").toBool());

        LoginHarness::type(phone, kLoginDigits);
        password->forceActiveFocus();
        QTest::keyClick(&h.view, Qt::Key_Return);
        QTRY_COMPARE(h.router.location(), QStringLiteral("/"));
        // The valid login went out after the refused submissions: by now they would have been sent.
        QCOMPARE(h.rig.cloud().requestsTo("POST", QStringLiteral("/api/user/login_password")).size(), 1);
    }

    // What the forms accept before a code is asked for: the button, the red hint and what a
    // submission does (nothing but focusing the field) follow the same rule.
    void identifierRules_data()
    {
        QTest::addColumn<bool>("email");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("hint");
        QTest::newRow("empty phone") << false << QString() << false << false;
        QTest::newRow("7 digits") << false << QStringLiteral("1380013") << false << true;
        QTest::newRow("8 digits") << false << QStringLiteral("13800138") << true << false;
        QTest::newRow("13 digits") << false << QStringLiteral("1380013800012") << true << false;
        QTest::newRow("blank e-mail") << true << QStringLiteral("   ") << false << false;
        QTest::newRow("domain without dot") << true << QStringLiteral("ada@example") << false << true;
        QTest::newRow("capitals and blanks") << true << QStringLiteral(" Ada@Example.COM ") << true << false;
    }
    void identifierRules()
    {
        QFETCH(bool, email);
        QFETCH(QString, typed);
        QFETCH(bool, valid);
        QFETCH(bool, hint);
        LoginHarness h(kWideWindow);
        QQuickItem *screen = h.waitFor("login-screen");
        QVERIFY(screen);
        if (email) {
            h.click(h.item(screen, "login-mode-email"));
        }
        QQuickItem *field = h.item(screen, email ? "email-field" : "phone-field");
        LoginHarness::type(field, typed);
        QCOMPARE(h.item(screen, "get-code-button")->property("active").toBool(), valid);
        QCOMPARE(field->property("hasError").toBool(), hint);

        h.item(screen, "login-mode-switch")->forceActiveFocus();
        QMetaObject::invokeMethod(LoginHarness::stateOf(screen), email ? "submitEmail" : "submitPhone");
        if (valid) {
            QTRY_COMPARE(h.captchaShown, 1);
        } else {
            QTRY_VERIFY(field->property("input").value<QQuickItem *>()->hasActiveFocus());
            QCOMPARE(h.captchaShown, 0);
        }
    }

    // A number pasted with the chosen country's code in front ("+86 138-0013-8000", as contact
    // cards and web pages write it) loses that code, which the country button adds already: the
    // code goes to +8613800138000, not +868613800138000. A paste without that code keeps its
    // digits as they are.
    void pastedNumberLosesTheChosenCountryCode_data()
    {
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("recipient");
        QTest::newRow("China, +86 with separators") << "CN" << "+86 138-0013-8000" << "13800138000" << "+8613800138000";
        QTest::newRow("China, +86 run together") << "CN" << "+8613800138000" << "13800138000" << "+8613800138000";
        QTest::newRow("Hong Kong, +852") << "HK" << "+852 6123 4567" << "61234567" << "+85261234567";
        QTest::newRow("China, another country's code") << "CN" << "+852 6123 4567" << "85261234567" << "+8685261234567";
        QTest::newRow("China, no plus") << "CN" << "86 138 0013 8000" << "8613800138000" << "+868613800138000";
    }
    void pastedNumberLosesTheChosenCountryCode()
    {
        QFETCH(QString, region);
        QFETCH(QString, pasted);
        QFETCH(QString, kept);
        QFETCH(QString, recipient);
        LoginHarness h(kWideWindow);
        QQuickItem *screen = h.waitFor("login-screen");
        QVERIFY(screen);
        QMetaObject::invokeMethod(LoginHarness::stateOf(screen), "selectCountry", Q_ARG(QString, region));
        QTRY_COMPARE(LoginHarness::stateOf(screen)->property("regionCode").toString(), region);
        QQuickItem *field = h.item(screen, "phone-field");
        auto *input = field->property("input").value<QQuickItem *>();
        input->forceActiveFocus();
        QTRY_VERIFY(input->hasActiveFocus());
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keySequence(&h.view, QKeySequence::Paste);
        QTRY_COMPARE(field->property("text").toString(), kept);

        h.click(h.item(screen, "get-code-button"));
        QTRY_COMPARE(h.rig.users().codeRecipients(), QStringList{recipient});
    }

    // An unticked agreement stops the request before the captcha and shows the hint; ticking
    // hides it.
    void agreementRequired()
    {
        LoginHarness h(kWideWindow);
        h.router.go(QStringLiteral("/login"), QVariantMap{{QStringLiteral("agreementAccepted"), false}});
        QQuickItem *screen = nullptr;
        QTRY_VERIFY((screen = h.screen("login-screen")) && !LoginHarness::stateOf(screen)->property("agreementChecked").toBool());
        h.requestPhoneCode(screen);
        QTRY_VERIFY(h.item(screen, "agreement-error"));
        QCOMPARE(h.captchaShown, 0);
        h.click(h.item(screen, "agreement-checkbox"));
        QTRY_VERIFY(!h.item(screen, "agreement-error"));
    }

    // A code request goes out once: pressing Enter in the field while it runs asks for no second
    // captcha and sends nothing more; once the screen has gone (its window torn down, the page
    // still open), a submission does nothing at all.
    void codeRequestIsNotRepeated_data()
    {
        QTest::addColumn<bool>("email");
        QTest::addColumn<bool>("screenGone");
        QTest::newRow("sms, while it runs") << false << false;
        QTest::newRow("e-mail, while it runs") << true << false;
        QTest::newRow("sms, screen gone") << false << true;
        QTest::newRow("e-mail, screen gone") << true << true;
    }
    void codeRequestIsNotRepeated()
    {
        QFETCH(bool, email);
        QFETCH(bool, screenGone);
        const QString path = email ? QStringLiteral("/api/user/login_ses/request_code") : kSmsCodePath;
        LoginHarness h(kWideWindow);
        QQuickItem *screen = h.waitFor("login-screen");
        QVERIFY(screen);
        const QPointer<QObject> state = LoginHarness::stateOf(screen);
        if (email) {
            h.click(h.item(screen, "login-mode-email"));
        }
        QQuickItem *field = h.item(screen, email ? "email-field" : "phone-field");
        LoginHarness::type(field, email ? QStringLiteral("ada@example.com") : kLoginDigits);
        const char *submit = email ? "submitEmail" : "submitPhone";
        if (screenGone) {
            h.view.setSource(QUrl());
            QVERIFY(state);
            QMetaObject::invokeMethod(state, submit);
            QCoreApplication::processEvents();
            QCOMPARE(h.captchaShown, 0);
            QVERIFY(h.rig.cloud().requestsTo("POST", path).isEmpty());
            return;
        }
        h.rig.cloud().script("POST", path, reply::hang());
        h.click(h.item(screen, "get-code-button"));
        QTRY_COMPARE(h.rig.cloud().unanswered().size(), 1);
        QCOMPARE(h.captchaShown, 1);

        QQuickItem *input = field->property("input").value<QQuickItem *>();
        input->forceActiveFocus();
        QTest::keyClick(&h.view, Qt::Key_Return);
        QMetaObject::invokeMethod(state, submit);
        QCoreApplication::processEvents();
        QCOMPARE(h.captchaShown, 1);
        QCOMPARE(h.rig.cloud().requestsTo("POST", path).size(), 1);
        h.rig.cloud().unanswered().constFirst()->respondOk();
        QTRY_VERIFY(h.item(screen, email ? "expanded-email-code-step" : "expanded-code-step"));
        QCOMPARE(h.captchaShown, 1);
        QCOMPARE(h.rig.cloud().requestsTo("POST", path).size(), 1);
    }

    // The password form asks for the agreement as the code forms do: an unticked box stops the
    // login before any request and shows the hint; once ticked, the same press signs in.
    void passwordLoginNeedsTheAgreement_data() { loginArrangements(); }
    void passwordLoginNeedsTheAgreement()
    {
        QFETCH(QSize, size);
        LoginHarness h(size);
        h.router.go(QStringLiteral("/login"), QVariantMap{{QStringLiteral("agreementAccepted"), false}});
        QQuickItem *screen = nullptr;
        QTRY_VERIFY((screen = h.screen("login-screen")) && !LoginHarness::stateOf(screen)->property("agreementChecked").toBool());
        h.click(h.item(screen, "login-mode-password"));
        LoginHarness::type(h.item(screen, "phone-field"), kLoginDigits);
        LoginHarness::type(h.item(screen, "password-field"), QStringLiteral("demo-password"));
        QVERIFY(!h.item(screen, "agreement-error"));

        h.click(h.item(screen, "password-login-button"));
        QTRY_VERIFY(h.item(screen, "agreement-error"));
        QVERIFY(h.rig.cloud().requestsTo("POST", QStringLiteral("/api/user/login_password")).isEmpty());
        QCOMPARE(h.router.location(), QStringLiteral("/login"));

        h.click(h.item(screen, "agreement-checkbox"));
        QTRY_VERIFY(!h.item(screen, "agreement-error"));
        h.click(h.item(screen, "password-login-button"));
        QTRY_COMPARE(h.router.location(), QStringLiteral("/"));
        QCOMPARE(h.rig.cloud().requestsTo("POST", QStringLiteral("/api/user/login_password")).size(), 1);
    }

    // A login whose screen goes while the cloud thinks it over stops there: the answer that comes
    // afterwards tells nothing, moves nowhere and breaks nothing. The screen goes with its page (a
    // go elsewhere), with the window (its items torn down, the page still open), or its view model
    // goes first. The same for a password login and for the inline code step's login.
    void loginStopsWhenItsScreenGoes_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("location");
        QTest::newRow("password, the page goes") << "password" << "page" << "/landing";
        QTest::newRow("password, the window goes") << "password" << "window" << "/login";
        QTest::newRow("password, the view model goes") << "password" << "view model" << "/login";
        QTest::newRow("sms code, the page goes") << "sms" << "page" << "/landing";
        QTest::newRow("sms code, the window goes") << "sms" << "window" << "/login";
    }
    void loginStopsWhenItsScreenGoes()
    {
        QFETCH(QString, method);
        QFETCH(QString, how);
        QFETCH(QString, location);
        const bool password = method == QLatin1String("password");
        const QString path = password ? QStringLiteral("/api/user/login_password") : kSmsLoginPath;
        LoginHarness h(kWideWindow);
        QQuickItem *screen = h.waitFor("login-screen");
        QVERIFY(screen);
        const QPointer<LoginScreenState> state = screen->property("screenState").value<LoginScreenState *>();
        QVERIFY(state);
        QSignalSpy notices(state.data(), &SignInScreenState::notice);
        if (password) {
            h.click(h.item(screen, "login-mode-password"));
            LoginHarness::type(h.item(screen, "phone-field"), kLoginDigits);
            LoginHarness::type(h.item(screen, "password-field"), QStringLiteral("wrong-password"));
            h.rig.cloud().script("POST", path, reply::hang());
            h.click(h.item(screen, "password-login-button"));
            QTRY_COMPARE(h.rig.cloud().unanswered().size(), 1);
            QVERIFY(state->passwordLoginRunning());
        } else {
            h.requestPhoneCode(screen);
            QQuickItem *code = nullptr;
            QTRY_VERIFY((code = h.item(screen, "code-field")));
            h.rig.cloud().script("POST", path, reply::hang());
            LoginHarness::type(code, QStringLiteral("111111"));
            QTRY_COMPARE(h.rig.cloud().unanswered().size(), 1);
            QVERIFY(state->loginRunning());
        }

        if (how == QLatin1String("page")) {
            h.router.go(QStringLiteral("/landing"));
            QTRY_VERIFY(!state);
        } else if (how == QLatin1String("window")) {
            h.view.setSource(QUrl());
            QVERIFY(state && state->viewModel());
        } else {
            delete state->viewModel();
            QVERIFY(state && !state->viewModel());
            // Nothing reads as running any more: no button stays busy.
            QVERIFY(!state->passwordLoginRunning());
            QVERIFY(!state->requestRunning());
            QVERIFY(!state->loginRunning());
        }
        h.rig.cloud().unanswered().constFirst()->respondBusinessError(
            password ? FakeUserCloud::wrongPasswordBusinessCode : FakeUserCloud::wrongCodeBusinessCode, QStringLiteral("wrong"));
        QTRY_VERIFY(h.rig.cloud().unanswered().isEmpty());
        // The failure has come back through the repository.
        QTRY_VERIFY(h.rig.analytics.authActions().join(u' ').contains(password ? QStringLiteral("password_login_result")
                                                                                 : QStringLiteral("sms_login_result")));
        QCoreApplication::processEvents();
        QCOMPARE(*awaitTask(h.rig.auth->isAuthenticated()), false);
        QCOMPARE(notices.size(), 0);
        QVERIFY(h.toasts.errorToasts.isEmpty());
        QCOMPARE(h.router.location(), location);
    }

    // A wide window's code sign-in, by SMS and by e-mail: the request turns into the inline step
    // (the identifier read-only, keys cannot change it, its change link shown and the e-mail notice
    // gone, the code field focused, the countdown from 60) and the code goes to the number, or to
    // the address trimmed and lower-cased; a wrong code has the mode's own text and keeps step,
    // code and countdown; six right digits sign in without a tap.
    void wideCodeLogin_data()
    {
        QTest::addColumn<bool>("email");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("recipient");
        QTest::addColumn<QString>("wrongCodeToast");
        QTest::newRow("SMS, a wrong code then the right one") << false << kLoginDigits << kLoginPhone << "登录失败";
        QTest::newRow("e-mail typed with blanks and capitals, a wrong code then the right one") << true << " Ada@Example.com "
                                                                                                << "ada@example.com" << "邮箱或验证码错误";
    }
    void wideCodeLogin()
    {
        QFETCH(bool, email);
        QFETCH(QString, typed);
        QFETCH(QString, recipient);
        QFETCH(QString, wrongCodeToast);
        LoginHarness h(kWideWindow);
        QQuickItem *screen = h.waitFor("login-screen");
        QVERIFY(screen);
        QObject *state = LoginHarness::stateOf(screen);
        requestCode(h, screen, email, typed);
        QQuickItem *identifier = h.item(screen, email ? "email-field" : "phone-field");
        const char *step = email ? "expanded-email-code-step" : "expanded-code-step";
        QTRY_VERIFY(h.item(screen, step));
        QCOMPARE(h.rig.users().codeRecipients(), QStringList{recipient});
        QCOMPARE(state->property("countdown").toInt(), 60);
        QVERIFY(h.item(screen, email ? "change-email" : "change-phone"));
        QVERIFY(!h.item(screen, "email-notice"));
        QQuickItem *code = h.item(screen, "code-field");
        QTRY_VERIFY(code->property("input").value<QQuickItem *>()->hasActiveFocus());
        // The identifier the code went to cannot be edited in the code step.
        QVERIFY(identifier->property("readOnly").toBool());
        auto *identifierInput = identifier->property("input").value<QQuickItem *>();
        identifierInput->forceActiveFocus();
        QTRY_VERIFY(identifierInput->hasActiveFocus());
        QTest::keyClick(&h.view, Qt::Key_X);
        QTest::keyClick(&h.view, Qt::Key_Backspace);
        QCOMPARE(identifier->property("text").toString(), typed);

        h.advanceSeconds(5);
        LoginHarness::type(code, QStringLiteral("111111"));
        QTRY_COMPARE(h.toasts.errorToasts, QStringList{wrongCodeToast});
        QCOMPARE(code->property("text").toString(), QStringLiteral("111111"));
        QVERIFY(h.item(screen, step));
        QCOMPARE(state->property("countdown").toInt(), 55);

        LoginHarness::type(code, rightCode());
        QTRY_COMPARE(h.router.location(), QStringLiteral("/"));
    }

    // The inline step says where the code went, under the card's name as the code page does
    // ("短信已发送至 …"); back in the identifier step it says nothing.
    void wideCodeStepSaysWhereTheCodeWent_data()
    {
        QTest::addColumn<bool>("email");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("sentTo");
        QTest::newRow("SMS") << false << "zh" << QStringLiteral("短信已发送至 +8613800138000");
        QTest::newRow("SMS in English") << false << "en" << QStringLiteral("Code has been sent to +8613800138000");
        QTest::newRow("e-mail") << true << "zh" << QStringLiteral("验证码已发送至 ada@example.com");
    }
    void wideCodeStepSaysWhereTheCodeWent()
    {
        QFETCH(bool, email);
        QFETCH(QString, language);
        QFETCH(QString, sentTo);
        LoginHarness h(kWideWindow, language);
        QQuickItem *screen = h.waitFor("login-screen");
        QVERIFY(screen);
        QVERIFY(!h.item(screen, "auth-panel-subtitle"));
        requestCode(h, screen, email, email ? QStringLiteral(" Ada@Example.com ") : kLoginDigits);
        QTRY_VERIFY(h.item(screen, email ? "expanded-email-code-step" : "expanded-code-step"));
        QQuickItem *line = nullptr;
        QTRY_VERIFY((line = h.item(screen, "auth-panel-subtitle")));
        QCOMPARE(line->property("text").toString(), sentTo);
        QVERIFY(line->width() > 0 && line->height() > 0);

        h.click(h.item(screen, email ? "change-email" : "change-phone"));
        QTRY_VERIFY(h.item(screen, email ? "expanded-email-actions" : "expanded-phone-actions"));
        QTRY_VERIFY(!h.item(screen, "auth-panel-subtitle"));
    }

    // The inline step's resend button: grey and inert while the countdown runs, counting down once
    // a second on the clock; at 0 it asks for a new captcha, sends a new code, keeps the typed
    // digits and starts again at 60.
    void wideResendCountdown()
    {
        LoginHarness h(kWideWindow);
        QQuickItem *screen = h.waitFor("login-screen");
        QVERIFY(screen);
        QObject *state = LoginHarness::stateOf(screen);
        h.requestPhoneCode(screen);
        QQuickItem *resend = nullptr;
        QTRY_VERIFY((resend = h.item(screen, "resend-button")));
        QVERIFY(state->property("countdownRunning").toBool());
        expectFreshMinute(h, resend, state, "resendExpandedCode");
        if (QTest::currentTestFailed()) {
            return;
        }
        QVERIFY(!state->property("countdownRunning").toBool());

        // A refused request says so and keeps 0, so the user can try again at once.
        h.captcha = {CaptchaRequest{QStringLiteral("bad-ticket"), QStringLiteral("bad")}, false};
        h.click(resend);
        QTRY_COMPARE(h.toasts.errorToasts, QStringList{QStringLiteral("发送短信验证码失败")});
        QCOMPARE(state->property("countdown").toInt(), 0);
        QTRY_VERIFY(resend->property("active").toBool());

        h.captcha = {AccountRig::passingCaptcha(), false};
        LoginHarness::type(h.item(screen, "code-field"), QStringLiteral("12"));
        h.click(resend);
        QTRY_COMPARE(h.rig.users().codeRecipients(), (QStringList{kLoginPhone, kLoginPhone}));
        QCOMPARE(h.captchaShown, 3);
        QTRY_COMPARE(resend->property("text").toString(), QStringLiteral("60秒后重新发送"));
        QCOMPARE(h.item(screen, "code-field")->property("text").toString(), QStringLiteral("12"));
        h.advanceSeconds(1);
        QCOMPARE(state->property("countdown").toInt(), 59);
    }

    // English wording of the countdown.
    void resendTextInEnglish()
    {
        LoginHarness h(kWideWindow, QStringLiteral("en"));
        QQuickItem *screen = h.waitFor("login-screen");
        QVERIFY(screen);
        h.requestPhoneCode(screen);
        QQuickItem *resend = nullptr;
        QTRY_VERIFY((resend = h.item(screen, "resend-button")));
        QCOMPARE(resend->property("text").toString(), QStringLiteral("Resend code in 60 seconds"));
        h.advanceSeconds(60);
        QCOMPARE(resend->property("text").toString(), QStringLiteral("Resend"));
    }

    // Leaving the code step: the change button, the country code button and any tab (the selected
    // one too) return to the identifier step with the code cleared and the countdown at 0.
    void leaveCodeStep_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("change phone") << QStringLiteral("change-phone");
        QTest::newRow("country code") << QStringLiteral("country-code-button");
        QTest::newRow("selected tab") << QStringLiteral("login-mode-sms");
    }
    void leaveCodeStep()
    {
        QFETCH(QString, control);
        LoginHarness h(kWideWindow);
        QQuickItem *screen = h.waitFor("login-screen");
        QVERIFY(screen);
        QObject *state = LoginHarness::stateOf(screen);
        h.requestPhoneCode(screen);
        QTRY_VERIFY(h.item(screen, "expanded-code-step"));
        LoginHarness::type(h.item(screen, "code-field"), QStringLiteral("123"));

        h.click(h.item(screen, control.toLatin1().constData()));
        QTRY_VERIFY(h.item(screen, "expanded-phone-actions"));
        QVERIFY(!h.item(screen, "expanded-code-step"));
        QVERIFY(!h.item(screen, "country-code-dialog"));
        QCOMPARE(state->property("codeText").toString(), QString());
        QCOMPARE(state->property("countdown").toInt(), 0);
        QCOMPARE(h.item(screen, "phone-field")->property("text").toString(), kLoginDigits);
        QVERIFY(!h.item(screen, "phone-field")->property("readOnly").toBool());
        QTRY_VERIFY(h.item(screen, "phone-field")->property("input").value<QQuickItem *>()->hasActiveFocus());
    }

    // A window resized during the code step: the compact form asks again for a code; back on a
    // wide window the step reappears as it was.
    void resizeKeepsTheCodeStep()
    {
        LoginHarness h(kWideWindow);
        QQuickItem *screen = h.waitFor("login-screen");
        QVERIFY(screen);
        h.requestPhoneCode(screen);
        QTRY_VERIFY(h.item(screen, "expanded-code-step"));
        LoginHarness::type(h.item(screen, "code-field"), QStringLiteral("12"));

        h.view.resize(kCompactWindow);
        QTRY_VERIFY(h.item(screen, "login-actions"));
        QVERIFY(!h.item(screen, "expanded-code-step"));
        QVERIFY(!h.item(screen, "phone-field")->property("readOnly").toBool());

        h.view.resize(kWideWindow);
        QTRY_VERIFY(h.item(screen, "expanded-code-step"));
        QCOMPARE(LoginHarness::stateOf(screen)->property("sentPhone").toString(), kLoginPhone);
        QCOMPARE(h.item(screen, "code-field")->property("text").toString(), QStringLiteral("12"));
    }

    // A second submission while the login runs (Enter in the code field) sends nothing more.
    void codeLoginRunsOnce()
    {
        LoginHarness h(kWideWindow);
        QQuickItem *screen = h.waitFor("login-screen");
        QVERIFY(screen);
        h.requestPhoneCode(screen);
        QTRY_VERIFY(h.item(screen, "expanded-code-step"));
        h.rig.cloud().script("POST", kSmsLoginPath, reply::hang());
        auto *code = h.item(screen, "code-field")->property("input").value<QQuickItem *>();
        code->forceActiveFocus();
        LoginHarness::type(code, QStringLiteral("111111"));
        QTRY_COMPARE(h.rig.cloud().unanswered().size(), 1);
        QVERIFY(h.item(screen, "code-login-button")->property("loading").toBool());
        QTest::keyClick(&h.view, Qt::Key_Return);
        QMetaObject::invokeMethod(LoginHarness::stateOf(screen), "submitExpandedCode");

        h.rig.cloud().unanswered().constFirst()->respondBusinessError(FakeUserCloud::wrongCodeBusinessCode, QStringLiteral("wrong"));
        QTRY_COMPARE(h.toasts.errorToasts, QStringList{QStringLiteral("登录失败")});
        QVERIFY(!h.item(screen, "code-login-button")->property("loading").toBool());
        // The answer came after the extra submissions: a second login would have been sent by now.
        QCOMPARE(h.rig.cloud().requestsTo("POST", kSmsLoginPath).size(), 1);
    }

    // The captcha's three endings and a refused request, each with its own message or none; no
    // request goes out without a proof and the identifier step stays.
    void codeRequestFailures_data()
    {
        QTest::addColumn<bool>("email");
        QTest::addColumn<int>("outcome"); // 0 closed, 1 failed, 2 rejected by the server
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("toasts");
        QTest::newRow("sms closed") << false << 0 << "zh" << QStringList();
        QTest::newRow("sms captcha failed") << false << 1 << "zh" << QStringList{QStringLiteral("验证失败")};
        QTest::newRow("email captcha failed") << true << 1 << "zh" << QStringList{QStringLiteral("验证失败")};
        QTest::newRow("sms request failed") << false << 2 << "zh" << QStringList{QStringLiteral("发送短信验证码失败")};
        QTest::newRow("email request failed") << true << 2 << "zh" << QStringList{QStringLiteral("发送邮箱验证码失败")};
        QTest::newRow("captcha failed, English") << false << 1 << "en" << QStringList{QStringLiteral("Failed to prove you are human")};
        QTest::newRow("sms request failed, English") << false << 2 << "en" << QStringList{QStringLiteral("Failed to send verification code")};
        QTest::newRow("email request failed, English")
            << true << 2 << "en" << QStringList{QStringLiteral("Failed to send email verification code")};
    }
    void codeRequestFailures()
    {
        QFETCH(bool, email);
        QFETCH(int, outcome);
        QFETCH(QString, language);
        QFETCH(QStringList, toasts);
        LoginHarness h(kWideWindow, language);
        if (outcome == 0) {
            h.captcha = {};
        } else if (outcome == 1) {
            h.captcha = {std::nullopt, true};
        } else {
            h.captcha = {CaptchaRequest{QStringLiteral("bad-ticket"), QStringLiteral("bad")}, false};
        }
        QQuickItem *screen = h.waitFor("login-screen");
        QVERIFY(screen);
        if (email) {
            h.click(h.item(screen, "login-mode-email"));
        }
        QQuickItem *field = h.item(screen, email ? "email-field" : "phone-field");
        LoginHarness::type(field, email ? QStringLiteral("ada@example.com") : kLoginDigits);
        h.click(h.item(screen, "get-code-button"));
        QTRY_COMPARE(h.captchaShown, 1);
        const int sent = outcome == 2 ? 1 : 0;
        QTRY_COMPARE(h.rig.cloud().requestsTo("POST", email ? QStringLiteral("/api/user/login_ses/request_code") : kSmsCodePath).size(),
                     sent);
        QTRY_VERIFY(!LoginHarness::stateOf(screen)->property("requestRunning").toBool());
        QTRY_COMPARE(h.toasts.errorToasts, toasts);
        QVERIFY(h.rig.users().codeRecipients().isEmpty());
        QVERIFY(h.item(screen, email ? "expanded-email-actions" : "expanded-phone-actions"));
        QCOMPARE(field->property("text").toString(), email ? QStringLiteral("ada@example.com") : kLoginDigits);
        QCOMPARE(LoginHarness::stateOf(screen)->property("countdown").toInt(), 0);
    }

    // While a code request runs its button is busy and disabled; the screen going away meanwhile
    // leaves nothing behind: no notice or toast when the request fails afterwards, no countdown
    // left running. The screen goes with its page, or with the window (its items torn down, its
    // state and view model still there).
    void screenGoneWhileRequesting_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("the page goes") << "page";
        QTest::newRow("the window goes") << "window";
    }
    void screenGoneWhileRequesting()
    {
        QFETCH(QString, how);
        LoginHarness h(kWideWindow);
        QQuickItem *screen = h.waitFor("login-screen");
        QVERIFY(screen);
        const int timersBefore = h.clock.activeTimerCount();
        LoginHarness::type(h.item(screen, "phone-field"), kLoginDigits);
        h.rig.cloud().script("POST", kSmsCodePath, reply::hang());
        h.click(h.item(screen, "get-code-button"));
        QTRY_COMPARE(h.rig.cloud().unanswered().size(), 1);
        QQuickItem *button = h.item(screen, "get-code-button");
        QVERIFY(button->property("loading").toBool());
        QVERIFY(!button->property("active").toBool());

        const QPointer<LoginScreenState> state = screen->property("screenState").value<LoginScreenState *>();
        QVERIFY(state);
        QSignalSpy notices(state.data(), &SignInScreenState::notice);
        if (how == QLatin1String("page")) {
            // Gone once its page has been taken down (its exit transition over).
            h.router.go(QStringLiteral("/landing"));
            QTRY_VERIFY(!state);
        } else {
            h.view.setSource(QUrl());
            QVERIFY(state && state->viewModel());
        }
        h.rig.cloud().unanswered().constFirst()->respondBusinessError(FakeUserCloud::captchaRejectedBusinessCode,
                                                                      QStringLiteral("no"));
        QTRY_VERIFY(h.rig.cloud().unanswered().isEmpty());
        // The failure has come back through the repository.
        QTRY_VERIFY(h.rig.analytics.authActions().join(u' ').contains(QStringLiteral("request_sms_code_result")));
        QCoreApplication::processEvents();
        h.advanceSeconds(61);
        QCOMPARE(notices.size(), 0);
        QVERIFY(h.toasts.errorToasts.isEmpty());
        QCOMPARE(h.clock.activeTimerCount(), timersBefore);
    }

    // A phone's window: a code asked for by SMS or by e-mail leads to the code page, which says
    // where the code went, names its change link for the mode, counts down from 60 and takes the
    // focus; a wrong code there has the mode's own text and keeps the digits on the page. Then the
    // right code signs in as its sixth digit arrives, or the change link returns to the login
    // screen as it was left.
    void compactCodePage_data()
    {
        QTest::addColumn<bool>("email");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sentTo");
        QTest::addColumn<QString>("changeLabel");
        QTest::addColumn<QString>("wrongCodeToast");
        QTest::addColumn<bool>("change"); // after the wrong code: the change link, else the right code
        const QString phoneSent = QStringLiteral("短信已发送至 ") + kLoginPhone;
        const QString emailSent = QStringLiteral("验证码已发送至 ada@example.com");
        QTest::newRow("SMS, a wrong code, then the right one signs in")
            << false << kLoginDigits << phoneSent << "修改手机号" << "登录失败" << false;
        QTest::newRow("SMS, a wrong code, then the change link keeps the number")
            << false << kLoginDigits << phoneSent << "修改手机号" << "登录失败" << true;
        QTest::newRow("e-mail, a wrong code, then the right one signs in")
            << true << "ada@example.com" << emailSent << "修改邮箱" << "邮箱或验证码错误" << false;
        QTest::newRow("e-mail, a wrong code, then the change link keeps the address")
            << true << "ada@example.com" << emailSent << "修改邮箱" << "邮箱或验证码错误" << true;
    }
    void compactCodePage()
    {
        QFETCH(bool, email);
        QFETCH(QString, typed);
        QFETCH(QString, sentTo);
        QFETCH(QString, changeLabel);
        QFETCH(QString, wrongCodeToast);
        QFETCH(bool, change);
        LoginHarness h(kCompactWindow);
        QQuickItem *screen = h.waitFor("login-screen");
        QVERIFY(screen);
        requestCode(h, screen, email, typed);
        QTRY_COMPARE(h.router.location(), QStringLiteral("/login/code"));
        QQuickItem *codeScreen = nullptr;
        QTRY_VERIFY((codeScreen = h.screen("login-code-screen")));
        QTRY_COMPARE(h.item(codeScreen, "sent-to")->property("text").toString(), sentTo);
        QCOMPARE(h.item(codeScreen, "change-identifier")->property("text").toString(), changeLabel);
        QCOMPARE(h.item(codeScreen, "resend-button")->property("text").toString(), QStringLiteral("60秒后重新发送"));
        QQuickItem *input = h.item(codeScreen, "code-input");
        QVERIFY(input);
        QTRY_VERIFY(input->hasActiveFocus());

        LoginHarness::type(input, QStringLiteral("123456"));
        QTRY_COMPARE(h.toasts.errorToasts, QStringList{wrongCodeToast});
        QCOMPARE(input->property("text").toString(), QStringLiteral("123456"));
        QCOMPARE(h.router.location(), QStringLiteral("/login/code"));

        if (change) {
            QTRY_VERIFY(h.settled());
            h.click(h.item(codeScreen, "change-identifier"));
            QTRY_COMPARE(h.router.location(), QStringLiteral("/login"));
            QTRY_VERIFY((screen = h.screen("login-screen")));
            // The screen as it was left: in the same mode, the identifier still typed.
            QQuickItem *field = h.item(screen, email ? "email-field" : "phone-field");
            QVERIFY2(field, email ? "no e-mail field: the login screen is not in e-mail mode" : "no phone field");
            QCOMPARE(field->property("text").toString(), typed);
        } else {
            LoginHarness::type(input, rightCode());
            QTRY_COMPARE(h.router.location(), QStringLiteral("/"));
        }
    }

    // The code page keeps the typed digits and the countdown when the window widens into the card.
    void codePageResize()
    {
        LoginHarness h(kCompactWindow);
        QQuickItem *codeScreen = h.openCodePage();
        QVERIFY(codeScreen);
        QQuickItem *input = h.item(codeScreen, "code-input");
        LoginHarness::type(input, QStringLiteral("123"));
        h.advanceSeconds(10);

        h.view.resize(kWideWindow);
        QTRY_VERIFY(h.item(codeScreen, "auth-panel-subtitle"));
        QCOMPARE(h.item(codeScreen, "auth-panel-subtitle")->property("text").toString(), QStringLiteral("短信已发送至 ") + kLoginPhone);
        QVERIFY(!h.item(codeScreen, "sent-to"));
        QCOMPARE(h.item(codeScreen, "code-input"), input);
        QCOMPARE(input->property("text").toString(), QStringLiteral("123"));
        QCOMPARE(h.item(codeScreen, "resend-button")->property("text").toString(), QStringLiteral("50秒后重新发送"));
        QCOMPARE(h.item(codeScreen, "code-box-0")->width(), 48.0);
    }

    // The code page's countdown starts at 60 when it opens and runs on the clock. At 0: a captcha
    // closed unsolved sends nothing and keeps 0; a refused request says so and keeps 0; a sent one
    // starts again at 60.
    void codePageResend()
    {
        LoginHarness h(kCompactWindow);
        QQuickItem *codeScreen = h.openCodePage();
        QVERIFY(codeScreen);
        QTRY_VERIFY(h.settled());
        QObject *state = LoginHarness::stateOf(codeScreen);
        QQuickItem *resend = h.item(codeScreen, "resend-button");
        expectFreshMinute(h, resend, state, "handleResendCode");
        if (QTest::currentTestFailed()) {
            return;
        }

        h.captcha = {};
        h.click(resend);
        QCOMPARE(h.captchaShown, 2);

        h.captcha = {CaptchaRequest{QStringLiteral("bad-ticket"), QStringLiteral("bad")}, false};
        h.click(resend);
        // The refused request came after the closed captcha: had that one sent a code or told
        // anything, it would show by now (one toast only, still one recipient).
        QTRY_COMPARE(h.toasts.errorToasts, QStringList{QStringLiteral("发送短信验证码失败")});
        QCOMPARE(h.rig.users().codeRecipients().size(), 1);
        QCOMPARE(state->property("secondsLeft").toInt(), 0);

        h.captcha = {AccountRig::passingCaptcha(), false};
        h.click(resend);
        QTRY_COMPARE(h.rig.users().codeRecipients().size(), 2);
        QTRY_COMPARE(resend->property("text").toString(), QStringLiteral("60秒后重新发送"));
        QCOMPARE(h.captchaShown, 4);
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
        LoginHarness h(kCompactWindow);
        // Lives as long as the pages that may hold it.
        auto *model = new SmsLoginViewModel(*h.rig.auth, h.phoneAuth, &h.router);
        QVariantMap extra;
        if (phone) {
            extra.insert(QStringLiteral("phoneNumber"), kLoginPhone);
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
    // Only "Forgot password?" sets the flag: a tab pressed after it (the SMS tab itself too) drops
    // it, and the SMS sign-in then lands on the home page.
    void forgotPassword_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("tabAfterwards"); // empty: none
        QTest::addColumn<QString>("landing");
        const QString security = QStringLiteral("/settings/account-security");
        QTest::newRow("wide") << kWideWindow << QString() << security;
        QTest::newRow("compact") << kCompactWindow << QString() << security;
        QTest::newRow("wide, then the SMS tab") << kWideWindow << "login-mode-sms" << "/";
        QTest::newRow("compact, then the SMS tab") << kCompactWindow << "login-mode-sms" << "/";
        QTest::newRow("wide, then e-mail and SMS") << kWideWindow << "login-mode-email" << "/";
    }
    void forgotPassword()
    {
        QFETCH(QSize, size);
        QFETCH(QString, tabAfterwards);
        QFETCH(QString, landing);
        LoginHarness h(size);
        QQuickItem *screen = h.waitFor("login-screen");
        QVERIFY(screen);
        h.click(h.item(screen, "login-mode-password"));
        LoginHarness::type(h.item(screen, "phone-field"), kLoginDigits);
        h.click(h.item(screen, "forgot-password"));
        QTRY_COMPARE(h.toasts.infoToasts, QStringList{QStringLiteral("先通过短信验证码登录，再到账号与安全重设密码。")});
        QCOMPARE(h.item(screen, "phone-field")->property("text").toString(), kLoginDigits);
        QVERIFY(!h.item(screen, "password-field"));
        QVERIFY(LoginHarness::stateOf(screen)->property("passwordResetAfterSms").toBool());
        if (!tabAfterwards.isEmpty()) {
            h.click(h.item(screen, tabAfterwards.toLatin1().constData()));
            h.click(h.item(screen, "login-mode-sms"));
            QTRY_VERIFY(!LoginHarness::stateOf(screen)->property("passwordResetAfterSms").toBool());
            QCOMPARE(h.toasts.infoToasts.size(), 1);
        }

        h.click(h.item(screen, "get-code-button"));
        QQuickItem *codeInput = nullptr;
        if (size == kCompactWindow) {
            QQuickItem *codeScreen = nullptr;
            QTRY_VERIFY((codeScreen = h.screen("login-code-screen")));
            QCOMPARE(LoginHarness::stateOf(codeScreen)->property("passwordResetAfterSms").toBool(), tabAfterwards.isEmpty());
            codeInput = h.item(codeScreen, "code-input");
        } else {
            QTRY_VERIFY((codeInput = h.item(screen, "code-field")));
        }
        QVERIFY(codeInput);
        LoginHarness::type(codeInput, rightCode());
        QTRY_COMPARE(h.router.location(), landing);
    }

    // The picker opens as a dialog (search focused) when wide and as a sheet (search not focused)
    // when compact; it finds entries by dial code, region and name; a chosen entry becomes the
    // dial code of every number sent, told apart from entries that share its dial code.
    void countryPicker_data() { pickerForms(); }
    void countryPicker()
    {
        QFETCH(QSize, size);
        QFETCH(QString, popupName);
        LoginHarness h(size);
        QQuickItem *screen = h.waitFor("login-screen");
        QVERIFY(screen);
        QObject *state = LoginHarness::stateOf(screen);
        if (size == kWideWindow) {
            // The wide form's identifier field takes the focus when it appears.
            QTRY_VERIFY(h.item(screen, "phone-field")->property("input").value<QQuickItem *>()->hasActiveFocus());
        }
        auto openPicker = [&]() -> QObject * {
            h.click(h.item(screen, "country-code-button"));
            auto *picker = screen->findChild<QObject *>(popupName);
            return picker && QTest::qWaitFor([picker] { return picker->property("opened").toBool(); }) ? picker : nullptr;
        };
        QObject *picker = openPicker();
        QVERIFY(picker);
        auto *list = qobject_cast<QAbstractItemModel *>(picker->property("viewModel").value<QObject *>()->property("filtered").value<QObject *>());
        QCOMPARE(list->rowCount(), 56);
        QQuickItem *search = h.screen("country-code-search");
        QVERIFY(search);
        QCOMPARE(search->property("input").value<QQuickItem *>()->hasActiveFocus(), size == kWideWindow);

        const QList<std::pair<QString, int>> searches{{QStringLiteral("+1"), 2}, {QStringLiteral("CH"), 2}, {QStringLiteral("国"), 7},
                                                      {QStringLiteral("86"), 2}, {QStringLiteral("zz"), 0}, {QString(), 56}};
        for (const auto &[query, rows] : searches) {
            LoginHarness::type(search, query);
            QVERIFY2(list->rowCount() == rows, qPrintable(query));
        }
        // Closing without a choice changes nothing.
        h.click(h.screen("country-code-close"));
        QTRY_VERIFY(!picker->property("visible").toBool());
        QCOMPARE(state->property("regionCode").toString(), QStringLiteral("CN"));

        picker = openPicker();
        QVERIFY(picker);
        LoginHarness::type(h.screen("country-code-search"), QStringLiteral("+1"));
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = h.screen("country-row-CA")));
        h.click(row);
        QTRY_VERIFY(!picker->property("visible").toBool());
        QCOMPARE(state->property("dialCode").toString(), QStringLiteral("+1"));
        QCOMPARE(state->property("regionCode").toString(), QStringLiteral("CA"));

        picker = openPicker();
        QVERIFY(picker);
        QTRY_VERIFY(h.screen("country-row-CA"));
        QVERIFY(h.screen("country-row-CA")->property("selected").toBool());
        QVERIFY(!h.screen("country-row-US")->property("selected").toBool());
        LoginHarness::type(h.screen("country-code-search"), QStringLiteral("+852"));
        QTRY_VERIFY((row = h.screen("country-row-HK")));
        h.click(row);
        QTRY_VERIFY(!picker->property("visible").toBool());
        QCOMPARE(h.item(screen, "country-code-button")->property("dialCode").toString(), QStringLiteral("+852"));

        // The number sent is the dial code followed directly by the digits.
        LoginHarness::type(h.item(screen, "phone-field"), QStringLiteral("61234567"));
        h.click(h.item(screen, "get-code-button"));
        QTRY_COMPARE(h.rig.users().codeRecipients(), QStringList{QStringLiteral("+85261234567")});
        if (size == kCompactWindow) {
            QQuickItem *codeScreen = nullptr;
            QTRY_VERIFY((codeScreen = h.screen("login-code-screen")));
            QCOMPARE(LoginHarness::stateOf(codeScreen)->property("identifier").toString(), QStringLiteral("+85261234567"));
        }
    }

    // The picker's card keeps its rounded corners in both forms: its list ends above the bottom
    // corners whether it is scrolled to its start or its end (its rows once covered them, square
    // and white over the dimmed screen).
    void countryPickerKeepsItsRoundedCorners_data() { pickerForms(); }
    void countryPickerKeepsItsRoundedCorners()
    {
        QFETCH(QSize, size);
        QFETCH(QString, popupName);
        LoginHarness h(size);
        QQuickItem *screen = h.waitFor("login-screen");
        QVERIFY(screen);
        h.click(h.item(screen, "country-code-button"));
        auto *picker = screen->findChild<QObject *>(popupName);
        QVERIFY(picker);
        QTRY_VERIFY(picker->property("opened").toBool());
        QStringList covered = cornersCovered(picker);
        QVERIFY2(covered.isEmpty(), qPrintable(covered.join(u'\n')));
        QQuickItem *list = h.screen("country-code-list");
        QVERIFY(list);
        // The list fills the card down to where its corners round (16 above its bottom).
        auto *card = picker->property("background").value<QQuickItem *>();
        const qreal cardBottom = card->mapToScene(QPointF(0, card->height())).y();
        const qreal listBottom = list->mapToScene(QPointF(0, list->height())).y();
        QCOMPARE(qRound(cardBottom - listBottom), 16);
        QVERIFY(QMetaObject::invokeMethod(list, "positionViewAtEnd"));
        QTRY_VERIFY(h.screen("country-row-MM"));
        covered = cornersCovered(picker);
        QVERIFY2(covered.isEmpty(), qPrintable(covered.join(u'\n')));
    }

    // The picker names each entry in the interface language (Chinese names only in Chinese) and
    // shows its dial code beside it, the same in both; its close button's tooltip is in that
    // language too.
    void countryPickerNames_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("dialCode");
        QTest::addColumn<QString>("closeTip");
        QTest::newRow("zh China") << "zh" << "CN" << "中国" << "+86" << "关闭";
        QTest::newRow("zh Hong Kong") << "zh" << "HK" << "香港" << "+852" << "关闭";
        QTest::newRow("zh Canada") << "zh" << "CA" << "加拿大" << "+1" << "关闭";
        QTest::newRow("en China") << "en" << "CN" << "China" << "+86" << "Close";
        QTest::newRow("en Hong Kong") << "en" << "HK" << "Hong Kong" << "+852" << "Close";
        QTest::newRow("en Canada") << "en" << "CA" << "Canada" << "+1" << "Close";
    }
    void countryPickerNames()
    {
        QFETCH(QString, language);
        QFETCH(QString, region);
        QFETCH(QString, name);
        QFETCH(QString, dialCode);
        LoginHarness h(kWideWindow, language);
        QQuickItem *screen = h.waitFor("login-screen");
        QVERIFY(screen);
        h.click(h.item(screen, "country-code-button"));
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = h.screen(qPrintable(QStringLiteral("country-row-") + region))));
        QCOMPARE(row->property("text").toString(), name);
        QStringList shown;
        for (QQuickItem *child : row->childItems()) {
            if (child->metaObject()->indexOfProperty("text") >= 0) {
                shown << child->property("text").toString();
            }
        }
        QCOMPARE(shown, (QStringList{name, dialCode}));
        // The close button tells what it does on hover, as every dialog's does.
        QFETCH(QString, closeTip);
        QQuickItem *close = h.screen("country-code-close");
        QVERIFY(close);
        QCOMPARE(close->property("toolTip").toString(), closeTip);
    }
};

VQ_TEST_MAIN(TestLoginScreen)

#include "tst_login_screen.moc"
