// Home and the live interview screen of the whole application (demo_walk.h) as a screen reader or
// voice control drives them: accessible actions alone, from Home into a session over the local
// cloud, a typed question, its end and back. Nothing on the way may log a warning of QML or of the
// application.
#include "accessibility.h"
#include "app_warnings.h"
#include "demo_walk.h"
#include "qml_modules.h"
#include "suite_main.h"

#include <QPointer>
#include <QSignalSpy>

using namespace vq;
using namespace vq::test;

namespace {

// The open popup named `name` under `owner`, as the item a screen reader finds its controls in.
QQuickItem *popupItemOf(QObject *popup)
{
    auto *content = popup ? popup->property("contentItem").value<QQuickItem *>() : nullptr;
    return content ? content->parentItem() : nullptr;
}

// The open one of the session settings sheet's two forms (a dialog on wide windows, a page on
// narrow ones) under Home.
QObject *openSessionSettings(QQuickItem *home)
{
    QObject *dialog = findOpenPopup(home, QStringLiteral("session-settings-dialog"));
    return dialog ? dialog : findOpenPopup(home, QStringLiteral("session-settings-page"));
}

// The rows among `rows` that read checked (or selected) to a screen reader, by object name.
QStringList checkedRows(const QList<QQuickItem *> &rows)
{
    QStringList checked;
    for (QQuickItem *row : rows) {
        QAccessibleInterface *node = accessibleOf(row);
        if (node && (node->state().checked || node->state().selected)) {
            checked << row->objectName();
        }
    }
    return checked;
}

// The rows of a picker (item delegates) shown under `root` whose object names start with `prefix`.
QList<QQuickItem *> choiceRowsNamed(QObject *root, const QString &prefix)
{
    QList<QQuickItem *> found;
    const QList<QQuickItem *> all = root ? root->findChildren<QQuickItem *>() : QList<QQuickItem *>();
    for (QQuickItem *item : all) {
        if (item->objectName().startsWith(prefix) && item->isVisible() && item->inherits("QQuickItemDelegate")) {
            found << item;
        }
    }
    return found;
}

} // namespace

