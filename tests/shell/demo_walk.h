#pragma once

// The whole application as `scripts/run` starts it, headless: its root view over the local cloud
// as devcloud serves it (its demo data, every live-interview socket played by the scripted
// interviewer, here at full speed). The host's audio capture is a scripted host on in-process
// channels that grants both sources and sends audio frames once the app listens; every control is
// found by its object name. Every wait is for an event or a state (never a time): the bound on
// each is reached only when what it waits for never comes, however loaded the machine.
#include "app_router.h"
#include "app_start.h"
#include "host_end.h"
#include "platform/desktop_window_client.h"
#include "platform/host_messenger.h"
#include "qml/web/url_launcher.h"
#include "utils/clock.h"

#include "fake_cloud_interview.h"
#include "fake_cloud_interview_session.h"
#include "fake_cloud_mock_session.h"
#include "fake_cloud_onboarding.h"
#include "fake_cloud_orders.h"
#include "fake_cloud_resume_import.h"
#include "fake_cloud_scripted_interviewer.h"
#include "fake_cloud_updates.h"
#include "fake_cloud_user.h"
#include "patience.h"
#include "quick_items.h"
#include "scripted_capture_host.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <algorithm>
#include <functional>
#include <memory>

// Waits for a state, up to the walk's bound.
#define WALK_TRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, vq::test::kPatience)
#define WALK_TRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, vq::test::kPatience)

namespace vq::test {

// The bound on a wait for something that is bound to come: reached only when it never does (a
// minute, stretched in a slower build's run).
inline const int kPatience = patient(60000);

inline const QString kDemoPhone = QStringLiteral("+8613800138000");

// Points a live interview takes per minute here: one every 100 ms, so that a session of a second
// or two costs a few points and the demo balance lasts two minutes.
inline constexpr int kPointsPerMinute = 600;

// The points a balance text shows ("1,200 砺点"); -1 when it shows none.
inline qint64 pointsIn(const QString &text)
{
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("([0-9][0-9,]*)")).match(text);
    if (!match.hasMatch()) {
        return -1;
    }
    return match.captured(1).remove(u',').toLongLong();
}

// Stands for the system's browser: records the pages the application asks it to open.
class RecordedUrls final : public UrlLauncher
{
public:
    explicit RecordedUrls(std::shared_ptr<QList<QUrl>> opened)
        : m_opened(std::move(opened))
    {
    }
    bool openUrl(const QUrl &url) override
    {
        m_opened->append(url);
        return true;
    }

private:
    std::shared_ptr<QList<QUrl>> m_opened;
};

// What the local cloud holds for the demo account.
enum class DemoData {
    // devcloud's demo: resumes, analyses, knowledge, interview plans.
    full,
    // The account alone, past the first-run flow: nothing of its own yet.
    accountOnly,
};

// The application as `scripts/run` starts it, over the local cloud with devcloud's demo state.
struct DemoWalk {
    QTemporaryDir folder;
    FakeCloud cloud;
    LoopMessenger channels;
    // The host's services stand on it, the host's window included.
    HostEnd hostEnd { channels.host() };
    ScriptedCaptureHost capture { hostEnd };
    std::shared_ptr<InMemorySecureTokenStore> tokens = std::make_shared<InMemorySecureTokenStore>();
    // The pages the application asked the system's browser to open (none opens).
    std::shared_ptr<QList<QUrl>> openedUrls = std::make_shared<QList<QUrl>>();
    // The main window; the host may destroy it, the application with it (`root` is null then).
    // The application's clock; real time when empty.
    std::function<std::unique_ptr<Clock>()> clock;
    std::unique_ptr<QQuickView> window = std::make_unique<QQuickView>();
    QQuickView &view = *window;
    AppRoot *root = nullptr;
    // The application's desktop window client, while it lives.
    QPointer<QObject> windowClient;
    // Whether the local cloud also serves the version document (Home's announcement and update
    // notices); else its host is unreachable and Home shows none of them.
    bool servesVersionDocument = false;

    explicit DemoWalk(DemoData data = DemoData::full)
    {
        ClientExpectations expectations;
        expectations.appVersion = QStringLiteral(VQ_DEMO_APP_VERSION);
        expectations.buildNumber = QStringLiteral(VQ_DEMO_BUILD_NUMBER);
        cloud.setExpectations(expectations);
        if (data == DemoData::full) {
            cloud.seedDemo();
        } else {
            // devcloud's ways (the account first), without its content.
            cloud.area<FakeUserCloud>().seedDemo(cloud);
            cloud.area<FakeOnboardingCloud>().seedDemo(cloud);
            cloud.area<FakeMockSessionCloud>().seedDemo(cloud);
            cloud.area<FakeResumeImportCloud>().seedDemo(cloud);
            cloud.area<FakeOrderCloud>().seedDemo(cloud);
            cloud.area<FakeUpdatesCloud>().seedDemo(cloud);
        }
        playInterviewsScripted(cloud, kPointsPerMinute, 0.0);
        capture.grant(true, true);
        setHostMessenger(&channels.app());
    }
    ~DemoWalk()
    {
        delete root;
        // The application's services may end after its root, from the event loop, once a release
        // its end began is done; the desktop window's client, made at the start, takes its channel
        // handler off the messenger then. The channels outlast it, as the host's last for the
        // process.
        (void)QTest::qWaitFor([this] { return windowClient.isNull(); }, kPatience);
        setHostMessenger(nullptr);
    }

