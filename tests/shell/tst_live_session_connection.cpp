// The live screen's connection to the cloud in the whole application (page_walk.h): a login that
// the cloud no longer accepts refuses the session's socket, the live interview's or the mock
// interview's (route_visits.h), which signs the user out as any refused call does; a session whose
// connection the network drops ends without a word in the log.

// The host's headers before Qt's.
#include "route_visits.h"

#include "page_walk.h"
#include "qml_modules.h"
#include "suite_main.h"

#include "accessibility.h"
#include "await_task.h"
#include "copilot/view_models/copilot_view_model.h"
#include "fake_cloud_analytics.h"
#include "fake_cloud_interview.h"
#include "fake_cloud_user.h"
#include "mock_interview/screens/mock_interview_live_screen_state.h"
#include "qml/notifications/notification_manager.h"

#include <QSignalSpy>

using namespace vq;
using namespace vq::test;

namespace {

constexpr auto kSessionPath = "/api/interview/session/v2";

// Everything the notification manager shows from now on, oldest first: its toasts by tone, its
// top cards as "title: message".
struct ShownNotices {
    QStringList errorToasts;
    QStringList otherToasts;
    QStringList cards;

    explicit ShownNotices(NotificationManager &manager)
    {
        auto &flash = static_cast<FlashNotificationManager &>(manager);
        ToastListModel *toasts = flash.toasts();
        QObject::connect(toasts, &QAbstractItemModel::rowsInserted, toasts, [this, toasts](const QModelIndex &, int first, int last) {
            for (int row = first; row <= last; ++row) {
                const QModelIndex index = toasts->index(row);
                (index.data(ToastListModel::ErrorRole).toBool() ? errorToasts : otherToasts)
                    .append(index.data(ToastListModel::TextRole).toString());
            }
        });
        TopNotificationListModel *cardList = flash.cards();
        QObject::connect(cardList, &QAbstractItemModel::rowsInserted, cardList, [this, cardList](const QModelIndex &, int first, int last) {
            for (int row = first; row <= last; ++row) {
                const TopNotification *card = cardList->cards().at(row);
                cards.append(card->title() + QStringLiteral(": ") + card->message());
            }
        });
    }
};

} // namespace

class TestLiveSessionConnection : public QObject
{
    Q_OBJECT

