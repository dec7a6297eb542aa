// Home's pickers as the screen opens them: the home route over the fake cloud shown in a window,
// a picker asked for by name, a choice made by tapping its row, and what the choice changed.

#include "home_cloud_rig.h"
#include "home_route_services.h"
#include "home_test_rig.h"
#include "suite_main.h"

#include "../pc_relay/relay_rig.h"

#include "fake_cloud_analysis.h"
#include "fake_cloud_interview.h"
#include "fake_cloud_jd_analysis.h"
#include "fake_cloud_knowledge_base.h"

#include "await_task.h"

#include "copilot/home/home_interview_controller.h"
#include "copilot/view_models/copilot_view_model.h"
#include "home/home_routes.h"
#include "home/view_models/home_relay_card.h"
#include "home/view_models/home_relay_controller.h"
#include "home/view_models/home_screen_state.h"

#include "navigation/route_extras.h"
#include "navigation/route_page.h"
#include "pc_relay/pc_relay_services.h"
#include "pc_relay/view_models/pc_relay_view_model.h"
#include "qml/display_settings.h"
#include "qml_modules.h"
#include "recording_notifications.h"
#include "utils/clock.h"

#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QtQuickTest/quicktest.h>

using namespace vq;
using namespace vq::test;

namespace {

// Records Home's analytics, so that a test can see which path a choice took.
class RecordingHomeAnalytics final : public AppAnalyticsService
{
public:
    QCoro::Task<bool> track(QString event, AnalyticsProperties properties) override
    {
        QString action;
        for (const auto &[key, value] : properties) {
            if (key == QLatin1String("action")) {
                action = value.toString();
            }
        }
        actions.append(event + u':' + action);
        co_return true;
    }
    QStringList actions;
};

// Relay view models over the relay rig (scripted networks and capture, the relay server on
// loopback); the rig outlives the view model it made.
class RigRelayFactory final : public PcRelayViewModelFactory
{
public:
    explicit RigRelayFactory(std::unique_ptr<RelayViewModelRig> &rig)
        : m_rig(rig)
    {
    }
    std::unique_ptr<PcRelayViewModel> create(PcRelayPurpose purpose, bool preselectPreferredNetwork) override
    {
        m_rig = std::make_unique<RelayViewModelRig>(purpose, preselectPreferredNetwork);
        return m_rig->takeViewModel();
    }

private:
    std::unique_ptr<RelayViewModelRig> &m_rig;
};

// Home in a window over the fake cloud, settled (tiers and resumes loaded). `withRelay`: the
// desktop's relay to the phone is there, as in the app.
struct HomeWindow {
    // `platform`: the route's (a phone's Home has no relay card); `language`: the application's,
    // as the settings hold it.
    explicit HomeWindow(QSize size, bool withRelay = false, AppPlatform platform = AppPlatform::windows,
                        const QString &language = QStringLiteral("zh"))
    {
        if (withRelay) {
            registry.add<PcRelayViewModelFactory>([this](ServiceRegistry &) { return std::make_unique<RigRelayFactory>(relayRig); });
            registerHomeRelayController(registry);
        }
        registry.add<Clock>([](ServiceRegistry &) { return std::make_unique<SystemClock>(); });
        registry.add<AppAnalyticsService>([this](ServiceRegistry &) {
            auto made = std::make_unique<RecordingHomeAnalytics>();
            analytics = made.get();
            return made;
        });
        registry.addBorrowed<NotificationManager>(notifications);
        addHomeRouteServices(registry, home);
        if (language != QLatin1String("zh")) {
            awaitTask(registry.get<AppSettingsProvider>().setLocale({language, {}}));
        }
        // One page of two finished analyses, newest first.
        pickedJob = home.cloud.area<FakeJdAnalysisCloud>().addJobAttempt(QStringLiteral("succeeded"), {}, QStringLiteral("数据平台工程师"), home.userId);
        home.cloud.area<FakeJdAnalysisCloud>().addJobAttempt(QStringLiteral("succeeded"), {}, QStringLiteral("后端开发工程师"), home.userId);
        RouteContext context{registry};
        context.platform = platform;
        RouteDefinitions routes = homeRoutes(context);
        page = routes.front().build(navigator, RouteState{});
        state = qobject_cast<HomeScreenState *>(page->properties().value(QStringLiteral("screenState")).value<QObject *>());
        addAppQmlImportPath(*view.engine());
        applyDisplaySettings(*view.engine(), language, 1.0);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(size);
        view.setInitialProperties(page->properties());
        view.setSource(page->component());
        view.show();
    }
    ~HomeWindow()
    {
        if (state) {
            state->dispose();
        }
    }