class TestAppAccess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { vq::registerQmlModules(); }
    // A warning or critical message of QML or of the application anywhere on the way or in the
    // tear-down fails the test, whatever it says.
    void init()
    {
        failOnQmlAndAppWarnings();
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qml:|QML")));
    }

    // Home's session settings sheet and its pickers as a screen reader uses them: the rows'
    // table; a dialog opened over the sheet ("回答提示词") leaves nothing of the sheet behind it
    // within reach (its knowledge-base switch ignores Toggle); the language and region pickers
    // read their current row checked, and follow a choice; the "断句" slider reports its range,
    // value and step and takes a value set or stepped by the screen reader.
    void sessionSettingsByScreenReader()
    {
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        walk.signInBeforeStart();
        QVERIFY(walk.start());
        QQuickItem *home = walk.waitFor("home-screen");
        QVERIFY(home);
        WALK_TRY_VERIFY(walk.settled());
        QObject *settings = home->property("screenState").value<QObject *>()->property("sessionSettings").value<QObject *>();
        QVERIFY(settings);

        QVERIFY(actOn(walk.waitFor("card-settings-row-action"), kPress));
        QObject *sheet = nullptr;
        WALK_TRY_VERIFY((sheet = openSessionSettings(home)));
        QVERIFY(QQuickTest::qWaitForPolish(&walk.view));
        const QList<AccessibleRow> rows{
            {QStringLiteral("settings-language"), QAccessible::ListItem, QStringLiteral("语言"), {kPress}},
            {QStringLiteral("settings-silence"), QAccessible::ListItem, QStringLiteral("断句设置"), {kPress}},
            {QStringLiteral("settings-region"), QAccessible::ListItem, QStringLiteral("处理区域"), {kPress}},
            {QStringLiteral("settings-prompt"), QAccessible::ListItem, QStringLiteral("回答提示词"), {kPress}},
            {QStringLiteral("setting-switch"), QAccessible::CheckBox, QStringLiteral("知识库"), {kToggle},
             settings->property("knowledgeBase").toBool()},
        };
        QStringList differences = accessibleTableDifferences(walk.view, rows);
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u'\n')));
        QVERIFY2(actionableOutside(walk.view, popupItemOf(sheet)).isEmpty(),
                 qPrintable(actionableOutside(walk.view, popupItemOf(sheet)).join(u'\n')));

        // "回答提示词" over the sheet: the sheet's switch is out of reach while it is open.
        const bool knowledgeBase = settings->property("knowledgeBase").toBool();
        QQuickItem *kbSwitch = walk.item("settings-knowledge-base")->findChild<QQuickItem *>(QStringLiteral("setting-switch"));
        QVERIFY(kbSwitch);
        QVERIFY(actOn(walk.waitFor("settings-prompt"), kPress));
        QObject *prompts = nullptr;
        WALK_TRY_VERIFY((prompts = findOpenPopup(home, QStringLiteral("prompt-list-dialog"))
                                   ? findOpenPopup(home, QStringLiteral("prompt-list-dialog"))
                                   : findOpenPopup(home, QStringLiteral("prompt-list-page"))));
        QVERIFY(accessibleOf(kbSwitch)->state().disabled);
        actOn(kbSwitch, kToggle);
        actOn(kbSwitch, kPress);
        QCoreApplication::processEvents();
        QCOMPARE(settings->property("knowledgeBase").toBool(), knowledgeBase);
        const QStringList behind = actionableOutside(walk.view, popupItemOf(prompts));
        QVERIFY2(behind.isEmpty(), qPrintable(behind.join(u'\n')));
        // Its list reads the prompt in use checked, and only that one, also to a screen reader
        // started while the list is shown.
        QAccessible::setActive(false);
        QAccessible::setActive(true);
        QList<QQuickItem *> promptRows;
        WALK_TRY_VERIFY(!(promptRows = choiceRowsNamed(walk.view.contentItem(), QStringLiteral("prompt-"))).isEmpty());
        QStringList inUse;
        for (QQuickItem *row : promptRows) {
            if (row->property("current").toBool()) {
                inUse << row->objectName();
            }
        }
        QCOMPARE(inUse.size(), 1);
        QCOMPARE(checkedRows(promptRows), inUse);
        // The editor goes with its dialog.
        const QPointer<QObject> promptDialog(prompts);
        QTest::keyClick(&walk.view, Qt::Key_Escape);
        WALK_TRY_VERIFY(!promptDialog || !promptDialog->property("visible").toBool());
        WALK_TRY_VERIFY(!accessibleOf(kbSwitch)->state().disabled);
        QVERIFY(actOn(kbSwitch, kToggle));
        WALK_TRY_COMPARE(settings->property("knowledgeBase").toBool(), !knowledgeBase);

        // The region picker: the region in use reads checked, also to a screen reader started
        // while it is shown.
        QVERIFY(actOn(walk.waitFor("settings-region"), kPress));
        QList<QQuickItem *> regions;
        WALK_TRY_VERIFY(!(regions = choiceRowsNamed(walk.view.contentItem(), QStringLiteral("edge-node-"))).isEmpty());
        QAccessible::setActive(false);
        QAccessible::setActive(true);
        QStringList selected;
        for (QQuickItem *row : regions) {
            if (row->property("selected").toBool()) {
                selected << row->objectName();
            }
        }
        QCOMPARE(selected.size(), 1);
        QCOMPARE(checkedRows(regions), selected);
        QTest::keyClick(&walk.view, Qt::Key_Escape);

        // "断句设置": a slider of 250 to 2000 ms in steps of 50, at the current value; a value set
        // or stepped by the screen reader is saved.
        WALK_TRY_VERIFY(walk.item("settings-silence"));
        QVERIFY(actOn(walk.item("settings-silence"), kPress));
        QQuickItem *slider = walk.waitFor("silence-slider");
        QVERIFY(slider);
        QAccessibleInterface *node = accessibleOf(slider);
        QVERIFY(node);
        QCOMPARE(node->role(), QAccessible::Slider);
        QCOMPARE(node->text(QAccessible::Name), QStringLiteral("断句设置"));
        QAccessibleValueInterface *value = node->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->minimumValue().toDouble(), 250.0);
        QCOMPARE(value->maximumValue().toDouble(), 2000.0);
        QCOMPARE(value->minimumStepSize().toDouble(), 50.0);
        QCOMPARE(value->currentValue().toDouble(), settings->property("silenceTimeout").toDouble());
        value->setCurrentValue(800.0);
        QCOMPARE(slider->property("value").toDouble(), 800.0);
        QVERIFY(actOn(slider, QAccessibleActionInterface::increaseAction()));
        QCOMPARE(value->currentValue().toDouble(), 850.0);
        QVERIFY(actOn(walk.waitFor("silence-save"), kPress));
        WALK_TRY_COMPARE(settings->property("silenceTimeout").toDouble(), 850.0);
    }

    // The settings screen as a screen reader reads it: its rows' table; the language dialog reads
    // the language in use checked (and only it), also to a screen reader started while it is
    // shown, and blocks the screen behind it; Escape gives the focus back to the row that opened
    // it. The font size screen's slider reports its range, 0.8 to 1.5, and a value the screen
    // reader sets is the one the screen shows.
    void settingsByScreenReader()
    {
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        walk.signInBeforeStart();
        QVERIFY(walk.start());
        QVERIFY(walk.waitFor("home-screen"));
        WALK_TRY_VERIFY(walk.settled());
        QVERIFY(actOn(walk.waitFor("sidebar-entry-/settings"), kPress));
        QQuickItem *screen = walk.waitFor("settings-screen");
        QVERIFY(screen);
        WALK_TRY_VERIFY(walk.settled());
        QVERIFY(QQuickTest::qWaitForPolish(&walk.view));
        const QList<AccessibleRow> rows{
            {QStringLiteral("settings-row-account-security"), QAccessible::ListItem, QStringLiteral("账号与安全"), {kPress}},
            {QStringLiteral("settings-row-language"), QAccessible::ListItem, QStringLiteral("语言"), {kPress}},
            {QStringLiteral("settings-row-font-size"), QAccessible::ListItem, QStringLiteral("字体"), {kPress}},
        };
        const QStringList differences = accessibleTableDifferences(walk.view, rows);
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u'\n')));

        QQuickItem *languageRow = walk.waitFor("settings-row-language");
        languageRow->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&walk.view, Qt::Key_Return);
        QObject *dialog = nullptr;
        WALK_TRY_VERIFY((dialog = findOpenPopup(screen, QStringLiteral("settings-language-dialog"))));
        QAccessible::setActive(false);
        QAccessible::setActive(true);
        const QList<AccessibleRow> languages{
            {QStringLiteral("language-item-zh"), QAccessible::ListItem, QStringLiteral("中文"), {kPress}, true},
            {QStringLiteral("language-item-en"), QAccessible::ListItem, QStringLiteral("English"), {kPress}, false},
        };
        WALK_TRY_VERIFY(findAccessible(walk.view, QStringLiteral("language-item-en")));
        const QStringList languageDifferences = accessibleTableDifferences(walk.view, languages);
        QVERIFY2(languageDifferences.isEmpty(), qPrintable(languageDifferences.join(u'\n')));
        const QStringList behind = actionableOutside(walk.view, popupItemOf(dialog));
        QVERIFY2(behind.isEmpty(), qPrintable(behind.join(u'\n')));
        QTest::keyClick(&walk.view, Qt::Key_Escape);
        WALK_TRY_VERIFY(!dialog->property("visible").toBool());
        WALK_TRY_VERIFY(walk.view.activeFocusItem() == languageRow);

        // Only a slider has a value to report: a row has none.
        QVERIFY(!accessibleOf(walk.waitFor("settings-row-font-size"))->valueInterface());
        QVERIFY(actOn(walk.waitFor("settings-row-font-size"), kPress));
        QQuickItem *slider = walk.waitFor("font-size-slider");
        QVERIFY(slider);
        QAccessibleInterface *node = accessibleOf(slider);
        QVERIFY(node && node->valueInterface());
        QCOMPARE(node->role(), QAccessible::Slider);
        QCOMPARE(node->valueInterface()->minimumValue().toDouble(), 0.8);
        QCOMPARE(node->valueInterface()->maximumValue().toDouble(), 1.5);
        QCOMPARE(node->valueInterface()->currentValue().toDouble(), 1.0);
        node->valueInterface()->setCurrentValue(1.5);
        QObject *fontState = walk.waitFor("font-size-screen")->property("st").value<QObject *>();
        QVERIFY(fontState);
        WALK_TRY_COMPARE(fontState->property("pendingScale").toDouble(), 1.5);
    }

    // Every control shown on the way offers its action, and each one sent does what a tap does.
    void homeAndLiveScreenByAccessibleActions()
    {
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        walk.signInBeforeStart();
        QVERIFY(walk.start());
        WALK_TRY_COMPARE(walk.location(), QStringLiteral("/"));
        QQuickItem *home = walk.waitFor("home-screen");
        QVERIFY(home);
        QQuickItem *balance = walk.waitFor("sidebar-balance");
        QVERIFY(balance);
        WALK_TRY_VERIFY(pointsIn(balance->property("text").toString()) > 0);
        QQuickItem *start = walk.waitFor("start-interview");
        QVERIFY(start);
        WALK_TRY_VERIFY(start->isEnabled() && walk.settled());
        QVERIFY(QQuickTest::qWaitForPolish(&walk.view));
        QStringList missing = controlsWithoutAction(walk.view);
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("Home:\n") + missing.join(u'\n')));

        // The sidebar's tabs.
        QVERIFY(actOn(walk.waitFor("sidebar-entry-/settings"), kPress));
        WALK_TRY_COMPARE(walk.location(), QStringLiteral("/settings"));
        WALK_TRY_VERIFY(walk.item("settings-screen") && walk.settled());
        QVERIFY(actOn(walk.waitFor("sidebar-entry-/"), kPress));
        WALK_TRY_COMPARE(walk.location(), QStringLiteral("/"));
        home = walk.waitFor("home-screen");
        QVERIFY(home);

        // Start: the sound check is asked for and skipped.
        start = walk.waitFor("start-interview");
        QVERIFY(start);
        WALK_TRY_VERIFY(start->isEnabled() && walk.settled());
        QObject *homeState = home->property("screenState").value<QObject *>();
        QVERIFY(homeState);
        QSignalSpy soundCheckAsked(homeState, SIGNAL(soundCheckRequested(bool)));
        QVERIFY(actOn(start, kPress));
        QVERIFY(!soundCheckAsked.isEmpty() || soundCheckAsked.wait(kPatience));
        WALK_TRY_VERIFY(findOpenPopup(home, QStringLiteral("sound-check-dialog")));
        QVERIFY(actOn(walk.waitFor("sound-check-skip"), kPress));

        // The live screen, with the interviewer's first question.
        QQuickItem *screen = walk.waitFor("interview-screen");
        QVERIFY(screen);
        walk.sendSystemAudio();
        if (QTest::currentTestFailed()) {
            return;
        }
        QVERIFY(walk.waitFor("desktop-question-row-2"));
        WALK_TRY_VERIFY(walk.settled());
        QVERIFY(QQuickTest::qWaitForPolish(&walk.view));
        missing = controlsWithoutAction(walk.view);
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("Live screen:\n") + missing.join(u'\n')));

        // A typed question is sent by the send button's press, and its row's press shows it.
        const QString typed = QStringLiteral("你为什么想加入我们？");
        QQuickItem *field = walk.waitFor("desktop-input-field");
        QVERIFY(field);
        QVERIFY(field->setProperty("text", typed));
        QQuickItem *send = walk.waitFor("desktop-input-send");
        QVERIFY(send);
        WALK_TRY_VERIFY(send->isEnabled());
        QVERIFY(actOn(send, kPress));
        QQuickItem *typedRow = walk.waitFor("desktop-question-row-3");
        QVERIFY(typedRow);
        QVERIFY(actOn(typedRow, kPress));
        WALK_TRY_COMPARE(walk.item("desktop-answer-question")->property("text").toString(), typed);

        // End, confirmed in the dialog; back leads Home.
        QVERIFY(actOn(walk.waitFor("desktop-end"), kPress));
        WALK_TRY_VERIFY(findOpenPopup(screen, QStringLiteral("interview-end-dialog")));
        QVERIFY(actOn(walk.waitFor("interview-end-confirm"), kPress));
        QVERIFY(walk.waitFor("desktop-start"));
        QVERIFY(actOn(walk.waitFor("desktop-back"), kPress));
        WALK_TRY_COMPARE(walk.location(), QStringLiteral("/"));
        WALK_TRY_VERIFY(walk.item("home-screen"));
        WALK_TRY_VERIFY(walk.openInterviewSockets() == 0);
    }
};

VQ_TEST_MAIN(TestAppAccess)
#include "tst_app_access.moc"
