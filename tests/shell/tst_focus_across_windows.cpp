// The keyboard focus of the whole application (demo_walk.h) across windows: its user leaves the
// window (another window takes the keyboard, the window hides to the tray and shows again, a dialog
// window of its own opens over it and closes) and comes back; the keyboard is where the user left
// it: in the same field, with its text, selection and cursor, on the same control. The windows are
// real and the window system activates them (offscreen, and on an X display of its own in the
// suite's second entry): while its window is inactive Qt takes the item focus off the scene and
// gives it back as the window is activated again, which a focus rule can read as a control that
// went.

#include "demo_walk.h"
#include "qml_modules.h"
#include "suite_main.h"

#include <QGuiApplication>
#include <QRasterWindow>
#include <QSignalSpy>

using namespace vq;
using namespace vq::test;

// The suites of this folder are compiled together: this one's helpers keep to a namespace of their own.
namespace across_windows {

// How the user leaves the application's window for a while.
enum class Away {
    // Another program's window takes the keyboard (the meeting the user interviews in).
    anotherWindow,
    // The window hides to the tray, another window has the keyboard, the tray shows it again.
    hiddenToTheTray,
    // A dialog window of the application's own (a platform's file dialog) opens over it and closes.
    aDialogWindowOverIt,
};

} // namespace across_windows

Q_DECLARE_METATYPE(across_windows::Away)

namespace across_windows {

// The window that stands for another program's (or the platform's dialog): it paints and takes
// the keyboard when activated, as any top-level window does.
class OtherWindow final : public QRasterWindow
{
protected:
    void paintEvent(QPaintEvent *) override {}
};

// Activates `window` as the window system does when its user goes there: true once it holds the
// keyboard.
bool activate(QWindow &window)
{
    window.requestActivate();
    return QTest::qWaitFor([&window] { return QGuiApplication::focusWindow() == &window; }, kPatience);
}

// The application's window draws a frame (while the user is away a live session's clock and
// answer go on drawing), and what that frame set off has run.
bool drawsAFrame(QQuickWindow &window)
{
    for (int frame = 0; frame < 2; ++frame) {
        QSignalSpy drawn(&window, &QQuickWindow::afterAnimating);
        window.update();
        if (!drawn.wait(kPatience)) {
            return false;
        }
    }
    QCoreApplication::processEvents();
    return true;
}

// Leaves the application's window as `away` says, and comes back to it: false when a window did
// not take the keyboard.
bool goAwayAndBack(DemoWalk &walk, Away away)
{
    OtherWindow other;
    other.setGeometry(60, 60, 320, 200);
    if (away == Away::aDialogWindowOverIt) {
        other.setTransientParent(&walk.view);
        other.setFlag(Qt::Dialog);
    }
    other.show();
    if (away == Away::hiddenToTheTray) {
        walk.view.hide();
    }
    if (!activate(other)) {
        qWarning("the other window did not take the keyboard");
        return false;
    }
    if (away == Away::hiddenToTheTray) {
        // As the tray's 显示 does it: shown, drawn, then activated.
        walk.view.show();
    } else if (away == Away::aDialogWindowOverIt) {
        if (!drawsAFrame(walk.view)) {
            return false;
        }
        other.hide();
    }
    if (!drawsAFrame(walk.view)) {
        qWarning("the application's window drew no frame");
        return false;
    }
    if (!activate(walk.view)) {
        qWarning("the application's window did not take the keyboard back");
        return false;
    }
    return true;
}

// Types `text` (Latin letters and digits) into the window, key by key.
void typeInto(QWindow &window, const QString &text)
{
    for (const QChar letter : text) {
        QTest::keyClick(&window, letter.toLatin1());
    }
}

// The text box that `item` is or holds (a field's caption and box around it): the first one shown.
QQuickItem *textBoxIn(QQuickItem *item)
{
    if (!item || !item->isVisible()) {
        return nullptr;
    }
    if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")) {
        return item;
    }
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *box = textBoxIn(child)) {
            return box;
        }
    }
    return nullptr;
}

