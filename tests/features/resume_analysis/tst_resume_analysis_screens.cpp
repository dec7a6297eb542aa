// The analysis tab, its history page and both report views on screen, over a real view model
// against the fake cloud and the injected clock: the first analysis from setup to report, a paid
// tier without enough points and its top-up, a changed free allowance, an interrupted poll, the
// notices above a report, the current report's parts, the older layout with its rail, an
// unreadable report, and the history with a choice that fails to load.

#include "api_test_rig.h"
#include "counting_user_repository.h"
#include "await_task.h"
#include "fake_cloud_analysis.h"
#include "fake_cloud_interview.h"
#include "suite_main.h"

#include "resume_analysis/api/resume_analysis_api.h"
#include "resume_analysis/data/resume_analysis_pending_create_store.h"
#include "resume_analysis/data/resume_analysis_repository.h"
#include "resume_analysis/view_models/resume_analysis_view_model.h"
#include "resume_analysis/view_models/resume_analysis_workspace.h"
#include "resume_analysis_qml.h"

#include "account/data/user_repository.h"
#include "interview/api/interview_api_impl.h"
#include "interview/data/interview_repository_impl.h"
#include "resumes/view_models/resume_view_model.h"

#include "analytics/app_analytics_service.h"
#include "navigation/navigator.h"
#include "qml/display_settings.h"
#include "qml/theme/app_theme.h"
#include "qml_modules.h"
#include "storage/json_file_preferences_store.h"
#include "storage/shared_preferences_service.h"
#include "in_memory_secure_token_store.h"

#include <QJsonArray>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;

namespace {

const QString kScreenResume = QStringLiteral("7");
const QString kScreenDetailPath = QStringLiteral("/api/resume-analysis/attempts/{id}");

class QuietAnalytics final : public AppAnalyticsService
{
public:
    QStringList actions;
    QCoro::Task<bool> track(QString, AnalyticsProperties properties) override
    {
        for (const auto &[key, value] : properties) {
            if (key == QLatin1String("action")) {
                actions.append(value.toString());
            }
        }
        co_return true;
    }
};

// Counts the pages it is asked to close.
class PoppingNavigator final : public Navigator
{
public:
    int pops = 0;
    [[nodiscard]] QString location() const override { return QStringLiteral("/resumes"); }
    [[nodiscard]] bool canPop() const override { return true; }
    void go(const QString &, const QVariant &) override { }
    void push(const QString &, const QVariant &) override { }
    void replace(const QString &, const QVariant &) override { }
    void pop(const QVariant &) override { ++pops; }
    QCoro::Task<QVariant> pushFor(QString, QVariant) override { co_return QVariant(); }
    RoutePage *pushPage(std::unique_ptr<RoutePage>, bool) override { return nullptr; }
    QCoro::Task<QVariant> pushTrackedScreen(std::unique_ptr<RoutePage>, QString, bool, bool) override { co_return QVariant(); }
};

// One resume's analysis tab in a window: the API over a fresh fake cloud, the view model over it
// and the workspace view (or the history page) on screen.
struct Tab {
    explicit Tab(QSize size = QSize(1280, 720), const QString &language = QStringLiteral("zh"))
    {
        api.signIn();
        resumes = std::make_unique<ResumeViewModel>(interviewRepository);
        analyses = &api.cloud.area<FakeAnalysisCloud>();
        analyses->setClock([this] { return api.clock.nowMs(); });
        api.cloud.area<FakeInterviewCloud>().addResume(QStringLiteral("后端简历"), kScreenResume);
        preferences = std::make_unique<JsonFilePreferencesStore>(dir.filePath(QStringLiteral("prefs.json")));
        preferencesService = std::make_unique<SharedPreferencesService>(*preferences, tokens);
        pendingStore = std::make_unique<SharedPreferencesResumeAnalysisPendingCreateStore>(*preferencesService);
        addAppQmlImportPath(*view.engine());
        applyDisplaySettings(*view.engine(), language, 1.0);
        AppTheme::of(*view.engine())->setReducedMotion(true);
        view.resize(size);
        view.show();
    }
    ~Tab()
    {
        delete shownItem;
        workspace.setViewModel(nullptr);
        history.setViewModel(nullptr);
        if (vm) {
            vm->dispose();
        }
    }

    // Loads the view model, then shows `type` (the workspace view unless told).
    void open(const char *url = resume_analysis_qml::ResumeAnalysisWorkspaceView, int initialTopic = -1, bool compact = true)
    {
        vm = std::make_unique<ResumeAnalysisViewModel>(analytics, *pendingStore, repository, *resumes, kScreenResume, users, api.clock,
                                                       [this] { return QStringLiteral("req-%1").arg(++requestCount); });
        workspace.setViewModel(vm.get());
        workspace.setTopUpAction([this]() -> QCoro::Task<void> {
            ++topUps;
            users.balance = topUpBalance;
            co_return;
        });
        history.setViewModel(vm.get());
        QVERIFY(awaitTask(vm->load()));
        QQmlComponent component(view.engine(), QUrl(QLatin1String(url)));
        QVariantMap properties;
        if (QLatin1String(url) == QLatin1String(resume_analysis_qml::ResumeAnalysisHistoryScreen)) {
            properties = {{QStringLiteral("history"), QVariant::fromValue<QObject *>(&history)},
                          {QStringLiteral("router"), QVariant::fromValue<QObject *>(&navigator)}};
        } else {
            properties = {{QStringLiteral("workspace"), QVariant::fromValue<QObject *>(&workspace)},
                          {QStringLiteral("initialTopicIndex"), initialTopic},
                          {QStringLiteral("compact"), compact}};
        }
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        QObject *object = component.createWithInitialProperties(properties, view.rootContext());
        shownItem = qobject_cast<QQuickItem *>(object);
        QVERIFY2(shownItem, qPrintable(component.errorString()));
        shownItem->setParentItem(view.contentItem());
        shownItem->setSize(view.contentItem()->size());
        QVERIFY(QTest::qWaitForWindowExposed(&view));
    }

