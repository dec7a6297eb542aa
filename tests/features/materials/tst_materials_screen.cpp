// The materials page on screen over the fake cloud: its layouts by width, the resume section's
// rows, count and link, rename and delete, a blank resume, the job-description section's count
// and link, the question bank, and refresh-all. Any QML warning fails the test.

#include "await_task.h"
#include "knowledge_base_rig.h"
#include "knowledge_base_window.h"
#include "jd_analysis_repository_stub.h"
#include "quick_items.h"
#include "suite_main.h"

#include "fake_cloud_interview.h"
#include "resume_import_rig.h"

#include "materials/view_models/materials_screen_state.h"
#include "materials/view_models/resume_import_screen_state.h"
#include "fake_cloud_resume_import.h"
#include "materials_qml.h"

#include "resume_analysis/api/resume_analysis_api.h"
#include "resume_analysis/data/resume_analysis_repository.h"
#include "resumes/api/resume_import_job_api.h"
#include "resumes/data/resume_import_pending_store.h"
#include "resumes/data/resume_import_repository.h"
#include "resumes/import/resume_import_coordinator.h"
#include "qml/layout/keyboard_focus_keeper.h"
#include "storage/shared_preferences_service.h"

#include "in_memory_secure_token_store.h"

#include <QQuickItem>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;

namespace {

JdAnalysisAttemptSummary jdAttempt(qint64 id)
{
    JdAnalysisAttemptSummary summary;
    summary.attemptId = id;
    summary.status = JdAnalysisAttemptStatus::succeeded;
    summary.title = QStringLiteral("岗位 %1").arg(id);
    summary.createdAt = 1'767'225'600'000;
    return summary;
}

class PagedJdRepository final : public JdAnalysisRepositoryStub
{
public:
    QCoro::Task<Result<JdAnalysisAttemptList>> listAttempts(int page) override
    {
        if (!pages.contains(page)) {
            co_return Result<JdAnalysisAttemptList>::error(StateException(QStringLiteral("refused")));
        }
        co_return Result<JdAnalysisAttemptList>::ok(pages.value(page));
    }
    QHash<int, JdAnalysisAttemptList> pages;
};

struct DetailCall {
    QString id;
    QString title;
    ResumeWorkspaceTab tab;
    bool hasResume = false;
};

struct MaterialsWindow {
    explicit MaterialsWindow(int resumes, QSize size = QSize(1280, 720))
    {
        for (int i = 1; i <= resumes; ++i) {
            interviewCloud().addResume(QStringLiteral("简历 %1").arg(i), {}, FakeInterviewCloud::demoResumeZh(), rig.purchase.userId);
        }
        scopes.scope = QStringLiteral("account:") + rig.purchase.userId;
        QList<JdAnalysisAttemptSummary> first;
        for (int i = 1; i <= 20; ++i) {
            first.append(jdAttempt(i));
        }
        jd.pages.insert(1, {first, 2});
        jd.pages.insert(2, {{jdAttempt(21), jdAttempt(22), jdAttempt(23), jdAttempt(24), jdAttempt(25)}, 2});
        addAppQmlImportPath(*view.engine());
        applyDisplaySettings(*view.engine(), QStringLiteral("zh"), 1.0);
        view.resize(size);
        view.show();
    }
    ~MaterialsWindow() { navigator.clear(); }

    FakeInterviewCloud &interviewCloud() { return rig.cloud().area<FakeInterviewCloud>(); }

