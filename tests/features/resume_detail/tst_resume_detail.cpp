// A resume's detail on screen over real view models against the fake cloud: the analysis tab's
// status, tabs that keep the resume view's edits and scroll position, Escape that closes the dialog
// only after the latest edit was saved (and asks when it could not be), the resume switcher and a
// failed switch, one hand-off for two taps on "带这份简历去面试", the history's way back to the
// analysis tab, the history menu without attempts, and the presenter's choice of page or dialog
// with Home's way in.

#include "api_test_rig.h"
#include "counting_user_repository.h"
#include "await_task.h"
#include "fake_cloud_analysis.h"
#include "fake_cloud_interview.h"
#include "log_capture.h"
#include "quick_items.h"
#include "recording_notifications.h"
#include "suite_main.h"

#include "resume_detail/resume_detail.h"
#include "resume_detail/view_models/resume_detail_state.h"
#include "resume_detail_qml.h"
#include "resume_analysis_qml.h"

#include "account/data/user_repository.h"
#include "interview/api/interview_api_impl.h"
#include "interview/data/interview_repository_impl.h"
#include "resume_analysis/api/resume_analysis_api.h"
#include "resume_analysis/data/resume_analysis_pending_create_store.h"
#include "resume_analysis/data/resume_analysis_repository.h"
#include "resume_analysis/view_models/resume_analysis_view_model.h"
#include "resumes/view/resume_view_state.h"
#include "resumes/view_models/resume_view_model.h"

#include "analytics/app_analytics_service.h"
#include "navigation/navigator.h"
#include "navigation/page_stack.h"
#include "navigation/route_page.h"
#include "qml/display_settings.h"
#include "qml/theme/app_theme.h"
#include "qml/theme/icon_image_provider.h"
#include "qml_modules.h"
#include "services/service_registry.h"
#include "storage/json_file_preferences_store.h"
#include "storage/shared_preferences_service.h"
#include "in_memory_secure_token_store.h"

#include <QAccessible>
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

const QString kFirst = QStringLiteral("11");
const QString kSecond = QStringLiteral("12");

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

// Keeps the pages pushed on it in a page stack, as the application's navigators do; pop() closes
// the top one.
class RecordingNavigator final : public Navigator
{
public:
    PageStack stack;
    QList<bool> overWindow;
    QStringList screens;
    QStringList wentTo;

    [[nodiscard]] QString location() const override { return QStringLiteral("/resumes"); }
    [[nodiscard]] bool canPop() const override { return stack.depth() > 0; }
    void go(const QString &location, const QVariant &) override { wentTo.append(location); }
    void push(const QString &, const QVariant &) override { }
    void replace(const QString &, const QVariant &) override { }
    void pop(const QVariant &result) override { stack.pop(result); }
    QCoro::Task<QVariant> pushFor(QString, QVariant) override { co_return QVariant(); }
    RoutePage *pushPage(std::unique_ptr<RoutePage> page, bool rootNavigator) override
    {
        RoutePage *raw = page.get();
        stack.push(std::move(page));
        overWindow.append(rootNavigator);
        return raw;
    }
    QCoro::Task<QVariant> pushTrackedScreen(std::unique_ptr<RoutePage> page, QString screen, bool, bool rootNavigator) override
    {
        screens.append(screen);
        RoutePage *raw = pushPage(std::move(page), rootNavigator);
        co_return co_await RoutePage::resultOf(raw);
    }
    [[nodiscard]] RoutePage *top() const { return stack.top(); }
};

QJsonObject longResume()
{
    QJsonArray experience;
    for (int i = 0; i < 8; ++i) {
        experience.append(QJsonObject{{QStringLiteral("company"), QStringLiteral("公司 %1").arg(i)},
                                      {QStringLiteral("position"), QStringLiteral("后端工程师")},
                                      {QStringLiteral("duration"), QStringLiteral("2019 - 2021")},
                                      {QStringLiteral("location"), QStringLiteral("上海")},
                                      {QStringLiteral("description"), QStringLiteral("负责订单系统的设计与实现，\n带领三人小组完成重构。")}});
    }
    return QJsonObject{{QStringLiteral("personal_info"), QJsonObject{{QStringLiteral("name"), QStringLiteral("王小明")}}},
                       {QStringLiteral("professional_experience"), experience}};
}

// One application window over a fresh fake cloud: two resumes (ids 11 and 12), the resume view
// model, the analysis services and the detail's services around a recording navigator.
struct Rig {
    explicit Rig(QSize size = QSize(1280, 720), const QString &language = QStringLiteral("zh"))
        : notifications(api.clock)
    {
        api.signIn();
        interview = &api.cloud.area<FakeInterviewCloud>();
        interview->addResume(QStringLiteral("后端简历"), kFirst, longResume());
        interview->addResume(QStringLiteral("产品简历"), kSecond, FakeInterviewCloud::demoResumeEn());
        analyses = &api.cloud.area<FakeAnalysisCloud>();
        analyses->setClock([this] { return api.clock.nowMs(); });
        preferences = std::make_unique<JsonFilePreferencesStore>(dir.filePath(QStringLiteral("prefs.json")));
        preferencesService = std::make_unique<SharedPreferencesService>(*preferences, tokens);
        pendingStore = std::make_unique<SharedPreferencesResumeAnalysisPendingCreateStore>(*preferencesService);
        resumes = std::make_unique<ResumeViewModel>(interviewRepository);
        zh = language == QLatin1String("zh");
        addAppQmlImportPath(*view.engine());
        applyDisplaySettings(*view.engine(), language, 1.0);
        AppTheme::of(*view.engine())->setReducedMotion(true);
        view.resize(size);
        view.show();
    }
    ~Rig()
    {
        delete shownItem;
        host.reset();
        state.reset();
    }