    [[nodiscard]] QQuickItem *find(QQuickItem *item, const QString &name) const
    {
        if (!item || !item->isVisible()) {
            return nullptr;
        }
        if (item->objectName() == name) {
            return item;
        }
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = find(child, name)) {
                return found;
            }
        }
        return nullptr;
    }
    [[nodiscard]] QQuickItem *shown(const QString &name) const { return find(view.contentItem(), name); }
    [[nodiscard]] QString text(const QString &name) const
    {
        QQuickItem *item = shown(name);
        return item ? item->property("text").toString() : QStringLiteral("<%1 not shown>").arg(name);
    }
    // All visible texts under an item, in tree order.
    [[nodiscard]] QStringList texts(QQuickItem *item) const
    {
        QStringList out;
        if (!item || !item->isVisible()) {
            return out;
        }
        if (item->inherits("QQuickText")) {
            out.append(item->property("text").toString());
        }
        for (QQuickItem *child : item->childItems()) {
            out += texts(child);
        }
        return out;
    }
    [[nodiscard]] QStringList texts(const QString &name) const { return texts(shown(name)); }

    // Scrolls the item into its scrolling area's view when it is outside, then clicks its centre.
    bool tap(const QString &name)
    {
        QQuickItem *item = shown(name);
        if (!item) {
            qWarning() << "not shown:" << name;
            return false;
        }
        for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
            if (p->inherits("QQuickFlickable")) {
                const qreal y = item->mapToItem(p, QPointF(0, 0)).y();
                if (y < 0 || y + item->height() > p->height()) {
                    const qreal content = item->mapToItem(p->property("contentItem").value<QQuickItem *>(), QPointF(0, 0)).y();
                    p->setProperty("contentY", std::max<qreal>(0, content - 40));
                }
                break;
            }
        }
        // A person taps what was drawn: the layout a change left pending (an opened evidence above,
        // the scroll just made) settles in a frame before the click. The item is found again in that
        // frame: a change of its model (an earlier tap's choice) can have made its delegate anew.
        QSignalSpy drawn(&view, &QQuickWindow::frameSwapped);
        view.update();
        if (!drawn.wait()) {
            qWarning() << "no frame drawn before tapping" << name;
            return false;
        }
        item = shown(name);
        if (!item) {
            qWarning() << "not shown once drawn:" << name;
            return false;
        }
        QTest::mouseClick(&view, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        return true;
    }
    // Waits until the poll has settled after a tick: the next read armed, or polling over.
    bool pollSettled() const
    {
        return QTest::qWaitFor([this] { return !vm->hasPollReadInFlight() && (vm->isPollScheduled() || !vm->watchedAttemptId()); }, 5000);
    }
    [[nodiscard]] QList<RecordedRequest> analyzeRequests() const
    {
        return api.cloud.requestsTo("POST", QStringLiteral("/api/resume-analysis/analyze"));
    }

    ApiRig api;
    FakeAnalysisCloud *analyses = nullptr;
    ResumeAnalysisApiImpl analysisApi{*api.client};
    ResumeAnalysisRepositoryImpl repository{analysisApi};
    InterviewApiImpl interviewApi{*api.client};
    InterviewRepositoryImpl interviewRepository{interviewApi, ApiOrigin::parse(api.cloud.origin()), api.preferences, api.clock,
                                                std::make_shared<InterviewLanguageCatalogCacheState>()};
    std::unique_ptr<ResumeViewModel> resumes;
    CountingUserRepository users;
    QuietAnalytics analytics;
    QTemporaryDir dir;
    InMemorySecureTokenStore tokens;
    std::unique_ptr<JsonFilePreferencesStore> preferences;
    std::unique_ptr<SharedPreferencesService> preferencesService;
    std::unique_ptr<SharedPreferencesResumeAnalysisPendingCreateStore> pendingStore;
    int requestCount = 0;
    int topUps = 0;
    qint64 topUpBalance = 1000;
    PoppingNavigator navigator;
    QQuickView view;
    ResumeAnalysisWorkspace workspace;
    ResumeAnalysisHistory history;
    std::unique_ptr<ResumeAnalysisViewModel> vm;
    QQuickItem *shownItem = nullptr;
};

qint64 minutesAgo(const Tab &tab, int minutes)
{
    return tab.api.clock.nowMs() - qint64(minutes) * 60'000;
}

} // namespace

class TestResumeAnalysisScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { registerQmlModules(); }
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("qml:|QML"))); }

    // No attempts: the free standard tier is offered; starting orders it and the progress view
    // counts up from the queue to the running analysis, then the report stands.
    void firstAnalysisFromSetupToReport()
    {
        Tab tab;
        tab.analyses->setCreatedCourse({{1000, QStringLiteral("running")}, {3000, QStringLiteral("succeeded")}},
                                       FakeAnalysisCloud::detailedReportV5());
        tab.open();
        QVERIFY(tab.shown(QStringLiteral("resume-analysis-setup-scroll")));
        QVERIFY(tab.texts(QStringLiteral("resume-analysis-tier-standard")).contains(QStringLiteral("首次免费")));
        QCOMPARE(tab.text(QStringLiteral("resume-analysis-start")), QStringLiteral("免费开始分析"));
        QCOMPARE(tab.text(QStringLiteral("resume-analysis-selected-summary")), QStringLiteral("免费体验 · 首次免费 · 约 30 秒"));
        QCOMPARE(tab.text(QStringLiteral("resume-analysis-balance")), QStringLiteral("余额 100 砺点"));

        QVERIFY(tab.tap(QStringLiteral("resume-analysis-start")));
        QTRY_COMPARE(tab.analyzeRequests().size(), 1);
        QCOMPARE(tab.analyzeRequests().first().json().toObject().value(QStringLiteral("tier")).toString(), QStringLiteral("free"));
        QTRY_VERIFY(tab.shown(QStringLiteral("resume-analysis-progress-scroll")));
        QCOMPARE(tab.text(QStringLiteral("resume-analysis-progress-state")), QStringLiteral("正在排队"));
        QCOMPARE(tab.text(QStringLiteral("resume-analysis-progress-elapsed")), QStringLiteral("已等待 00:00"));
        QCOMPARE(tab.text(QStringLiteral("resume-analysis-progress-duration")), QStringLiteral("约 30 秒"));

        tab.api.clock.advance(1s);
        QVERIFY(tab.pollSettled());
        QTRY_COMPARE(tab.text(QStringLiteral("resume-analysis-progress-state")), QStringLiteral("分析中"));
        QCOMPARE(tab.text(QStringLiteral("resume-analysis-progress-elapsed")), QStringLiteral("已等待 00:01"));

        tab.api.clock.advance(2s);
        QTRY_VERIFY(tab.shown(QStringLiteral("resume-analysis-v5-summary")));
        QVERIFY(tab.shown(QStringLiteral("resume-analysis-report-scroll")));
        QVERIFY(!tab.shown(QStringLiteral("resume-analysis-progress-scroll")));
    }

    // A paid tier above the balance: the shortage with "去充值", no order; topping up runs the
    // host's purchase, reads the balance again and clears the notice.
    void paidTierWithoutEnoughPoints()
    {
        Tab tab;
        tab.analyses->setConfig(FakeAnalysisCloud::defaultConfig(true));
        tab.users.balance = 10;
        tab.open();
        QCOMPARE(tab.text(QStringLiteral("resume-analysis-start")), QStringLiteral("开始分析"));
        QVERIFY(tab.tap(QStringLiteral("resume-analysis-tier-deep")));
        QTRY_COMPARE(tab.vm->selectedDisplayTier(), ResumeAnalysisDisplayTier::deep);
        QTRY_COMPARE(tab.text(QStringLiteral("resume-analysis-issue-title")), QStringLiteral("砺点不足"));
        QCOMPARE(tab.text(QStringLiteral("resume-analysis-issue-action")), QStringLiteral("去充值"));
        QVERIFY(!tab.shown(QStringLiteral("resume-analysis-start"))->isEnabled());
        QVERIFY(tab.tap(QStringLiteral("resume-analysis-start")));
        QCoreApplication::processEvents();
        // An order would have begun at once: the button only starts the view model's creation.
        QVERIFY(!tab.vm->isCreating());
        QVERIFY(tab.analyzeRequests().isEmpty());

        const int readsBefore = tab.users.reads;
        QVERIFY(tab.tap(QStringLiteral("resume-analysis-issue-action")));
        QTRY_COMPARE(tab.topUps, 1);
        QTRY_VERIFY(tab.users.reads > readsBefore);
        QTRY_VERIFY(!tab.shown(QStringLiteral("resume-analysis-action-issue")));
        QCOMPARE(tab.text(QStringLiteral("resume-analysis-balance")), QStringLiteral("余额 1000 砺点"));
        QVERIFY(tab.shown(QStringLiteral("resume-analysis-start"))->isEnabled());
        QVERIFY(tab.analytics.actions.contains(QStringLiteral("topup_clicked")));
    }

    // The free analysis was taken meanwhile: back to the standard tier with the allowance notice.
    void freeAllowanceChanged()
    {
        Tab tab;
        tab.analyses->refuseNextAnalyze(410002);
        tab.open();
        QVERIFY(tab.tap(QStringLiteral("resume-analysis-start")));
        const QString text = QStringLiteral("免费名额刚刚发生变化，请确认新的费用后再次开始。");
        QTRY_COMPARE(tab.text(QStringLiteral("resume-analysis-issue-title")), text);
        QCOMPARE(tab.text(QStringLiteral("resume-analysis-issue-description")), text);
        QCOMPARE(tab.vm->selectedDisplayTier(), ResumeAnalysisDisplayTier::standard);
        QVERIFY(tab.shown(QStringLiteral("resume-analysis-setup-scroll")));
    }

    // Three failed reads interrupt the poll; "重新分析" polls the same attempt again from 00:00 and
    // orders nothing.
    void interruptedPollStartsAgain()
    {
        Tab tab;
        tab.analyses->addAttempt(7, QStringLiteral("running"));
        tab.open();
        QTRY_VERIFY(tab.shown(QStringLiteral("resume-analysis-progress-scroll")));
        for (int i = 0; i < 3; ++i) {
            tab.api.cloud.script("GET", kScreenDetailPath, reply::status(503));
        }
        for (int i = 0; i < 3; ++i) {
            tab.api.clock.advance(1s);
            QVERIFY(tab.pollSettled());
        }
        QTRY_COMPARE(tab.text(QStringLiteral("resume-analysis-failure-title")), QStringLiteral("暂时无法获取最新进度，请重试"));
        QCOMPARE(tab.text(QStringLiteral("resume-analysis-failure-message")), QStringLiteral("分析启动失败，请稍后重试"));
        QCOMPARE(tab.text(QStringLiteral("resume-analysis-retry")), QStringLiteral("重新分析"));
        QVERIFY(!tab.shown(QStringLiteral("resume-analysis-previous-report")));

        QVERIFY(tab.tap(QStringLiteral("resume-analysis-retry")));
        QTRY_VERIFY(tab.shown(QStringLiteral("resume-analysis-progress-scroll")));
        QCOMPARE(tab.text(QStringLiteral("resume-analysis-progress-elapsed")), QStringLiteral("已等待 00:00"));
        QVERIFY(tab.analyzeRequests().isEmpty());
    }

    // The failure surfaces and where their first button leads: the list not loaded (reload it),
    // the shown attempt not loaded (load it again), and an analysis that did not finish (a new one).
    void failureSurfaces_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("primary");
        QTest::addColumn<QString>("after");
        QTest::newRow("attempts") << "/api/resume-analysis/attempts" << "分析记录暂时加载失败" << "请重试加载记录，避免重复启动一份正在进行的分析。" << "重试"
                                  << "resume-analysis-v5-summary";
        QTest::newRow("attempt") << kScreenDetailPath << "这份分析报告暂时加载失败" << "请重试打开这条分析记录，不会产生新的费用。" << "重试"
                                 << "resume-analysis-v5-summary";
        QTest::newRow("not finished") << QString() << "最近一次分析没有完成" << "模型超时" << "重新分析" << "resume-analysis-setup-scroll";
    }
    void failureSurfaces()
    {
        QFETCH(QString, failing);
        Tab tab;
        if (failing.isEmpty()) {
            const qint64 id = tab.analyses->addAttempt(7, QStringLiteral("failed"));
            tab.analyses->attempt(id).errorMessage = QStringLiteral("模型超时");
        } else {
            tab.analyses->addAttempt(7, QStringLiteral("succeeded"), FakeAnalysisCloud::detailedReportV5());
            tab.api.cloud.script("GET", failing, reply::status(503));
        }
        tab.open();
        QTRY_VERIFY(tab.shown(QStringLiteral("resume-analysis-failure")));
        QTEST(tab.text(QStringLiteral("resume-analysis-failure-title")), "title");
        QTEST(tab.text(QStringLiteral("resume-analysis-failure-message")), "message");
        QTEST(tab.text(QStringLiteral("resume-analysis-retry")), "primary");
        // No successful report other than the one asked for: nothing to fall back on.
        QVERIFY(!tab.shown(QStringLiteral("resume-analysis-previous-report")));
        QVERIFY(tab.tap(QStringLiteral("resume-analysis-retry")));
        QFETCH(QString, after);
        QTRY_VERIFY(tab.shown(after));
        QVERIFY(tab.analyzeRequests().isEmpty());
    }

    // A chosen analysis that did not finish, with an earlier report: its failure offers "重新分析"
    // and "查看上一份报告", which opens that report.
    void unfinishedAnalysisOffersThePreviousReport()
    {
        Tab tab;
        const qint64 succeeded = tab.analyses->addAttempt(7, QStringLiteral("succeeded"), FakeAnalysisCloud::detailedReportV5(), minutesAgo(tab, 20));
        const qint64 failed = tab.analyses->addAttempt(7, QStringLiteral("failed"), QJsonValue(QJsonValue::Undefined), minutesAgo(tab, 10));
        tab.analyses->attempt(failed).errorMessage = QStringLiteral("  ");
        tab.open();
        QTRY_VERIFY(tab.shown(QStringLiteral("resume-analysis-v5-summary")));
        QVERIFY(awaitTask(tab.vm->selectAttempt(failed, true)));
        QTRY_VERIFY(tab.shown(QStringLiteral("resume-analysis-failure")));
        QCOMPARE(tab.text(QStringLiteral("resume-analysis-failure-title")), QStringLiteral("最近一次分析没有完成"));
        QCOMPARE(tab.text(QStringLiteral("resume-analysis-failure-message")), QStringLiteral("上一份成功报告仍可查看，你也可以重新分析。"));
        QCOMPARE(tab.text(QStringLiteral("resume-analysis-retry")), QStringLiteral("重新分析"));
        QCOMPARE(tab.text(QStringLiteral("resume-analysis-previous-report")), QStringLiteral("查看上一份报告"));
        QVERIFY(tab.tap(QStringLiteral("resume-analysis-previous-report")));
        QTRY_VERIFY(tab.shown(QStringLiteral("resume-analysis-v5-summary")));
        QCOMPARE(tab.vm->selectedAttempt()->attemptId, succeeded);
        QVERIFY(tab.analyzeRequests().isEmpty());
    }

    // A resume save that failed: the notice with "重试保存" is the one reason shown why the start
    // button is disabled; while the retry saves the button reads "正在保存最新简历…"; once it has
    // saved, the button can start again.
    void failedResumeSave()
    {
        Tab tab;
        tab.open();
        QVERIFY(tab.shown(QStringLiteral("resume-analysis-start"))->isEnabled());
        QVERIFY(!tab.shown(QStringLiteral("resume-analysis-save-failed")));
        tab.api.cloud.script("PATCH", QStringLiteral("/api/resumes/{id}"), reply::status(503));
        Resume edited;
        edited.personalInfo.name = QStringLiteral("王五");
        QVERIFY(awaitTask(tab.resumes->updateResume().execute(kScreenResume, edited))->isError());
        QTRY_VERIFY(tab.shown(QStringLiteral("resume-analysis-save-failed")));
        QCOMPARE(tab.texts(QStringLiteral("resume-analysis-save-failed")),
                 (QStringList{"最新修改还没有保存", "请先重试保存，再开始分析，避免报告遗漏刚才的修改。", "重试保存"}));
        QVERIFY(!tab.shown(QStringLiteral("resume-analysis-action-issue")));
        QVERIFY(!tab.shown(QStringLiteral("resume-analysis-start"))->isEnabled());
        QCOMPARE(tab.text(QStringLiteral("resume-analysis-start")), QStringLiteral("免费开始分析"));

        // While the retry saves, the button says so.
        FakeInterviewCloud &interview = tab.api.cloud.area<FakeInterviewCloud>();
        interview.setHoldResumeUpdates(true);
        QVERIFY(tab.tap(QStringLiteral("resume-analysis-issue-action")));
        QTRY_VERIFY(!tab.shown(QStringLiteral("resume-analysis-save-failed")));
        QTRY_COMPARE(tab.api.cloud.requestsTo("PATCH", QStringLiteral("/api/resumes/{id}")).size(), 2);
        QTRY_COMPARE(tab.text(QStringLiteral("resume-analysis-start")), QStringLiteral("正在保存最新简历…"));
        QVERIFY(!tab.shown(QStringLiteral("resume-analysis-start"))->isEnabled());
        interview.setHoldResumeUpdates(false);
        QVERIFY(interview.releaseResumeUpdate());
        QTRY_VERIFY(tab.shown(QStringLiteral("resume-analysis-start"))->isEnabled());
        QCOMPARE(tab.text(QStringLiteral("resume-analysis-start")), QStringLiteral("免费开始分析"));
        QVERIFY(!tab.shown(QStringLiteral("resume-analysis-save-failed")));
    }

    // The analysis options that failed to load: the panel with "重试", whose reload shows the
    // preparing line until the tiers come.
    void configPanels()
    {
        const QString configPath = QStringLiteral("/api/resume-analysis/config");
        Tab tab;
        tab.api.cloud.script("GET", configPath, reply::status(503));
        tab.open();
        QTRY_VERIFY(tab.shown(QStringLiteral("resume-analysis-config-error")));
        QCOMPARE(tab.texts(QStringLiteral("resume-analysis-config-error")), (QStringList{"分析方式暂时加载失败", "重试"}));
        QVERIFY(!tab.shown(QStringLiteral("resume-analysis-tiers")));
        QVERIFY(!tab.shown(QStringLiteral("resume-analysis-config-loading")));
        QVERIFY(!tab.shown(QStringLiteral("resume-analysis-start"))->isEnabled());

        tab.api.cloud.script("GET", configPath, reply::hang());
        QVERIFY(tab.tap(QStringLiteral("resume-analysis-config-retry")));
        QTRY_VERIFY(tab.shown(QStringLiteral("resume-analysis-config-loading")));
        QCOMPARE(tab.texts(QStringLiteral("resume-analysis-config-loading")), QStringList{"正在准备分析方式…"});
        QVERIFY(!tab.shown(QStringLiteral("resume-analysis-config-error")));
        QVERIFY(!tab.shown(QStringLiteral("resume-analysis-start"))->isEnabled());

        QTRY_COMPARE(tab.api.cloud.unanswered().size(), 1);
        tab.api.cloud.unanswered().constFirst()->respondOk(FakeAnalysisCloud::defaultConfig());
        QTRY_VERIFY(tab.shown(QStringLiteral("resume-analysis-tier-standard")));
        QVERIFY(!tab.shown(QStringLiteral("resume-analysis-config-loading")));
        QVERIFY(tab.shown(QStringLiteral("resume-analysis-start"))->isEnabled());
    }

    // A balance that failed to load while a paid tier is chosen: the notice with "重试", which
    // reads the balance again.
    void balanceThatFailedToLoad()
    {
        Tab tab;
        tab.analyses->setConfig(FakeAnalysisCloud::defaultConfig(true));
        tab.users.failingReads = 1;
        tab.open();
        QTRY_VERIFY(tab.shown(QStringLiteral("resume-analysis-action-issue")));
        QCOMPARE(tab.text(QStringLiteral("resume-analysis-issue-title")), QStringLiteral("余额暂时加载失败"));
        QCOMPARE(tab.text(QStringLiteral("resume-analysis-issue-description")), QStringLiteral("请重试后再开始付费分析；免费分析不受影响。"));
        QCOMPARE(tab.text(QStringLiteral("resume-analysis-issue-action")), QStringLiteral("重试"));
        QVERIFY(!tab.shown(QStringLiteral("resume-analysis-balance")));
        QVERIFY(!tab.shown(QStringLiteral("resume-analysis-start"))->isEnabled());

        const int reads = tab.users.reads;
        QVERIFY(tab.tap(QStringLiteral("resume-analysis-issue-action")));
        QTRY_VERIFY(!tab.shown(QStringLiteral("resume-analysis-action-issue")));
        QCOMPARE(tab.users.reads, reads + 1);
        QCOMPARE(tab.text(QStringLiteral("resume-analysis-balance")), QStringLiteral("余额 100 砺点"));
        QCOMPARE(tab.topUps, 0);
    }

    // Where the failure view, a tier row and the report's action row put their second part: beside
    // the first from 420, 500 and 520 wide, below it when narrower.
    void breakpoints_data()
    {
        QTest::addColumn<QByteArray>("element");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("beside");
        const QByteArray failure = "ResumeAnalysisFailureView { title: '失败'; message: '原因'; hasSecondary: true }";
        const QByteArray tier = "ResumeAnalysisTierRow { displayTier: 'deep'; name: '深度分析'; description: '适合面试前系统梳理'; cost: '60 砺点';"
                                " duration: '约 3 分钟'; free: false; accessibleName: '深度分析' }";
        const QByteArray actions = "ResumeAnalysisReportActions { showStartInterview: true }";
        QTest::newRow("failure view, 420") << failure << 420 << "resume-analysis-retry" << "resume-analysis-previous-report" << true;
        QTest::newRow("failure view, 419") << failure << 419 << "resume-analysis-retry" << "resume-analysis-previous-report" << false;
        QTest::newRow("tier row, 500") << tier << 500 << "description" << "resume-analysis-tier-cost" << true;
        QTest::newRow("tier row, 499") << tier << 499 << "description" << "resume-analysis-tier-cost" << false;
        QTest::newRow("report actions, 520") << actions << 520 << "resume-analysis-start-interview" << "resume-analysis-update-report" << true;
        QTest::newRow("report actions, 519") << actions << 519 << "resume-analysis-start-interview" << "resume-analysis-update-report" << false;
    }
    void breakpoints()
    {
        QFETCH(QByteArray, element);
        QFETCH(int, width);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, beside);
        Tab tab;
        QQmlComponent component(tab.view.engine());
        component.setData("import QtQuick\nimport Velmotin.ResumeAnalysis\nItem { " + element.replace("{ ", "{ objectName: 'element'; width: " + QByteArray::number(width) + "; ") + " }",
                          QUrl(QStringLiteral("qrc:/test/Breakpoint.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        std::unique_ptr<QObject> object(component.create(tab.view.rootContext()));
        auto *holder = qobject_cast<QQuickItem *>(object.get());
        QVERIFY(holder);
        holder->setParentItem(tab.view.contentItem());
        QQuickItem *shownElement = tab.find(holder, QStringLiteral("element"));
        QVERIFY(shownElement);
        QCOMPARE(shownElement->width(), qreal(width));
        // The tier row's description is the text that reads it.
        const std::function<QQuickItem *(QQuickItem *, const QString &)> locate = [&](QQuickItem *item, const QString &name) -> QQuickItem * {
            if (item->isVisible() && (item->objectName() == name || (name == QLatin1String("description") && item->inherits("QQuickText")
                                                                     && item->property("text").toString() == QStringLiteral("适合面试前系统梳理")))) {
                return item;
            }
            for (QQuickItem *child : item->childItems()) {
                if (QQuickItem *found = locate(child, name)) {
                    return found;
                }
            }
            return nullptr;
        };
        QQuickItem *a = locate(shownElement, first);
        QQuickItem *b = locate(shownElement, second);
        QVERIFY(a && b);
        const QRectF one(a->mapToItem(shownElement, QPointF(0, 0)), a->size());
        const QRectF two(b->mapToItem(shownElement, QPointF(0, 0)), b->size());
        QCOMPARE(two.left() >= one.right(), beside);
        QCOMPARE(two.top() >= one.bottom(), !beside);
    }

    // The report view as onboarding hosts it: no action row, no disclaimer, its own keys around
    // the parts, and opening a topic handed to it instead of scrolling.
    void reportViewWithHostHooks()
    {
        Tab tab;
        tab.analyses->addAttempt(7, QStringLiteral("succeeded"), FakeAnalysisCloud::detailedReportV5());
        tab.open(resume_analysis_qml::ResumeAnalysisWorkspaceView);
        QTRY_VERIFY(tab.vm->selectedAttempt().has_value());
        const QVariantMap report = resumeAnalysisReportData(*tab.vm->selectedAttempt());
        QQmlComponent component(tab.view.engine());
        component.setData("import QtQuick\nimport Velmotin.ResumeAnalysis\n"
                          "Flickable { id: page; property var report; property var opened: []; contentHeight: view.implicitHeight\n"
                          "  ResumeAnalysisReportView { id: view; objectName: 'hosted-report'; width: page.width; report: page.report\n"
                          "    showActions: false; showDisclaimer: false; horizontalPadding: 0; verticalPadding: 0; hasTopicCallback: true\n"
                          "    partKeys: ({ 'ReportPart(ReportPartKind.summary, 0)': 'part-summary', 'ReportPart(ReportPartKind.topic, 2)': 'part-topic-2',\n"
                          "                 'ReportPart(ReportPartKind.checklist, 0)': 'part-checklist' })\n"
                          "    onTopicRequested: index => page.opened = page.opened.concat([index]) } }",
                          QUrl(QStringLiteral("qrc:/test/Hosted.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        std::unique_ptr<QObject> object(component.createWithInitialProperties({{QStringLiteral("report"), report}}, tab.view.rootContext()));
        auto *page = qobject_cast<QQuickItem *>(object.get());
        QVERIFY(page);
        page->setParentItem(tab.view.contentItem());
        page->setSize(tab.view.contentItem()->size());
        page->setZ(10);
        QQuickItem *hosted = tab.find(page, QStringLiteral("hosted-report"));
        QVERIFY(hosted);
        QVERIFY(tab.find(hosted, QStringLiteral("part-summary")));
        QVERIFY(tab.find(hosted, QStringLiteral("part-topic-2")));
        QVERIFY(tab.find(hosted, QStringLiteral("part-checklist")));
        QVERIFY(!tab.find(hosted, QStringLiteral("resume-analysis-v5-disclaimer")));
        QVERIFY(!tab.find(hosted, QStringLiteral("resume-analysis-update-report")));
        QVERIFY(!tab.find(hosted, QStringLiteral("resume-analysis-v5-topics-subtitle")));
        // The open style lists the evidence without a disclosure.
        QVERIFY(!tab.find(hosted, QStringLiteral("resume-analysis-v5-topic-0-evidence-toggle")));
        QVERIFY(tab.find(hosted, QStringLiteral("resume-analysis-v5-quote")));
        QQuickItem *first = tab.find(hosted, QStringLiteral("resume-analysis-v5-first-question-0"));
        QVERIFY(first);
        QTest::mouseClick(&tab.view, Qt::LeftButton, {}, first->mapToScene(QPointF(first->width() / 2, first->height() / 2)).toPoint());
        QTRY_COMPARE(page->property("opened").toList().size(), 1);
        QCOMPARE(page->property("opened").toList().first().toInt(), 2);
        QCOMPARE(page->property("contentY").toReal(), 0.0);
    }

    // A newer attempt failed after a success: the warning stands above the earlier report. While a
    // newer one runs: its progress with "查看上一份报告", which opens the earlier report under the
    // live notice, whose second button leads back to the progress.
    void noticesAboveAnEarlierReport()
    {
        {
            Tab tab;
            tab.analyses->addAttempt(7, QStringLiteral("succeeded"), FakeAnalysisCloud::detailedReportV5(), minutesAgo(tab, 20));
            const qint64 failed = tab.analyses->addAttempt(7, QStringLiteral("failed"), QJsonValue(QJsonValue::Undefined), minutesAgo(tab, 10));
            tab.analyses->attempt(failed).errorMessage = QStringLiteral("模型超时");
            tab.open();
            QTRY_VERIFY(tab.shown(QStringLiteral("resume-analysis-v5-summary")));
            QCOMPARE(tab.text(QStringLiteral("resume-analysis-failed-update-notice")).isEmpty(), false);
            QVERIFY(tab.texts(QStringLiteral("resume-analysis-failed-update-notice"))
                        .contains(QStringLiteral("最近一次更新没有完成，下面仍是上一份成功报告。")));
            QVERIFY(!tab.shown(QStringLiteral("resume-analysis-live-notice")));
        }
        Tab tab;
        const qint64 earlier = tab.analyses->addAttempt(7, QStringLiteral("succeeded"), FakeAnalysisCloud::detailedReportV5(), minutesAgo(tab, 20));
        const qint64 running = tab.analyses->addAttempt(7, QStringLiteral("running"), QJsonValue(QJsonValue::Undefined), minutesAgo(tab, 1));
        tab.open();
        QTRY_VERIFY(tab.shown(QStringLiteral("resume-analysis-progress-previous-report")));
        QVERIFY(tab.tap(QStringLiteral("resume-analysis-progress-previous-report")));
        QTRY_VERIFY(tab.shown(QStringLiteral("resume-analysis-live-notice")));
        QCOMPARE(tab.vm->selectedAttempt()->attemptId, earlier);
        QVERIFY(tab.texts(QStringLiteral("resume-analysis-live-notice")).contains(QStringLiteral("新报告仍在生成，当前展示的是上一份报告。")));
        QCOMPARE(tab.text(QStringLiteral("resume-analysis-update-report")), QStringLiteral("查看进度"));
        QVERIFY(tab.tap(QStringLiteral("resume-analysis-update-report")));
        QTRY_VERIFY(tab.shown(QStringLiteral("resume-analysis-progress-scroll")));
        QCOMPARE(tab.vm->selectedAttempt()->attemptId, running);
    }

    // The current report: first questions only from topics 0-2, the think-first tag, a quote shown
    // once between curly quotes, the checklist numbered from 01, and a valid first topic brought
    // to the top once.
    void currentReportParts()
    {
        Tab tab(QSize(1280, 720), QStringLiteral("en"));
        tab.analyses->addAttempt(7, QStringLiteral("succeeded"), FakeAnalysisCloud::detailedReportV5());
        tab.open(resume_analysis_qml::ResumeAnalysisWorkspaceView, 3);
        QTRY_VERIFY(tab.shown(QStringLiteral("resume-analysis-v5-summary")));
        QVERIFY(tab.shown(QStringLiteral("resume-analysis-v5-first-question-0")));
        QVERIFY(!tab.shown(QStringLiteral("resume-analysis-v5-first-question-1")));
        QCOMPARE(tab.text(QStringLiteral("resume-analysis-v5-first-question-0")), QStringLiteral("缓存和数据库怎么保证一致？"));
        QCOMPARE(tab.text(QStringLiteral("resume-analysis-v5-first-questions-heading")), QStringLiteral("The question most likely to come first"));

        // The prefix becomes the tag; the rest of the point stays.
        QVERIFY(tab.shown(QStringLiteral("resume-analysis-v5-topic-0-think-first-0")));
        QVERIFY(tab.texts(QStringLiteral("resume-analysis-v5-topic-0-think-first-0")).contains(QStringLiteral("Decide beforehand")));
        QCOMPARE(tab.text(QStringLiteral("resume-analysis-v5-topic-0-point-0")), QStringLiteral("团队几个人、你负责哪一块"));
        QVERIFY(!tab.shown(QStringLiteral("resume-analysis-v5-topic-0-think-first-1")));
        QVERIFY(tab.shown(QStringLiteral("resume-analysis-v5-topic-1-think-first-0")));
        QVERIFY(tab.shown(QStringLiteral("resume-analysis-v5-topic-0-avoid")));
        QVERIFY(!tab.shown(QStringLiteral("resume-analysis-v5-topic-2-avoid")));
        QVERIFY(!tab.shown(QStringLiteral("resume-analysis-v5-topic-0-questions")));
        // Question types: the known ones translated, another shown as sent.
        const QStringList tags = tab.texts(QStringLiteral("resume-analysis-v5-topic-3"));
        QVERIFY(tags.contains(QStringLiteral("Experience")));
        QVERIFY(tags.contains(QStringLiteral("行为面")));

        // Topic 3 came to the top of the report's scrolling area, once.
        QQuickItem *scroll = tab.shown(QStringLiteral("resume-analysis-report-scroll"));
        QQuickItem *topic = tab.shown(QStringLiteral("resume-analysis-v5-topic-3"));
        QTRY_VERIFY(scroll->property("contentY").toReal() > 0);
        const qreal top = topic->mapToItem(scroll, QPointF(0, 0)).y();
        const qreal maxY = scroll->property("contentHeight").toReal() - scroll->height();
        QVERIFY2(qAbs(top) < 1 || qAbs(scroll->property("contentY").toReal() - maxY) < 1, qPrintable(QString::number(top)));
        scroll->setProperty("contentY", 0);
        tab.api.clock.advance(1s);
        // Motion is reduced here, so a second scroll would have jumped at once.
        QCoreApplication::processEvents();
        QCOMPARE(scroll->property("contentY").toReal(), 0.0);

        // The evidence opens on a tap; the quote sent in 「」 reads once between “ and ”.
        QVERIFY(!tab.shown(QStringLiteral("resume-analysis-v5-quote")));
        QVERIFY(tab.tap(QStringLiteral("resume-analysis-v5-topic-0-evidence-toggle")));
        QTRY_COMPARE(tab.text(QStringLiteral("resume-analysis-v5-quote")), QStringLiteral("“主导订单系统从单体拆分为微服务”"));
        QVERIFY(tab.texts(QStringLiteral("resume-analysis-v5-topic-0-evidence-toggle")).contains(QStringLiteral("1 line from your resume")));

        QCOMPARE(tab.text(QStringLiteral("resume-analysis-v5-checklist-number-0")), QStringLiteral("01"));
        QCOMPARE(tab.text(QStringLiteral("resume-analysis-v5-checklist-number-10")), QStringLiteral("11"));
        QVERIFY(!tab.shown(QStringLiteral("resume-analysis-v5-checklist-number-11")));
        QVERIFY(tab.shown(QStringLiteral("resume-analysis-v5-disclaimer")));

        // A first question opens its topic.
        QVERIFY(tab.tap(QStringLiteral("resume-analysis-v5-first-question-0")));
        QQuickItem *target = tab.shown(QStringLiteral("resume-analysis-v5-topic-2"));
        QTRY_VERIFY(qAbs(target->mapToItem(scroll, QPointF(0, 0)).y()) < 1);
    }

    // A report without topics, and one with an empty impression: the parts that are left out. (A
    // report left with no part at all is unavailable: aReportWithNothingToShow.)
    void currentReportWithoutParts_data()
    {
        QTest::addColumn<bool>("withImpression");
        QTest::addColumn<bool>("withChecklist");
        QTest::newRow("no impression, no topics") << false << true;
        QTest::newRow("no topics, no checklist") << true << false;
    }
    void currentReportWithoutParts()
    {
        QFETCH(bool, withImpression);
        QFETCH(bool, withChecklist);
        Tab tab;
        QJsonObject report = FakeAnalysisCloud::detailedReportV5(withImpression);
        report.insert(QStringLiteral("topics"), QJsonArray());
        if (!withChecklist) {
            report.insert(QStringLiteral("knowledge_checklist"), QJsonArray());
        }
        tab.analyses->addAttempt(7, QStringLiteral("succeeded"), report);
        tab.open();
        QTRY_VERIFY(tab.shown(QStringLiteral("resume-analysis-v5-summary")));
        QCOMPARE(bool(tab.shown(QStringLiteral("resume-analysis-v5-impression"))), withImpression);
        QVERIFY(!tab.shown(QStringLiteral("resume-analysis-v5-first-questions-heading")));
        QVERIFY(tab.shown(QStringLiteral("resume-analysis-v5-no-topics")));
        QVERIFY(!tab.shown(QStringLiteral("resume-analysis-v5-topics-subtitle")));
        QCOMPARE(bool(tab.shown(QStringLiteral("resume-analysis-v5-checklist"))), withChecklist);
        QVERIFY(!tab.shown(QStringLiteral("resume-analysis-report-unavailable")));
    }

    // The older layout, stale: the notice, sections numbered from 01 with their counts, the next
    // step in the rail from 800 wide and above the sections at 799.
    void olderReportLayout_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("railed");
        QTest::newRow("800") << 800 << true;
        QTest::newRow("799") << 799 << false;
    }
    void olderReportLayout()
    {
        QFETCH(int, width);
        QFETCH(bool, railed);
        // The report view's padding is 16 each side.
        Tab tab(QSize(width + 32, 720));
        const qint64 id = tab.analyses->addAttempt(7, QStringLiteral("succeeded"), FakeAnalysisCloud::detailedOlderReport(false));
        tab.analyses->attempt(id).isStale = true;
        tab.open();
        QTRY_VERIFY(tab.shown(QStringLiteral("resume-analysis-hero-surface")));
        QVERIFY(tab.texts(QStringLiteral("resume-analysis-stale-notice"))
                    .contains(QStringLiteral("简历已更新，这份报告仍可阅读，但可能没有覆盖最新内容。")));
        QCOMPARE(tab.text(QStringLiteral("resume-analysis-section-number-reality")), QStringLiteral("01"));
        QCOMPARE(tab.text(QStringLiteral("resume-analysis-section-count-reality")), QStringLiteral("3"));
        QCOMPARE(tab.text(QStringLiteral("resume-analysis-section-number-strong")), QStringLiteral("02"));
        QCOMPARE(tab.text(QStringLiteral("resume-analysis-section-number-consistency")), QStringLiteral("03"));
        QVERIFY(!tab.shown(QStringLiteral("resume-analysis-probe-0")));
        QVERIFY(!tab.shown(QStringLiteral("resume-analysis-limits")));
        QCOMPARE(bool(tab.shown(QStringLiteral("resume-analysis-preparation-rail"))), railed);
        QQuickItem *next = tab.shown(QStringLiteral("resume-analysis-next-step"));
        QQuickItem *main = tab.shown(QStringLiteral("resume-analysis-main-flow"));
        const QPointF nextAt = next->mapToScene(QPointF(0, 0));
        const QPointF mainAt = main->mapToScene(QPointF(0, 0));
        if (railed) {
            QVERIFY(nextAt.x() > mainAt.x() + main->width() - 1);
        } else {
            QVERIFY(nextAt.y() + next->height() <= mainAt.y());
        }
        // A blank title falls back to the item label and its position; a blank badge is left out.
        QCOMPARE(tab.text(QStringLiteral("resume-analysis-consistency-1-title")), QStringLiteral("条目 2"));
        QVERIFY(!tab.shown(QStringLiteral("resume-analysis-consistency-1-badge")));
        QVERIFY(tab.shown(QStringLiteral("resume-analysis-consistency-0-badge")));
        // Opening a row hides its preview and shows its details; closing brings it back.
        QCOMPARE(tab.text(QStringLiteral("resume-analysis-reality-2-preview")), QStringLiteral("准备一个数字"));
        QVERIFY(tab.tap(QStringLiteral("resume-analysis-reality-2-toggle")));
        QTRY_VERIFY(tab.shown(QStringLiteral("resume-analysis-reality-2-details")));
        QVERIFY(!tab.shown(QStringLiteral("resume-analysis-reality-2-preview")));
        // Each field under its label; the blank gap is left out.
        QCOMPARE(tab.texts(QStringLiteral("resume-analysis-reality-2-details")),
                 (QStringList{"简历原文", "“", "主导带领 5 人团队", "已有依据", "有上线时间", "可准备的追问", "你具体做了哪一步？", "准备建议",
                              "准备一个数字"}));
        QVERIFY(tab.tap(QStringLiteral("resume-analysis-reality-2-toggle")));
        QTRY_VERIFY(tab.shown(QStringLiteral("resume-analysis-reality-2-preview")));
    }

    // An attempt without a readable report: the unavailable notice with the code, the action row
    // after it, and no AI notice.
    void unreadableReport()
    {
        Tab tab;
        const qint64 id = tab.analyses->addAttempt(7, QStringLiteral("succeeded"));
        tab.analyses->attempt(id).errorCode = QStringLiteral(" E_PARSE ");
        tab.open();
        QTRY_VERIFY(tab.shown(QStringLiteral("resume-analysis-report-unavailable")));
        QVERIFY(tab.texts(QStringLiteral("resume-analysis-report-unavailable")).contains(QStringLiteral("报告内容暂时无法读取")));
        QCOMPARE(tab.text(QStringLiteral("resume-analysis-report-unavailable-code")), QStringLiteral("错误代码: E_PARSE"));
        QVERIFY(!tab.shown(QStringLiteral("resume-analysis-report-unavailable-message")));
        QVERIFY(tab.shown(QStringLiteral("resume-analysis-update-report")));
        QVERIFY(tab.shown(QStringLiteral("resume-analysis-start-interview")));
    }

    // A succeeded attempt whose current-schema report holds nothing to show: the unavailable
    // notice, as for no report, and no AI notice.
    void aReportWithNothingToShow_data()
    {
        QTest::addColumn<QJsonValue>("report");
        QTest::newRow("the schema mark alone") << QJsonValue(QJsonObject{{QStringLiteral("schema_version"), 5}});
        QTest::newRow("a blank impression, no topics, no checklist")
            << QJsonValue(QJsonObject{{QStringLiteral("schema_version"), 5},
                                      {QStringLiteral("impression"), QStringLiteral("  ")},
                                      {QStringLiteral("topics"), QJsonArray{}},
                                      {QStringLiteral("knowledge_checklist"), QJsonArray{}}});
    }
    void aReportWithNothingToShow()
    {
        QFETCH(QJsonValue, report);
        Tab tab;
        tab.analyses->addAttempt(7, QStringLiteral("succeeded"), report);
        tab.open();
        QTRY_VERIFY(tab.shown(QStringLiteral("resume-analysis-report-unavailable")));
        QVERIFY(tab.texts(QStringLiteral("resume-analysis-report-unavailable")).contains(QStringLiteral("报告内容暂时无法读取")));
        QVERIFY(!tab.shown(QStringLiteral("resume-analysis-v5-summary")));
        QVERIFY(!tab.shown(QStringLiteral("resume-analysis-v5-no-topics")));
        QVERIFY(tab.shown(QStringLiteral("resume-analysis-update-report")));
        QVERIFY(!tab.shown(QStringLiteral("ai-generated-notice")));
    }

    // The history: newest first with the shown attempt ticked; a choice closes the page once.
    void historyChoosesAndClosesOnce()
    {
        Tab tab;
        const qint64 oldest = tab.analyses->addAttempt(7, QStringLiteral("succeeded"), FakeAnalysisCloud::detailedOlderReport(), minutesAgo(tab, 30));
        const qint64 failed = tab.analyses->addAttempt(7, QStringLiteral("failed"), QJsonValue(QJsonValue::Undefined), minutesAgo(tab, 20));
        const qint64 newest = tab.analyses->addAttempt(7, QStringLiteral("succeeded"), FakeAnalysisCloud::detailedReportV5(), minutesAgo(tab, 10));
        tab.analyses->attempt(failed).title = QStringLiteral("  ");
        tab.analyses->attempt(newest).title = QStringLiteral(" 后端 · 第二版\u3000");
        // Times of the local day, as the rows show them.
        const auto localMs = [](int hour, int minute) { return QDateTime(QDate(2026, 1, 2), QTime(hour, minute)).toMSecsSinceEpoch(); };
        tab.analyses->attempt(oldest).createdAt = localMs(8, 0);
        tab.analyses->attempt(failed).createdAt = localMs(9, 5);
        tab.analyses->attempt(newest).createdAt = localMs(10, 30);
        tab.open(resume_analysis_qml::ResumeAnalysisHistoryScreen);
        QTRY_COMPARE(tab.vm->selectedAttempt().has_value(), true);
        const QVariantList rows = tab.history.rows();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).toMap().value(QStringLiteral("title")).toString(), QStringLiteral("后端 · 第二版"));
        QCOMPARE(rows.at(0).toMap().value(QStringLiteral("accessibleName")).toString(), QStringLiteral("后端 · 第二版, 已有报告, 2026-01-02 10:30"));
        QCOMPARE(rows.at(0).toMap().value(QStringLiteral("attemptId")).toLongLong(), newest);
        QCOMPARE(rows.at(1).toMap().value(QStringLiteral("attemptId")).toLongLong(), failed);
        QCOMPARE(rows.at(2).toMap().value(QStringLiteral("attemptId")).toLongLong(), oldest);
        QTRY_VERIFY(tab.shown(QStringLiteral("resume-analysis-history-row-%1").arg(failed)));
        const QStringList failedTexts = tab.texts(QStringLiteral("resume-analysis-history-row-%1").arg(failed));
        QVERIFY(failedTexts.contains(QStringLiteral("面试官视角")));
        QVERIFY(failedTexts.contains(QStringLiteral("分析未完成 · 2026-01-02 09:05")));
        QVERIFY(tab.find(tab.shown(QStringLiteral("resume-analysis-history-row-%1").arg(newest)), QStringLiteral("resume-analysis-history-check")));
        QVERIFY(!tab.find(tab.shown(QStringLiteral("resume-analysis-history-row-%1").arg(oldest)), QStringLiteral("resume-analysis-history-check")));

        QVERIFY(tab.tap(QStringLiteral("resume-analysis-history-row-%1").arg(oldest)));
        QVERIFY(tab.tap(QStringLiteral("resume-analysis-history-row-%1").arg(failed)));
        QTRY_COMPARE(tab.navigator.pops, 1);
        QTRY_COMPARE(tab.vm->selectedAttempt()->attemptId, failed);
        QTRY_VERIFY(!tab.vm->isLoading());
        QCoreApplication::processEvents();
        QCOMPARE(tab.navigator.pops, 1);
    }

    // A resume without analyses: the history says so.
    void emptyHistory()
    {
        Tab tab;
        tab.open(resume_analysis_qml::ResumeAnalysisHistoryScreen);
        QTRY_VERIFY(tab.shown(QStringLiteral("resume-analysis-history-empty")));
        QCOMPARE(tab.text(QStringLiteral("resume-analysis-history-empty")), QStringLiteral("还没有分析记录"));
        QVERIFY(!tab.shown(QStringLiteral("resume-analysis-history-loading")));
        QVERIFY(tab.history.rows().isEmpty());
    }

    // A chosen attempt that fails to load: the report on screen stays, and the notice says the
    // choice did not open.
    void chosenAttemptThatFailsToLoad()
    {
        Tab tab;
        const qint64 older = tab.analyses->addAttempt(7, QStringLiteral("succeeded"), FakeAnalysisCloud::detailedOlderReport(), minutesAgo(tab, 30));
        const qint64 newest = tab.analyses->addAttempt(7, QStringLiteral("succeeded"), FakeAnalysisCloud::detailedReportV5(), minutesAgo(tab, 10));
        tab.open();
        QTRY_VERIFY(tab.shown(QStringLiteral("resume-analysis-v5-summary")));
        QVERIFY(!tab.shown(QStringLiteral("resume-analysis-load-failed-notice")));
        tab.api.cloud.script("GET", kScreenDetailPath, reply::status(503));
        QVERIFY(awaitTask(tab.vm->selectAttempt(older, true)));
        QCOMPARE(tab.vm->selectedAttempt()->attemptId, newest);
        QTRY_VERIFY(tab.shown(QStringLiteral("resume-analysis-load-failed-notice")));
        QVERIFY(tab.texts(QStringLiteral("resume-analysis-load-failed-notice")).contains(QStringLiteral("这份分析报告暂时加载失败")));
        QVERIFY(tab.shown(QStringLiteral("resume-analysis-v5-summary")));
        // Choosing it again, successfully, clears the notice.
        QVERIFY(awaitTask(tab.vm->selectAttempt(older, true)));
        QTRY_VERIFY(tab.shown(QStringLiteral("resume-analysis-hero-surface")));
        QVERIFY(!tab.shown(QStringLiteral("resume-analysis-load-failed-notice")));
    }
};

VQ_TEST_MAIN(TestResumeAnalysisScreens)
#include "tst_resume_analysis_screens.moc"