    // Has the keychain hold the demo account's login, so that the application starts at Home.
    void signInBeforeStart()
    {
        auto &users = cloud.area<FakeUserCloud>();
        if (const auto account = users.accountOfPhone(kDemoPhone)) {
            tokens->stored = users.issueToken(account->userId);
        }
    }

    bool start()
    {
        AppEnvironment environment = environmentOver(cloud, folder.path(), tokens);
        environment.hostMessenger = &channels.app();
        if (servesVersionDocument) {
            environment.versionHost = QUrl(cloud.origin() + QStringLiteral("/"));
        }
        environment.urlLauncher = [opened = openedUrls] { return std::make_unique<RecordedUrls>(opened); };
        environment.clock = clock;
        const bool started = startApplication(view, environment, root);
        windowClient = dynamic_cast<QObject *>(root->registry().find<DesktopWindowClient>());
        return started;
    }

    // Signed in before the start, started, at Home once its page transition is over: Home's
    // screen, or null when it did not come.
    QQuickItem *startAtHome()
    {
        signInBeforeStart();
        if (!start()) {
            return nullptr;
        }
        QQuickItem *home = waitFor("home-screen");
        return home && QTest::qWaitFor([this] { return settled(); }, kPatience) ? home : nullptr;
    }

    [[nodiscard]] QString location() const { return root->router()->location(); }
    // The demo account's user id, to which the cloud's demo state belongs.
    [[nodiscard]] QString demoAccount()
    {
        const auto account = cloud.area<FakeUserCloud>().accountOfPhone(kDemoPhone);
        return account ? account->userId : QString();
    }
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
        return QTest::qWaitFor([&] { return (found = item(name)) != nullptr; }, kPatience) ? found : nullptr;
    }
    // From the landing screen (the agreement is ticked, start opens the sign-in screen) through a
    // password sign-in with the demo account to Home.
    void signInFromLanding()
    {
        WALK_TRY_COMPARE(location(), QStringLiteral("/landing"));
        QQuickItem *landing = waitFor("landing-screen");
        QVERIFY(landing);
        click(findShownItem(landing, QStringLiteral("landing-start")));
        WALK_TRY_COMPARE(location(), QStringLiteral("/login"));
        signInWithPassword();
    }
    // Starts an interview from Home in the default mode, as its user does, and waits for the live
    // screen: the screen, or null when it did not come (a check on the way has failed the test).
    // The first start of a mode offers the sound check, skipped here. The start waits for Home's
    // settings (the button is inactive until then), then for the points, the host's permissions
    // and the stored checks: the dialog opens when the screen asks for it, however long that takes.
    QQuickItem *openLiveScreen(QQuickItem *home)
    {
        [&] {
            QVERIFY(home);
            QObject *homeState = home->property("screenState").value<QObject *>();
            QVERIFY(homeState);
            QSignalSpy soundCheckAsked(homeState, SIGNAL(soundCheckRequested(bool)));
            click(waitFor("start-interview"));
            QVERIFY(!soundCheckAsked.isEmpty() || soundCheckAsked.wait(kPatience));
            WALK_TRY_VERIFY(findOpenPopup(home, QStringLiteral("sound-check-dialog")));
            click(waitFor("sound-check-skip"));
        }();
        return QTest::currentTestFailed() ? nullptr : waitFor("interview-screen");
    }
    // Once the live screen's capture listens, the host sends it five frames of the system's sound:
    // enough audio for the scripted interviewer to play its questions.
    void sendSystemAudio()
    {
        WALK_TRY_VERIFY(capture.listening());
        for (std::int64_t sequence = 0; sequence < 5; ++sequence) {
            QVERIFY(capture.send(ScriptedCaptureHost::frame("system", sequence, std::vector<std::uint8_t>(640, 0))));
        }
    }
    // A password sign-in with the demo account on the sign-in screen (+86 is the default country),
    // through to Home.
    void signInWithPassword()
    {
        QQuickItem *login = waitFor("login-screen");
        QVERIFY(login);
        click(findShownItem(login, QStringLiteral("login-mode-password")));
        QQuickItem *phone = nullptr;
        QQuickItem *password = nullptr;
        WALK_TRY_VERIFY((phone = findShownItem(login, QStringLiteral("phone-field"))) && (password = findShownItem(login, QStringLiteral("password-field"))));
        QVERIFY(phone->setProperty("text", QStringLiteral("13800138000")));
        QVERIFY(password->setProperty("text", QStringLiteral("demo-password")));
        click(findShownItem(login, QStringLiteral("password-login-button")));
        WALK_TRY_COMPARE(location(), QStringLiteral("/"));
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
        WALK_TRY_VERIFY(settled());
        // A control that is not active yet (its screen still loading) would drop the click.
        WALK_TRY_VERIFY(target->isEnabled());
        QVERIFY(QQuickTest::qWaitForPolish(&view));
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&view, Qt::LeftButton, {}, centre.toPoint());
    }
};

// Waits until `item` shows and the pages stand still, the layout polished; false when it never
// came.
inline bool settledAt(DemoWalk &walk, const char *item)
{
    return walk.waitFor(item) && QTest::qWaitFor([&walk] { return walk.settled(); }, kPatience) && QQuickTest::qWaitForPolish(&walk.view);
}

} // namespace vq::test