    void open()
    {
        MaterialsScreenServices services{navigator, rig.clock(), *imports, rig.users, &rig.notifications, nullptr, nullptr,
                                         [] { return true; }};
        services.presentDetail = [this](AppLayoutData, QList<Thread>, Thread thread, ResumeWorkspaceTab tab) -> QCoro::Task<void> {
            details.append({thread.id, thread.title, tab, thread.resume.has_value()});
            co_return;
        };
        services.openWebPage = [this](QUrl url) { webPages.append(url); };
        services.openAllResumes = [this]() -> QCoro::Task<void> {
            auto page = std::make_unique<RoutePage>(QUrl(QLatin1String(materials_qml::AllResumesPage)), QStringLiteral("resume_list_all"));
            page->setInitialProperty(QStringLiteral("screenState"), QVariant::fromValue<QObject *>(state));
            page->setInitialProperty(QStringLiteral("router"), QVariant::fromValue<QObject *>(&navigator));
            navigator.pushPage(std::move(page), false);
            navigator.top()->setSize(QSizeF(view.size()));
            co_return;
        };
        auto resumes = std::make_unique<ResumeViewModel>(rig.interview);
        auto knowledge = rig.viewModel();
        auto knowledgeImports = std::make_unique<KnowledgeImportViewModel>(rig.interview, rig.purchase.api.preferences, rig.clock());
        auto summaries = std::make_unique<ResumeAnalysisSummaryCoordinator>(analysisRepository, rig.clock());
        auto jdViewModel = std::make_unique<MaterialsJdAttemptsViewModel>(jd, rig.clock());
        state = new MaterialsScreenState(std::move(resumes), std::move(knowledge), std::move(knowledgeImports), std::move(summaries),
                                         std::move(jdViewModel), services);
        auto page = std::make_unique<RoutePage>(QUrl(QLatin1String(materials_qml::MaterialsScreen)), QStringLiteral("/resumes"));
        page->setInitialProperty(QStringLiteral("screenState"), state);
        navigator.pushPage(std::move(page), false);
        navigator.top()->setSize(QSizeF(view.size()));
    }
    [[nodiscard]] QQuickItem *shown(const QString &name) const { return shownUnder(view.contentItem(), name); }
    [[nodiscard]] bool settled() const
    {
        return QTest::qWaitFor([this] { return state->resumeState() != QLatin1String("loading") && state->jd()->hasLoaded()
                                                && !state->jd()->isRefreshing(); },
                               5000);
    }
    [[nodiscard]] int resumeRowsShown() const
    {
        int count = 0;
        for (const QVariant &row : state->resumeRows()) {
            count += shown(QStringLiteral("materials-resume-open-") + row.toMap().value(QStringLiteral("id")).toString()) ? 1 : 0;
        }
        return count;
    }
    [[nodiscard]] QString textOf(const QString &name) const
    {
        QQuickItem *item = shown(name);
        return item ? item->property("label").toString() : QString();
    }

    KnowledgeBaseRig rig;
    FixedAccountScope scopes;
    InMemorySecureTokenStore tokens;
    SharedPreferencesService sharedPreferences{rig.purchase.api.preferences, tokens};
    SharedPreferencesResumeImportPendingStore pendingStore{sharedPreferences};
    ResumeImportJobApiImpl jobApi{*rig.purchase.api.client};
    ResumeImportRepositoryImpl importRepository{jobApi};
    std::unique_ptr<ResumeImportCoordinator> imports = std::make_unique<ResumeImportCoordinator>(
        scopes, [this](QString id) { return rig.interview.getResume(std::move(id)); }, pendingStore, importRepository, rig.clock());
    ResumeAnalysisApiImpl analysisApi{*rig.purchase.api.client};
    ResumeAnalysisRepositoryImpl analysisRepository{analysisApi};
    PagedJdRepository jd;
    QQuickView view;
    ShowingNavigator navigator{view};
    MaterialsScreenState *state = nullptr;
    QList<DetailCall> details;
    QList<QUrl> webPages;
};

} // namespace

class TestMaterialsScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { registerQmlModules(); }
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("qml:|QML"))); }

    void layoutsByWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("study");
        QTest::addColumn<bool>("expanded");
        QTest::newRow("650: compact, with the study section") << 650 << true << false;
        QTest::newRow("800: medium, without it") << 800 << false << false;
        QTest::newRow("1000: two columns") << 1000 << false << true;
    }
    void layoutsByWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, study);
        QFETCH(bool, expanded);
        MaterialsWindow w(2, QSize(width, 900));
        w.open();
        QVERIFY(w.settled());
        QTRY_COMPARE(bool(w.shown(QStringLiteral("materials-study-section"))), study);
        QCOMPARE(bool(w.shown(QStringLiteral("materials-expanded-scroll"))), expanded);
        QCOMPARE(bool(w.shown(QStringLiteral("materials-compact-scroll"))), !expanded);
        QQuickItem *resumes = w.shown(QStringLiteral("materials-resume-section"));
        QQuickItem *jd = w.shown(QStringLiteral("materials-jd-section"));
        QVERIFY(resumes && jd);
        const QPointF r = resumes->mapToScene({0, 0});
        const QPointF j = jd->mapToScene({0, 0});
        // Side by side on expanded windows, one above the other otherwise.
        QCOMPARE(r.y() == j.y(), expanded);
        QCOMPARE(r.x() < j.x(), expanded);
        if (study) {
            w.state->openQuestionBank();
            QCOMPARE(w.webPages.size(), 1);
            QVERIFY(w.webPages.first().toString().endsWith(QStringLiteral("/interview-questions?app_shell=1")));
        }
    }

    void theResumeSection_data()
    {
        QTest::addColumn<int>("resumes");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("seeAll");
        QTest::newRow("four") << 4 << 3 << QStringLiteral("共 4 份") << QStringLiteral("全部 4 份简历");
        QTest::newRow("three") << 3 << 3 << QStringLiteral("共 3 份") << QString();
        QTest::newRow("none") << 0 << 0 << QString() << QString();
    }
    void theResumeSection()
    {
        QFETCH(int, resumes);
        QFETCH(int, rows);
        QFETCH(QString, count);
        QFETCH(QString, seeAll);
        MaterialsWindow w(resumes);
        w.open();
        QVERIFY(w.settled());
        QTRY_COMPARE(w.resumeRowsShown(), rows);
        QCOMPARE(w.state->resumeCountText(), count);
        QCOMPARE(bool(w.shown(QStringLiteral("materials-resume-see-all"))), !seeAll.isEmpty());
        QCOMPARE(w.textOf(QStringLiteral("materials-resume-see-all")), seeAll);
        if (resumes == 0) {
            QVERIFY(w.shown(QStringLiteral("materials-resume-message")));
        }
        // The job-description section: 20 on page 1 of 2 and 5 on the last.
        QTRY_COMPARE(w.textOf(QStringLiteral("materials-jd-see-all")), QStringLiteral("全部 25 个岗位"));
        QVERIFY(w.shown(QStringLiteral("materials-jd-1")));
        QVERIFY(w.shown(QStringLiteral("materials-jd-3")));
        QVERIFY(!w.shown(QStringLiteral("materials-jd-4")));
    }

    // In a window too short for the page, as the root view keeps the focus: Tab reaches each of
    // the resume rows below the fold and brings it whole into view, and so every control on the
    // way; Shift+Tab back up likewise.
    void keyboardFocusScrollsTheResumeRowsIntoView()
    {
        MaterialsWindow w(3, QSize(1280, 400));
        KeyboardFocusKeeper keeper;
        keeper.setParentItem(w.view.contentItem());
        w.open();
        QVERIFY(w.settled());
        QTRY_COMPARE(w.resumeRowsShown(), 3);
        // The knowledge base's card above has loaded too: the page keeps its height from here on.
        QTRY_VERIFY(!w.shown(QStringLiteral("materials-knowledge-base-loading"))
                    && (w.shown(QStringLiteral("materials-knowledge-base-items")) || w.shown(QStringLiteral("materials-knowledge-base-empty"))));
        QQuickItem *screen = w.shown(QStringLiteral("materials-screen"));
        QVERIFY(screen);
        QStringList rows;
        for (const QVariant &row : w.state->resumeRows()) {
            rows.append(QStringLiteral("materials-resume-open-") + row.toMap().value(QStringLiteral("id")).toString());
        }
        // Laid out, the last row lies below the fold.
        QTRY_VERIFY(!wholeInScrollViews(w.shown(rows.last())));
        QStringList reached;
        QStringList hidden;
        QQuickItem *firstFocused = nullptr;
        // Tabs (with `modifiers`) until `done` holds for the item with the focus.
        const auto tabUntil = [&](const std::function<bool(QQuickItem *)> &done, Qt::KeyboardModifiers modifiers) {
            for (int step = 0; step < 80; ++step) {
                QTest::keyClick(&w.view, Qt::Key_Tab, modifiers);
                QQuickItem *focused = w.view.activeFocusItem();
                if (!focused || !screen->isAncestorOf(focused)) {
                    continue;
                }
                firstFocused = firstFocused ? firstFocused : focused;
                if (!wholeInScrollViews(focused)) {
                    hidden.append(focused->objectName());
                }
                if (rows.contains(focused->objectName()) && !reached.contains(focused->objectName())) {
                    reached.append(focused->objectName());
                }
                if (done(focused)) {
                    return;
                }
            }
        };
        tabUntil([&rows](QQuickItem *focused) { return focused->objectName() == rows.last(); }, Qt::NoModifier);
        QCOMPARE(reached, rows);
        QVERIFY(firstFocused);
        QQuickItem *top = firstFocused;
        tabUntil([top](QQuickItem *focused) { return focused == top; }, Qt::ShiftModifier);
        QCOMPARE(w.view.activeFocusItem(), top);
        QCOMPARE(hidden, QStringList());
    }

    void renameSendsTheTitleAndReloads()
    {
        MaterialsWindow w(2);
        w.open();
        QVERIFY(w.settled());
        const QString id = w.state->resumeRows().first().toMap().value(QStringLiteral("id")).toString();
        const int reads = int(w.rig.cloud().requestsTo("GET", QStringLiteral("/api/resumes")).size());
        QVERIFY(*awaitTask(w.state->renameResumeNow(id, QStringLiteral(" 新名字 "))));
        const RecordedRequest patch = w.rig.cloud().requestsTo("PATCH", QStringLiteral("/api/resumes/{id}")).last();
        QCOMPARE(patch.json().toObject(), (QJsonObject{{QStringLiteral("title"), QStringLiteral(" 新名字 ")}}));
        QTRY_VERIFY(w.rig.cloud().requestsTo("GET", QStringLiteral("/api/resumes")).size() > reads);
        QVERIFY(w.rig.notifications.errorToasts.isEmpty());

        // A refusal keeps the dialog (the call says so) and shows the toast.
        w.rig.cloud().script("PATCH", QStringLiteral("/api/resumes/{id}"), reply::status(500));
        QVERIFY(!*awaitTask(w.state->renameResumeNow(id, QStringLiteral("x"))));
        QCOMPARE(w.rig.notifications.errorToasts, QStringList{QStringLiteral("出错了，请稍后再试。")});
        w.rig.cloud().script("DELETE", QStringLiteral("/api/resumes/{id}"), reply::status(500));
        QVERIFY(!*awaitTask(w.state->deleteResumeNow(id)));
        QCOMPARE(w.rig.notifications.errorToasts.size(), 2);
        QVERIFY(*awaitTask(w.state->deleteResumeNow(id)));
        QTRY_COMPARE(w.state->resumeRows().size(), 1);
    }

    void aBlankResumeOpensOnTheContentTab()
    {
        MaterialsWindow w(1);
        w.open();
        QVERIFY(w.settled());
        QVERIFY(awaitTask(awaiting::asBool(w.state->createBlankResumeNow())));
        const RecordedRequest post = w.rig.cloud().requestsTo("POST", QStringLiteral("/api/resumes")).last();
        QCOMPARE(post.json().toObject().value(QStringLiteral("title")).toString(), QStringLiteral("未命名简历"));
        const QJsonObject metadata = w.rig.cloud()
                                         .requestsTo("PATCH", QStringLiteral("/api/resumes/{id}"))
                                         .last()
                                         .json()
                                         .toObject()
                                         .value(QStringLiteral("resume"))
                                         .toObject()
                                         .value(QStringLiteral("metadata"))
                                         .toObject();
        QCOMPARE(metadata.value(QStringLiteral("personal_info_section_title")).toString(), QStringLiteral("个人信息"));
        QCOMPARE(metadata.value(QStringLiteral("professional_experience_section_title")).toString(), QStringLiteral("工作经历"));
        QCOMPARE(metadata.value(QStringLiteral("education_section_title")).toString(), QStringLiteral("教育经历"));
        QCOMPARE(metadata.value(QStringLiteral("projects_section_title")).toString(), QStringLiteral("项目经历"));
        QCOMPARE(w.details.size(), 1);
        QCOMPARE(w.details.first().title, QStringLiteral("未命名简历"));
        QCOMPARE(w.details.first().tab, ResumeWorkspaceTab::content);
        QVERIFY(w.details.first().hasResume);
    }

    // Seven resumes three to a page: the all-resumes page asks for each next page as its last row
    // shows, until every resume is a row, and logs no QML warning on the way.
    void allResumesPagesThroughEveryResume()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QQmlComponent")));
        MaterialsWindow w(0);
        w.interviewCloud().setPageSize(3);
        for (int i = 1; i <= 7; ++i) {
            w.interviewCloud().addResume(QStringLiteral("简历 %1").arg(i), {}, FakeInterviewCloud::demoResumeZh(), w.rig.purchase.userId);
        }
        w.open();
        QVERIFY(w.settled());
        QVERIFY(w.state->hasMoreResumes());
        w.state->openAllResumes();
        QTRY_VERIFY(w.shown(QStringLiteral("resume-list-all-page")));
        auto *list = qobject_cast<QQuickItem *>(w.shown(QStringLiteral("resume-list-all")));
        QVERIFY(list);
        QTRY_COMPARE(list->property("count").toInt(), 7);
        QTRY_VERIFY(!w.state->hasMoreResumes());
        QVERIFY(!w.shown(QStringLiteral("resume-list-all-more")));
    }

    // The import screen on screen: the growing resume replaces the placeholder in place, created
    // by its loader without a QML warning.
    void theImportScreenShowsTheLivePreview()
    {
        MaterialsWindow w(1);
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("cv.pdf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n");
        file.close();
        auto &cloud = w.rig.cloud().area<FakeResumeImportCloud>();
        const QString requestId = w.imports->beginImport(file.fileName());
        QTRY_VERIFY(w.imports->sessionForRequest(requestId) && w.imports->sessionForRequest(requestId)->job);
        const qint64 jobId = w.imports->sessionForRequest(requestId)->job->jobId;
        QTRY_VERIFY(!cloud.openStreams(jobId).isEmpty());

        auto *screen = new ResumeImportScreenState({*w.imports, w.rig.clock(), [] { return true; }, [](QVariant) {}}, requestId);
        auto page = std::make_unique<RoutePage>(QUrl(QLatin1String(materials_qml::AsyncResumeImportScreen)), QStringLiteral("/resumes/upload"));
        page->setInitialProperty(QStringLiteral("screenState"), QVariant::fromValue<QObject *>(screen));
        w.navigator.pushPage(std::move(page), false);
        w.navigator.top()->setSize(QSizeF(w.view.size()));
        QTRY_VERIFY(w.shown(QStringLiteral("resume-import-skeleton-area")));

        cloud.setRunning(jobId);
        cloud.sendPreviewReset(jobId, 1);
        cloud.sendPreviewDelta(jobId, 1, 1, QStringLiteral("{\"personal_info\": {\"name\": \"张伟\""));
        QTRY_VERIFY(w.imports->sessionForRequest(requestId)->preview.text.contains(QStringLiteral("张伟")));
        w.rig.clock().advance(200ms);
        QTRY_VERIFY(w.shown(QStringLiteral("resume-import-live-preview")));
        QVERIFY(!w.shown(QStringLiteral("resume-import-skeleton-area")));
        w.navigator.clear();
        delete screen;
    }

    void refreshAllReloadsAndEnds()
    {
        MaterialsWindow w(2, QSize(390, 844));
        w.open();
        QVERIFY(w.settled());
        const int resumeReads = int(w.rig.cloud().requestsTo("GET", QStringLiteral("/api/resumes")).size());
        w.state->refreshAll();
        QVERIFY(w.state->refreshing());
        QTRY_VERIFY(!w.state->refreshing());
        QVERIFY(w.rig.cloud().requestsTo("GET", QStringLiteral("/api/resumes")).size() > resumeReads);
    }
};

VQ_TEST_MAIN(TestMaterialsScreen)
#include "tst_materials_screen.moc"