// The item with the keyboard focus, as a failure's message names it.
QString focusDescription(QQuickWindow &window)
{
    QQuickItem *at = window.activeFocusItem();
    if (!at) {
        return QStringLiteral("nothing");
    }
    QString named;
    for (QQuickItem *up = at; up && named.isEmpty(); up = up->parentItem()) {
        named = up->objectName();
    }
    return QStringLiteral("%1 (%2, in %3)").arg(at->objectName(), QString::fromLatin1(at->metaObject()->className()), named);
}

// Space on a control, as a keyboard's user presses it: false when it never came or never could
// be pressed.
bool press(DemoWalk &walk, const char *name)
{
    QQuickItem *control = walk.waitFor(name);
    if (!control || !QTest::qWaitFor([&] { return walk.settled() && control->isVisible() && control->isEnabled(); }, kPatience)) {
        return false;
    }
    control->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&walk.view, Qt::Key_Space);
    return true;
}

// Opens `screen` in a window of `size` as its user reaches it, and waits for `name`: the item, or
// null when it never came.
QQuickItem *openAt(DemoWalk &walk, const QString &screen, QSize size, const char *name)
{
    const auto held = [&walk]() -> bool { return activate(walk.view); };
    if (screen == QLatin1String("sign-in") || screen == QLatin1String("country picker")) {
        if (!walk.start() || !held() || !settledAt(walk, "landing-start")) {
            return nullptr;
        }
        walk.view.resize(size);
        if (!press(walk, "landing-start") || !settledAt(walk, "country-code-button")) {
            return nullptr;
        }
        if (screen == QLatin1String("country picker") && !press(walk, "country-code-button")) {
            return nullptr;
        }
        return settledAt(walk, name) ? walk.item(name) : nullptr;
    }
    if (!walk.startAtHome() || !held()) {
        return nullptr;
    }
    walk.view.resize(size);
    if (screen == QLatin1String("Home")) {
        return settledAt(walk, "likely-question") && settledAt(walk, name) ? walk.item(name) : nullptr;
    }
    if (screen == QLatin1String("live session")) {
        if (!settledAt(walk, "start-interview") || !press(walk, "start-interview") || !press(walk, "sound-check-skip")
            || !settledAt(walk, "interview-screen")) {
            return nullptr;
        }
        walk.sendSystemAudio();
        if (QTest::currentTestFailed()) {
            return nullptr;
        }
        // The phone layout types a question in a dialog of its own.
        if (size.width() < 700 && !press(walk, "phone-keyboard")) {
            return nullptr;
        }
        return settledAt(walk, name) ? walk.item(name) : nullptr;
    }
    if (screen == QLatin1String("settings' redeem code")) {
        walk.root->router()->go(QStringLiteral("/settings"));
        if (!settledAt(walk, "settings-row-redeem") || !press(walk, "settings-row-redeem")) {
            return nullptr;
        }
        return settledAt(walk, name) ? walk.item(name) : nullptr;
    }
    walk.root->router()->go(QStringLiteral("/resumes"));
    if (!settledAt(walk, "materials-resume-open-101") || !settledAt(walk, "materials-jd-701")) {
        return nullptr;
    }
    if (screen == QLatin1String("resume drawer") || screen == QLatin1String("resume editor")) {
        if (!press(walk, "materials-resume-open-101") || !settledAt(walk, "resume-expanded-edit-personal-info")) {
            return nullptr;
        }
        if (screen == QLatin1String("resume editor") && !press(walk, "resume-expanded-edit-personal-info")) {
            return nullptr;
        }
        return settledAt(walk, name) ? walk.item(name) : nullptr;
    }
    if (screen == QLatin1String("knowledge-base entry")) {
        if (!press(walk, "materials-knowledge-base-see-all") || !settledAt(walk, "knowledge-base-manual-add") || !press(walk, "knowledge-base-manual-add")
            || !settledAt(walk, "knowledge-base-item-screen")) {
            return nullptr;
        }
        return settledAt(walk, name) ? walk.item(name) : nullptr;
    }
    return nullptr;
}