    ResumeDetailServices services()
    {
        ResumeDetailServices out{navigator};
        out.notifications = &notifications;
        out.startInterview = [this](QQuickItem *, QString id) { handedOff.append(id); };
        out.chinese = [this] { return zh; };
        return out;
    }
    // The services the application's registry gives the detail.
    void addServicesTo(ServiceRegistry &registry)
    {
        registry.addBorrowed<InterviewRepository>(interviewRepository);
        registry.addBorrowed<AppAnalyticsService>(analytics);
        registry.addBorrowed<ResumeAnalysisPendingCreateStore>(*pendingStore);
        registry.addBorrowed<ResumeAnalysisRepository>(repository);
        registry.addBorrowed<UserRepository>(users);
        registry.addBorrowed<Clock>(api.clock);
        registry.addBorrowed<NotificationManager>(notifications);
    }
    std::unique_ptr<ResumeAnalysisViewModel> analysisFor(const Thread &thread)
    {
        return std::make_unique<ResumeAnalysisViewModel>(analytics, *pendingStore, repository, *resumes, thread.id, users, api.clock,
                                                         [this] { return QStringLiteral("req-%1").arg(++requestCount); });
    }
    Thread thread(const QString &id)
    {
        awaitTask(resumes->getResume().execute(id));
        return resumes->getResume().result()->value();
    }
    QList<Thread> bothResumes()
    {
        if (!QTest::qWaitFor([this] { return resumes->firstPageSettled(); }, 5000)) {
            qWarning() << "the first page of resumes did not load";
        }
        return resumes->threads();
    }

    // The page of one resume, shown.
    ResumeDetailState &showPage(ResumeWorkspaceTab tab = ResumeWorkspaceTab::content, const QString &id = kFirst)
    {
        return showPageOf(thread(id), tab);
    }
    ResumeDetailState &showPageOf(const Thread &shown, ResumeWorkspaceTab tab = ResumeWorkspaceTab::content)
    {
        state = std::make_unique<ResumeDetailState>(services(), shown, *resumes, analysisFor(shown), tab, std::nullopt);
        state->setLeaveAction([this] { ++leaves; });
        state->start();
        show(resume_detail_qml::ResumeDisplayScreen, {{QStringLiteral("detail"), QVariant::fromValue<QObject *>(state.get())}});
        return *state;
    }
    // The expanded dialog over `resumes`, shown.
    ExpandedResumeDetailHost &showDialog(QList<Thread> offered, ResumeWorkspaceTab tab = ResumeWorkspaceTab::content,
                                         std::optional<int> topic = std::nullopt, const QString &id = kFirst)
    {
        return showDialogOf(std::move(offered), thread(id), tab, topic);
    }
    ExpandedResumeDetailHost &showDialogOf(QList<Thread> offered, const Thread &shown, ResumeWorkspaceTab tab = ResumeWorkspaceTab::content,
                                           std::optional<int> topic = std::nullopt)
    {
        auto first = std::make_unique<ResumeDetailState>(services(), shown, *resumes, analysisFor(shown), tab, topic);
        host = std::make_unique<ExpandedResumeDetailHost>(
            std::move(first), offered,
            [this](const Thread &t, ResumeWorkspaceTab chosen, std::optional<int> topicIndex) {
                return std::make_unique<ResumeDetailState>(services(), t, *resumes, analysisFor(t), chosen, topicIndex);
            },
            &notifications, [this] { return zh; });
        host->setCloseAction([this] { ++closes; });
        host->panel()->start();
        show(resume_detail_qml::ExpandedResumeDetailDialog, {{QStringLiteral("host"), QVariant::fromValue<QObject *>(host.get())}});
        return *host;
    }
    void show(const char *url, const QVariantMap &properties)
    {
        QQmlComponent component(view.engine(), QUrl(QLatin1String(url)));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        QObject *object = component.createWithInitialProperties(properties, view.rootContext());
        shownItem = qobject_cast<QQuickItem *>(object);
        QVERIFY2(shownItem, qPrintable(component.errorString()));
        shownItem->setParentItem(view.contentItem());
        shownItem->setSize(view.contentItem()->size());
        QVERIFY(QTest::qWaitForWindowExposed(&view));
    }

    [[nodiscard]] QQuickItem *shown(const QString &name) const { return findShownItem(view.contentItem(), name); }
    [[nodiscard]] QString text(const QString &name) const
    {
        QQuickItem *item = shown(name);
        return item ? item->property("text").toString() : QStringLiteral("<%1 not shown>").arg(name);
    }
    bool tap(const QString &name)
    {
        QQuickItem *item = shown(name);
        if (!item) {
            qWarning() << "not shown:" << name;
            return false;
        }
        QTest::mouseClick(&view, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        return true;
    }
    bool analysisLoaded(ResumeDetailState &detail) const
    {
        return QTest::qWaitFor([&detail] { return detail.analysis()->hasLoadedAttempts() && !detail.analysis()->isLoading(); }, 5000);
    }
    // An edit of the shown resume view: the personal information's name.
    void editName(const QString &name)
    {
        QQuickItem *view = shown(QStringLiteral("resume-detail-resume-view"));
        QVERIFY(view);
        auto *viewState = view->property("viewState").value<ResumeViewState *>();
        QVERIFY(viewState);
        viewState->savePersonalInfo(QVariantMap{{QStringLiteral("name"), name}});
    }

    ApiRig api;
    FakeInterviewCloud *interview = nullptr;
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
    RecordingNotifications notifications;
    RecordingNavigator navigator;
    QQuickView view;
    QQuickItem *shownItem = nullptr;
    std::unique_ptr<ResumeDetailState> state;
    std::unique_ptr<ExpandedResumeDetailHost> host;
    QStringList handedOff;
    int leaves = 0;
    int closes = 0;
    int requestCount = 0;
    bool zh = true;
};

QString accessibleName(QQuickItem *item)
{
    QAccessibleInterface *node = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return node ? node->text(QAccessible::Name) : QString();
}

} // namespace

