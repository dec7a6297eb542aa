// The landing and sign-in screens as a keyboard user and a screen reader meet them: the real
// routes, screens and view models over the fake cloud, in the desktop and the phone window.
// Keyboard walks press only keys (Tab, Shift+Tab, typing, Space, Enter, Escape); the
// accessibility tree is read through QAccessible as a screen reader reads it.
#include "login_harness.h"
#include "qml_modules.h"

#include <QAccessible>
#include <QQuickWindow>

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

void bothArrangements()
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

} // namespace

Q_DECLARE_METATYPE(Expected)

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
    void landingByKeyboard_data() { bothArrangements(); }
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
    void passwordLoginByKeyboard_data() { bothArrangements(); }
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
        h.router.go(location);
        QVERIFY(h.waitFor(location == QStringLiteral("/landing") ? "landing-screen" : "login-screen"));
        QTRY_VERIFY(h.settled());
        if (!mode.isEmpty()) {
            h.click(h.screen(mode.toLatin1().constData()));
            QTRY_VERIFY(h.screen("password-field"));
        }
        QVERIFY(QQuickTest::qWaitForPolish(&h.view));

        // What a screen reader's bridge does when it starts: the controls shown take their roles
        // and names. (The offscreen platform has no bridge of its own.)
        QAccessible::setActive(true);
        const QList<AccessibleNode> nodes = accessibleTree(h.view);
        QAccessible::setActive(false);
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
};

QTEST_MAIN(TestScreenAccess)

#include "tst_screen_access.moc"
