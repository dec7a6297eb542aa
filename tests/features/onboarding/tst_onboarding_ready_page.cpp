// The onboarding ready page in a window over a flow on the fake cloud and the fake clock: the job
// line and the topics card in both layouts, the microphone and echo-cancellation check on a
// scripted engine client (its results, the problem line, the settings link, the end dialog and
// the flow's end), the trial through the live route until it closes, and the start's texts.
#include "onboarding_ready_rig.h"
#include "suite_main.h"

#include "accessibility.h"

#include "qml_modules.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;

namespace {

const QString kPrepareTrialPath = QString::fromLatin1(FakeMockPrepCloud::preparePath);
const QString deniedText = QStringLiteral(
    "需要麦克风权限才能开始模拟面试。请在 Windows 设置里打开麦克风访问，并允许桌面应用使用麦克风，再回来点开始。");

} // namespace

class TestOnboardingReadyPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { registerQmlModules(); }
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("qml:|QML"))); }

    // The page as a screen reader meets it: the start button, the job line and the topics.
    void pageByScreenReader()
    {
        const ScreenReaderOn screenReader;
        ReadyRig rig;
        QVERIFY(rig.state);
        QVERIFY(rig.show(QSize(1280, 720)));
        const QStringList wrong = accessibleTableMismatches(rig.view->contentItem(), {
            {QStringLiteral("onboarding-ready-start"), QAccessible::Button, QStringLiteral("开始面试"), {kPress}, {QStringLiteral("focusable")}},
            {QStringLiteral("onboarding-ready-job"), QAccessible::StaticText, QStringLiteral("支付后端工程师 · 按你的简历出的题"), {}, {}},
            {QStringLiteral("onboarding-ready-topic-0"), QAccessible::StaticText, QStringLiteral("1 项目深挖"), {}, {}},
            {QStringLiteral("onboarding-ready-topic-1"), QAccessible::StaticText, QStringLiteral("2 系统设计"), {}, {}},
            {QStringLiteral("onboarding-ready-topic-2"), QAccessible::StaticText, QStringLiteral("3 团队协作"), {}, {}},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        // The topics, which no control reads, are heard with the button the step's focus comes to.
        QCOMPARE(accessibleNodeOf(rig.item(QStringLiteral("onboarding-ready-start")))->text(QAccessible::Description),
                 QStringLiteral("这场会重点问：项目深挖，系统设计，团队协作"));
        for (const QString &text : {QStringLiteral("面试官准备好了"), QStringLiteral("点开始后会检查麦克风 · 戴耳机效果更好")}) {
            QVERIFY2(readsText(rig.view->contentItem(), text), qPrintable(text));
        }
        QVERIFY(controlsWithoutAction(*rig.view).isEmpty());
    }

    // ---- What the page shows ----

    void jobLineAndTopics_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QStringList>("planTopics");
        QTest::addColumn<QString>("jobTitle");
        QTest::addColumn<QString>("jobLine");
        QTest::addColumn<QStringList>("shown");
        const QStringList four{QStringLiteral("项目深挖"), QStringLiteral("系统设计"), QStringLiteral("团队协作"), QStringLiteral("故障复盘")};
        const QStringList three{QStringLiteral("项目深挖"), QStringLiteral("系统设计"), QStringLiteral("团队协作")};
        QTest::newRow("two columns") << QSize(1280, 720) << four << QStringLiteral("支付后端工程师")
                                     << QStringLiteral("支付后端工程师 · 按你的简历出的题") << three;
        QTest::newRow("one column") << QSize(390, 844) << four << QStringLiteral("支付后端工程师")
                                    << QStringLiteral("支付后端工程师 · 按你的简历出的题") << three;
        QTest::newRow("no topics, two columns") << QSize(1280, 720) << QStringList() << QStringLiteral("支付后端工程师")
                                                << QStringLiteral("支付后端工程师 · 按你的简历出的题") << QStringList();
        QTest::newRow("no topics, one column") << QSize(390, 844) << QStringList() << QStringLiteral("支付后端工程师")
                                               << QStringLiteral("支付后端工程师 · 按你的简历出的题") << QStringList();
        QTest::newRow("a title of spaces") << QSize(1280, 720) << QStringList{QStringLiteral("项目深挖")} << QStringLiteral("   ")
                                           << QStringLiteral("按你的简历出的题") << QStringList{QStringLiteral("项目深挖")};
    }
    void jobLineAndTopics()
    {
        QFETCH(QSize, size);
        QFETCH(QStringList, planTopics);
        QFETCH(QString, jobTitle);
        QFETCH(QString, jobLine);
        QFETCH(QStringList, shown);
        ReadyRig rig(planTopics, jobTitle);
        QVERIFY(rig.state);
        QVERIFY(rig.show(size));
        const bool wide = size.width() >= 1000;
        QVERIFY(rig.item(wide ? QStringLiteral("onboarding-ready-two-columns") : QStringLiteral("onboarding-ready-one-column")));
        QCOMPARE(rig.text(QStringLiteral("onboarding-ready-job")), jobLine);
        QCOMPARE(rig.item(QStringLiteral("onboarding-ready-topics")) != nullptr, !shown.isEmpty());
        QCOMPARE(rig.shownTopics(), shown);
        if (!shown.isEmpty()) {
            // The card's label above its rows.
            QStringList texts;
            const std::function<void(QQuickItem *)> walk = [&](QQuickItem *at) {
                if (at->isVisible() && at->inherits("QQuickText")) {
                    texts.append(at->property("text").toString());
                }
                for (QQuickItem *child : at->childItems()) {
                    walk(child);
                }
            };
            walk(rig.item(QStringLiteral("onboarding-ready-topics")));
            QCOMPARE(texts.value(0), QStringLiteral("这场会重点问"));
        }
        QQuickItem *start = rig.item(QStringLiteral("onboarding-ready-start"));
        QVERIFY(start);
        QCOMPARE(start->property("label").toString(), QStringLiteral("开始面试"));
        QVERIFY(!rig.item(QStringLiteral("onboarding-ready-problem")));
        if (!wide && !shown.isEmpty()) {
            // The card takes the height left above the actions; its rows share it.
            QQuickItem *card = rig.item(QStringLiteral("onboarding-ready-topics"));
            QQuickItem *actions = start;
            const QPointF cardBottom = card->mapToScene(QPointF(0, card->height()));
            const QPointF startTop = actions->mapToScene(QPointF(0, 0));
            QVERIFY2(startTop.y() - cardBottom.y() < 60, qPrintable(QStringLiteral("gap %1").arg(startTop.y() - cardBottom.y())));
            QVERIFY(card->height() > 300);
            const qreal first = rig.item(QStringLiteral("onboarding-ready-topic-0"))->height();
            QCOMPARE(rig.item(QStringLiteral("onboarding-ready-topic-2"))->height(), first);
        }
    }

    // ---- The microphone check ----

    void microphoneCheck_data()
    {
        QTest::addColumn<bool>("supported");
        QTest::addColumn<bool>("voiceProcessing");
        QTest::addColumn<int>("permission");
        QTest::addColumn<int>("afterRequest");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("problem");
        const int granted = int(MockInterviewAudioPermissionStatus::granted);
        const int denied = int(MockInterviewAudioPermissionStatus::denied);
        const int undetermined = int(MockInterviewAudioPermissionStatus::undetermined);
        const QString retry = QStringLiteral("麦克风暂时没准备好，请再点一次开始。");
        QTest::newRow("not supported") << false << true << granted << granted << QString() << QStringLiteral("unsupported")
                                       << QStringList{"checkSupport", "dispose"} << QString();
        QTest::newRow("no voice processing") << true << false << granted << granted << QString() << QStringLiteral("unsupported")
                                             << QStringList{"checkSupport", "dispose"} << QString();
        QTest::newRow("denied") << true << true << denied << denied << QString() << QStringLiteral("denied")
                                << QStringList{"checkSupport", "checkPermission", "requestPermission", "dispose"} << deniedText;
        QTest::newRow("still undetermined") << true << true << undetermined << undetermined << QString() << QStringLiteral("denied")
                                            << QStringList{"checkSupport", "checkPermission", "requestPermission", "dispose"} << deniedText;
        QTest::newRow("support check fails") << true << true << granted << granted << QStringLiteral("checkSupport") << QStringLiteral("error")
                                             << QStringList{"checkSupport", "dispose"} << retry;
        QTest::newRow("request fails") << true << true << denied << granted << QStringLiteral("requestPermission") << QStringLiteral("error")
                                       << QStringList{"checkSupport", "checkPermission", "requestPermission", "dispose"} << retry;
        QTest::newRow("granted on request, disposal fails")
            << true << true << undetermined << granted << QStringLiteral("dispose") << QStringLiteral("granted")
            << QStringList{"checkSupport", "checkPermission", "requestPermission", "dispose"} << QString();
    }
    void microphoneCheck()
    {
        QFETCH(bool, supported);
        QFETCH(bool, voiceProcessing);
        QFETCH(int, permission);
        QFETCH(int, afterRequest);
        QFETCH(QString, failing);
        QFETCH(QString, result);
        QFETCH(QStringList, calls);
        QFETCH(QString, problem);
        ReadyRig rig;
        QVERIFY(rig.state);
        rig.script = {supported, voiceProcessing, MockInterviewAudioPermissionStatus(permission),
                      MockInterviewAudioPermissionStatus(afterRequest), failing, false};
        QVERIFY(rig.show(QSize(1280, 720)));
        QSignalSpy skips(rig.view->rootObject(), SIGNAL(skipRequested(QString)));

        QVERIFY(actOn(rig.item(QStringLiteral("onboarding-ready-start")), kPress));
        QTRY_COMPARE(rig.micResults().size(), 1);
        QCOMPARE(rig.enginesMade, 1);
        QTRY_COMPARE(rig.engineCalls, calls);
        const FlowAnalytics::Event event = rig.micResults().first();
        QCOMPARE(event.name, QStringLiteral("onboarding_action"));
        QCOMPARE(event.value(QStringLiteral("screen")).toString(), QStringLiteral("onboarding_ready"));
        QCOMPARE(event.value(QStringLiteral("result")).toString(), result);

        if (result == QLatin1String("unsupported")) {
            QTRY_VERIFY(rig.endDialog());
            QCOMPARE(rig.endDialog()->property("title").toString(), QStringLiteral("这台电脑暂时不能模拟面试"));
            QCOMPARE(rig.text(QStringLiteral("onboarding-ready-end-dialog-text")),
                     QStringLiteral("模拟面试需要电脑支持通话降噪（回声消除），不然 AI 面试官的声音会被麦克风录回去。新手引导先到这里，你可以直接在首页用面试辅助。"));
            QVERIFY(skips.isEmpty());
            QVERIFY(rig.state->starting());
            QQuickItem *ok = rig.item(QStringLiteral("onboarding-ready-end-dialog-ok"));
            QVERIFY(ok);
            QCOMPARE(ok->property("label").toString(), QStringLiteral("知道了"));
            QVERIFY(actOn(ok, kPress));
            QTRY_COMPARE(skips.size(), 1);
            QCOMPARE(skips.first().first().toString(), QStringLiteral("audio_unsupported"));
            QTRY_VERIFY(!rig.state->starting());
            QVERIFY(rig.cloud().requestsTo("POST", kPrepareTrialPath).isEmpty());
            return;
        }
        QVERIFY(skips.isEmpty());
        if (result == QLatin1String("granted")) {
            // The trial goes on to the live screen.
            QTRY_COMPARE(rig.navigator.pushes.size(), 1);
            QVERIFY(!rig.item(QStringLiteral("onboarding-ready-problem")));
            return;
        }
        QTRY_VERIFY(!rig.state->starting());
        QCOMPARE(rig.text(QStringLiteral("onboarding-ready-problem")), problem);
        QVERIFY(rig.cloud().requestsTo("POST", kPrepareTrialPath).isEmpty());
        QQuickItem *settings = rig.item(QStringLiteral("onboarding-ready-settings"));
        QCOMPARE(settings != nullptr, result == QLatin1String("denied"));
        if (settings) {
            QCOMPARE(settings->property("text").toString(), QStringLiteral("去设置"));
            QVERIFY(actOn(settings, kPress));
            QCOMPARE(rig.settingsOpened, 1);
        }

        // Each press checks again: granted in the settings meanwhile, the next press goes on.
        rig.script = {};
        rig.engineCalls.clear();
        QVERIFY(actOn(rig.item(QStringLiteral("onboarding-ready-start")), kPress));
        QTRY_COMPARE(rig.navigator.pushes.size(), 1);
        QCOMPARE(rig.enginesMade, 2);
        QVERIFY(!rig.item(QStringLiteral("onboarding-ready-problem")));
        QCOMPARE(rig.micResults().last().value(QStringLiteral("result")).toString(), QStringLiteral("granted"));
    }

    void twoQuickPressesCheckOnce()
    {
        ReadyRig rig;
        QVERIFY(rig.state);
        rig.script.holding = true;
        QVERIFY(rig.show(QSize(390, 844)));
        QQuickItem *start = rig.item(QStringLiteral("onboarding-ready-start"));
        QVERIFY(actOn(start, kPress));
        QVERIFY(start->property("busy").toBool());
        QVERIFY(actOn(start, kPress));
        rig.state->start();
        completed(rig.state->runStart());
        QCOMPARE(rig.enginesMade, 1);
        rig.lastEngine->release();
        QTRY_COMPARE(rig.navigator.pushes.size(), 1);
        QCOMPARE(rig.engineCalls.count(QStringLiteral("checkSupport")), 1);
        QCOMPARE(rig.micResults().size(), 1);
        QCOMPARE(rig.cloud().requestsTo("POST", kPrepareTrialPath).size(), 1);
    }

    void aPageLeftDuringTheCheckStops()
    {
        ReadyRig rig;
        QVERIFY(rig.state);
        rig.script.holding = true;
        rig.script.permission = MockInterviewAudioPermissionStatus::undetermined;
        QVERIFY(rig.show(QSize(1280, 720)));
        rig.state->start();
        QCOMPARE(rig.enginesMade, 1);
        auto engine = rig.lastEngine;
        rig.view.reset();
        QVERIFY(!rig.state->shown());
        engine->release();
        QTRY_COMPARE(rig.micResults().size(), 1);
        // No permission asked once the page had gone, and nothing prepared.
        QCOMPARE(rig.micResults().first().value(QStringLiteral("result")).toString(), QStringLiteral("error"));
        QTRY_COMPARE(rig.engineCalls, (QStringList{"checkSupport", "checkPermission", "dispose"}));
        QVERIFY(rig.cloud().requestsTo("POST", kPrepareTrialPath).isEmpty());
        // A page shown again starts afresh.
        QTRY_VERIFY(!rig.state->starting());
        QVERIFY(rig.show(QSize(1280, 720)));
        QVERIFY(rig.state->shown());
        QVERIFY(rig.item(QStringLiteral("onboarding-ready-start"))->isEnabled());
    }

    // The page's state itself goes (the screen closed) while the check's support answer is on its
    // way: the check's own engine client is given back all the same, and nothing more of the gone
    // page goes out (no permission read, no result reported, nothing prepared).
    void aPageStateGoneDuringTheCheckGivesBackItsEngine()
    {
        ReadyRig rig;
        QVERIFY(rig.state);
        rig.script.holding = true;
        rig.script.permission = MockInterviewAudioPermissionStatus::undetermined;
        rig.state->start();
        QCOMPARE(rig.enginesMade, 1);
        const std::weak_ptr<ScriptedEngine> client = rig.lastEngine;
        rig.state.reset();
        rig.lastEngine->release();
        QTRY_COMPARE(rig.engineCalls, (QStringList{"checkSupport", "dispose"}));
        rig.lastEngine.reset();
        QTRY_VERIFY(client.expired());
        QCoreApplication::processEvents();
        QCOMPARE(rig.engineCalls, (QStringList{"checkSupport", "dispose"}));
        QVERIFY(rig.micResults().isEmpty());
        QVERIFY(rig.cloud().requestsTo("POST", kPrepareTrialPath).isEmpty());
    }

    void aPageLeftWithItsDialogOpenDoesNotEndTheFlow()
    {
        ReadyRig rig;
        QVERIFY(rig.state);
        rig.script.voiceProcessing = false;
        QVERIFY(rig.show(QSize(390, 844)));
        QSignalSpy skips(rig.state.get(), &OnboardingReadyPageState::skipRequested);
        rig.state->start();
        QTRY_VERIFY(rig.state->endDialogOpen());
        rig.view.reset();
        QVERIFY(!rig.state->endDialogOpen());
        QTRY_VERIFY(!rig.state->starting());
        QVERIFY(skips.isEmpty());
    }

    // ---- The trial ----

    void aTrialThatEndsTheOfferFinishesTheFlow()
    {
        ReadyRig rig;
        QVERIFY(rig.state);
        QVERIFY(rig.show(QSize(1280, 720)));
        rig.onboarding().setShowOnboarding(false);
        auto pressing = launch(rig.state->runStart());
        QTRY_COMPARE(rig.navigator.pushes.size(), 1);
        const qint64 sessionId = *rig.flow->progress()->mockSessionId;
        QCOMPARE(rig.navigator.pushes.first().location, QStringLiteral("/mock-interview/live?session_id=%1").arg(sessionId));
        const MockInterviewLiveRouteExtra extra = rig.navigator.lastExtra();
        QCOMPARE(extra.sessionId, sessionId);
        QCOMPARE(extra.wsUrl, QStringLiteral("/api/mock-interview/session?session_id=%1").arg(sessionId));
        QCOMPARE(extra.jdTitle(), QStringLiteral("支付后端工程师"));
        QCOMPARE(extra.isOnboardingTrial, true);
        QVERIFY(rig.state->starting());

        // The live screen ends the interview, reports it and closes.
        rig.plans().session(sessionId).status = QStringLiteral("ended");
        extra.onEnded(QStringLiteral("completed"));
        QCOMPARE(rig.flow->step(), OnboardingStep::ready);
        rig.navigator.closePage();
        QTRY_VERIFY(pressing->done);
        QCOMPARE(rig.flow->step(), OnboardingStep::finished);
        const auto finished = rig.analytics.named(QStringLiteral("mock_finished"));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().value(QStringLiteral("end_reason")).toString(), QStringLiteral("completed"));

        // Home gets the resume and the analysed job.
        completed(rig.flow->complete());
        QCOMPARE(rig.handoff.takePendingResumeId(), QString::number(*rig.flow->progress()->resumeId));
        QCOMPARE(rig.handoff.takePendingJdAttachment()->title, QStringLiteral("支付后端工程师"));
    }

    void aLiveScreenClosedEarlyOffersToReturn()
    {
        ReadyRig rig;
        QVERIFY(rig.state);
        QVERIFY(rig.show(QSize(390, 844)));
        QVERIFY(actOn(rig.item(QStringLiteral("onboarding-ready-start")), kPress));
        QTRY_COMPARE(rig.navigator.pushes.size(), 1);
        const qint64 sessionId = rig.navigator.lastExtra().sessionId;
        rig.plans().session(sessionId).status = QStringLiteral("running");
        // Left before the interview ended: no reason reported, the session still runs.
        rig.navigator.closePage();
        QTRY_VERIFY(!rig.state->starting());
        QCOMPARE(rig.cloud().requestsTo("GET", QString::fromLatin1(FakeMockPrepCloud::sessionDetailPath)).size(), 1);
        QVERIFY(rig.analytics.named(QStringLiteral("mock_finished")).isEmpty());
        QCOMPARE(rig.flow->step(), OnboardingStep::ready);
        QQuickItem *start = rig.item(QStringLiteral("onboarding-ready-start"));
        QCOMPARE(start->property("label").toString(), QStringLiteral("回到面试"));
        QVERIFY(!rig.item(QStringLiteral("onboarding-ready-problem")));

        // A press opens the same session again.
        QVERIFY(actOn(start, kPress));
        QTRY_COMPARE(rig.navigator.pushes.size(), 2);
        QCOMPARE(rig.navigator.lastExtra().sessionId, sessionId);
        QCOMPARE(rig.navigator.pushes.last().location, QStringLiteral("/mock-interview/live?session_id=%1").arg(sessionId));
        rig.navigator.closePage();
        QTRY_VERIFY(!rig.state->starting());
    }

    void aTrialThatDidNotCountShowsItsError()
    {
        ReadyRig rig;
        QVERIFY(rig.state);
        QVERIFY(rig.show(QSize(1280, 720)));
        QVERIFY(actOn(rig.item(QStringLiteral("onboarding-ready-start")), kPress));
        QTRY_COMPARE(rig.navigator.pushes.size(), 1);
        // The interviewer never came on: the server does not count the trial.
        rig.navigator.lastExtra().onEnded(QStringLiteral("network_error"));
        rig.navigator.closePage();
        QTRY_VERIFY(!rig.state->starting());
        QCOMPARE(rig.text(QStringLiteral("onboarding-ready-problem")), QStringLiteral("面试官没能接通，请再点一次开始"));
        QVERIFY(!rig.item(QStringLiteral("onboarding-ready-settings")));
        QCOMPARE(rig.item(QStringLiteral("onboarding-ready-start"))->property("label").toString(), QStringLiteral("开始面试"));
    }

    void withoutATrialTheFlowEnds()
    {
        ReadyRig rig;
        QVERIFY(rig.state);
        QVERIFY(rig.show(QSize(390, 844)));
        rig.cloud().script("POST", kPrepareTrialPath,
                           reply::ok(QJsonObject{{QStringLiteral("ws_url"), QStringLiteral("/api/mock-interview/session?session_id=77")},
                                                 {QStringLiteral("session_id"), 77},
                                                 {QStringLiteral("reused"), false}}));
        QSignalSpy skips(rig.view->rootObject(), SIGNAL(skipRequested(QString)));
        QVERIFY(actOn(rig.item(QStringLiteral("onboarding-ready-start")), kPress));
        QTRY_VERIFY(rig.endDialog());
        QCOMPARE(rig.endDialog()->property("title").toString(), QStringLiteral("模拟面试已经练过了"));
        QCOMPARE(rig.text(QStringLiteral("onboarding-ready-end-dialog-text")), QStringLiteral("这个账号已经开始过一场模拟面试了，引导先到这里。"));
        QVERIFY(rig.navigator.pushes.isEmpty());
        QVERIFY(skips.isEmpty());
        QVERIFY(actOn(rig.item(QStringLiteral("onboarding-ready-end-dialog-ok")), kPress));
        QTRY_COMPARE(skips.size(), 1);
        QCOMPARE(skips.first().first().toString(), QStringLiteral("trial_unavailable"));
        QTRY_VERIFY(!rig.state->starting());
    }

    void aRefusedPreparationShowsItsError()
    {
        ReadyRig rig;
        QVERIFY(rig.state);
        QVERIFY(rig.show(QSize(1280, 720)));
        rig.cloud().script("POST", kPrepareTrialPath, reply::businessError(412001, QStringLiteral("plan not ready")));
        QVERIFY(actOn(rig.item(QStringLiteral("onboarding-ready-start")), kPress));
        QTRY_VERIFY(!rig.state->starting());
        QCOMPARE(rig.text(QStringLiteral("onboarding-ready-problem")), QStringLiteral("面试官暂时没准备好，请稍后再试"));
        QVERIFY(rig.navigator.pushes.isEmpty());
    }
};

VQ_TEST_MAIN(TestOnboardingReadyPage)
#include "tst_onboarding_ready_page.moc"
