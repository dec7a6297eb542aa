// The walk a person takes after `scripts/run`, headless: the whole application in its root view
// over the local cloud as devcloud serves it (its demo data, every live-interview socket played by
// the scripted interviewer, here at full speed), from the landing screen through a password
// sign-in to Home, an interview in the default mode and back to Home with fewer points.
// The host's audio capture is a scripted host on in-process channels that grants both sources and
// sends audio frames once the app listens; every control is found by its object name.
#include "app_root.h"
#include "app_router.h"
#include "platform/host_messenger.h"
#include "qml_modules.h"

#include "fake_cloud.h"
#include "fake_cloud_interview.h"
#include "fake_cloud_interview_session.h"
#include "fake_cloud_scripted_interviewer.h"
#include "fake_cloud_user.h"
#include "in_memory_secure_token_store.h"
#include "quick_items.h"
#include "scripted_capture_host.h"

#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <algorithm>

using namespace vq;
using namespace vq::test;

namespace {

const QString kDemoPhone = QStringLiteral("+8613800138000");

// Points a live interview takes per minute here: one every 100 ms, so that a session of a second
// or two costs a few points and the demo balance lasts two minutes.
constexpr int kPointsPerMinute = 600;

// The points a balance text shows ("1,200 砺点"); -1 when it shows none.
qint64 pointsIn(const QString &text)
{
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("([0-9][0-9,]*)")).match(text);
    if (!match.hasMatch()) {
        return -1;
    }
    return match.captured(1).remove(u',').toLongLong();
}

// The application as `scripts/run` starts it, over the local cloud with devcloud's demo state.
struct DemoWalk {
    QTemporaryDir folder;
    FakeCloud cloud;
    LoopMessenger channels;
    ScriptedCaptureHost capture { channels.host() };
    std::shared_ptr<InMemorySecureTokenStore> tokens = std::make_shared<InMemorySecureTokenStore>();
    QQuickView view;
    AppRoot *root = nullptr;

    DemoWalk()
    {
        ClientExpectations expectations;
        expectations.appVersion = QStringLiteral(VQ_DEMO_APP_VERSION);
        expectations.buildNumber = QStringLiteral(VQ_DEMO_BUILD_NUMBER);
        cloud.setExpectations(expectations);
        cloud.seedDemo();
        playInterviewsScripted(cloud, kPointsPerMinute, 0.0);
        capture.grant(true, true);
        setHostMessenger(&channels.app());
    }
    ~DemoWalk()
    {
        delete root;
        setHostMessenger(nullptr);
    }

    bool start()
    {
        AppEnvironment environment;
        environment.supportFolder = folder.path();
        environment.hostMessenger = &channels.app();
        environment.apiOrigin = cloud.origin();
        environment.analyticsEndpoint = QUrl(cloud.origin() + QStringLiteral("/api/share"));
        environment.tokenStore = [tokens = tokens] { return test::forwardingTo(tokens); };
        view.resize(1280, 720);
        root = new AppRoot(view);
        const bool started = root->start(environment);
        view.show();
        return started;
    }

    [[nodiscard]] QString location() const { return root->router()->location(); }
    [[nodiscard]] qint64 cloudBalance()
    {
        const auto account = cloud.area<FakeUserCloud>().accountOfPhone(kDemoPhone);
        return account ? account->point : -1;
    }
    [[nodiscard]] QList<FakeInterviewSessionPeer *> interviewSockets() { return cloud.area<FakeInterviewCloud>().sessionPeers(); }
    [[nodiscard]] qsizetype openInterviewSockets()
    {
        const QList<FakeInterviewSessionPeer *> sockets = interviewSockets();
        return std::count_if(sockets.begin(), sockets.end(), [](FakeInterviewSessionPeer *peer) { return peer->isConnected(); });
    }
    QQuickItem *item(const char *name) const { return findShownItem(view.contentItem(), QLatin1String(name)); }
    QQuickItem *waitFor(const char *name) const
    {
        QQuickItem *found = nullptr;
        return QTest::qWaitFor([&] { return (found = item(name)) != nullptr; }, 10000) ? found : nullptr;
    }
    // The navigator takes no input while a page transition runs.
    [[nodiscard]] bool settled() const
    {
        QQuickItem *navigator = findShownItem(view.contentItem(), QStringLiteral("root-navigator"));
        return navigator && !navigator->property("busy").toBool();
    }
    // Clicks the item's centre once the page transitions are over and the layout is polished.
    void click(QQuickItem *target)
    {
        QVERIFY2(target, "no item to click");
        QTRY_VERIFY(settled());
        QVERIFY(QQuickTest::qWaitForPolish(&view));
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&view, Qt::LeftButton, {}, centre.toPoint());
    }
};

} // namespace

