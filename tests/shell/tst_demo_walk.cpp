// The walk a person takes after `scripts/run`, headless (demo_walk.h): from the landing screen
// through a password sign-in to Home, an interview in the default mode, back to Home with fewer
// points, the settings and a sign-out, and the application's tear-down. Nothing on the way may
// log a warning of QML or of the application.
#include "accessibility.h"
#include "app_warnings.h"
#include "demo_walk.h"
#include "qml_modules.h"
#include "suite_main.h"

#include <QNetworkAccessManager>
#include <QPointer>

using namespace vq;
using namespace vq::test;

class TestDemoWalk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { vq::registerQmlModules(); }
    // A warning or critical message of QML or of the application anywhere on the walk or in the
    // tear-down (a binding that reads a view model already gone, a failed import, a TypeError, a
    // console.warn, a detached task's failure) fails it, whatever it says.
    void init()
    {
        failOnQmlAndAppWarnings();
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qml:|QML")));
    }

    void fromTheLandingScreenThroughAnInterviewToSignOut()
    {
        DemoWalk walk;
        const qint64 startBalance = walk.cloudBalance();
        QVERIFY(startBalance > 0);
        QVERIFY(walk.start());

        // Landing, then a password sign-in with the demo account.
        walk.signInFromLanding();
        if (QTest::currentTestFailed()) {
            return;
        }

        // Home with the demo data: the balance and a resume.
        QQuickItem *home = walk.waitFor("home-screen");
        QVERIFY(home);
        QQuickItem *balance = walk.waitFor("sidebar-balance");
        QVERIFY(balance);
        WALK_TRY_COMPARE(pointsIn(balance->property("text").toString()), startBalance);
        QQuickItem *resumeRow = walk.waitFor("resume-row");
        QVERIFY(resumeRow);
        WALK_TRY_VERIFY(!resumeRow->property("value").toString().isEmpty());

        // The live screen; the host captures and its audio reaches the interviewer, which plays
        // its questions with their answers.
        QQuickItem *screen = walk.openLiveScreen(home);
        QVERIFY(screen);
        walk.sendSystemAudio();
        if (QTest::currentTestFailed()) {
            return;
        }
        QVERIFY(walk.waitFor("desktop-question-row-2"));
        QQuickItem *question = walk.waitFor("desktop-answer-question");
        QVERIFY(question);
        WALK_TRY_COMPARE(question->property("text").toString(), QStringLiteral("请简单做一个自我介绍。"));
        QQuickItem *answer = walk.waitFor("copilot-answer-markdown");
        QVERIFY(answer);
        WALK_TRY_VERIFY(answer->property("text").toString().endsWith(QStringLiteral("再把话题交还给面试官。")));

        // A typed question gets its own streamed answer.
        const QString typed = QStringLiteral("你为什么想加入我们？");
        QQuickItem *field = walk.waitFor("desktop-input-field");
        QVERIFY(field);
        QVERIFY(field->setProperty("text", typed));
        walk.click(walk.waitFor("desktop-input-send"));
        QQuickItem *typedRow = walk.waitFor("desktop-question-row-3");
        QVERIFY(typedRow);
        walk.click(typedRow);
        WALK_TRY_COMPARE(walk.item("desktop-answer-question")->property("text").toString(), typed);
        WALK_TRY_VERIFY(walk.item("copilot-answer-markdown")
                        && walk.item("copilot-answer-markdown")->property("text").toString().contains(QStringLiteral("关于「%1」").arg(typed))
                        && walk.item("copilot-answer-markdown")->property("text").toString().endsWith(QStringLiteral("最后点出它和这个岗位的关系。")));

        // The session costs points while it lasts.
        WALK_TRY_VERIFY(walk.cloudBalance() < startBalance);

        // End, confirmed in the dialog; the screen stays with the session over, and back leads Home.
        walk.click(walk.waitFor("desktop-end"));
        WALK_TRY_VERIFY(findOpenPopup(screen, QStringLiteral("interview-end-dialog")));
        walk.click(walk.waitFor("interview-end-confirm"));
        QVERIFY(walk.waitFor("desktop-start"));
        walk.click(walk.waitFor("desktop-back"));
        WALK_TRY_COMPARE(walk.location(), QStringLiteral("/"));
        WALK_TRY_VERIFY(walk.item("home-screen"));

        // Ending closed the session's socket, so the interviewer stops charging.
        QVERIFY(!walk.interviewSockets().isEmpty());
        WALK_TRY_VERIFY(walk.openInterviewSockets() == 0);

        // Home reads the balance again: lower than before the interview, as the cloud has it.
        QQuickItem *balanceAfter = walk.waitFor("sidebar-balance");
        QVERIFY(balanceAfter);
        WALK_TRY_COMPARE(pointsIn(balanceAfter->property("text").toString()), walk.cloudBalance());
        QVERIFY(walk.cloudBalance() < startBalance);

        // The settings from the sidebar; then a sign-out from the account menu at the sidebar's
        // foot, confirmed in its dialog (made on demand by the scaffold, which owns it), forgets
        // the login and leads to the landing screen.
        walk.click(walk.waitFor("sidebar-entry-/settings"));
        WALK_TRY_COMPARE(walk.location(), QStringLiteral("/settings"));
        QVERIFY(walk.waitFor("settings-screen"));
        walk.click(walk.waitFor("sidebar-user-footer"));
        // The menu's row is pressed by its accessible action, as a screen reader presses it: the
        // menu takes no height from its row yet, so a click at the row's centre finds nothing.
        {
            const ScreenReaderOn screenReader;
            QVERIFY(actOn(walk.waitFor("sidebar-logout"), kPress));
        }
        QQuickItem *scaffold = walk.waitFor("shell");
        QVERIFY(scaffold);
        WALK_TRY_VERIFY(findOpenPopup(scaffold, QStringLiteral("sidebar-logout-dialog")));
        walk.click(walk.waitFor("sidebar-logout-confirm"));
        WALK_TRY_COMPARE(walk.location(), QStringLiteral("/landing"));
        QVERIFY(walk.waitFor("landing-screen"));
        WALK_TRY_VERIFY(!walk.tokens->stored.has_value());
    }

    // The knowledge base's pages cover the tabs: in a wide window with the sidebar beside them, in a
    // compact one alone, without the bottom bar.
    void knowledgeBaseKeepsTheSidebarOnlyWhenWide()
    {
        DemoWalk walk;
        walk.signInBeforeStart();
        QVERIFY(walk.start());
        QVERIFY(walk.waitFor("home-screen"));
        const auto framedBySidebar = [&walk](QQuickItem *page) {
            QQuickItem *sidebar = walk.item("home-sidebar");
            if (!sidebar) {
                return false;
            }
            for (QQuickItem *frame = page; frame; frame = frame->parentItem()) {
                if (frame == sidebar->parentItem()) {
                    return true;
                }
            }
            return false;
        };

        walk.root->router()->go(QStringLiteral("/knowledge-base"));
        QQuickItem *screen = walk.waitFor("knowledge-base-screen");
        QVERIFY(screen);
        QVERIFY(framedBySidebar(screen));
        QVERIFY(!walk.item("home-bottom-bar"));
        QQuickItem *materials = walk.item("sidebar-entry-/resumes");
        QVERIFY(materials);
        QVERIFY(materials->property("selected").toBool());

        // The purchase page opened from the main page is framed as well.
        walk.click(walk.waitFor("knowledge-base-expand"));
        QQuickItem *purchase = walk.waitFor("knowledge-base-purchase-screen");
        QVERIFY(purchase);
        WALK_TRY_COMPARE(walk.location(), QStringLiteral("/knowledge-base/purchase"));
        QVERIFY(framedBySidebar(purchase));

        walk.view.resize(390, 844);
        WALK_TRY_VERIFY(!walk.item("home-sidebar"));
        QVERIFY(!walk.item("home-bottom-bar"));
        WALK_TRY_COMPARE(purchase->width(), 390.0);
    }

    // A sign-in from the landing screen builds Home once: each of the loads Home starts (the
    // interview settings, the resumes) goes out once, and the profile twice, once for the
    // sidebar's footer and once for Home's balance.
    void signInLoadsHomeOnce()
    {
        DemoWalk walk;
        QVERIFY(walk.start());
        walk.signInFromLanding();
        if (QTest::currentTestFailed()) {
            return;
        }
        // Home has shown what it loaded: the balance, the resume and the settings that let an
        // interview start.
        QQuickItem *balance = walk.waitFor("sidebar-balance");
        QVERIFY(balance);
        WALK_TRY_VERIFY(pointsIn(balance->property("text").toString()) > 0);
        QQuickItem *resumeRow = walk.waitFor("resume-row");
        QVERIFY(resumeRow);
        WALK_TRY_VERIFY(!resumeRow->property("value").toString().isEmpty());
        QQuickItem *start = walk.waitFor("start-interview");
        QVERIFY(start);
        WALK_TRY_VERIFY(start->isEnabled() && walk.settled());
        const QStringList expected{QStringLiteral("/api/interview/hotwords ×1"), QStringLiteral("/api/interview/session/edge_nodes ×1"),
                                   QStringLiteral("/api/resumes ×1"),           QStringLiteral("/api/interview/languages ×1"),
                                   QStringLiteral("/api/interview/model_tiers ×1"), QStringLiteral("/api/user/profile ×2")};
        QStringList sent;
        for (const QString &line : expected) {
            const QString path = line.section(u' ', 0, 0);
            sent.append(path + QStringLiteral(" ×") + QString::number(walk.cloud.requestsTo("GET", path).size()));
        }
        QCOMPARE(sent, expected);
    }

    // Signed in, the application is taken down where it stands (Home in its scaffold): the
    // screens go before the states they are bound to, so no binding reads a state already gone.
    void signedInTearDown()
    {
        DemoWalk walk;
        QVERIFY(walk.start());
        walk.signInFromLanding();
        if (QTest::currentTestFailed()) {
            return;
        }
        QQuickItem *balance = walk.waitFor("sidebar-balance");
        QVERIFY(balance);
        WALK_TRY_VERIFY(pointsIn(balance->property("text").toString()) > 0);
        // The walk's end takes the root down first, then the view.
    }

    // The application is closed in the middle of a live session (as the window's closing ends it):
    // the session's release goes on after the screens and their states are gone, waiting on the
    // host's capture and the cloud's socket, and it reads the application's services (its clock,
    // the microphone's health) until it ends. The services stay until then and go afterwards; the
    // host hears the capture stop and the cloud sees the socket close.
    void closedDuringALiveSession()
    {
        DemoWalk walk;
        QQuickItem *home = walk.startAtHome();
        QVERIFY(home);
        QVERIFY(walk.openLiveScreen(home));
        walk.sendSystemAudio();
        if (QTest::currentTestFailed()) {
            return;
        }
        QQuickItem *question = walk.waitFor("desktop-answer-question");
        QVERIFY(question);
        WALK_TRY_COMPARE(question->property("text").toString(), QStringLiteral("请简单做一个自我介绍。"));
        QCOMPARE(walk.openInterviewSockets(), 1);

        const QPointer<QNetworkAccessManager> network(&walk.root->registry().get<QNetworkAccessManager>());
        delete walk.root;
        walk.root = nullptr;
        // The release waits for the host's answer: the services are still there.
        QVERIFY(network);
        WALK_TRY_VERIFY(!walk.capture.listening());
        WALK_TRY_COMPARE(walk.openInterviewSockets(), qsizetype(0));
        // Once it has ended, the services go.
        WALK_TRY_VERIFY(!network);
    }
};

VQ_TEST_MAIN(TestDemoWalk)
#include "tst_demo_walk.moc"
