// Home and the live interview screen of the whole application (demo_walk.h) as a screen reader or
// voice control drives them: accessible actions alone, from Home into a session over the local
// cloud, a typed question, its end and back. Nothing on the way may log a warning of QML or of the
// application.
#include "accessibility.h"
#include "app_warnings.h"
#include "demo_walk.h"
#include "qml_modules.h"
#include "suite_main.h"

#include <QSignalSpy>

using namespace vq;
using namespace vq::test;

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
