// The landing and sign-in screens as a keyboard user and a screen reader meet them: the real
// routes, screens and view models over the fake cloud, in the desktop and the phone window.
// Keyboard walks press only keys (Tab, Shift+Tab, typing, Space, Enter, Escape); the
// accessibility tree is read through QAccessible as a screen reader reads it, and its actions
// (press, toggle) are sent as a screen reader or voice control sends them.
#include "accessibility.h"
#include "login_harness.h"
#include "qml_modules.h"
#include "suite_main.h"

#include <QAccessible>
#include <QQuickWindow>
#include <QSignalSpy>

#include <functional>
#include <optional>

using namespace vq;
using namespace vq::test;

namespace {

// The object names the walks and tables use for the controls they meet.
bool isKnownControl(const QString &name)
{
    static const QStringList names{
        QStringLiteral("landing-start"), QStringLiteral("landing-agreement-checkbox"),
        QStringLiteral("landing-terms-link"), QStringLiteral("landing-privacy-link"),
        QStringLiteral("landing-agreement-cancel"), QStringLiteral("landing-agreement-agree"),
        QStringLiteral("app-bar-back"), QStringLiteral("login-mode-sms"), QStringLiteral("login-mode-email"),
        QStringLiteral("login-mode-password"), QStringLiteral("country-code-button"), QStringLiteral("phone-field"),
        QStringLiteral("email-field"), QStringLiteral("password-field"), QStringLiteral("password-visibility"),
        QStringLiteral("forgot-password"), QStringLiteral("agreement-checkbox"), QStringLiteral("agreement-terms-link"),
        QStringLiteral("agreement-privacy-link"), QStringLiteral("get-code-button"),
        QStringLiteral("password-login-button")};
    return names.contains(name);
}

// The control that has the keyboard focus, by the object name of the nearest known control
// around the focused item (a field's inner input counts as its field).
QString focusedControl(QQuickWindow &window)
{
    for (QQuickItem *item = window.activeFocusItem(); item; item = item->parentItem()) {
        if (isKnownControl(item->objectName())) {
            return item->objectName();
        }
    }
    return window.activeFocusItem() ? QStringLiteral("<%1>").arg(QString::fromLatin1(window.activeFocusItem()->metaObject()->className()))
                                    : QStringLiteral("<none>");
}

// The controls Tab visits from the current focus, in order, until one repeats (at most `limit`).
QStringList tabCycle(LoginHarness &h, int limit = 24)
{
    QStringList visited;
    for (int i = 0; i < limit; ++i) {
        QTest::keyClick(&h.view, Qt::Key_Tab);
        const QString name = focusedControl(h.view);
        if (visited.contains(name)) {
            break;
        }
        visited << name;
    }
    return visited;
}

// Presses Tab until `name` has the focus; false if it is not reached within one cycle.
bool tabTo(LoginHarness &h, const QString &name, Qt::Key key = Qt::Key_Tab)
{
    for (int i = 0; i < 24 && focusedControl(h.view) != name; ++i) {
        QTest::keyClick(&h.view, key);
    }
    return focusedControl(h.view) == name;
}

// `expected`, in this order, within the Tab cycle `cycle` read from its first entry (other
// controls may lie between them; the cycle wraps from the last control to the first).
bool inReadingOrder(QStringList cycle, const QStringList &expected)
{
    const qsizetype start = cycle.indexOf(expected.value(0));
    if (start < 0) {
        return false;
    }
    cycle = cycle.mid(start) + cycle.mid(0, start);
    qsizetype from = 0;
    for (const QString &name : expected) {
        const qsizetype at = cycle.indexOf(name, from);
        if (at < 0) {
            return false;
        }
        from = at + 1;
    }
    return true;
}

// Types `text` key by key into the focused item.
void typeKeys(QWindow &window, const QString &text)
{
    for (const QChar c : text) {
        QTest::keyClick(&window, c.toLatin1());
    }
}

void accessArrangements()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("wide") << kWideWindow;
    QTest::newRow("compact") << kCompactWindow;
}

// One node of the accessibility tree as a screen reader gets it.
struct AccessibleNode {
    QAccessible::Role role;
    QString name;
    QString objectName;
    bool focusable;
    bool passwordEdit;
    QString description;
};

void collect(QAccessibleInterface *node, QList<AccessibleNode> &into)
{
    if (!node || !node->isValid() || node->state().invisible) {
        return;
    }
    QString objectName = node->object() ? node->object()->objectName() : QString();
    // A field's input is known by its field.
    if (objectName == QStringLiteral("text-input") && node->object()->parent()) {
        objectName = node->object()->parent()->parent() ? node->object()->parent()->parent()->objectName() : objectName;
    }
    into.append({node->role(), node->text(QAccessible::Name), objectName, bool(node->state().focusable),
                 bool(node->state().passwordEdit), node->text(QAccessible::Description)});
    for (int i = 0; i < node->childCount(); ++i) {
        collect(node->child(i), into);
    }
}

QList<AccessibleNode> accessibleTree(QQuickWindow &window)
{
    QList<AccessibleNode> nodes;
    collect(QAccessible::queryAccessibleInterface(&window), nodes);
    return nodes;
}