    // The live screen over Home, on Home's own copilot (the one Home starts sessions with).
    static QObject *openTheLiveScreen(PageWalk &p)
    {
        QQuickItem *home = p.walk.waitFor("home-screen");
        if (!home) {
            return nullptr;
        }
        QObject *homeState = home->property("screenState").value<QObject *>();
        if (!homeState || !QTest::qWaitFor([homeState] { return homeState->property("canStart").toBool(); }, kPatience)) {
            return nullptr;
        }
        auto *copilot = homeState->property("copilot").value<QObject *>();
        if (!copilot) {
            return nullptr;
        }
        p.walk.root->router()->push(QStringLiteral("/copilot/interview/session"), QVariant::fromValue(copilot));
        return p.walk.waitFor("interview-screen") ? copilot : nullptr;
    }

private Q_SLOTS:
    void initTestCase() { registerQmlModules(); }
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("qml:|QML"))); }

    // The login expired while the live screen was open: its start meets a 401 on the session's
    // handshake. That is the expired login of any refused call: the user is signed out, told so
    // once ("登录已过期，请重新登录", and no network error beside it), the sign-in page replaces the
    // stack and the keychain no longer holds the token.
    void anExpiredLoginRefusesTheSessionAndLeadsToSignIn()
    {
        PageWalk p;
        QVERIFY(p.start(QSize(1280, 720)));
        const QPointer<QObject> copilot = openTheLiveScreen(p);
        QVERIFY(copilot);
        // The screen has read what it shows: its start is ready.
        QQuickItem *start = p.walk.waitFor("desktop-start");
        QVERIFY(start);
        WALK_TRY_VERIFY(start->isEnabled());
        ShownNotices shown(p.walk.root->registry().get<NotificationManager>());
        QVERIFY(p.walk.tokens->stored);
        // The login expires as the start knocks: the cloud no longer accepts the token it carries.
        auto &users = p.walk.cloud.area<FakeUserCloud>();
        const QString token = *p.walk.tokens->stored;
        QObject::connect(&p.walk.cloud, &FakeCloud::requestReceived, &p.walk.cloud, [&users, token](const RecordedRequest &request) {
            if (request.path == QLatin1String(kSessionPath)) {
                users.revokeToken(token);
            }
        });

        p.tap(start);
        // What the user is told: that the login expired, and only that.
        WALK_TRY_VERIFY(!shown.errorToasts.isEmpty() || !shown.cards.isEmpty());
        QVERIFY2(shown.cards.isEmpty(), qPrintable(shown.cards.join(QStringLiteral(" | "))));
        QCOMPARE(shown.errorToasts, QStringList { QStringLiteral("登录已过期，请重新登录") });
        WALK_TRY_VERIFY(p.walk.item("login-screen"));
        QCOMPARE(p.walk.location(), QStringLiteral("/login"));
        WALK_TRY_VERIFY(!p.walk.tokens->stored);
        // The refusal was the session socket's own.
        const QList<RecordedRequest> handshakes = p.walk.cloud.requestsTo("GET", QLatin1String(kSessionPath));
        QCOMPARE(handshakes.size(), 1);
        QVERIFY(handshakes.first().webSocket);
        QCOMPARE(p.walk.openInterviewSockets(), qsizetype(0));
        // Once the live screen and Home have gone with their copilot, nothing more was said.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WALK_TRY_VERIFY(!copilot);
        QVERIFY2(shown.cards.isEmpty(), qPrintable(shown.cards.join(QStringLiteral(" | "))));
        QVERIFY2(shown.otherToasts.isEmpty(), qPrintable(shown.otherToasts.join(QStringLiteral(" | "))));
        QCOMPARE(shown.errorToasts, QStringList { QStringLiteral("登录已过期，请重新登录") });
    }

    // The same for the mock interview: its login expires as its start knocks on the session's
    // socket. The user is signed out and told so once, the sign-in page replaces the stack, and
    // the session fails nothing of its own on the way: no failure is laid out behind the sign-in
    // page and no mock_session_failed is reported.
    void anExpiredLoginRefusesTheMockSessionAndLeadsToSignIn()
    {
        RouteWalk w;
        w.walk.signInBeforeStart();
        QVERIFY(w.walk.start());
        QVERIFY(w.walk.waitFor("home-screen"));
        const auto visit = std::find_if(visits().cbegin(), visits().cend(), [](const Visit &v) {
            return v.route == QLatin1String("/mock-interview/live") && v.how == QLatin1String("from the workbench");
        });
        QVERIFY(visit != visits().cend());
        const Opened opened = visit->opened(w);
        QVERIFY(!QTest::currentTestFailed());
        w.walk.root->router()->push(opened.location, opened.argument);
        const QPointer<QQuickItem> screen = w.walk.waitFor("mock-interview-live-screen");
        QVERIFY(screen);
        auto *state = screen->property("screenState").value<MockInterviewLiveScreenState *>();
        QVERIFY(state);
        // Every layout the screen takes from now on.
        QList<MockInterviewLiveScreenState::Layout> layouts;
        QObject::connect(state, &MockInterviewLiveScreenState::layoutChanged, state, [state, &layouts] { layouts.append(state->layout()); });
        ShownNotices shown(w.registry().get<NotificationManager>());
        QVERIFY(w.walk.tokens->stored);
        auto &users = w.walk.cloud.area<FakeUserCloud>();
        const QString token = *w.walk.tokens->stored;
        QObject::connect(&w.walk.cloud, &FakeCloud::requestReceived, &w.walk.cloud, [&users, token](const RecordedRequest &request) {
            if (request.path == QLatin1String(FakeMockSessionCloud::sessionPath)) {
                users.revokeToken(token);
            }
        });

        QQuickItem *start = nullptr;
        WALK_TRY_VERIFY((start = w.walk.item("mock-interview-preflight-primary")) && start->isEnabled());
        {
            const ScreenReaderOn screenReader;
            QVERIFY(actOn(start, kPress));
        }
        WALK_TRY_VERIFY(!shown.errorToasts.isEmpty() || !shown.cards.isEmpty());
        QVERIFY2(shown.cards.isEmpty(), qPrintable(shown.cards.join(QStringLiteral(" | "))));
        QCOMPARE(shown.errorToasts, QStringList { QStringLiteral("登录已过期，请重新登录") });
        WALK_TRY_VERIFY(w.walk.item("login-screen"));
        QCOMPARE(w.walk.location(), QStringLiteral("/login"));
        WALK_TRY_VERIFY(!w.walk.tokens->stored);
        WALK_TRY_VERIFY(!screen);
        WALK_TRY_VERIFY(!w.engine.running);
        // The refusal was the session socket's own, and nothing knocked again.
        const QList<RecordedRequest> handshakes = w.walk.cloud.requestsTo("GET", QLatin1String(FakeMockSessionCloud::sessionPath));
        QCOMPARE(handshakes.size(), 1);
        QVERIFY(handshakes.first().webSocket);
        QVERIFY(!layouts.contains(MockInterviewLiveScreenState::Layout::Failure));
        // The sign-in page's own screen view comes after anything the session would have reported.
        const auto &collector = w.walk.cloud.area<FakeAnalyticsCollector>();
        const auto loginViewed = [&collector] {
            for (const QJsonObject &event : collector.eventsNamed(QStringLiteral("screen_viewed"))) {
                if (event.value(QStringLiteral("data")).toObject().value(QStringLiteral("screen")) == QLatin1String("sign_in")) {
                    return true;
                }
            }
            return false;
        };
        WALK_TRY_VERIFY(loginViewed());
        QStringList actions;
        for (const QJsonObject &event : collector.eventsNamed(QStringLiteral("interview_action"))) {
            actions.append(event.value(QStringLiteral("data")).toObject().value(QStringLiteral("action")).toString());
        }
        QVERIFY2(!actions.contains(QStringLiteral("mock_session_failed")), qPrintable(actions.join(QStringLiteral(", "))));
        QVERIFY2(shown.otherToasts.isEmpty(), qPrintable(shown.otherToasts.join(QStringLiteral(" | "))));
        QCOMPARE(shown.errorToasts, QStringList { QStringLiteral("登录已过期，请重新登录") });
    }

    // The network drops a running session (no close frame), on the cloud or on an edge node whose
    // latency was measured first: the screen offers a new start, and nothing is logged on the way,
    // the closing of the gone connection included.
    void aSessionDroppedByTheNetworkEndsQuietly_data()
    {
        QTest::addColumn<bool>("edge");
        QTest::newRow("on the cloud") << false;
        QTest::newRow("on an edge node") << true;
    }
    void aSessionDroppedByTheNetworkEndsQuietly()
    {
        QFETCH(bool, edge);
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        PageWalk p;
        QVERIFY(p.start(QSize(1280, 720)));
        auto *copilot = qobject_cast<CopilotViewModel *>(openTheLiveScreen(p));
        QVERIFY(copilot);
        if (edge) {
            WALK_TRY_VERIFY(!copilot->interviewEdgeNodes().isEmpty() && !copilot->isLoadingInterviewEdgeNodes());
            QVERIFY(awaitTask(copilot->measureInterviewEdgeLatencies(), kPatience));
            const InterviewEdgeNode node = copilot->interviewEdgeNodes().first();
            QVERIFY(copilot->selectInterviewEdgeNode(std::pair(node.id, node.region)));
            // The node's own languages come after the choice; a start before them does not connect.
            WALK_TRY_VERIFY(copilot->canStartWithInterviewLanguages());
        }
        QPointer<QQuickItem> start = p.walk.waitFor("desktop-start");
        QVERIFY(start);
        WALK_TRY_VERIFY(start->isEnabled());
        const qsizetype before = p.walk.cloud.requests().size();
        p.tap(start);
        // Should the session never connect: where the screen was, the copilot's error and what the
        // cloud heard after the press.
        const auto state = [&] {
            QStringList heard;
            for (qsizetype i = before; i < p.walk.cloud.requests().size(); ++i) {
                heard.append(p.walk.cloud.requests().at(i).describe());
            }
            return QStringLiteral("at %1, 开始面试 %2, error \"%3\", heard: %4")
                .arg(p.walk.location(), start && start->isVisible() ? QStringLiteral("shown") : QStringLiteral("gone"),
                     copilot->errorMessage().value_or(QString()), heard.join(QStringLiteral(", ")));
        };
        QTRY_VERIFY2_WITH_TIMEOUT(copilot->isConnected(), qPrintable(state()), kPatience);
        QCOMPARE(p.walk.openInterviewSockets(), qsizetype(1));
        QCOMPARE(p.walk.cloud.requestsTo("POST", QStringLiteral("/api/interview/session/edge_prepare")).size(), edge ? 1 : 0);
        p.walk.sendSystemAudio();

        p.walk.interviewSockets().constLast()->drop();
        WALK_TRY_VERIFY(!copilot->isConnected());
        WALK_TRY_VERIFY(p.walk.item("desktop-start"));
        WALK_TRY_VERIFY(!p.walk.capture.listening());
    }
};

VQ_TEST_MAIN(TestLiveSessionConnection)
#include "tst_live_session_connection.moc"