// Ends a live session through its end button and confirmation, in the desktop layout, and waits
// until its sockets have closed.
void endLiveSession(DemoWalk &walk)
{
    walk.view.resize(1280, 720);
    QVERIFY(QQuickTest::qWaitForPolish(&walk.view));
    QVERIFY(press(walk, "desktop-end"));
    QVERIFY(press(walk, "interview-end-confirm"));
    WALK_TRY_VERIFY(walk.openInterviewSockets() == 0);
}

class TestFocusAcrossWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { vq::registerQmlModules(); }

    // A field the user types in keeps the keyboard across a leave: its text, selection and
    // cursor are as they were, and what is typed after the return lands there. "cat" is typed at
    // the end of what the field holds, its "t" selected (Shift+Left), then "p" after the return:
    // the field ends in "cap" only where the selection is kept ("catp" where the cursor went to
    // the end, "capt" where only the cursor stayed).
    void aFieldKeepsTheKeyboard_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        // What the field holds after the return, past what it held before.
        QTest::addColumn<QString>("reads");
        QTest::addColumn<Away>("away");
        const QSize wide(1280, 720);
        QTest::newRow("the live page's 输入问题 at 1280×720") << QStringLiteral("live session") << wide << QStringLiteral("desktop-input-field")
                                                          << QStringLiteral("cat") << QStringLiteral("p") << QStringLiteral("cap") << Away::anotherWindow;
        QTest::newRow("the live page's 输入问题 at 980×720") << QStringLiteral("live session") << QSize(980, 720) << QStringLiteral("desktop-input-field")
                                                         << QStringLiteral("cat") << QStringLiteral("p") << QStringLiteral("cap") << Away::anotherWindow;
        QTest::newRow("the live page's text dialog in the phone layout")
            << QStringLiteral("live session") << QSize(390, 844) << QStringLiteral("interview-text-field") << QStringLiteral("cat") << QStringLiteral("p")
            << QStringLiteral("cap") << Away::anotherWindow;
        QTest::newRow("the live page's 输入问题, hidden to the tray") << QStringLiteral("live session") << wide << QStringLiteral("desktop-input-field")
                                                                << QStringLiteral("cat") << QStringLiteral("p") << QStringLiteral("cap") << Away::hiddenToTheTray;
        QTest::newRow("the live page's 输入问题, a dialog window over it")
            << QStringLiteral("live session") << wide << QStringLiteral("desktop-input-field") << QStringLiteral("cat") << QStringLiteral("p")
            << QStringLiteral("cap") << Away::aDialogWindowOverIt;
        QTest::newRow("the sign-in's phone number") << QStringLiteral("sign-in") << wide << QStringLiteral("phone-field") << QStringLiteral("1390")
                                                    << QStringLiteral("8") << QStringLiteral("1398") << Away::anotherWindow;
        QTest::newRow("the country picker's search") << QStringLiteral("country picker") << wide << QStringLiteral("country-code-search")
                                                     << QStringLiteral("cat") << QStringLiteral("p") << QStringLiteral("cap") << Away::anotherWindow;
        // Its third field: not the one the dialog gave the focus to as it opened.
        QTest::newRow("the resume editor's 邮箱") << QStringLiteral("resume editor") << wide << QStringLiteral("editor-field-email")
                                              << QStringLiteral("cat") << QStringLiteral("p") << QStringLiteral("cap") << Away::anotherWindow;
        QTest::newRow("设置's redeem code") << QStringLiteral("settings' redeem code") << wide << QStringLiteral("redeem-code-field")
                                         << QStringLiteral("VQ") << QStringLiteral("2") << QStringLiteral("V2") << Away::anotherWindow;
        QTest::newRow("a knowledge-base entry being written")
            << QStringLiteral("knowledge-base entry") << wide << QStringLiteral("knowledge-base-item-question-field") << QStringLiteral("cat")
            << QStringLiteral("p") << QStringLiteral("cap") << Away::anotherWindow;
    }
    void aFieldKeepsTheKeyboard()
    {
        QFETCH(QString, screen);
        QFETCH(QSize, size);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        QFETCH(QString, reads);
        QFETCH(Away, away);
        DemoWalk walk;
        QQuickItem *box = textBoxIn(openAt(walk, screen, size, qPrintable(field)));
        QVERIFY2(box, qPrintable(field + QStringLiteral(" did not come")));
        // Reached by the keyboard, the text already there kept: typed at its end.
        box->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY2(box->hasActiveFocus(), qPrintable(focusDescription(walk.view)));
        const QString before = box->property("text").toString();
        QTest::keyClick(&walk.view, Qt::Key_End);
        typeInto(walk.view, typed);
        QTest::keyClick(&walk.view, Qt::Key_Left, Qt::ShiftModifier);
        QVERIFY(goAwayAndBack(walk, away));
        typeInto(walk.view, after);
        QVERIFY2(walk.view.activeFocusItem() == box, qPrintable(QStringLiteral("the keyboard is on ") + focusDescription(walk.view)));
        QCOMPARE(box->property("text").toString(), before + reads);
        if (screen == QLatin1String("live session")) {
            // Its dialog (the phone layout's) is closed first.
            if (size.width() < 700) {
                QTest::keyClick(&walk.view, Qt::Key_Escape);
                WALK_TRY_VERIFY(!walk.item("interview-text-field"));
            }
            endLiveSession(walk);
        }
    }

    // A control the user is on (a button, a list's row, a control of an open drawer) keeps the keyboard across a leave: the key
    // after the return goes from there (Tab reaches the control after it).
    void aControlKeepsTheKeyboard_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("control");
        QTest::addColumn<Away>("away");
        QTest::newRow("Home's 更换 of the resume") << QStringLiteral("Home") << QStringLiteral("resume-row-action") << Away::anotherWindow;
        // A drawer over the materials page: not its first control.
        QTest::newRow("the resume drawer's 编辑工作经历") << QStringLiteral("resume drawer") << QStringLiteral("resume-expanded-edit-experience")
                                                   << Away::anotherWindow;
        QTest::newRow("a question row of the live page") << QStringLiteral("live session") << QStringLiteral("desktop-question-row-2")
                                                         << Away::anotherWindow;
        QTest::newRow("a question row of the live page, hidden to the tray")
            << QStringLiteral("live session") << QStringLiteral("desktop-question-row-2") << Away::hiddenToTheTray;
    }
    void aControlKeepsTheKeyboard()
    {
        QFETCH(QString, screen);
        QFETCH(QString, control);
        QFETCH(Away, away);
        DemoWalk walk;
        QQuickItem *on = openAt(walk, screen, QSize(1280, 720), qPrintable(control));
        QVERIFY2(on, qPrintable(control + QStringLiteral(" did not come")));
        on->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY2(on->hasActiveFocus(), qPrintable(focusDescription(walk.view)));
        const QPointer<QQuickItem> next = on->nextItemInFocusChain(true);
        QVERIFY(next && next != on);
        QVERIFY(goAwayAndBack(walk, away));
        QVERIFY2(walk.view.activeFocusItem() == on, qPrintable(QStringLiteral("the keyboard is on ") + focusDescription(walk.view)));
        QTest::keyClick(&walk.view, Qt::Key_Tab);
        QVERIFY2(walk.view.activeFocusItem() == next, qPrintable(QStringLiteral("Tab went to ") + focusDescription(walk.view)));
        if (screen == QLatin1String("live session")) {
            endLiveSession(walk);
        }
    }
};

} // namespace across_windows

using TestFocusAcrossWindows = across_windows::TestFocusAcrossWindows;
VQ_TEST_MAIN(TestFocusAcrossWindows)
#include "tst_focus_across_windows.moc"