    [[nodiscard]] bool settled()
    {
        CopilotViewModel &copilot = state->controller().copilot();
        return state->controller().restored() && copilot.interviewModelTierCatalog().has_value() && copilot.resumesLoaded()
            && copilot.interviewModelTier() != nullptr;
    }
    [[nodiscard]] QObject *loaded() const
    {
        auto *loader = view.rootObject()->findChild<QObject *>(QStringLiteral("home-picker-loader"));
        return loader ? loader->property("item").value<QObject *>() : nullptr;
    }
    [[nodiscard]] QObject *find(const QString &name) const { return view.rootObject()->findChild<QObject *>(name); }
    // An item anywhere in the window's item tree (list delegates and the popups' overlay included),
    // visible and laid out.
    [[nodiscard]] QQuickItem *shown(const QString &name) const { return shownUnder(view.contentItem(), name); }
    static QQuickItem *shownUnder(QQuickItem *item, const QString &name)
    {
        if (!item->isVisible()) {
            return nullptr;
        }
        if (item->objectName() == name && item->width() > 0) {
            return item;
        }
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = shownUnder(child, name)) {
                return found;
            }
        }
        return nullptr;
    }
    void tap(QQuickItem *item)
    {
        QTest::mouseClick(&view, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }

    std::unique_ptr<RelayViewModelRig> relayRig;
    RecordingNotifications notifications;
    HomeCloud home;
    // The older of the two analyses: the picker's second row.
    qint64 pickedJob = 0;
    ServiceRegistry registry;
    RecordingHomeAnalytics *analytics = nullptr;
    RecordingNavigator navigator;
    std::unique_ptr<RoutePage> page;
    HomeScreenState *state = nullptr;
    QQuickView view;
};

// The likely-question tiles shown, top to bottom.
QList<QQuickItem *> tiles(const HomeWindow &w)
{
    QList<QQuickItem *> found;
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (!item->isVisible()) {
            return;
        }
        if (item->objectName() == QLatin1String("likely-question") && item->width() > 0) {
            found.append(item);
            return;
        }
        for (QQuickItem *child : item->childItems()) {
            walk(child);
        }
    };
    walk(w.view.contentItem());
    std::sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); });
    return found;
}

} // namespace

