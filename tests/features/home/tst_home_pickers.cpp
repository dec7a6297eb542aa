// Home's pickers as the screen opens them: the home route over the fake cloud shown in a window,
// a picker asked for by name, a choice made by tapping its row, and what the choice changed.

#include "home_route_services.h"
#include "home_test_rig.h"

#include "fake_cloud_analysis.h"
#include "fake_cloud_jd_analysis.h"
#include "fake_cloud_knowledge_base.h"

#include "await_task.h"

#include "copilot/home/home_interview_controller.h"
#include "copilot/view_models/copilot_view_model.h"
#include "home/home_routes.h"
#include "home/view_models/home_screen_state.h"

#include "navigation/route_extras.h"
#include "navigation/route_page.h"
#include "qml/display_settings.h"
#include "qml_modules.h"
#include "utils/clock.h"

#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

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

// Home in a window over the fake cloud, settled (tiers and resumes loaded).
struct HomeWindow {
    explicit HomeWindow(QSize size)
    {
        registry.add<Clock>([](ServiceRegistry &) { return std::make_unique<SystemClock>(); });
        registry.add<AppAnalyticsService>([this](ServiceRegistry &) {
            auto made = std::make_unique<RecordingHomeAnalytics>();
            analytics = made.get();
            return made;
        });
        addHomeRouteServices(registry, home);
        // One page of two finished analyses, newest first.
        pickedJob = home.cloud.area<FakeJdAnalysisCloud>().addJobAttempt(QStringLiteral("succeeded"), {}, QStringLiteral("数据平台工程师"));
        home.cloud.area<FakeJdAnalysisCloud>().addJobAttempt(QStringLiteral("succeeded"), {}, QStringLiteral("后端开发工程师"));
        RouteContext context{registry};
        RouteDefinitions routes = homeRoutes(context);
        page = routes.front().build(navigator, RouteState{});
        state = qobject_cast<HomeScreenState *>(page->properties().value(QStringLiteral("screenState")).value<QObject *>());
        addAppQmlImportPath(*view.engine());
        applyDisplaySettings(*view.engine(), QStringLiteral("zh"), 1.0);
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
            QStringLiteral("succeeded"), FakeJdAnalysisCloud::topicsWithCounts({0, 2}), QStringLiteral("数据平台工程师"));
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
            QStringLiteral("succeeded"), FakeJdAnalysisCloud::topicsWithCounts({1, 1, 1}), QStringLiteral("数据平台工程师"));
        w.state->controller().selectJob(InterviewJdAttachment{attempt, QStringLiteral("数据平台工程师")});
        LikelyQuestionsViewModel *questions = w.state->likelyQuestions();
        QTRY_VERIFY(questions->state() == LikelyQuestionsViewModel::State::ready && questions->source() == LikelyQuestionsSource::job);
        QTRY_COMPARE(tiles(w).size(), 3);
        for (QQuickItem *tile : tiles(w)) {
            QVERIFY(HomeWindow::shownUnder(tile, QStringLiteral("likely-write-answer")));
            QVERIFY(!HomeWindow::shownUnder(tile, QStringLiteral("likely-answer-saved")));
        }

        // Saved elsewhere with other white space; Home's index reads it on its next reload.
        w.home.cloud.area<FakeKnowledgeBaseCloud>().addPair(QStringLiteral("问题\u30002-1 "), QStringLiteral("我的回答"));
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

    // The job picker's "新建 JD 分析" opens the job-description page for Home.
    void jobPickerCreateOpensTheJobPage()
    {
        HomeWindow w(QSize(1280, 720));
        QVERIFY(w.state);
        QTRY_VERIFY(w.settled());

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
        w.navigator.pop(QVariant());
    }
};

QTEST_MAIN(TestHomePickers)
#include "tst_home_pickers.moc"