class TestDemoWalk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { vq::registerQmlModules(); }

    void fromTheLandingScreenThroughAnInterviewBackHome()
    {
        DemoWalk walk;
        const qint64 startBalance = walk.cloudBalance();
        QVERIFY(startBalance > 0);
        QVERIFY(walk.start());

        // Landing: the agreement is ticked, start opens the sign-in screen.
        QTRY_COMPARE(walk.location(), QStringLiteral("/landing"));
        QQuickItem *landing = walk.waitFor("landing-screen");
        QVERIFY(landing);
        walk.click(findShownItem(landing, QStringLiteral("landing-start")));
        QTRY_COMPARE(walk.location(), QStringLiteral("/login"));

        // Password sign-in with the demo account (+86 is the default country).
        QQuickItem *login = walk.waitFor("login-screen");
        QVERIFY(login);
        walk.click(findShownItem(login, QStringLiteral("login-mode-password")));
        QQuickItem *phone = nullptr;
        QQuickItem *password = nullptr;
        QTRY_VERIFY((phone = findShownItem(login, QStringLiteral("phone-field"))) && (password = findShownItem(login, QStringLiteral("password-field"))));
        QVERIFY(phone->setProperty("text", QStringLiteral("13800138000")));
        QVERIFY(password->setProperty("text", QStringLiteral("demo-password")));
        walk.click(findShownItem(login, QStringLiteral("password-login-button")));
        QTRY_COMPARE(walk.location(), QStringLiteral("/"));

        // Home with the demo data: the balance and a resume.
        QQuickItem *home = walk.waitFor("home-screen");
        QVERIFY(home);
        QQuickItem *balance = walk.waitFor("sidebar-balance");
        QVERIFY(balance);
        QTRY_COMPARE(pointsIn(balance->property("text").toString()), startBalance);
        QQuickItem *resumeRow = walk.waitFor("resume-row");
        QVERIFY(resumeRow);
        QTRY_VERIFY(!resumeRow->property("value").toString().isEmpty());

        // Start in the default mode; the first start of a mode offers the sound check, skipped here.
        walk.click(walk.waitFor("start-interview"));
        QObject *soundCheck = nullptr;
        QTRY_VERIFY((soundCheck = home->findChild<QObject *>(QStringLiteral("sound-check-dialog"))) && soundCheck->property("opened").toBool());
        walk.click(walk.waitFor("sound-check-skip"));

        // The live screen; the host captures and its audio reaches the interviewer, which plays
        // its questions with their answers.
        QQuickItem *screen = walk.waitFor("interview-screen");
        QVERIFY(screen);
        QTRY_VERIFY(walk.capture.listening());
        for (std::int64_t sequence = 0; sequence < 5; ++sequence) {
            QVERIFY(walk.capture.send(ScriptedCaptureHost::frame("system", sequence, std::vector<std::uint8_t>(640, 0))));
        }
        QVERIFY(walk.waitFor("desktop-question-row-2"));
        QQuickItem *question = walk.waitFor("desktop-answer-question");
        QVERIFY(question);
        QTRY_COMPARE(question->property("text").toString(), QStringLiteral("请简单做一个自我介绍。"));
        QQuickItem *answer = walk.waitFor("copilot-answer-markdown");
        QVERIFY(answer);
        QTRY_VERIFY(answer->property("text").toString().endsWith(QStringLiteral("再把话题交还给面试官。")));

        // A typed question gets its own streamed answer.
        const QString typed = QStringLiteral("你为什么想加入我们？");
        QQuickItem *field = walk.waitFor("desktop-input-field");
        QVERIFY(field);
        QVERIFY(field->setProperty("text", typed));
        walk.click(walk.waitFor("desktop-input-send"));
        QQuickItem *typedRow = walk.waitFor("desktop-question-row-3");
        QVERIFY(typedRow);
        walk.click(typedRow);
        QTRY_COMPARE(walk.item("desktop-answer-question")->property("text").toString(), typed);
        QTRY_VERIFY(walk.item("copilot-answer-markdown")
                        && walk.item("copilot-answer-markdown")->property("text").toString().contains(QStringLiteral("关于「%1」").arg(typed))
                        && walk.item("copilot-answer-markdown")->property("text").toString().endsWith(QStringLiteral("最后点出它和这个岗位的关系。")));

        // The session costs points while it lasts.
        QTRY_VERIFY(walk.cloudBalance() < startBalance);

        // End, confirmed in the dialog; the screen stays with the session over, and back leads Home.
        walk.click(walk.waitFor("desktop-end"));
        QObject *endDialog = nullptr;
        QTRY_VERIFY((endDialog = screen->findChild<QObject *>(QStringLiteral("interview-end-dialog"))) && endDialog->property("opened").toBool());
        walk.click(walk.waitFor("interview-end-confirm"));
        QVERIFY(walk.waitFor("desktop-start"));
        walk.click(walk.waitFor("desktop-back"));
        QTRY_COMPARE(walk.location(), QStringLiteral("/"));
        QTRY_VERIFY(walk.item("home-screen"));

        // Ending closed the session's socket, so the interviewer stops charging.
        QVERIFY(!walk.interviewSockets().isEmpty());
        QTRY_VERIFY(walk.openInterviewSockets() == 0);

        // Home reads the balance again: lower than before the interview, as the cloud has it.
        QQuickItem *balanceAfter = walk.waitFor("sidebar-balance");
        QVERIFY(balanceAfter);
        QTRY_COMPARE(pointsIn(balanceAfter->property("text").toString()), walk.cloudBalance());
        QVERIFY(walk.cloudBalance() < startBalance);
    }
};

QTEST_MAIN(TestDemoWalk)
#include "tst_demo_walk.moc"