class TestHomePickers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { registerQmlModules(); }

    void windowSizes_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide") << QSize(1280, 720);
        QTest::newRow("phone") << QSize(390, 844);
    }

    // "tier" shows the answer-model picker; tapping the other tier makes it the interview's tier,
    // and the picker's closing unloads it.
    void tierPickerChangesTheTier_data() { windowSizes_data(); }
    void tierPickerChangesTheTier()
    {
        QFETCH(QSize, size);
        HomeWindow w(size);
        QVERIFY(w.state);
        QTRY_VERIFY(w.settled());
        CopilotViewModel &copilot = w.state->controller().copilot();
        const QString other = copilot.interviewModelTier()->id == QLatin1String("quality") ? QStringLiteral("speed") : QStringLiteral("quality");

        Q_EMIT w.state->pickerRequested(QStringLiteral("tier"));
        QTRY_VERIFY(w.loaded());
        auto *picker = w.find(QStringLiteral("model-tier-picker"));
        QVERIFY(picker);
        QTRY_VERIFY(picker->property("opened").toBool());
        QTRY_VERIFY(w.shown(QStringLiteral("model-tier-") + other));
        w.tap(w.shown(QStringLiteral("model-tier-") + other));

        QTRY_COMPARE(copilot.interviewModelTier()->id, other);
        QTRY_VERIFY(!w.loaded());
    }

    // "resume" shows the resume picker; the tapped resume is chosen through Home's controller (its
    // "resume_changed" action), not only set on the copilot.
    void resumePickerSelectsThroughTheController_data() { windowSizes_data(); }
    void resumePickerSelectsThroughTheController()
    {
        QFETCH(QSize, size);
        HomeWindow w(size);
        QVERIFY(w.state);
        QTRY_VERIFY(w.settled());
        CopilotViewModel &copilot = w.state->controller().copilot();
        QCOMPARE(copilot.resumes().size(), 2);
        const auto current = copilot.interviewSettings().resume;
        const Thread other = current && current->id == copilot.resumes().at(0).id ? copilot.resumes().at(1) : copilot.resumes().at(0);

        Q_EMIT w.state->pickerRequested(QStringLiteral("resume"));
        QTRY_VERIFY(w.loaded());
        auto *picker = w.find(QStringLiteral("resume-picker"));
        QVERIFY(picker);
        QTRY_VERIFY(picker->property("opened").toBool());
        QTRY_VERIFY(w.shown(QStringLiteral("resume-") + other.id));
        w.tap(w.shown(QStringLiteral("resume-") + other.id));

        QTRY_VERIFY(copilot.interviewSettings().resume && copilot.interviewSettings().resume->id == other.id);
        QVERIFY(w.analytics->actions.contains(QStringLiteral("home_action:resume_changed")));
        QTRY_VERIFY(!w.loaded());
    }

    // "jd" shows the job picker over the account's analyses; the tapped one becomes the job.
    void jobPickerAttachesTheChosenAnalysis()
    {
        HomeWindow w(QSize(1280, 720));
        QVERIFY(w.state);
        QTRY_VERIFY(w.settled());

        Q_EMIT w.state->pickerRequested(QStringLiteral("jd"));
        QTRY_VERIFY(w.loaded());
        auto *picker = w.find(QStringLiteral("jd-selector"));
        QVERIFY(picker);
        QTRY_VERIFY(picker->property("opened").toBool());
        QTRY_VERIFY(w.shown(QStringLiteral("jd-row-1")));
        // The row's own choice (the row's taps are the picker's own tests' concern).
        QMetaObject::invokeMethod(w.shown(QStringLiteral("jd-row-1")), "chosen");

        QTRY_VERIFY(w.state->controller().copilot().interviewSettings().jdAttachment.has_value());
        QCOMPARE(w.state->controller().copilot().interviewSettings().jdAttachment->attemptId, w.pickedJob);
        QTRY_VERIFY(!w.loaded());
    }

    // "hotwords" from the session settings: a save stores the terms on the cloud and, once the
    // editor (a dialog wide, a page on a phone) has gone, "专业词已保存" shows over Home; the
    // picker is unloaded only after its message.
    void savedHotwordsAreAnnouncedOverHome_data() { windowSizes_data(); }
    void savedHotwordsAreAnnouncedOverHome()
    {
        QFETCH(QSize, size);
        HomeWindow w(size);
        QVERIFY(w.state);
        QTRY_VERIFY(w.settled());
        QTRY_VERIFY(!w.state->controller().copilot().isLoadingInterviewHotwords());
        w.state->adjustSettings();
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = w.shown(QStringLiteral("settings-hotwords"))));
        QMetaObject::invokeMethod(row, "clicked");
        QQuickItem *field = nullptr;
        QTRY_VERIFY((field = w.shown(QStringLiteral("hotword-field"))));
        field->setProperty("text", QStringLiteral("GraphQL\nKubernetes"));
        QQuickItem *save = w.shown(QStringLiteral("hotword-save"));
        QVERIFY(save);
        QMetaObject::invokeMethod(save, "clicked");

        QTRY_COMPARE(w.home.cloud.area<FakeInterviewCloud>().hotwords(w.home.userId), QStringList({QStringLiteral("GraphQL"), QStringLiteral("Kubernetes")}));
        QQuickItem *snack = nullptr;
        QTRY_VERIFY((snack = w.shown(QStringLiteral("snack-text"))));
        QCOMPARE(snack->property("text").toString(), QStringLiteral("专业词已保存"));
        // Whole inside the window, across its middle.
        const QRectF box = snack->mapRectToScene(QRectF(0, 0, snack->width(), snack->height()));
        QVERIFY2(box.height() > 0 && box.top() >= 0 && box.bottom() <= size.height(), qPrintable(QStringLiteral("at y %1 to %2").arg(box.top()).arg(box.bottom())));
        QVERIFY2(qAbs(box.center().x() - size.width() / 2.0) <= 1.0, qPrintable(QStringLiteral("centred at x %1").arg(box.center().x())));
        QVERIFY(!w.shown(QStringLiteral("hotword-field")));
        // The message goes by itself (3 s); the picker with it.
        QTRY_VERIFY_WITH_TIMEOUT(!w.loaded(), 8000);
        QVERIFY(!w.shown(QStringLiteral("snack-text")));
    }

    // A likely question of a job's analysis and "看完整分析" open that analysis: on its dashboard in the
    // wide layout, on its detail page in the narrow one; a question at its own topic.
    void likelyQuestionsOpenTheJobAnalysis_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("view");
        QTest::newRow("wide: dashboard") << QSize(1280, 720) << QString();
        QTest::newRow("narrow: detail") << QSize(390, 844) << QStringLiteral("view=detail&");
    }
    void likelyQuestionsOpenTheJobAnalysis()
    {
        QFETCH(QSize, size);
        QFETCH(QString, view);
        HomeWindow w(size);
        QVERIFY(w.state);
        QTRY_VERIFY(w.settled());
        // The first topic has no question: the first one shown is of topic 1.
        const qint64 attempt = w.home.cloud.area<FakeJdAnalysisCloud>().addJobAttempt(
            QStringLiteral("succeeded"), FakeJdAnalysisCloud::topicsWithCounts({0, 2}), QStringLiteral("数据平台工程师"), w.home.userId);
        w.state->controller().selectJob(InterviewJdAttachment{attempt, QStringLiteral("数据平台工程师")});
        LikelyQuestionsViewModel *questions = w.state->likelyQuestions();
        QTRY_VERIFY(questions->state() == LikelyQuestionsViewModel::State::ready && questions->source() == LikelyQuestionsSource::job);
        QQuickItem *question = nullptr;
        QTRY_VERIFY((question = w.shown(QStringLiteral("likely-question-button"))));
        const QString analysis = QStringLiteral("/jd-analysis?") + view + QStringLiteral("attempt_id=") + QString::number(attempt);

        QMetaObject::invokeMethod(question, "clicked");
        QTRY_COMPARE(w.navigator.pushes.size(), 1);
        QCOMPARE(w.navigator.pushes.back().location, analysis + QStringLiteral("&topic=1"));
        QVERIFY(w.analytics->actions.contains(QStringLiteral("home_action:likely_question_opened")));
        w.navigator.pop(QVariant());

        QMetaObject::invokeMethod(w.shown(QStringLiteral("likely-full-analysis")), "clicked");
        QTRY_COMPARE(w.navigator.pushes.size(), 2);
        QCOMPARE(w.navigator.pushes.back().location, analysis);
        w.navigator.pop(QVariant());
    }

    // Without a job, the likely questions come from the interview's resume: a question and "看完整分析"
    // open that resume's analysis (never the job's): over the window in the wide layout, as a
    // screen in the narrow one.
    void likelyQuestionsOpenTheResumeAnalysis_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("page");
        QTest::newRow("wide: over the window") << QSize(1280, 720) << QStringLiteral("resume_detail_expanded");
        QTest::newRow("narrow: screen") << QSize(390, 844) << QStringLiteral("resume_detail");
    }
    void likelyQuestionsOpenTheResumeAnalysis()
    {
        QFETCH(QSize, size);
        QFETCH(QString, page);
        HomeWindow w(size);
        QVERIFY(w.state);
        QTRY_VERIFY(w.settled());
        const auto resume = w.state->controller().copilot().interviewSettings().resume;
        QVERIFY(resume);
        w.state->controller().clearJob();
        w.home.cloud.area<FakeAnalysisCloud>().addResumeAttempt(resume->id.toLongLong(), QStringLiteral("succeeded"),
                                                                FakeAnalysisCloud::topicsWithCounts({0, 2}));
        LikelyQuestionsViewModel *questions = w.state->likelyQuestions();
        questions->reload(true);
        auto readyFromTheResume = [questions] {
            return questions->state() == LikelyQuestionsViewModel::State::ready && questions->source() == LikelyQuestionsSource::resume;
        };
        QTRY_VERIFY(readyFromTheResume());
        QQuickItem *question = nullptr;
        QTRY_VERIFY((question = w.shown(QStringLiteral("likely-question-button"))));

        QMetaObject::invokeMethod(question, "clicked");
        QTRY_COMPARE(w.navigator.pages.size(), 1);
        QCOMPARE(w.navigator.pages.back(), page);
        QVERIFY(w.analytics->actions.contains(QStringLiteral("home_action:likely_question_opened")));

        QTRY_VERIFY(readyFromTheResume());
        QMetaObject::invokeMethod(w.shown(QStringLiteral("likely-full-analysis")), "clicked");
        QTRY_COMPARE(w.navigator.pages.size(), 2);
        QCOMPARE(w.navigator.pages.back(), page);
        QVERIFY(w.analytics->actions.contains(QStringLiteral("home_action:full_analysis_opened")));
        QVERIFY(w.navigator.pushes.isEmpty());
    }

    // A likely question whose answer the knowledge base holds shows "我的回答已存进知识库" in place of
    // "写我的回答", as soon as the index learns of it (a reload, or an answer just written).
    void likelyQuestionsMarkSavedAnswers_data() { windowSizes_data(); }
    void likelyQuestionsMarkSavedAnswers()
    {
        QFETCH(QSize, size);
        HomeWindow w(size);
        QVERIFY(w.state);
        QTRY_VERIFY(w.settled());
        KnowledgeBaseQuestionIndex *saved = w.state->savedAnswers();
        QVERIFY(saved);
        QTRY_VERIFY(!saved->reloading());
        const qint64 attempt = w.home.cloud.area<FakeJdAnalysisCloud>().addJobAttempt(
            QStringLiteral("succeeded"), FakeJdAnalysisCloud::topicsWithCounts({1, 1, 1}), QStringLiteral("数据平台工程师"), w.home.userId);
        w.state->controller().selectJob(InterviewJdAttachment{attempt, QStringLiteral("数据平台工程师")});
        LikelyQuestionsViewModel *questions = w.state->likelyQuestions();
        QTRY_VERIFY(questions->state() == LikelyQuestionsViewModel::State::ready && questions->source() == LikelyQuestionsSource::job);
        QTRY_COMPARE(tiles(w).size(), 3);
        for (QQuickItem *tile : tiles(w)) {
            QVERIFY(HomeWindow::shownUnder(tile, QStringLiteral("likely-write-answer")));
            QVERIFY(!HomeWindow::shownUnder(tile, QStringLiteral("likely-answer-saved")));
        }

        // Saved elsewhere with other white space; Home's index reads it on its next reload.
        w.home.cloud.area<FakeKnowledgeBaseCloud>().addPair(QStringLiteral("问题\u30002-1 "), QStringLiteral("我的回答"), w.home.userId);
        const auto reload = launch(saved->refresh());
        QTRY_VERIFY(reload->done);
        QTRY_VERIFY(HomeWindow::shownUnder(tiles(w).at(1), QStringLiteral("likely-answer-saved")));
        QVERIFY(!HomeWindow::shownUnder(tiles(w).at(1), QStringLiteral("likely-write-answer")));
        for (int i : {0, 2}) {
            QVERIFY(HomeWindow::shownUnder(tiles(w).at(i), QStringLiteral("likely-write-answer")));
            QVERIFY(!HomeWindow::shownUnder(tiles(w).at(i), QStringLiteral("likely-answer-saved")));
        }

        saved->markSaved(QStringLiteral("问题 3-1"));
        QTRY_VERIFY(HomeWindow::shownUnder(tiles(w).at(2), QStringLiteral("likely-answer-saved")));
        QVERIFY(HomeWindow::shownUnder(tiles(w).at(0), QStringLiteral("likely-write-answer")));
    }

    // The job picker's "新建 JD 分析" opens the job-description page for Home; the job it answers
    // with becomes the interview's, and closed without one it leaves the attached job as it was.
    void jobPickerCreateOpensTheJobPage_data()
    {
        QTest::addColumn<bool>("created");
        QTest::newRow("a job created") << true;
        QTest::newRow("closed without one") << false;
    }
    void jobPickerCreateOpensTheJobPage()
    {
        QFETCH(bool, created);
        HomeWindow w(QSize(1280, 720));
        QVERIFY(w.state);
        QTRY_VERIFY(w.settled());
        CopilotViewModel &copilot = w.state->controller().copilot();
        w.state->controller().selectJob(InterviewJdAttachment{w.pickedJob, QStringLiteral("数据平台工程师")});

        Q_EMIT w.state->pickerRequested(QStringLiteral("jd"));
        QTRY_VERIFY(w.loaded());
        auto *picker = w.find(QStringLiteral("jd-selector"));
        QVERIFY(picker);
        QTRY_VERIFY(picker->property("opened").toBool());
        QTRY_VERIFY(w.shown(QStringLiteral("jd-create")));
        w.tap(w.shown(QStringLiteral("jd-create")));

        QTRY_COMPARE(w.navigator.pushes.size(), 1);
        QCOMPARE(w.navigator.pushes.front().location, QStringLiteral("/copilot/interview/jd-picker"));
        QCOMPARE(w.navigator.pushes.front().extra.metaType(), QMetaType::fromType<InterviewJdPickerRouteExtra>());
        QTRY_VERIFY(!w.loaded());
        w.navigator.pop(created ? QVariant::fromValue(InterviewJdAttachment{977, QStringLiteral("增长产品经理")}) : QVariant());
        QTRY_COMPARE(w.navigator.pageOpen.waiting, 0);
        QVERIFY(homePostedEventsRan());
        QVERIFY(copilot.interviewSettings().jdAttachment.has_value());
        QCOMPARE(copilot.interviewSettings().jdAttachment->attemptId, created ? qint64(977) : w.pickedJob);
        QCOMPARE(w.state->jobTitle(), created ? QStringLiteral("增长产品经理") : QStringLiteral("数据平台工程师"));
    }

    // The relay card's start checks the capture permissions first: with the guide declined, the
    // relay does not start, and the card is no longer busy.
    void aDeclinedPermissionGuideStartsNoRelay()
    {
        HomeWindow w(QSize(1280, 720), true);
        QVERIFY(w.state);
        QTRY_VERIFY(w.settled());
        HomeRelayCard *card = w.state->relayCard();
        QVERIFY(card);
        QVERIFY(card->viewModel());
        QSignalSpy guide(w.state, &HomeScreenState::permissionGuideRequested);
        card->startRelay();
        QTRY_COMPARE(guide.size(), 1);
        QVERIFY(card->starting());
        w.state->permissionGuide()->answer(false);
        QTRY_VERIFY(!card->starting());
        QVERIFY(homePostedEventsRan());
        QCOMPARE(card->viewModel()->state(), PcRelayViewModel::ViewState::Idle);
    }

    // Home's breakpoints, by the width and height the screen receives: the two-column layout from
    // a 980-wide window, the points pill below 700, the wide gap from content 860 wide, a compact
    // card below 440, the short margins below 700 high.
    void layoutBreakpoints_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<qreal>("homeWidth"); // 0: the window's
        QTest::addColumn<bool>("twoColumns");
        QTest::addColumn<bool>("pill");
        QTest::addColumn<qreal>("gap");
        QTest::addColumn<bool>("compactCard");
        QTest::addColumn<qreal>("top");
        QTest::newRow("979 wide") << QSize(979, 800) << 0.0 << false << false << -1.0 << true << 12.0;
        QTest::newRow("980 wide") << QSize(980, 800) << 0.0 << true << false << 48.0 << false << 44.0;
        QTest::newRow("699 wide") << QSize(699, 800) << 0.0 << false << true << -1.0 << true << 12.0;
        QTest::newRow("700 wide") << QSize(700, 800) << 0.0 << false << false << -1.0 << true << 12.0;
        // Home 956 wide beside a sidebar: margins 48, content 860.
        QTest::newRow("content 860") << QSize(1280, 800) << 956.0 << true << false << 48.0 << false << 44.0;
        QTest::newRow("content 859.9") << QSize(1280, 800) << 955.9 << true << false << 28.0 << false << 44.0;
        // Home 862 wide: margins 32, content 798, gap 28, card (798 - 28) × 4 / 7 = 440.
        QTest::newRow("card 440") << QSize(1280, 800) << 862.0 << true << false << 28.0 << false << 44.0;
        QTest::newRow("card 439") << QSize(1280, 800) << 860.25 << true << false << 28.0 << true << 44.0;
        QTest::newRow("699 high") << QSize(1280, 699) << 0.0 << true << false << 48.0 << false << 24.0;
        QTest::newRow("700 high") << QSize(1280, 700) << 0.0 << true << false << 48.0 << false << 44.0;
    }
    void layoutBreakpoints()
    {
        QFETCH(QSize, window);
        QFETCH(qreal, homeWidth);
        QFETCH(bool, twoColumns);
        QFETCH(bool, pill);
        QFETCH(qreal, gap);
        QFETCH(bool, compactCard);
        QFETCH(qreal, top);
        HomeWindow w(window);
        QVERIFY(w.state);
        QTRY_VERIFY(w.settled());
        if (homeWidth > 0) {
            w.view.rootObject()->setWidth(homeWidth);
        }
        QQuickItem *card = w.shown(QStringLiteral("next-interview-card"));
        QQuickItem *side = w.shown(QStringLiteral("likely-questions"));
        QVERIFY(card && side);
        QCOMPARE(card->property("compact").toBool(), compactCard);
        QCOMPARE(w.find(QStringLiteral("home-points-pill"))->property("visible").toBool(), pill);
        QCOMPARE(w.find(QStringLiteral("home-page"))->property("y").toReal(), top);
        if (twoColumns) {
            QCOMPARE(side->y(), 12.0);
            QCOMPARE(w.find(QStringLiteral("home-columns"))->property("gap").toReal(), gap);
            QCOMPARE(side->x(), card->width() + gap);
        } else {
            QVERIFY(card->width() <= 560);
            QVERIFY(side->y() >= card->height() + 32);
            QCOMPARE(side->x(), 0.0);
        }
    }

    // The phone's microphone dialog (Home's "microphone" picker, which the start opens when only
    // the system settings can grant the microphone): its "设置" where the settings cannot be opened
    // (this build has no permission service on a phone) says so in a toast in the application's
    // language, and the card's start line stays empty.
    void theMicrophoneDialogSaysTheSettingsDidNotOpen_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("notice");
        QTest::newRow("Chinese") << "zh" << "无法打开系统设置，请自己前往系统设置，允许砺言使用麦克风。";
        QTest::newRow("English") << "en" << "Couldn't open the system settings. Open them yourself and allow microphone access.";
    }
    void theMicrophoneDialogSaysTheSettingsDidNotOpen()
    {
        QFETCH(QString, language);
        QFETCH(QString, notice);
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qml|QML|QQmlComponent")));
        HomeWindow w(QSize(390, 844), false, AppPlatform::android, language);
        QVERIFY(w.state);
        QTRY_VERIFY(w.settled());
        QVERIFY(!w.state->controller().desktop());
        QVERIFY(QMetaObject::invokeMethod(w.state, "pickerRequested", Q_ARG(QString, QStringLiteral("microphone"))));
        QQuickItem *settings = nullptr;
        QTRY_VERIFY((settings = w.shown(QStringLiteral("microphone-settings"))));
        QTRY_VERIFY(QQuickTest::qWaitForPolish(&w.view));
        w.tap(settings);

        QTRY_COMPARE(w.notifications.errorToasts, QStringList{notice});
        QTRY_VERIFY(!w.loaded());
        QCOMPARE(w.state->startError(), QString());
    }

    // Advanced mode on a desktop with the answers read on the phone: the card shows the relay card
    // in place of the materials and the start area, drawn without a QML warning.
    void answersOnThePhoneShowTheRelayCard()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qml|QML|QQmlComponent")));
        HomeWindow w(QSize(1280, 720), true);
        QVERIFY(w.state);
        QTRY_VERIFY(w.settled());
        HomeInterviewController &controller = w.state->controller();
        QVERIFY(controller.desktop());
        QVERIFY(w.shown(QStringLiteral("start-interview")));
        controller.selectMode(HomeInterviewMode::advanced);
        controller.selectAnswerSurface(DesktopAnswerSurface::phone);
        QQuickItem *relay = nullptr;
        QTRY_VERIFY((relay = w.shown(QStringLiteral("home-relay-card"))));
        QVERIFY(relay->height() > 0);
        QVERIFY(!w.shown(QStringLiteral("start-interview")));
        controller.selectAnswerSurface(DesktopAnswerSurface::thisComputer);
        QTRY_VERIFY(!w.shown(QStringLiteral("home-relay-card")));
        QVERIFY(w.shown(QStringLiteral("start-interview")));
    }

    // The title "下一场面试": the serif family at weight 400 and line height 1.25, 30 large (two
    // columns with Home at least 900 wide) and 28 otherwise.
    void theTitle_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("pixelSize");
        QTest::newRow("large") << QSize(1280, 720) << 30;
        QTest::newRow("phone") << QSize(390, 844) << 28;
        QTest::newRow("979") << QSize(979, 720) << 28;
    }
    void theTitle()
    {
        QFETCH(QSize, size);
        QFETCH(int, pixelSize);
        HomeWindow w(size);
        QVERIFY(w.state);
        QObject *title = w.find(QStringLiteral("home-title"));
        QVERIFY(title);
        const QFont font = title->property("font").value<QFont>();
        QCOMPARE(font.family(), QStringLiteral("SourceHanSerifSC"));
        QCOMPARE(font.weight(), QFont::Normal);
        QCOMPARE(font.pixelSize(), pixelSize);
        QCOMPARE(title->property("lineHeight").toReal(), 1.25);
        QCOMPARE(title->property("text").toString(), QStringLiteral("下一场面试"));
    }

    // "本场设置" from the card's "调整": on a wide window a dialog, 940 wide with the recognition and
    // processing sections on the left and the answers on the right; narrowed below 900 while open,
    // one column 560 wide, and two again at exactly 900. On a phone-sized window a full-screen page
    // with one column.
    void sessionSettingsLayouts()
    {
        HomeWindow w(QSize(1280, 720));
        QVERIFY(w.state);
        QTRY_VERIFY(w.settled());
        w.state->adjustSettings();
        QQuickItem *dialogBody = nullptr;
        QTRY_VERIFY((dialogBody = w.shown(QStringLiteral("session-settings-body"))));
        QVERIFY(!w.shown(QStringLiteral("session-settings-page-body")));
        auto *dialog = w.find(QStringLiteral("session-settings-dialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->property("width").toReal(), 940.0);
        QVERIFY(dialog->property("height").toReal() <= 720 - 48);
        QQuickItem *left = HomeWindow::shownUnder(dialogBody, QStringLiteral("session-settings-left"));
        QQuickItem *right = HomeWindow::shownUnder(dialogBody, QStringLiteral("session-settings-right"));
        QVERIFY(left && right);
        QCOMPARE(right->y(), 0.0);
        QVERIFY(right->x() >= left->width());
        QVERIFY(HomeWindow::shownUnder(left, QStringLiteral("settings-region")));
        QVERIFY(HomeWindow::shownUnder(right, QStringLiteral("settings-translation")));

        w.view.resize(899, 720);
        QTRY_COMPARE(dialog->property("width").toReal(), 560.0);
        QTRY_COMPARE(right->x(), 0.0);
        QVERIFY(right->y() >= left->height());
        // Exactly 900 wide: two columns again.
        w.view.resize(900, 720);
        QTRY_COMPARE(right->y(), 0.0);
        QVERIFY(right->x() >= left->width());
        QVERIFY(dialog->property("width").toReal() > 560.0);

        HomeWindow phone(QSize(390, 844));
        QVERIFY(phone.state);
        QTRY_VERIFY(phone.settled());
        phone.state->adjustSettings();
        QQuickItem *pageBody = nullptr;
        QTRY_VERIFY((pageBody = phone.shown(QStringLiteral("session-settings-page-body"))));
        QVERIFY(!phone.shown(QStringLiteral("session-settings-body")));
        auto *page = phone.find(QStringLiteral("session-settings-page"));
        QCOMPARE(page->property("width").toReal(), 390.0);
        QCOMPARE(page->property("height").toReal(), 844.0);
        QTRY_VERIFY(phone.shown(QStringLiteral("session-settings-page-done")));
        phone.tap(phone.shown(QStringLiteral("session-settings-page-done")));
        QTRY_VERIFY(!phone.shown(QStringLiteral("session-settings-page-body")));
    }

    // Each row of the sheet, tapped: the picker it opens (over the sheet) and its event.
    void sessionSettingsRowsOpenTheirPickers_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("picker");
        QTest::addColumn<QString>("action");
        for (const QSize size : {QSize(1280, 720), QSize(390, 844)}) {
            const QByteArray tag = size.width() > 900 ? "wide: " : "phone: ";
            QTest::newRow((tag + "language").constData()) << size << "settings-language" << "language-picker" << "settings_language_clicked";
            QTest::newRow((tag + "translation").constData()) << size << "settings-translation" << "translation-picker" << "settings_translation_clicked";
            QTest::newRow((tag + "model").constData()) << size << "settings-model" << "model-tier-picker" << "settings_model_clicked";
            QTest::newRow((tag + "region").constData()) << size << "settings-region" << "edge-node-picker" << "settings_region_clicked";
            QTest::newRow((tag + "prompt").constData()) << size << "settings-prompt" << "answer-prompt-editor" << "settings_instructions_clicked";
            QTest::newRow((tag + "hotwords").constData()) << size << "settings-hotwords" << "hotword-editor" << "settings_hotwords_clicked";
        }
    }
    void sessionSettingsRowsOpenTheirPickers()
    {
        QFETCH(QSize, size);
        QFETCH(QString, row);
        QFETCH(QString, picker);
        QFETCH(QString, action);
        HomeWindow w(size);
        QVERIFY(w.state);
        QTRY_VERIFY(w.settled());
        QTRY_VERIFY(!w.state->controller().copilot().isLoadingInterviewHotwords());
        w.state->adjustSettings();
        QQuickItem *item = nullptr;
        QTRY_VERIFY((item = w.shown(row)));
        // Named by its title (the delegate's text is what screen readers read).
        QVERIFY(!item->property("title").toString().isEmpty());
        QCOMPARE(item->property("text"), item->property("title"));
        // A row below the page's fold is pressed as a screen reader would.
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        if (centre.y() < size.height() - 4) {
            w.tap(item);
        } else {
            QMetaObject::invokeMethod(item, "clicked");
        }
        QTRY_VERIFY(w.loaded());
        QVERIFY(w.find(picker));
        QVERIFY(w.analytics->actions.contains(QStringLiteral("home_action:") + action));
    }

    // "断句设置": the dialog shows the current value; the slider moves by 50 between 250 and 2000;
    // "取消" keeps the value, "保存" stores the slider's.
    void sessionSettingsSilenceDialog()
    {
        HomeWindow w(QSize(1280, 720));
        QVERIFY(w.state);
        QTRY_VERIFY(w.settled());
        CopilotViewModel &copilot = w.state->controller().copilot();
        w.state->adjustSettings();
        QTRY_VERIFY(w.shown(QStringLiteral("settings-silence")));
        w.tap(w.shown(QStringLiteral("settings-silence")));
        QQuickItem *value = nullptr;
        QTRY_VERIFY((value = w.shown(QStringLiteral("silence-value"))));
        QCOMPARE(value->property("text").toString(), QStringLiteral("800 毫秒"));
        QQuickItem *slider = w.shown(QStringLiteral("silence-slider"));
        QCOMPARE(slider->property("from").toReal(), 250.0);
        QCOMPARE(slider->property("to").toReal(), 2000.0);
        QCOMPARE(slider->property("stepSize").toReal(), 50.0);
        QVERIFY(w.analytics->actions.contains(QStringLiteral("home_action:settings_silence_clicked")));

        QMetaObject::invokeMethod(slider, "increase");
        QCOMPARE(value->property("text").toString(), QStringLiteral("850 毫秒"));
        w.tap(w.shown(QStringLiteral("silence-cancel")));
        QTRY_VERIFY(!w.shown(QStringLiteral("silence-value")));
        QCOMPARE(copilot.interviewSettings().silenceTimeout, qint64(800));

        w.tap(w.shown(QStringLiteral("settings-silence")));
        QTRY_VERIFY((value = w.shown(QStringLiteral("silence-value"))));
        slider = w.shown(QStringLiteral("silence-slider"));
        QCOMPARE(value->property("text").toString(), QStringLiteral("800 毫秒"));
        QMetaObject::invokeMethod(slider, "decrease");
        QMetaObject::invokeMethod(slider, "decrease");
        w.tap(w.shown(QStringLiteral("silence-save")));
        QTRY_COMPARE(copilot.interviewSettings().silenceTimeout, qint64(700));
        QTRY_VERIFY(!w.shown(QStringLiteral("silence-value")));
        QTRY_COMPARE(w.shown(QStringLiteral("settings-silence"))->property("value").toString(), QStringLiteral("700 毫秒"));
    }
};

VQ_TEST_MAIN(TestHomePickers)
#include "tst_home_pickers.moc"