class TestResumeDetail : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { registerQmlModules(); }
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("qml:|QML"))); }

    // The analysis tab names its status only once the attempts are loaded.
    void analysisTabReadsItsStatus_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("attempt");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zh none") << "zh" << "" << "面试官视角 · 尚未分析";
        QTest::newRow("zh report") << "zh" << "succeeded" << "面试官视角 · 已有报告";
        QTest::newRow("zh running") << "zh" << "running" << "面试官视角 · 分析中";
        QTest::newRow("en none") << "en" << "" << "Interviewer view · Not analyzed";
    }
    void analysisTabReadsItsStatus()
    {
        QFETCH(QString, language);
        QFETCH(QString, attempt);
        QFETCH(QString, expected);
        Rig rig(QSize(390, 844), language);
        if (!attempt.isEmpty()) {
            rig.analyses->addResumeAttempt(kFirst.toLongLong(), attempt);
        }
        ResumeDetailState &detail = rig.showPage();
        // Shown before the attempts have come.
        QVERIFY(!detail.analysis()->hasLoadedAttempts());
        QCOMPARE(rig.text(QStringLiteral("resume-workspace-analysis-tab")), language == "zh" ? QStringLiteral("面试官视角") : QStringLiteral("Interviewer view"));
        QCOMPARE(rig.text(QStringLiteral("resume-workspace-content-tab")), language == "zh" ? QStringLiteral("简历内容") : QStringLiteral("Resume"));
        QTRY_COMPARE(rig.text(QStringLiteral("resume-workspace-analysis-tab")), expected);
    }

    void headerAndUnreadableResume_data()
    {
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("document");
        QTest::addColumn<QString>("updated"); // empty: no header
        QTest::addColumn<QString>("invalid"); // empty: the workspace shows
        QTest::newRow("page, zh") << false << "zh" << true << "更新于 2026-01-02" << "";
        QTest::newRow("page, en") << false << "en" << true << "Updated at 2026-01-02" << "";
        QTest::newRow("page without the document") << false << "zh" << false << "" << "无法解析简历数据";
        QTest::newRow("dialog, zh") << true << "zh" << true << "更新于 2026-01-02" << "";
        QTest::newRow("dialog without the document, en") << true << "en" << false << "Updated at 2026-01-02" << "Could not parse resume data";
    }
    // The expanded header dates the resume by its local day; a resume without its document shows
    // "无法解析简历数据" in place of the workspace, in the dialog under its header.
    void headerAndUnreadableResume()
    {
        QFETCH(bool, dialog);
        QFETCH(QString, language);
        QFETCH(bool, document);
        QFETCH(QString, updated);
        QFETCH(QString, invalid);
        Rig rig(QSize(1280, 720), language);
        Thread shown = rig.thread(kFirst);
        shown.updatedAt = QDateTime(QDate(2026, 1, 2), QTime(23, 30));
        if (!document) {
            shown.resume.reset();
        }
        if (dialog) {
            rig.showDialogOf({shown}, shown);
        } else {
            rig.showPageOf(shown);
        }
        const QString header = dialog ? QStringLiteral("resume-panel-updated") : QStringLiteral("resume-detail-updated");
        QTRY_VERIFY(rig.shown(QStringLiteral("resume-detail-invalid")) || rig.shown(QStringLiteral("resume-detail-resume-view")));
        QCOMPARE(rig.shown(header) ? rig.text(header) : QString(), updated);
        QCOMPARE(rig.shown(QStringLiteral("resume-detail-invalid")) ? rig.text(QStringLiteral("resume-detail-invalid")) : QString(), invalid);
        QCOMPARE(bool(rig.shown(QStringLiteral("resume-detail-resume-view"))), document);
    }

    // Switching to the analysis tab and back keeps the unsaved edit and the resume's scroll position.
    void tabsKeepEditsAndScroll()
    {
        Rig rig(QSize(390, 844));
        rig.interview->setHoldResumeUpdates(true);
        ResumeDetailState &detail = rig.showPage();
        QVERIFY(rig.analysisLoaded(detail));
        QQuickItem *resumeView = rig.shown(QStringLiteral("resume-detail-resume-view"));
        rig.editName(QStringLiteral("李雷"));
        QTRY_COMPARE(rig.interview->heldResumeUpdates(), 1);
        QQuickItem *scroller = nullptr;
        for (QQuickItem *item : resumeView->findChildren<QQuickItem *>()) {
            if (item->inherits("QQuickFlickable") && item->isVisible() && item->property("contentHeight").toReal() > item->height()) {
                scroller = item;
                break;
            }
        }
        QVERIFY(scroller);
        scroller->setProperty("contentY", 300);

        QVERIFY(rig.tap(QStringLiteral("resume-workspace-analysis-tab")));
        QCOMPARE(detail.selectedTab(), ResumeWorkspaceTab::analysis);
        QVERIFY(!resumeView->isVisible());
        QVERIFY(rig.shown(QStringLiteral("resume-analysis-workspace")));
        QVERIFY(rig.tap(QStringLiteral("resume-workspace-content-tab")));
        QCOMPARE(rig.shown(QStringLiteral("resume-detail-resume-view")), resumeView);
        QCOMPARE(scroller->property("contentY").toReal(), 300.0);
        auto *viewState = resumeView->property("viewState").value<ResumeViewState *>();
        QCOMPARE(viewState->workingCopy().personalInfo.name, QStringLiteral("李雷"));
        QVERIFY(rig.interview->releaseResumeUpdate());
        QTRY_COMPARE(rig.interview->storedDocuments().size(), 1);
        QCOMPARE(rig.interview->storedDocuments().at(0).first, kFirst);
    }

    // Escape with an unsaved edit sends the save and closes once it has gone out.
    void escapeSavesThenCloses()
    {
        Rig rig;
        rig.interview->setHoldResumeUpdates(true);
        ExpandedResumeDetailHost &host = rig.showDialog(rig.bothResumes());
        rig.editName(QStringLiteral("韩梅梅"));
        QTRY_COMPARE(rig.interview->heldResumeUpdates(), 1);
        QTest::keyClick(&rig.view, Qt::Key_Escape);
        QVERIFY(host.closing());
        QVERIFY(rig.shown(QStringLiteral("expanded-resume-detail-veil")));
        QCOMPARE(rig.closes, 0);
        QVERIFY(rig.interview->releaseResumeUpdate());
        QTRY_COMPARE(rig.closes, 1);
        QCOMPARE(rig.interview->storedDocuments().size(), 1);
    }

    // A save that failed asks before closing; "取消" keeps the sheet open.
    void failedSaveAsksAndCancelKeepsOpen()
    {
        Rig rig;
        rig.interview->setHoldResumeUpdates(true);
        ExpandedResumeDetailHost &host = rig.showDialog(rig.bothResumes());
        rig.editName(QStringLiteral("韩梅梅"));
        QTRY_COMPARE(rig.interview->heldResumeUpdates(), 1);
        QVERIFY(rig.tap(QStringLiteral("resume-detail-close")));
        QVERIFY(rig.interview->failResumeUpdate(500));
        QTRY_VERIFY(rig.shown(QStringLiteral("resume-save-gate-cancel")));
        QVERIFY(host.saveGate()->asking());
        QVERIFY(rig.tap(QStringLiteral("resume-save-gate-cancel")));
        QTRY_VERIFY(!host.closing());
        QCOMPARE(rig.closes, 0);
        QVERIFY(rig.shown(QStringLiteral("resume-detail-modal-expanded")));
        QVERIFY(!rig.shown(QStringLiteral("expanded-resume-detail-veil")));
    }

    // A leave check that let the page go while the page stayed (the navigation that asked was
    // overtaken by a newer one) leaves the page as it was: waiting for a save on the way out, then
    // its own back and close work again, and a second check meanwhile shares the first one's wait.
    void aPassedLeaveCheckThatStaysCanBeLeftAgain_data()
    {
        QTest::addColumn<bool>("dialog");
        QTest::newRow("page") << false;
        QTest::newRow("dialog") << true;
    }
    void aPassedLeaveCheckThatStaysCanBeLeftAgain()
    {
        QFETCH(bool, dialog);
        Rig rig(dialog ? QSize(1280, 720) : QSize(390, 844));
        rig.interview->setHoldResumeUpdates(true);
        ExpandedResumeDetailHost *host = dialog ? &rig.showDialog(rig.bothResumes()) : nullptr;
        ResumeDetailState *page = dialog ? nullptr : &rig.showPage();
        rig.editName(QStringLiteral("韩梅梅"));
        QTRY_COMPARE(rig.interview->heldResumeUpdates(), 1);
        const auto check = [&] { return dialog ? ExpandedResumeDetailHost::leaveCheckOf(host) : ResumeDetailState::leaveCheckOf(page); };
        auto first = launch(check());
        auto second = launch(check());
        QVERIFY(dialog ? host->closing() : page->leaving());
        QVERIFY(!first->done && !second->done);
        QVERIFY(rig.interview->releaseResumeUpdate());
        QTRY_VERIFY(first->done && second->done);
        QCOMPARE(*first->value, true);
        QCOMPARE(*second->value, true);
        QCOMPARE(rig.interview->storedDocuments().size(), 1);
        QVERIFY(dialog ? !host->closing() : !page->leaving());

        // Still shown: its own way out goes through.
        QTest::keyClick(&rig.view, Qt::Key_Escape);
        if (dialog) {
            QTRY_VERIFY(host->closing());
            host->finishClose();
            QTRY_COMPARE(rig.closes, 1);
        } else {
            QTRY_COMPARE(rig.leaves, 1);
        }
    }

    // The page (or the dialog) goes while one edit is on its way and a newer one waits behind it in
    // the save queue: with or without the resume list that holds the queue, with or without its
    // leave check waiting for the save. The newer edit is still sent after the first, a waiting
    // check lets the gone page go, and nothing is logged.
    void anEditOnItsWayOutlivesItsPage_data()
    {
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<bool>("checking");
        QTest::addColumn<bool>("listGoesToo");
        QTest::newRow("page") << false << false << false;
        QTest::newRow("page, list too") << false << false << true;
        QTest::newRow("page while its leave check waits") << false << true << false;
        QTest::newRow("page while its leave check waits, list too") << false << true << true;
        QTest::newRow("dialog") << true << false << false;
        QTest::newRow("dialog while its leave check waits, list too") << true << true << true;
    }
    void anEditOnItsWayOutlivesItsPage()
    {
        QFETCH(bool, dialog);
        QFETCH(bool, checking);
        QFETCH(bool, listGoesToo);
        LogCapture logs;
        Rig rig(dialog ? QSize(1280, 720) : QSize(390, 844));
        rig.interview->setHoldResumeUpdates(true);
        ExpandedResumeDetailHost *host = dialog ? &rig.showDialog(rig.bothResumes()) : nullptr;
        ResumeDetailState *page = dialog ? nullptr : &rig.showPage();
        rig.editName(QStringLiteral("韩梅梅"));
        QTRY_COMPARE(rig.interview->heldResumeUpdates(), 1);
        rig.editName(QStringLiteral("李雷"));
        std::shared_ptr<Completion<bool>> check;
        if (checking) {
            check = launch(dialog ? ExpandedResumeDetailHost::leaveCheckOf(host) : ResumeDetailState::leaveCheckOf(page));
            QVERIFY(!check->done);
        }

        // Gone as a replaced stack takes it: its items, then its state.
        delete rig.shownItem;
        rig.shownItem = nullptr;
        rig.host.reset();
        rig.state.reset();
        if (listGoesToo) {
            rig.resumes.reset();
        }
        QVERIFY(rig.interview->releaseResumeUpdate());
        QTRY_COMPARE(rig.interview->heldResumeUpdates(), 1);
        QVERIFY(rig.interview->releaseResumeUpdate());

        QTRY_COMPARE(rig.interview->storedDocuments().size(), 2);
        QCOMPARE(rig.interview->storedDocuments().at(1).first, kFirst);
        QCOMPARE(rig.interview->storedDocuments().at(1).second[QStringLiteral("personal_info")][QStringLiteral("name")].toString(),
                 QStringLiteral("李雷"));
        if (check) {
            QTRY_VERIFY(check->done);
            QCOMPARE(check->value, std::optional<bool>(true));
        }
        QCoreApplication::processEvents();
        QCOMPARE(rig.interview->heldResumeUpdates(), 0);
        QVERIFY(logs.linesOf(QStringLiteral("vq.DetachedTask")).isEmpty());
    }

    // The page's back after a failed save asks; "取消" keeps the page (and it can be left again),
    // "重试保存" saves and leaves.
    void pageBackAfterAFailedSaveAsks()
    {
        Rig rig(QSize(390, 844));
        rig.interview->setHoldResumeUpdates(true);
        ResumeDetailState &page = rig.showPage();
        rig.editName(QStringLiteral("韩梅梅"));
        QTRY_COMPARE(rig.interview->heldResumeUpdates(), 1);
        QVERIFY(rig.interview->failResumeUpdate(500));
        rig.interview->setHoldResumeUpdates(false);
        QTRY_COMPARE(rig.resumes->saveStatusFor(kFirst), ResumeSaveStatus::error);

        QTest::keyClick(&rig.view, Qt::Key_Escape);
        QTRY_VERIFY(rig.shown(QStringLiteral("resume-save-gate-cancel")));
        QVERIFY(rig.tap(QStringLiteral("resume-save-gate-cancel")));
        QTRY_VERIFY(!page.leaving());
        QCOMPARE(rig.leaves, 0);
        QVERIFY(rig.interview->storedDocuments().isEmpty());

        QTest::keyClick(&rig.view, Qt::Key_Escape);
        QTRY_VERIFY(rig.shown(QStringLiteral("resume-save-gate-retry")));
        QVERIFY(rig.tap(QStringLiteral("resume-save-gate-retry")));
        QTRY_COMPARE(rig.leaves, 1);
        QCOMPARE(rig.interview->storedDocuments().size(), 1);
    }

    // A save that failed also asks before the page goes back or the dialog switches resume; "取消"
    // keeps the page and the resume shown, with nothing read or left.
    void failedSaveCancelStays_data()
    {
        QTest::addColumn<bool>("page");
        QTest::newRow("page back") << true;
        QTest::newRow("dialog switch") << false;
    }
    void failedSaveCancelStays()
    {
        QFETCH(bool, page);
        Rig rig;
        rig.interview->setHoldResumeUpdates(true);
        ResumeDetailState *detail = nullptr;
        ExpandedResumeDetailHost *host = nullptr;
        if (page) {
            detail = &rig.showPage();
        } else {
            host = &rig.showDialog(rig.bothResumes());
        }
        rig.editName(QStringLiteral("韩梅梅"));
        QTRY_COMPARE(rig.interview->heldResumeUpdates(), 1);
        const qsizetype reads = rig.api.cloud.requestsTo("GET", QStringLiteral("/api/resumes/{id}")).size();
        if (page) {
            QVERIFY(rig.tap(QStringLiteral("resume-detail-back")));
            QVERIFY(detail->leaving());
        } else {
            QVERIFY(rig.tap(QStringLiteral("resume-switcher")));
            QTRY_VERIFY(rig.shown(QStringLiteral("resume-switcher-entry-") + kSecond));
            QVERIFY(rig.tap(QStringLiteral("resume-switcher-entry-") + kSecond));
            QVERIFY(host->switching());
        }
        QVERIFY(rig.interview->failResumeUpdate(500));
        QTRY_VERIFY(rig.shown(QStringLiteral("resume-save-gate-cancel")));
        QVERIFY(rig.tap(QStringLiteral("resume-save-gate-cancel")));
        QTRY_VERIFY(!rig.shown(QStringLiteral("resume-save-gate-dialog")));
        if (page) {
            QTRY_VERIFY(!detail->leaving());
            QCOMPARE(rig.leaves, 0);
        } else {
            QTRY_VERIFY(!host->switching());
            QCOMPARE(host->panel()->resumeId(), kFirst);
            QCOMPARE(rig.text(QStringLiteral("resume-panel-title")), QStringLiteral("后端简历"));
            QVERIFY(!rig.shown(QStringLiteral("expanded-resume-detail-veil")));
        }
        QCOMPARE(rig.api.cloud.requestsTo("GET", QStringLiteral("/api/resumes/{id}")).size(), reads);
    }

    // A leave check while a switch runs (a go elsewhere meanwhile) is answered by the switch's own
    // check of the shown resume's save: the dialog may go once that edit is out, even with the
    // other resume's read still on its way, and stays when the user keeps a failed save. Its own
    // Escape meanwhile closes nothing: the switch ends on the resume chosen (or, kept, the one
    // shown).
    void aLeaveCheckDuringASwitchGoesByTheShownResumesSave_data()
    {
        QTest::addColumn<QString>("during");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("the other resume's read") << "read" << true;
        QTest::newRow("the shown resume's save") << "save" << true;
        QTest::newRow("a failed save, kept") << "kept" << false;
    }
    void aLeaveCheckDuringASwitchGoesByTheShownResumesSave()
    {
        QFETCH(QString, during);
        QFETCH(bool, allowed);
        Rig rig;
        ExpandedResumeDetailHost &host = rig.showDialog(rig.bothResumes());
        if (during == QLatin1String("read")) {
            rig.api.cloud.holdWhere([](const RecordedRequest &request) { return request.path == QStringLiteral("/api/resumes/") + kSecond; });
        } else {
            rig.interview->setHoldResumeUpdates(true);
            rig.editName(QStringLiteral("韩梅梅"));
            QTRY_COMPARE(rig.interview->heldResumeUpdates(), 1);
        }
        QVERIFY(rig.tap(QStringLiteral("resume-switcher")));
        QTRY_VERIFY(rig.shown(QStringLiteral("resume-switcher-entry-") + kSecond));
        QVERIFY(rig.tap(QStringLiteral("resume-switcher-entry-") + kSecond));
        QVERIFY(host.switching());
        if (during == QLatin1String("read")) {
            QTRY_COMPARE(rig.api.cloud.held().size(), qsizetype(1));
        }
        QTest::keyClick(&rig.view, Qt::Key_Escape);
        QVERIFY(!host.closing());
        const auto check = launch(ExpandedResumeDetailHost::leaveCheckOf(&host));
        if (during == QLatin1String("save")) {
            QVERIFY(!check->done);
            QVERIFY(rig.interview->releaseResumeUpdate());
        } else if (during == QLatin1String("kept")) {
            QVERIFY(!check->done);
            QVERIFY(rig.interview->failResumeUpdate(500));
            QTRY_VERIFY(rig.shown(QStringLiteral("resume-save-gate-cancel")));
            QVERIFY(rig.tap(QStringLiteral("resume-save-gate-cancel")));
        }
        QTRY_VERIFY(check->done);
        QCOMPARE(check->value, std::optional<bool>(allowed));
        rig.api.cloud.releaseHeld();
        QTRY_VERIFY(!host.switching());
        QCOMPARE(host.panel()->resumeId(), allowed ? kSecond : kFirst);
        QVERIFY(!host.closing());
        QCOMPARE(rig.closes, 0);
    }

    // The expanded dialog's sheet: 62 % of the window's width, never under 720 nor over 900, at the
    // window's right edge.
    void expandedSheetWidth_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<qreal>("sheet");
        QTest::newRow("1280: 62 %") << 1280 << 793.6;
        QTest::newRow("1100: at least 720") << 1100 << 720.0;
        QTest::newRow("1600: at most 900") << 1600 << 900.0;
    }
    void expandedSheetWidth()
    {
        QFETCH(int, window);
        QFETCH(qreal, sheet);
        Rig rig(QSize(window, 720));
        rig.showDialog(rig.bothResumes());
        QQuickItem *item = nullptr;
        QTRY_VERIFY((item = rig.shown(QStringLiteral("expanded-resume-detail-sheet"))));
        QCOMPARE(item->width(), sheet);
        QTRY_COMPARE(item->x(), window - sheet);
    }

    // One resume: the title is plain; two: it switches.
    void switcherOnlyWithTwoResumes()
    {
        Rig rig;
        const QList<Thread> both = rig.bothResumes();
        rig.showDialog({both.first()});
        QVERIFY(!rig.shown(QStringLiteral("resume-switcher")));
        QCOMPARE(rig.text(QStringLiteral("resume-panel-title")), QStringLiteral("后端简历"));
        delete rig.shownItem;
        rig.shownItem = nullptr;
        rig.showDialog(both);
        QQuickItem *switcher = rig.shown(QStringLiteral("resume-switcher"));
        QVERIFY(switcher);
        QCOMPARE(accessibleName(switcher), QStringLiteral("后端简历，切换简历"));
    }

    // A switch keeps the tab and drops the first topic; the same resume switches to nothing.
    void switchKeepsTabAndDropsTopic()
    {
        Rig rig;
        ExpandedResumeDetailHost &host = rig.showDialog(rig.bothResumes(), ResumeWorkspaceTab::analysis, 2);
        QPointer<ResumeDetailState> first = host.panel();
        QCOMPARE(first->topicIndexValue(), 2);
        const int reads = int(rig.api.cloud.requestsTo("GET", QStringLiteral("/api/resumes/{id}")).size());
        host.switchResume(kFirst);
        QVERIFY(!host.switching());
        QCOMPARE(int(rig.api.cloud.requestsTo("GET", QStringLiteral("/api/resumes/{id}")).size()), reads);

        QVERIFY(rig.tap(QStringLiteral("resume-switcher")));
        QTRY_VERIFY(rig.shown(QStringLiteral("resume-switcher-entry-") + kSecond));
        QVERIFY(rig.tap(QStringLiteral("resume-switcher-entry-") + kSecond));
        QTRY_COMPARE(host.panel()->resumeId(), kSecond);
        QCOMPARE(host.panel()->selectedTab(), ResumeWorkspaceTab::analysis);
        QCOMPARE(host.panel()->topicIndexValue(), -1);
        QVERIFY(!host.switching());
        QTRY_VERIFY(!first);
        QTRY_COMPARE(rig.text(QStringLiteral("resume-panel-title")), QStringLiteral("产品简历"));
    }

    // A failed read keeps the resume shown and says so.
    void failedSwitchKeepsResume()
    {
        Rig rig;
        ExpandedResumeDetailHost &host = rig.showDialog(rig.bothResumes());
        rig.api.cloud.script("GET", QStringLiteral("/api/resumes/{id}"), reply::status(500));
        host.switchResume(kSecond);
        QTRY_VERIFY(!host.switching());
        QCOMPARE(host.panel()->resumeId(), kFirst);
        QCOMPARE(rig.notifications.cards.size(), 1);
        QCOMPARE(rig.notifications.cards.at(0)->message(), QStringLiteral("出错了，请稍后再试。"));
    }

    // Two quick taps start one hand-off, after the queued save went out; the button is busy meanwhile.
    void startInterviewTwiceHandsOffOnce()
    {
        Rig rig;
        rig.analyses->addResumeAttempt(kFirst.toLongLong(), QStringLiteral("succeeded"));
        rig.interview->setHoldResumeUpdates(true);
        ExpandedResumeDetailHost &host = rig.showDialog(rig.bothResumes());
        QVERIFY(rig.analysisLoaded(*host.panel()));
        rig.editName(QStringLiteral("韩梅梅"));
        QTRY_COMPARE(rig.interview->heldResumeUpdates(), 1);
        QVERIFY(rig.tap(QStringLiteral("resume-detail-start-interview")));
        QVERIFY(host.panel()->starting());
        QVERIFY(rig.tap(QStringLiteral("resume-detail-start-interview")));
        host.panel()->startInterview(nullptr);
        QVERIFY(rig.handedOff.isEmpty());
        QVERIFY(rig.interview->releaseResumeUpdate());
        QTRY_COMPARE(rig.handedOff, QStringList{kFirst});
        QVERIFY(!host.panel()->starting());
        QCOMPARE(rig.analytics.actions.count(QStringLiteral("go_interview_clicked")), 1);
    }

    // Coming back from the history page shows the analysis tab.
    void historyReturnSelectsAnalysisTab()
    {
        Rig rig(QSize(390, 844));
        ResumeDetailState &detail = rig.showPage();
        QVERIFY(rig.tap(QStringLiteral("resume-detail-history-action")));
        QTRY_VERIFY(rig.navigator.top());
        QCOMPARE(rig.navigator.top()->component(), QUrl(QLatin1String(resume_analysis_qml::ResumeAnalysisHistoryScreen)));
        QVERIFY(rig.navigator.top()->properties().contains(QStringLiteral("history")));
        QCOMPARE(detail.selectedTab(), ResumeWorkspaceTab::content);
        QCOMPARE(rig.analytics.actions.count(QStringLiteral("history_opened")), 1);
        rig.navigator.pop({});
        QTRY_COMPARE(detail.selectedTab(), ResumeWorkspaceTab::analysis);
    }

    // Without attempts the history menu is disabled and says so; with them it lists each one.
    void historyMenu()
    {
        Rig rig;
        ExpandedResumeDetailHost &host = rig.showDialog(rig.bothResumes());
        QVERIFY(rig.analysisLoaded(*host.panel()));
        QQuickItem *menu = rig.shown(QStringLiteral("resume-detail-history-menu"));
        QVERIFY(menu);
        QVERIFY(!menu->isEnabled());
        QCOMPARE(accessibleName(menu), QStringLiteral("分析历史 (0)"));

        const qint64 blank = rig.analyses->addResumeAttempt(kFirst.toLongLong(), QStringLiteral("failed"));
        rig.analyses->attempt(blank).title = QStringLiteral("   ");
        rig.analyses->attempt(blank).createdAt = QDateTime(QDate(2026, 1, 2), QTime(9, 5)).toMSecsSinceEpoch();
        awaitTask(host.panel()->analysis()->refreshAttempts());
        QVERIFY(menu->isEnabled());
        QCOMPARE(accessibleName(menu), QStringLiteral("分析历史 (1)"));
        const QVariantMap row = host.panel()->attemptRows().value(0).toMap();
        QCOMPARE(row.value(QStringLiteral("title")).toString(), QStringLiteral("面试官视角"));
        QCOMPARE(row.value(QStringLiteral("statusText")).toString(), QStringLiteral("分析未完成 · 2026-01-02 09:05"));
        QCOMPARE(row.value(QStringLiteral("color")).value<QColor>(), QColor(QStringLiteral("#B91C1C")));
    }

    // Every attempt's icon in the history menu is one the application has: a running or queued
    // attempt's too (a missing one draws nothing and warns).
    void historyMenuIcons_data()
    {
        QTest::addColumn<QString>("status");
        QTest::newRow("queued") << "queued";
        QTest::newRow("running") << "running";
        QTest::newRow("succeeded") << "succeeded";
        QTest::newRow("failed") << "failed";
    }
    void historyMenuIcons()
    {
        QFETCH(QString, status);
        Rig rig;
        ExpandedResumeDetailHost &host = rig.showDialog(rig.bothResumes());
        QVERIFY(rig.analysisLoaded(*host.panel()));
        rig.analyses->addResumeAttempt(kFirst.toLongLong(), status);
        awaitTask(host.panel()->analysis()->refreshAttempts());
        const QString icon = host.panel()->attemptRows().value(0).toMap().value(QStringLiteral("icon")).toString();
        QSize size;
        QVERIFY2(!IconImageProvider().requestImage(icon + QStringLiteral("/a0470a"), &size, QSize()).isNull(), qPrintable(icon));
    }

    // The application going to the background pauses the analysis poll; coming back resumes it;
    // hidden (between the two) changes nothing.
    void lifecyclePausesPolling()
    {
        Rig rig(QSize(390, 844));
        rig.analyses->addResumeAttempt(kFirst.toLongLong(), QStringLiteral("running"));
        ResumeDetailState &detail = rig.showPage(ResumeWorkspaceTab::analysis);
        QVERIFY(rig.analysisLoaded(detail));
        QVERIFY(!detail.analysis()->isPollingPaused());
        detail.setApplicationState(Qt::ApplicationInactive);
        QVERIFY(detail.analysis()->isPollingPaused());
        detail.setApplicationState(Qt::ApplicationActive);
        QVERIFY(!detail.analysis()->isPollingPaused());
        detail.setApplicationState(Qt::ApplicationHidden);
        QVERIFY(!detail.analysis()->isPollingPaused());
        detail.setApplicationState(Qt::ApplicationSuspended);
        QVERIFY(detail.analysis()->isPollingPaused());
    }

    // The page on narrow layouts (tracked as "resume_detail"), the dialog over the window on wide ones.
    void presenterChoosesByLayout()
    {
        Rig rig;
        const Thread shown = rig.thread(kFirst);
        auto factory = [&rig](const Thread &t) { return rig.analysisFor(t); };
        auto compact = launch(presentResumeDetail(rig.services(), AppLayout::forWidth(390), factory, {shown}, shown, *rig.resumes));
        QTRY_VERIFY(rig.navigator.top());
        QCOMPARE(rig.navigator.screens, QStringList{QStringLiteral("resume_detail")});
        QCOMPARE(rig.navigator.top()->component(), QUrl(QLatin1String(resume_detail_qml::ResumeDisplayScreen)));
        QVERIFY(!compact->done);
        rig.navigator.pop({});
        QTRY_VERIFY(compact->done);

        auto expanded = launch(presentResumeDetail(rig.services(), AppLayout::forWidth(1280), factory, {shown}, shown, *rig.resumes,
                                                   ResumeWorkspaceTab::analysis, 1));
        QTRY_VERIFY(rig.navigator.top());
        QCOMPARE(rig.navigator.top()->component(), QUrl(QLatin1String(resume_detail_qml::ExpandedResumeDetailDialog)));
        QCOMPARE(rig.navigator.overWindow.last(), true);
        auto *host = rig.navigator.top()->properties().value(QStringLiteral("host")).value<ExpandedResumeDetailHost *>();
        QVERIFY(host);
        QCOMPARE(host->panel()->selectedTab(), ResumeWorkspaceTab::analysis);
        QCOMPARE(host->panel()->topicIndexValue(), 1);
        host->close();
        QTRY_VERIFY(host->closing());
        host->finishClose();
        QTRY_VERIFY(expanded->done);
    }

    // On the expanded layout the presenter makes the panels the dialog switches to: the other
    // resume's, with its analysis, whose pages (the history) open over the window as the dialog
    // does; a switch that worked tells of no error.
    void expandedSwitchMakesThePresentersPanel()
    {
        Rig rig;
        ServiceRegistry registry;
        rig.addServicesTo(registry);
        const QList<Thread> both = rig.bothResumes();
        const Thread shown = rig.thread(kFirst);
        auto presenting = launch(presentResumeDetail(rig.services(), AppLayout::forWidth(1280), resumeAnalysisViewModelFactory(registry, *rig.resumes),
                                                     both, shown, *rig.resumes));
        QTRY_VERIFY(rig.navigator.top());
        auto *host = rig.navigator.top()->properties().value(QStringLiteral("host")).value<ExpandedResumeDetailHost *>();
        QVERIFY(host);
        host->switchResume(kSecond);
        QTRY_COMPARE(host->panel()->resumeId(), kSecond);
        QVERIFY(!host->switching());
        QVERIFY(host->panel()->analysis());
        QCOMPARE(rig.notifications.cards.size(), 0);
        host->panel()->openHistory();
        QTRY_COMPARE(rig.navigator.top()->component(), QUrl(QLatin1String(resume_analysis_qml::ResumeAnalysisHistoryScreen)));
        QCOMPARE(rig.navigator.overWindow.last(), true);
        rig.navigator.pop({});
        host->close();
        QTRY_VERIFY(host->closing());
        host->finishClose();
        QTRY_VERIFY(presenting->done);
    }

    // Home's way in: the resume read by its own view model, then the detail on the analysis tab at
    // the topic; a failed read only says so.
    void openFromHome()
    {
        Rig rig;
        ServiceRegistry registry;
        rig.addServicesTo(registry);

        auto opening = launch(openResumeAnalysis(registry, rig.navigator, AppLayout::forWidth(390), kSecond, 3));
        QTRY_VERIFY(rig.navigator.top());
        auto *detail = rig.navigator.top()->properties().value(QStringLiteral("detail")).value<ResumeDetailState *>();
        QVERIFY(detail);
        QCOMPARE(detail->resumeId(), kSecond);
        QCOMPARE(detail->selectedTab(), ResumeWorkspaceTab::analysis);
        QCOMPARE(detail->topicIndexValue(), 3);
        rig.navigator.pop({});
        QTRY_VERIFY(opening->done);

        rig.api.cloud.script("GET", QStringLiteral("/api/resumes/{id}"), reply::status(500));
        auto failing = launch(openResumeAnalysis(registry, rig.navigator, AppLayout::forWidth(390), kFirst, std::nullopt));
        QTRY_VERIFY(failing->done);
        QCOMPARE(rig.notifications.errorToasts, QStringList{QStringLiteral("出错了，请稍后再试。")});
        QVERIFY(!rig.navigator.top());
    }

    // The analysis factory a detail keeps for the panels it makes later reads the resume view model
    // of the page that opened it, which may go first: then it makes none, and never reads the one
    // that has gone.
    void analysisFactoryOfAGoneResumeListMakesNone()
    {
        Rig rig;
        ServiceRegistry registry;
        rig.addServicesTo(registry);
        const Thread shown = rig.thread(kFirst);
        const ResumeAnalysisViewModelFactory factory = resumeAnalysisViewModelFactory(registry, *rig.resumes);
        const std::unique_ptr<ResumeAnalysisViewModel> made = factory(shown);
        QVERIFY(made);
        QCOMPARE(made->resumeId(), std::optional<qint64>(11));
        rig.resumes.reset();
        QVERIFY(!factory(shown));
    }
};

VQ_TEST_MAIN(TestResumeDetail)
#include "tst_resume_detail.moc"