bool isInteractive(QAccessible::Role role)
{
    return role == QAccessible::Button || role == QAccessible::CheckBox || role == QAccessible::EditableText
           || role == QAccessible::PageTab || role == QAccessible::Link || role == QAccessible::ListItem
           || role == QAccessible::RadioButton || role == QAccessible::ComboBox;
}

using Expected = QList<std::tuple<QString, QAccessible::Role, QString>>;

// What a row of the action table does before its action, and what it checks after.
using Step = std::function<void(LoginHarness &, QQuickItem *)>;
using Check = std::function<bool(LoginHarness &, QQuickItem *)>;

QVariant stateValue(QQuickItem *screen, const char *name)
{
    QObject *state = LoginHarness::stateOf(screen);
    return state ? state->property(name) : QVariant();
}

// How a screen's controls are pressed on the way to it: by a tap, or by the press action of a
// screen reader.
enum class PressBy { tap, accessibleAction };

// The screen at `location` (the landing or the sign-in screen), in the sign-in `mode` if one is
// named (the object name of its tab), settled and laid out; null when it is not shown.
QQuickItem *showScreen(LoginHarness &h, const QString &location, const QString &mode, PressBy pressBy = PressBy::tap)
{
    h.router.go(location);
    QQuickItem *screen = h.waitFor(location == QStringLiteral("/landing") ? "landing-screen" : "login-screen");
    if (!screen) {
        return nullptr;
    }
    if (!QTest::qWaitFor([&h] { return h.settled(); })) {
        return nullptr;
    }
    if (!mode.isEmpty()) {
        QQuickItem *tab = h.item(screen, mode.toLatin1().constData());
        if (pressBy == PressBy::accessibleAction) {
            if (!actOn(tab, kPress)) {
                return nullptr;
            }
        } else {
            h.click(tab);
        }
        if (!QTest::qWaitFor([screen] { return stateValue(screen, "mode").toInt() != 0; })) {
            return nullptr;
        }
    }
    return QQuickTest::qWaitForPolish(&h.view) ? screen : nullptr;
}

} // namespace

Q_DECLARE_METATYPE(Expected)
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(Check)
Q_DECLARE_METATYPE(QList<AccessibleRow>)

