#include "copilot/copilot_routes.h"
#include "copilot/copilot_services.h"
#include "copilot/home/copilot_entry_actions.h"
#include "jd_analysis/view_models/jd_analysis_screen.h"
#include "suite_main.h"

#include "gated_home_relay.h"

#include "analytics/analytics_context_provider.h"
#include "navigation/navigator.h"
#include "navigation/route_definition.h"
#include "navigation/route_extras.h"
#include "navigation/route_page.h"
#include "services/service_registry.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace vq;

namespace {

class PushRecorder final : public Navigator
{
public:
    QStringList pushed;
    QStringList wentTo;
    [[nodiscard]] QString location() const override { return QStringLiteral("/"); }
    [[nodiscard]] bool canPop() const override { return false; }
    void go(const QString &location, const QVariant &) override { wentTo.append(location); }
    void push(const QString &location, const QVariant &extra) override
    {
        const bool writtenTest = extra.metaType() == QMetaType::fromType<PcRelayPurpose>()
                                 && extra.value<PcRelayPurpose>() == PcRelayPurpose::writtenTest;
        pushed.append(location + (writtenTest ? QStringLiteral(" writtenTest") : QStringLiteral(" other")));
    }
    void replace(const QString &, const QVariant &) override { }
    void pop(const QVariant &) override { }
    QCoro::Task<QVariant> pushFor(QString, QVariant) override { co_return QVariant(); }
    RoutePage *pushPage(std::unique_ptr<RoutePage>, bool) override { return nullptr; }
    QCoro::Task<QVariant> pushTrackedScreen(std::unique_ptr<RoutePage>, QString, bool, bool) override { co_return QVariant(); }
};

struct Rig {
    PushRecorder navigator;
    test::GatedHomeRelay relay;
    QQuickWindow window;
    QQuickItem *screen = new QQuickItem(window.contentItem());
    std::unique_ptr<CopilotEntryActions> actions =
        std::make_unique<CopilotEntryActions>(CopilotEntryActions::Services{navigator, nullptr, &relay, nullptr});
    QSignalSpy asked{actions->relayGuard(), &HomeRelayGuard::confirmationNeeded};
    QSignalSpy settled{actions.get(), &CopilotEntryActions::writtenTestSettled};

    // Starts the written test and waits until the user is asked.
    bool startAndWaitForTheQuestion()
    {
        actions->startWrittenTest(screen);
        return asked.size() == 1 || asked.wait(2000);
    }
};

} // namespace

class TestCopilotEntryActions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The relay page opens only once the home relay has really stopped: both relays would
    // otherwise want the capture at once.
    void writtenTestOpensOnlyAfterTheRelayStopped()
    {
        Rig rig;
        rig.relay.stopping.close();
        QVERIFY(rig.startAndWaitForTheQuestion());
        rig.actions->relayGuard()->answer(true);
        QTRY_COMPARE_WITH_TIMEOUT(rig.relay.stops, 1, 2000);
        QVERIFY(rig.navigator.pushed.isEmpty());
        QCOMPARE(rig.settled.size(), 0);

        rig.relay.stopping.open();
        QVERIFY(rig.settled.size() == 1 || rig.settled.wait(2000));
        QVERIFY(!rig.relay.relaying);
        QCOMPARE(rig.settled.at(0).at(0).toBool(), true);
        QCOMPARE(rig.navigator.pushed, QStringList{QStringLiteral("/copilot/pc-relay writtenTest")});
    }

    // The user agreed, so the relay stops; but the screen that asked is no longer in its window by
    // then, and nothing is opened over whatever shows now.
    void writtenTestNotOpenedForAScreenThatLeftItsWindow()
    {
        Rig rig;
        rig.relay.stopping.close();
        QVERIFY(rig.startAndWaitForTheQuestion());
        rig.actions->relayGuard()->answer(true);
        QTRY_COMPARE_WITH_TIMEOUT(rig.relay.stops, 1, 2000);
        rig.screen->setParentItem(nullptr);
        rig.relay.stopping.open();
        QVERIFY(rig.settled.size() == 1 || rig.settled.wait(2000));
        QCOMPARE(rig.settled.at(0).at(0).toBool(), false);
        QCOMPARE(rig.relay.stops, 1);
        QVERIFY(rig.navigator.pushed.isEmpty());
        delete rig.screen;
    }

    // The actions (and their guard) go with the shell while the question is open: the waiting
    // start ends without opening anything and without stopping the relay.
    void actionsGoneWhileAsking()
    {
        Rig rig;
        QVERIFY(rig.startAndWaitForTheQuestion());
        rig.actions.reset();
        QTest::qWait(0);
        QCOMPARE(rig.relay.stops, 0);
        QVERIFY(rig.navigator.pushed.isEmpty());
    }

    // The main screen's route: inside the home shell, shown without a page transition, and
    // counted as the screen "copilot_home".
    void mainScreenRoute()
    {
        ServiceRegistry services;
        RouteContext context{services};
        const RouteDefinitions routes = copilotRoutes(context);
        const auto main = std::find_if(routes.begin(), routes.end(),
                                       [](const RouteDefinition &route) { return route.path == QLatin1String("/copilot"); });
        QVERIFY(main != routes.end());
        QVERIFY(main->inShell);
        PushRecorder navigator;
        const std::unique_ptr<RoutePage> page = main->build(navigator, RouteState{RouteLocation::parse(QStringLiteral("/copilot")), {}});
        QVERIFY(page);
        QCOMPARE(page->transition(), RoutePage::Transition::NoTransition);
        QCOMPARE(AnalyticsContextProvider::screenForRoute(QStringLiteral("/copilot")).value_or(QString()), QStringLiteral("copilot_home"));
    }

    // The job-description screens' use for interview outside an interview's settings: the job is
    // handed to Home and Home is shown.
    void jdAnalysisInterviewStarter()
    {
        ServiceRegistry registry;
        registerCopilotServices(registry, QUrl());
        PushRecorder navigator;
        registry.get<JdAnalysisInterviewStarter>().startInterview(navigator, nullptr, InterviewJdAttachment{12, QStringLiteral("后端工程师")});
        QCOMPARE(registry.get<InterviewHomeHandoff>().takePendingJdAttachment(),
                 std::optional<InterviewJdAttachment>(InterviewJdAttachment{12, QStringLiteral("后端工程师")}));
        QCOMPARE(navigator.wentTo, QStringList{QStringLiteral("/")});
    }
};

VQ_TEST_MAIN(TestCopilotEntryActions)

#include "tst_copilot_entry_actions.moc"