class TestScreenAccess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        vq::registerQmlModules();
    }

    // The landing screen by keyboard: Tab reaches start, the box and both links in reading order;
    // Space clears the box; on the phone Start then asks in a dialog that Escape closes without
    // a change; Space ticks the box again and Enter on Start opens the sign-in screen.
    void landingByKeyboard_data() { accessArrangements(); }
    void landingByKeyboard()
    {
        QFETCH(QSize, size);
        LoginHarness h(size);
        h.router.go(QStringLiteral("/landing"));
        QQuickItem *landing = h.waitFor("landing-screen");
        QVERIFY(landing);
        QTRY_VERIFY(h.settled());
        QVERIFY(QQuickTest::qWaitForPolish(&h.view));

        const QStringList cycle = tabCycle(h);
        QVERIFY2(inReadingOrder(cycle, {QStringLiteral("landing-start"), QStringLiteral("landing-agreement-checkbox"),
                                        QStringLiteral("landing-terms-link"), QStringLiteral("landing-privacy-link")}),
                 qPrintable(cycle.join(u' ')));
        QCOMPARE(cycle.size(), 4);
        // Shift+Tab walks the same way back.
        QVERIFY(tabTo(h, QStringLiteral("landing-privacy-link")));
        QTest::keyClick(&h.view, Qt::Key_Backtab);
        QCOMPARE(focusedControl(h.view), QStringLiteral("landing-terms-link"));

        QVERIFY(tabTo(h, QStringLiteral("landing-agreement-checkbox")));
        QQuickItem *box = h.item(landing, "landing-agreement-checkbox");
        QVERIFY2(box, qPrintable(cycle.join(u' ')));
        QVERIFY(box->property("checked").toBool());
        QTest::keyClick(&h.view, Qt::Key_Space);
        QTRY_VERIFY(!box->property("checked").toBool());

        QVERIFY(tabTo(h, QStringLiteral("landing-start")));
        QTest::keyClick(&h.view, Qt::Key_Space);
        if (size == kCompactWindow) {
            QObject *dialog = nullptr;
            QTRY_VERIFY((dialog = landing->findChild<QObject *>(QStringLiteral("landing-agreement-dialog"))));
            QTRY_VERIFY(dialog->property("opened").toBool());
            QTest::keyClick(&h.view, Qt::Key_Escape);
            QTRY_VERIFY(!dialog->property("visible").toBool());
            QVERIFY(!box->property("checked").toBool());
        } else {
            QTRY_VERIFY(h.item(landing, "landing-agreement-error"));
        }
        QCOMPARE(h.router.location(), QStringLiteral("/landing"));

        QVERIFY(tabTo(h, QStringLiteral("landing-agreement-checkbox")));
        QTest::keyClick(&h.view, Qt::Key_Space);
        QTRY_VERIFY(box->property("checked").toBool());
        QVERIFY(tabTo(h, QStringLiteral("landing-start")));
        QTest::keyClick(&h.view, Qt::Key_Return);
        QTRY_COMPARE(h.router.location(), QStringLiteral("/login"));
    }

    // A password sign-in by keyboard alone: Tab to the password tab and Space; the country picker
    // opens on Enter and closes on Escape; Tab to the phone field and type; Tab to the password and type; the eye button shows the password on Enter;
    // Tab to "Login" and Space signs in against the fake cloud.
    void passwordLoginByKeyboard_data() { accessArrangements(); }
    void passwordLoginByKeyboard()
    {
        QFETCH(QSize, size);
        LoginHarness h(size);
        QQuickItem *screen = h.waitFor("login-screen");
        QVERIFY(screen);
        QTRY_VERIFY(h.settled());
        QVERIFY(QQuickTest::qWaitForPolish(&h.view));

        QVERIFY2(inReadingOrder(tabCycle(h), {QStringLiteral("login-mode-sms"), QStringLiteral("login-mode-email"),
                                              QStringLiteral("login-mode-password"), QStringLiteral("country-code-button"),
                                              QStringLiteral("phone-field"), QStringLiteral("agreement-checkbox"),
                                              QStringLiteral("agreement-terms-link"), QStringLiteral("agreement-privacy-link")}),
                 qPrintable(tabCycle(h).join(u' ')));

        QVERIFY(tabTo(h, QStringLiteral("login-mode-password")));
        QTest::keyClick(&h.view, Qt::Key_Space);
        QTRY_VERIFY(h.item(screen, "password-field"));
        QVERIFY(QQuickTest::qWaitForPolish(&h.view));
        QVERIFY2(inReadingOrder(tabCycle(h), {QStringLiteral("login-mode-password"), QStringLiteral("country-code-button"),
                                              QStringLiteral("phone-field"), QStringLiteral("password-field"),
                                              QStringLiteral("password-visibility"), QStringLiteral("forgot-password"),
                                              QStringLiteral("agreement-checkbox")}),
                 qPrintable(tabCycle(h).join(u' ')));

        // The country picker opens on Enter and Escape closes it without a choice.
        QVERIFY(tabTo(h, QStringLiteral("country-code-button")));
        QTest::keyClick(&h.view, Qt::Key_Return);
        QObject *picker = nullptr;
        QTRY_VERIFY((picker = screen->findChild<QObject *>(size == kWideWindow ? QStringLiteral("country-code-dialog")
                                                                                 : QStringLiteral("country-code-sheet")))
                    && picker->property("opened").toBool());
        QTest::keyClick(&h.view, Qt::Key_Escape);
        QTRY_VERIFY(!picker->property("visible").toBool());
        QCOMPARE(LoginHarness::stateOf(screen)->property("regionCode").toString(), QStringLiteral("CN"));

        QVERIFY(tabTo(h, QStringLiteral("phone-field")));
        typeKeys(h.view, kLoginDigits);
        QCOMPARE(h.item(screen, "phone-field")->property("text").toString(), kLoginDigits);
        QTest::keyClick(&h.view, Qt::Key_Tab);
        QCOMPARE(focusedControl(h.view), QStringLiteral("password-field"));
        typeKeys(h.view, QStringLiteral("demo-password"));
        QTest::keyClick(&h.view, Qt::Key_Tab);
        QCOMPARE(focusedControl(h.view), QStringLiteral("password-visibility"));
        QTest::keyClick(&h.view, Qt::Key_Return);
        QTRY_VERIFY(LoginHarness::stateOf(screen)->property("passwordVisible").toBool());

        QVERIFY(tabTo(h, QStringLiteral("password-login-button")));
        QTest::keyClick(&h.view, Qt::Key_Space);
        QTRY_COMPARE(h.router.location(), QStringLiteral("/"));
        QCOMPARE(h.rig.cloud().requestsTo("POST", QStringLiteral("/api/user/login_password")).size(), 1);
    }

    // The screens' accessibility trees: every control is there with its role and its visible
    // text as its name, and nothing a user can focus or press is left without a name. (Qt 6.4
    // gives password fields no name; the hint describes them.)
    void accessibleNames_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<Expected>("expected");
        const Expected landing{
            {QStringLiteral("landing-start"), QAccessible::Button, QStringLiteral("开始使用")},
            {QStringLiteral("landing-agreement-checkbox"), QAccessible::CheckBox, QStringLiteral("我已阅读并同意用户协议和隐私政策")},
            {QStringLiteral("landing-terms-link"), QAccessible::Button, QStringLiteral("用户协议")},
            {QStringLiteral("landing-privacy-link"), QAccessible::Button, QStringLiteral("隐私政策")},
            {QString(), QAccessible::Graphic, QStringLiteral("砺言标志")},
            {QString(), QAccessible::Heading, QStringLiteral("砺言")},
        };
        const Expected login{
            {QStringLiteral("login-mode-sms"), QAccessible::PageTab, QStringLiteral("短信验证码")},
            {QStringLiteral("login-mode-email"), QAccessible::PageTab, QStringLiteral("邮箱验证码")},
            {QStringLiteral("login-mode-password"), QAccessible::PageTab, QStringLiteral("密码登录")},
            {QStringLiteral("country-code-button"), QAccessible::Button, QStringLiteral("+86")},
            {QStringLiteral("phone-field"), QAccessible::EditableText, QStringLiteral("手机号")},
            {QStringLiteral("agreement-checkbox"), QAccessible::CheckBox, QStringLiteral("我已阅读并同意用户协议和隐私政策")},
            {QStringLiteral("agreement-terms-link"), QAccessible::Button, QStringLiteral("用户协议")},
            {QStringLiteral("agreement-privacy-link"), QAccessible::Button, QStringLiteral("隐私政策")},
            {QStringLiteral("get-code-button"), QAccessible::Button, QStringLiteral("获取验证码")},
            {QString(), QAccessible::Graphic, QStringLiteral("砺言标志")},
        };
        Expected password = login;
        password.removeIf([](const auto &row) { return std::get<0>(row) == QStringLiteral("get-code-button"); });
        password << Expected{
            {QStringLiteral("password-field"), QAccessible::EditableText, QStringLiteral("请输入密码")},
            {QStringLiteral("password-visibility"), QAccessible::Button, QStringLiteral("显示密码")},
            {QStringLiteral("forgot-password"), QAccessible::Button, QStringLiteral("忘记密码？")},
            {QStringLiteral("password-login-button"), QAccessible::Button, QStringLiteral("登录")},
        };
        Expected compactLogin = login;
        compactLogin << Expected{{QStringLiteral("app-bar-back"), QAccessible::Button, QStringLiteral("返回")}};
        QTest::newRow("landing wide") << kWideWindow << QStringLiteral("/landing") << QString() << landing;
        QTest::newRow("landing compact") << kCompactWindow << QStringLiteral("/landing") << QString() << landing;
        QTest::newRow("login wide") << kWideWindow << QStringLiteral("/login") << QString() << login;
        QTest::newRow("login compact") << kCompactWindow << QStringLiteral("/login") << QString() << compactLogin;
        QTest::newRow("password wide") << kWideWindow << QStringLiteral("/login") << QStringLiteral("login-mode-password") << password;
    }
    void accessibleNames()
    {
        QFETCH(QSize, size);
        QFETCH(QString, location);
        QFETCH(QString, mode);
        QFETCH(Expected, expected);
        LoginHarness h(size);
        QVERIFY(showScreen(h, location, mode));

        // What a screen reader reads once its bridge has started.
        QList<AccessibleNode> nodes;
        {
            const ScreenReaderOn screenReader;
            nodes = accessibleTree(h.view);
        }
        QStringList dump;
        for (const AccessibleNode &node : nodes) {
            dump << QStringLiteral("%1 %2 \"%3\" (%4)").arg(node.objectName).arg(int(node.role)).arg(node.name, node.description);
        }
        for (const auto &[objectName, role, name] : expected) {
            const bool found = std::any_of(nodes.cbegin(), nodes.cend(), [&](const AccessibleNode &node) {
                // Qt names no password field; its hint is its description.
            const QString &shown = node.passwordEdit ? node.description : node.name;
            return node.role == role && shown == name && (objectName.isEmpty() || node.objectName == objectName);
            });
            QVERIFY2(found, qPrintable(QStringLiteral("%1 (role %2, \"%3\") not in:\n%4")
                                           .arg(objectName).arg(int(role)).arg(name, dump.join(u'\n'))));
        }
        for (const AccessibleNode &node : nodes) {
            if (isInteractive(node.role) || node.focusable) {
                QVERIFY2(!(node.passwordEdit ? node.description : node.name).trimmed().isEmpty(), qPrintable(QStringLiteral("no name: %1 (role %2)").arg(node.objectName).arg(int(node.role))));
            }
        }
    }
    // Every control of the landing and the sign-in screen (each mode, both window sizes) acts on
    // the press (or toggle) action of a screen reader or voice control exactly as on a tap: the
    // same `clicked`, the same effect. (Qt 6.4's controls list a press action and do nothing on
    // it, and offer tabs none.)
    void accessibleActions_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<Step>("prepare");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("action");
        QTest::addColumn<Check>("effect");

        const Step nothing = [](LoginHarness &, QQuickItem *) {};
        const Step typePhone = [](LoginHarness &, QQuickItem *screen) {
            LoginHarness::type(LoginHarness::item(screen, "phone-field"), kLoginDigits);
        };
        const Step typePhoneAndPassword = [](LoginHarness &, QQuickItem *screen) {
            LoginHarness::type(LoginHarness::item(screen, "phone-field"), kLoginDigits);
            LoginHarness::type(LoginHarness::item(screen, "password-field"), QStringLiteral("demo-password"));
        };
        const Step typeEmail = [](LoginHarness &, QQuickItem *screen) {
            LoginHarness::type(LoginHarness::item(screen, "email-field"), QStringLiteral("demo@example.com"));
        };
        const Step clearLandingBox = [](LoginHarness &, QQuickItem *screen) {
            QVERIFY(actOn(LoginHarness::item(screen, "landing-agreement-checkbox"), kToggle));
            QTRY_VERIFY(!LoginHarness::item(screen, "landing-agreement-checkbox")->property("checked").toBool());
            QVERIFY(actOn(LoginHarness::item(screen, "landing-start"), kPress));
            QTRY_VERIFY(findOpenPopup(screen, QStringLiteral("landing-agreement-dialog")));
        };
        const Check signInShown = [](LoginHarness &h, QQuickItem *) { return h.router.location() == QStringLiteral("/login"); };
        // The link opened its own page of the product's web host, and nothing else.
        auto pageOpened = [](const char *path) {
            return Check([path = QString::fromLatin1(path)](LoginHarness &h, QQuickItem *) {
                return h.launcher.opened.size() == 1 && h.launcher.opened.constFirst().path() == path;
            });
        };
        const Check landingBoxCleared = [](LoginHarness &, QQuickItem *screen) {
            return !LoginHarness::item(screen, "landing-agreement-checkbox")->property("checked").toBool();
        };
        const Check landingDialogClosed = [](LoginHarness &, QQuickItem *screen) {
            QObject *dialog = screen->findChild<QObject *>(QStringLiteral("landing-agreement-dialog"));
            return dialog && !dialog->property("visible").toBool();
        };
        auto modeIs = [](int mode) {
            return Check([mode](LoginHarness &, QQuickItem *screen) { return stateValue(screen, "mode").toInt() == mode; });
        };
        // The sign-in screen starts with the agreement ticked.
        const Check agreementCleared = [](LoginHarness &, QQuickItem *screen) { return !stateValue(screen, "agreementChecked").toBool(); };
        // A code is asked for after the captcha.
        const Check captchaAsked = [](LoginHarness &h, QQuickItem *) { return h.captchaShown == 1; };
        const Check signedIn = [](LoginHarness &h, QQuickItem *) { return h.router.location() == QStringLiteral("/"); };
        const Check passwordShown = [](LoginHarness &, QQuickItem *screen) { return stateValue(screen, "passwordVisible").toBool(); };
        const Check resetExplained = [](LoginHarness &h, QQuickItem *) { return h.toasts.infoToasts.size() == 1; };
        // The landing pushes the sign-in screen, so that the phone's back arrow has a screen to
        // return to.
        const Step signInFromLanding = [](LoginHarness &h, QQuickItem *screen) {
            QVERIFY(actOn(LoginHarness::item(screen, "landing-start"), kPress));
            QTRY_VERIFY(h.screen("login-screen") && h.router.location() == QStringLiteral("/login"));
            QTRY_VERIFY(h.settled());
            QVERIFY(QQuickTest::qWaitForPolish(&h.view));
        };
        const Check backOnLanding = [](LoginHarness &h, QQuickItem *) { return h.router.location() == QStringLiteral("/landing"); };

        const QString landing = QStringLiteral("/landing");
        const QString login = QStringLiteral("/login");
        for (const auto &[sizeName, size] : {std::pair{"wide", kWideWindow}, std::pair{"compact", kCompactWindow}}) {
            auto row = [&, sizeName = sizeName, size = size](const char *tag, const QString &where, const QString &mode,
                                                             const Step &prepare, const char *control, const QString &action,
                                                             const Check &effect) {
                QTest::addRow("%s %s", sizeName, tag) << size << where << mode << prepare << QString::fromLatin1(control) << action << effect;
            };
            row("landing start", landing, {}, nothing, "landing-start", kPress, signInShown);
            row("landing box toggled", landing, {}, nothing, "landing-agreement-checkbox", kToggle, landingBoxCleared);
            row("landing box pressed", landing, {}, nothing, "landing-agreement-checkbox", kPress, landingBoxCleared);
            row("landing terms", landing, {}, nothing, "landing-terms-link", kPress, pageOpened("/agreement"));
            row("landing privacy", landing, {}, nothing, "landing-privacy-link", kPress, pageOpened("/agreement_privacy"));

            row("sms mode: email tab", login, {}, nothing, "login-mode-email", kPress, modeIs(1));
            row("sms mode: password tab", login, {}, nothing, "login-mode-password", kPress, modeIs(2));
            row("sms mode: country code", login, {}, nothing, "country-code-button", kPress,
                [size = size](LoginHarness &, QQuickItem *screen) {
                    return findOpenPopup(screen, size == kWideWindow ? QStringLiteral("country-code-dialog") : QStringLiteral("country-code-sheet")) != nullptr;
                });
            row("sms mode: agreement toggled", login, {}, nothing, "agreement-checkbox", kToggle, agreementCleared);
            row("sms mode: agreement pressed", login, {}, nothing, "agreement-checkbox", kPress, agreementCleared);
            row("sms mode: terms", login, {}, nothing, "agreement-terms-link", kPress, pageOpened("/agreement"));
            row("sms mode: privacy", login, {}, nothing, "agreement-privacy-link", kPress, pageOpened("/agreement_privacy"));
            row("sms mode: get code", login, {}, typePhone, "get-code-button", kPress, captchaAsked);

            row("email mode: sms tab", login, QStringLiteral("login-mode-email"), nothing, "login-mode-sms", kPress, modeIs(0));
            row("email mode: agreement", login, QStringLiteral("login-mode-email"), nothing, "agreement-checkbox", kToggle, agreementCleared);
            row("email mode: get code", login, QStringLiteral("login-mode-email"), typeEmail, "get-code-button", kPress, captchaAsked);

            row("password mode: sms tab", login, QStringLiteral("login-mode-password"), nothing, "login-mode-sms", kPress, modeIs(0));
            row("password mode: show password", login, QStringLiteral("login-mode-password"), nothing, "password-visibility", kPress, passwordShown);
            row("password mode: forgot password", login, QStringLiteral("login-mode-password"), typePhone, "forgot-password", kPress, resetExplained);
            row("password mode: agreement", login, QStringLiteral("login-mode-password"), nothing, "agreement-checkbox", kToggle, agreementCleared);
            row("password mode: login", login, QStringLiteral("login-mode-password"), typePhoneAndPassword, "password-login-button", kPress, signedIn);
        }
        // The phone's own controls: the agreement dialog of the landing and the app bar's back.
        QTest::newRow("compact landing dialog: cancel") << kCompactWindow << landing << QString() << clearLandingBox
                                                         << QStringLiteral("landing-agreement-cancel") << kPress << landingDialogClosed;
        QTest::newRow("compact landing dialog: agree") << kCompactWindow << landing << QString() << clearLandingBox
                                                        << QStringLiteral("landing-agreement-agree") << kPress << signInShown;
        QTest::newRow("compact sign-in: back") << kCompactWindow << landing << QString() << signInFromLanding
                                                << QStringLiteral("app-bar-back") << kPress << backOnLanding;
    }
    void accessibleActions()
    {
        QFETCH(QSize, size);
        QFETCH(QString, location);
        QFETCH(QString, mode);
        QFETCH(Step, prepare);
        QFETCH(QString, control);
        QFETCH(QString, action);
        QFETCH(Check, effect);
        const ScreenReaderOn screenReader;
        LoginHarness h(size);
        QQuickItem *screen = showScreen(h, location, mode, PressBy::accessibleAction);
        QVERIFY(screen);
        prepare(h, screen);
        if (QTest::currentTestFailed()) {
            return;
        }

        QQuickItem *target = nullptr;
        QTRY_VERIFY((target = h.screen(control.toLatin1().constData())));
        QVERIFY(!effect(h, screen));
        QSignalSpy clicked(target, SIGNAL(clicked()));
        QVERIFY2(actOn(target, action), qPrintable(QStringLiteral("%1 offers no %2 action").arg(control, action)));
        QTRY_VERIFY(effect(h, screen));
        QCOMPARE(clicked.size(), 1);
    }

    // Each screen's table as a screen reader reads it once its bridge has started: for every
    // control its role, name, the actions it offers and its state.
    void screenTables_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QList<AccessibleRow>>("rows");
        const QList<AccessibleRow> landing{
            {QStringLiteral("landing-start"), QAccessible::Button, QStringLiteral("开始使用"), {kPress}},
            {QStringLiteral("landing-agreement-checkbox"), QAccessible::CheckBox, QStringLiteral("我已阅读并同意用户协议和隐私政策"), {kToggle, kPress}, {QStringLiteral("checked")}},
            {QStringLiteral("landing-terms-link"), QAccessible::Button, QStringLiteral("用户协议"), {kPress}},
            {QStringLiteral("landing-privacy-link"), QAccessible::Button, QStringLiteral("隐私政策"), {kPress}},
        };
        auto tabs = [](int current) {
            return QList<AccessibleRow>{
                {QStringLiteral("login-mode-sms"), QAccessible::PageTab, QStringLiteral("短信验证码"), {kPress}, checkedWhen(current == 0)},
                {QStringLiteral("login-mode-email"), QAccessible::PageTab, QStringLiteral("邮箱验证码"), {kPress}, checkedWhen(current == 1)},
                {QStringLiteral("login-mode-password"), QAccessible::PageTab, QStringLiteral("密码登录"), {kPress}, checkedWhen(current == 2)},
            };
        };
        const QList<AccessibleRow> agreement{
            {QStringLiteral("agreement-checkbox"), QAccessible::CheckBox, QStringLiteral("我已阅读并同意用户协议和隐私政策"), {kToggle, kPress}, {QStringLiteral("checked")}},
            {QStringLiteral("agreement-terms-link"), QAccessible::Button, QStringLiteral("用户协议"), {kPress}},
            {QStringLiteral("agreement-privacy-link"), QAccessible::Button, QStringLiteral("隐私政策"), {kPress}},
        };
        const QList<AccessibleRow> sms = tabs(0) + agreement + QList<AccessibleRow>{
            {QStringLiteral("country-code-button"), QAccessible::Button, QStringLiteral("+86"), {kPress}},
            {QStringLiteral("get-code-button"), QAccessible::Button, QStringLiteral("获取验证码"), {kPress}},
        };
        const QList<AccessibleRow> email = tabs(1) + agreement + QList<AccessibleRow>{
            {QStringLiteral("get-code-button"), QAccessible::Button, QStringLiteral("获取验证码"), {kPress}},
        };
        const QList<AccessibleRow> password = tabs(2) + agreement + QList<AccessibleRow>{
            {QStringLiteral("country-code-button"), QAccessible::Button, QStringLiteral("+86"), {kPress}},
            {QStringLiteral("password-visibility"), QAccessible::Button, QStringLiteral("显示密码"), {kPress}},
            {QStringLiteral("forgot-password"), QAccessible::Button, QStringLiteral("忘记密码？"), {kPress}},
            {QStringLiteral("password-login-button"), QAccessible::Button, QStringLiteral("登录"), {kPress}},
        };
        for (const auto &[sizeName, size] : {std::pair{"wide", kWideWindow}, std::pair{"compact", kCompactWindow}}) {
            QTest::addRow("%s landing", sizeName) << size << QStringLiteral("/landing") << QString() << landing;
            QTest::addRow("%s sms", sizeName) << size << QStringLiteral("/login") << QString() << sms;
            QTest::addRow("%s email", sizeName) << size << QStringLiteral("/login") << QStringLiteral("login-mode-email") << email;
            QTest::addRow("%s password", sizeName) << size << QStringLiteral("/login") << QStringLiteral("login-mode-password") << password;
        }
    }
    void screenTables()
    {
        QFETCH(QSize, size);
        QFETCH(QString, location);
        QFETCH(QString, mode);
        QFETCH(QList<AccessibleRow>, rows);
        LoginHarness h(size);
        QVERIFY(showScreen(h, location, mode));
        const ScreenReaderOn screenReader;
        const QStringList differences = accessibleTableMismatches(h.view.contentItem(), rows);
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u'\n')));
    }

    // The sign-in tabs as a screen reader meets them, the bridge started after the screen was
    // built and before: each a page tab named by its label that offers Press and reads checked
    // while its mode is the current one, and Press on another tab switches to that mode.
    void signInTabs_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("readerFirst");
        for (const bool readerFirst : {false, true}) {
            const char *when = readerFirst ? "reader first" : "reader later";
            QTest::addRow("sms, %s", when) << QString() << 0 << readerFirst;
            QTest::addRow("email, %s", when) << QStringLiteral("login-mode-email") << 1 << readerFirst;
            QTest::addRow("password, %s", when) << QStringLiteral("login-mode-password") << 2 << readerFirst;
        }
    }
    void signInTabs()
    {
        QFETCH(QString, mode);
        QFETCH(int, current);
        QFETCH(bool, readerFirst);
        std::optional<ScreenReaderOn> screenReader;
        if (readerFirst) {
            screenReader.emplace();
        }
        LoginHarness h(kWideWindow);
        QQuickItem *screen = showScreen(h, QStringLiteral("/login"), mode);
        QVERIFY(screen);
        if (!readerFirst) {
            screenReader.emplace();
        }
        const QList<AccessibleRow> tabs{
            {QStringLiteral("login-mode-sms"), QAccessible::PageTab, QStringLiteral("短信验证码"), {kPress}, checkedWhen(current == 0)},
            {QStringLiteral("login-mode-email"), QAccessible::PageTab, QStringLiteral("邮箱验证码"), {kPress}, checkedWhen(current == 1)},
            {QStringLiteral("login-mode-password"), QAccessible::PageTab, QStringLiteral("密码登录"), {kPress}, checkedWhen(current == 2)},
        };
        const QStringList differences = accessibleTableMismatches(h.view.contentItem(), tabs);
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u'\n')));

        // Press on the next tab switches to its mode, and the tabs' states follow.
        const int next = (current + 1) % 3;
        QVERIFY(actOn(h.item(screen, tabs.at(next).objectName.toLatin1().constData()), kPress));
        QTRY_COMPARE(stateValue(screen, "mode").toInt(), next);
        QList<AccessibleRow> after = tabs;
        for (int i = 0; i < after.size(); ++i) {
            after[i].states = checkedWhen(i == next);
        }
        QTRY_VERIFY2(accessibleTableMismatches(h.view.contentItem(), after).isEmpty(), qPrintable(accessibleTableMismatches(h.view.contentItem(), after).join(u'\n')));
    }

    // The password field is named "密码" and gives a screen reader none of its text, typed or
    // shown as dots; it reports itself a password field. Shown in clear by the eye button, it is
    // an ordinary field.
    void passwordFieldKeepsItsText()
    {
        LoginHarness h(kWideWindow);
        QQuickItem *screen = showScreen(h, QStringLiteral("/login"), QStringLiteral("login-mode-password"));
        QVERIFY(screen);
        const ScreenReaderOn screenReader;
        QQuickItem *field = h.item(screen, "password-field");
        QVERIFY(field);
        QQuickItem *input = field->findChild<QQuickItem *>(QStringLiteral("text-input"));
        QVERIFY(input);
        LoginHarness::type(field, QStringLiteral("secret-42"));
        QCOMPARE(input->property("text").toString(), QStringLiteral("secret-42"));

        QAccessibleInterface *node = accessibleOf(input);
        QVERIFY(node);
        QCOMPARE(node->role(), QAccessible::EditableText);
        QCOMPARE(node->text(QAccessible::Name), QStringLiteral("密码"));
        QVERIFY(node->state().passwordEdit);
        QCOMPARE(node->text(QAccessible::Value), QString());
        if (QAccessibleTextInterface *text = node->textInterface()) {
            QVERIFY2(!text->text(0, text->characterCount()).contains(QStringLiteral("secret")),
                     qPrintable(text->text(0, text->characterCount())));
        }
        // No node of the tree reads the password out either.
        QList<AccessibleNode> nodes = accessibleTree(h.view);
        for (const AccessibleNode &other : nodes) {
            QVERIFY2(!other.name.contains(QStringLiteral("secret")) && !other.description.contains(QStringLiteral("secret")),
                     qPrintable(other.objectName));
        }

        QVERIFY(actOn(h.item(screen, "password-visibility"), kPress));
        QTRY_VERIFY(stateValue(screen, "passwordVisible").toBool());
        QTRY_VERIFY(!node->state().passwordEdit);
        QCOMPARE(node->text(QAccessible::Value), QStringLiteral("secret-42"));
        QCOMPARE(node->text(QAccessible::Name), QStringLiteral("密码"));
    }

    // The password's eye button says what it does and what the field shows, in the screen's
    // language, before its press and after it.
    void eyeButtonSaysWhatItDoes_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("zh") << QStringLiteral("zh") << QStringList{QStringLiteral("显示密码"), QStringLiteral("密码已隐藏")}
                            << QStringList{QStringLiteral("隐藏密码"), QStringLiteral("密码已显示")};
        QTest::newRow("en") << QStringLiteral("en") << QStringList{QStringLiteral("Show password"), QStringLiteral("Password hidden")}
                            << QStringList{QStringLiteral("Hide password"), QStringLiteral("Password shown")};
    }
    void eyeButtonSaysWhatItDoes()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, hidden);
        QFETCH(QStringList, shown);
        const ScreenReaderOn screenReader;
        LoginHarness h(kWideWindow, language);
        QQuickItem *screen = showScreen(h, QStringLiteral("/login"), QStringLiteral("login-mode-password"));
        QVERIFY(screen);
        QQuickItem *eye = h.item(screen, "password-visibility");
        QVERIFY(eye);
        const auto said = [eye] {
            QAccessibleInterface *node = accessibleOf(eye);
            return node ? QStringList{node->text(QAccessible::Name), node->text(QAccessible::Description)} : QStringList();
        };
        QCOMPARE(said(), hidden);
        QVERIFY(actOn(eye, kPress));
        QTRY_COMPARE(said(), shown);
    }

    // While the country picker (a modal dialog on the desktop, a sheet on the phone) is open,
    // nothing behind it can be acted on: every control there reads disabled, and a press or
    // toggle sent to one does nothing. Escape closes the picker and the focus is back on the
    // button that opened it.
    void modalPickerBlocksWhatLiesBehind_data() { accessArrangements(); }
    void modalPickerBlocksWhatLiesBehind()
    {
        QFETCH(QSize, size);
        const ScreenReaderOn screenReader;
        LoginHarness h(size);
        QQuickItem *screen = showScreen(h, QStringLiteral("/login"), QStringLiteral("login-mode-password"), PressBy::accessibleAction);
        QVERIFY(screen);
        QVERIFY(tabTo(h, QStringLiteral("country-code-button")));
        QTest::keyClick(&h.view, Qt::Key_Return);
        const QString pickerName = size == kWideWindow ? QStringLiteral("country-code-dialog") : QStringLiteral("country-code-sheet");
        QObject *picker = nullptr;
        QTRY_VERIFY((picker = findOpenPopup(screen, pickerName)));
        auto *pickerItem = picker->property("contentItem").value<QQuickItem *>();
        QVERIFY(pickerItem && pickerItem->parentItem());
        pickerItem = pickerItem->parentItem();

        const QStringList reachable = actionableOutside(h.view, pickerItem);
        QVERIFY2(reachable.isEmpty(), qPrintable(reachable.join(u'\n')));
        QAccessibleInterface *box = accessibleOf(h.item(screen, "agreement-checkbox"));
        QVERIFY(box && box->state().disabled && !box->state().focusable);
        QSignalSpy boxClicked(h.item(screen, "agreement-checkbox"), SIGNAL(clicked()));
        QSignalSpy tabClicked(h.item(screen, "login-mode-sms"), SIGNAL(clicked()));
        actOn(h.item(screen, "agreement-checkbox"), kToggle);
        actOn(h.item(screen, "agreement-checkbox"), kPress);
        actOn(h.item(screen, "login-mode-sms"), kPress);
        QCoreApplication::processEvents();
        QCOMPARE(boxClicked.size(), 0);
        QCOMPARE(tabClicked.size(), 0);
        QVERIFY(stateValue(screen, "agreementChecked").toBool());
        QCOMPARE(stateValue(screen, "mode").toInt(), 2);
        // The picker's own controls stay within reach.
        QVERIFY(!accessibleOf(pickerItem)->state().disabled);

        QTest::keyClick(&h.view, Qt::Key_Escape);
        QTRY_VERIFY(!picker->property("visible").toBool());
        QTRY_COMPARE(focusedControl(h.view), QStringLiteral("country-code-button"));
        // Behind the closed picker everything is within reach again.
        QVERIFY(!box->state().disabled);
        QVERIFY(actOn(h.item(screen, "agreement-checkbox"), kToggle));
        QTRY_VERIFY(!stateValue(screen, "agreementChecked").toBool());
    }

    // No control of the landing or of the sign-in screen in any mode is left without an action a
    // screen reader can send.
    void everyControlOffersItsAction_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("mode");
        for (const auto &[sizeName, size] : {std::pair{"wide", kWideWindow}, std::pair{"compact", kCompactWindow}}) {
            QTest::addRow("%s landing", sizeName) << size << QStringLiteral("/landing") << QString();
            QTest::addRow("%s sms", sizeName) << size << QStringLiteral("/login") << QString();
            QTest::addRow("%s email", sizeName) << size << QStringLiteral("/login") << QStringLiteral("login-mode-email");
            QTest::addRow("%s password", sizeName) << size << QStringLiteral("/login") << QStringLiteral("login-mode-password");
        }
    }
    void everyControlOffersItsAction()
    {
        QFETCH(QSize, size);
        QFETCH(QString, location);
        QFETCH(QString, mode);
        const ScreenReaderOn screenReader;
        LoginHarness h(size);
        QVERIFY(showScreen(h, location, mode));
        const QStringList missing = controlsWithoutAction(h.view);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));
    }
};

VQ_TEST_MAIN(TestScreenAccess)

#include "tst_screen_access.moc"
