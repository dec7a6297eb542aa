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
#include "navigation/route_extras.h"
#include "fake_cloud_resume_import.h"
#include "materials_qml.h"

#include "resume_analysis/api/resume_analysis_api.h"
#include "resume_analysis/data/resume_analysis_repository.h"
#include "resumes/api/resume_import_job_api.h"
#include "resumes/data/resume_import_pending_store.h"
#include "resumes/data/resume_import_repository.h"
#include "resumes/import/resume_import_coordinator.h"
#include "qml/accessibility/keyboard_focus_keeper.h"
#include "storage/shared_preferences_service.h"

#include "in_memory_secure_token_store.h"

#include <QColor>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtQuickTest/quicktest.h>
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
        pagesRead.append(page);
        if (!pages.contains(page)) {
            co_return Result<JdAnalysisAttemptList>::error(StateException(QStringLiteral("refused")));
        }
        co_return Result<JdAnalysisAttemptList>::ok(pages.value(page));
    }
    QHash<int, JdAnalysisAttemptList> pages;
    QList<int> pagesRead;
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
        services.openKnowledgeItem = openKnowledgeItem;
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
    // Taps the item named `name` at its centre once the window is laid out as it is drawn; the
    // item, or null when none is shown.
    QQuickItem *tapWhenLaidOut(const QString &name)
    {
        QQuickItem *item = nullptr;
        if (!QTest::qWaitFor([&] { return (item = shown(name)) != nullptr && QQuickTest::qWaitForPolish(&view); }, 5000)) {
            return nullptr;
        }
        QTest::mouseClick(&view, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        return item;
    }
    // The popup named `name` once it is open (its opening transition over); null when it does not open.
    QObject *waitForOpenPopup(const QString &name) const
    {
        QObject *popup = nullptr;
        const bool open = QTest::qWaitFor([&] { return (popup = findOpenPopupIn(view, name)) != nullptr; }, 5000);
        return open ? popup : nullptr;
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
    // The knowledge base's entry view, as a test scripts it (none: the page offers none).
    std::function<QCoro::Task<std::optional<bool>>(int row, QString starterQuestion, bool expanded)> openKnowledgeItem;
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
        QTest::newRow("979: still one column") << 979 << false << false;
        QTest::newRow("980: two columns") << 980 << false << true;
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
            // No rows show while the list is still read, too: the message says when it is empty.
            const auto messageText = [&w] {
                QQuickItem *message = w.shown(QStringLiteral("materials-resume-message"));
                QQuickItem *text = message ? shownUnder(message, QStringLiteral("materials-section-message-text")) : nullptr;
                return text ? text->property("text").toString() : QString();
            };
            QTRY_COMPARE(messageText(), QStringLiteral("还没有简历，支持导入 PDF 或 Word 文件"));
        }
        // The job-description section: 20 on page 1 of 2 and 5 on the last.
        QTRY_COMPARE(w.textOf(QStringLiteral("materials-jd-see-all")), QStringLiteral("全部 25 个岗位"));
        QVERIFY(w.shown(QStringLiteral("materials-jd-1")));
        QVERIFY(w.shown(QStringLiteral("materials-jd-3")));
        QVERIFY(!w.shown(QStringLiteral("materials-jd-4")));
    }

    // The first page of resumes failed (the server's error, or a page with a summary that has no
    // id): "简历加载失败" with "重试", which reads it again.
    void theResumeSectionWhenTheListFails_data()
    {
        QTest::addColumn<bool>("withoutId");
        QTest::newRow("server error") << false;
        QTest::newRow("a summary without id") << true;
    }
    void theResumeSectionWhenTheListFails()
    {
        QFETCH(bool, withoutId);
        MaterialsWindow w(2);
        const QJsonObject withoutAnyId{{QStringLiteral("title"), QStringLiteral("没有编号")}, {QStringLiteral("update_at"), 1700000000000.0}};
        w.rig.cloud().script("GET", QStringLiteral("/api/resumes"),
                             withoutId ? reply::ok(QJsonObject{{QStringLiteral("total_pages"), 1},
                                                               {QStringLiteral("resumes"), QJsonArray{withoutAnyId}}})
                                       : reply::status(500));
        w.open();
        QVERIFY(w.settled());
        QCOMPARE(w.state->resumeState(), QStringLiteral("failed"));
        QQuickItem *message = w.shown(QStringLiteral("materials-resume-message"));
        QVERIFY(message);
        QCOMPARE(shownUnder(message, QStringLiteral("materials-section-message-text"))->property("text").toString(), QStringLiteral("简历加载失败"));
        QQuickItem *retry = shownUnder(message, QStringLiteral("materials-section-message-action"));
        QVERIFY(retry);
        QCOMPARE(retry->property("text").toString(), QStringLiteral("重试"));
        tapItem(w.view, retry);
        QTRY_COMPARE(w.resumeRowsShown(), 2);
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

    // From a row's menu through the confirmation to the request: the resume deleted is the one
    // whose menu was used, and the dialog closes once the server agreed. Each tap waits for what it
    // taps: laid out where it is drawn (a row made anew lies at the top of its column until the
    // next layout), and a menu or dialog open.
    void deleteFromTheMenuDeletesTheChosenResume()
    {
        MaterialsWindow w(3);
        w.open();
        QVERIFY(w.settled());
        QTRY_COMPARE(w.resumeRowsShown(), 3);
        // The cards above and the rows' badges have loaded and the page is laid out: the rows stay
        // where they are when tapped.
        QTRY_VERIFY(!w.shown(QStringLiteral("materials-knowledge-base-loading"))
                    && (w.shown(QStringLiteral("materials-knowledge-base-items")) || w.shown(QStringLiteral("materials-knowledge-base-empty"))));
        QTRY_VERIFY(w.state->summaries()->hasLoaded() && !w.state->summaries()->isLoading());
        QVERIFY(QQuickTest::qWaitForPolish(&w.view));
        const QString id = w.state->resumeRows().at(1).toMap().value(QStringLiteral("id")).toString();
        QObject *menu = w.tapWhenLaidOut(QStringLiteral("materials-resume-menu-") + id);
        QVERIFY(menu);
        QObject *rowMenu = w.waitForOpenPopup(QStringLiteral("materials-resume-menu-popup"));
        QVERIFY(rowMenu);
        // The menu of the row tapped: under its button.
        QCOMPARE(rowMenu->parent(), menu);
        QVERIFY(w.tapWhenLaidOut(QStringLiteral("materials-resume-delete")));
        QVERIFY(w.waitForOpenPopup(QStringLiteral("materials-delete-dialog")));
        QVERIFY(w.rig.cloud().requestsTo("DELETE", QStringLiteral("/api/resumes/{id}")).isEmpty());
        QVERIFY(w.tapWhenLaidOut(QStringLiteral("materials-delete-confirm")));
        QTRY_COMPARE(w.rig.cloud().requestsTo("DELETE", QStringLiteral("/api/resumes/{id}")).size(), 1);
        QCOMPARE(w.rig.cloud().requestsTo("DELETE", QStringLiteral("/api/resumes/{id}")).first().pathParams.value(QStringLiteral("id")), id);
        QTRY_VERIFY(!w.shown(QStringLiteral("materials-delete-dialog")));
        QTRY_COMPARE(w.state->resumeRows().size(), 2);
        for (const QVariant &row : w.state->resumeRows()) {
            QVERIFY(row.toMap().value(QStringLiteral("id")).toString() != id);
        }
    }

    // A row's menu stays open on its row while the list is read again and comes back the same (the
    // rows are not made anew, which would close it and, until the next layout, put every row at the
    // top of the list, under a tap meant for the first): its delete still asks about that resume,
    // and deletes it.
    // A tap that comes just after the list was read again and its rows made anew, before the next
    // frame (as a click can, when the reading ends within a frame), reaches the row it was aimed
    // at: the second resume's menu opens, and its delete deletes it. (Rows left to the next
    // frame's layout lie at the top of the list meanwhile, the last one over the others.)
    void aTapJustAfterTheListIsReadAgainReachesItsRow()
    {
        MaterialsWindow w(3);
        w.open();
        QVERIFY(w.settled());
        QTRY_COMPARE(w.resumeRowsShown(), 3);
        QVERIFY(QQuickTest::qWaitForPolish(&w.view));
        const QString id = w.state->resumeRows().at(1).toMap().value(QStringLiteral("id")).toString();
        QQuickItem *menuButton = w.shown(QStringLiteral("materials-resume-menu-") + id);
        QVERIFY(menuButton);
        // Where a person sees the button, as drawn before the list is read again.
        const QPoint aimed = menuButton->mapToScene(QPointF(menuButton->width() / 2, menuButton->height() / 2)).toPoint();
        const qsizetype reads = w.rig.cloud().requestsTo("GET", QStringLiteral("/api/resumes")).size();
        bool tapped = false;
        const QMetaObject::Connection tapping = connect(w.state, &MaterialsScreenState::resumesChanged, this, [&] {
            if (!tapped && w.rig.cloud().requestsTo("GET", QStringLiteral("/api/resumes")).size() > reads
                && w.state->resumeState() == QLatin1String("rows")) {
                tapped = true;
                QTest::mouseClick(&w.view, Qt::LeftButton, {}, aimed);
            }
        });
        w.state->refreshAll();
        QTRY_VERIFY(tapped);
        disconnect(tapping);
        QObject *rowMenu = w.waitForOpenPopup(QStringLiteral("materials-resume-menu-popup"));
        QVERIFY(rowMenu);
        QCOMPARE(rowMenu->parent()->objectName(), QStringLiteral("materials-resume-menu-") + id);
        QVERIFY(w.tapWhenLaidOut(QStringLiteral("materials-resume-delete")));
        QVERIFY(w.waitForOpenPopup(QStringLiteral("materials-delete-dialog")));
        QVERIFY(w.tapWhenLaidOut(QStringLiteral("materials-delete-confirm")));
        QTRY_COMPARE(w.rig.cloud().requestsTo("DELETE", QStringLiteral("/api/resumes/{id}")).size(), 1);
        QCOMPARE(w.rig.cloud().requestsTo("DELETE", QStringLiteral("/api/resumes/{id}")).first().pathParams.value(QStringLiteral("id")), id);
    }

    // A resume row's menu opens under its button at the row's right end, in a narrow and in a wide
    // window, whole inside the window and clear of its edges, as the theme's white card with the
    // light border.
    void rowMenuOpensInsideTheWindow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("narrow") << QSize(390, 844);
        QTest::newRow("wide") << QSize(1280, 720);
    }
    void rowMenuOpensInsideTheWindow()
    {
        QFETCH(QSize, size);
        MaterialsWindow w(1, size);
        w.open();
        QVERIFY(w.settled());
        QTRY_COMPARE(w.resumeRowsShown(), 1);
        const QString id = w.state->resumeRows().first().toMap().value(QStringLiteral("id")).toString();
        QQuickItem *button = w.shown(QStringLiteral("materials-resume-menu-") + id);
        QVERIFY(button);
        QVERIFY(QQuickTest::qWaitForPolish(&w.view));
        const QRectF anchor = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
        QTest::mouseClick(&w.view, Qt::LeftButton, {}, anchor.center().toPoint());
        QQuickItem *rename = nullptr;
        QTRY_VERIFY((rename = w.shown(QStringLiteral("materials-resume-rename"))));
        QObject *menu = rename->property("menu").value<QObject *>();
        QVERIFY(menu);
        QTRY_VERIFY(menu->property("opened").toBool());
        auto *card = menu->property("background").value<QQuickItem *>();
        QVERIFY(card);
        const QRectF box = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        const QString where = QStringLiteral("menu at (%1, %2) %3 × %4 in %5 × %6")
                                  .arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height()).arg(size.width()).arg(size.height());
        QVERIFY2(QRectF(8, 8, size.width() - 16, size.height() - 16).contains(box), qPrintable(where));
        QVERIFY2(box.top() >= anchor.bottom() - 1, qPrintable(where));
        QCOMPARE(card->property("color").value<QColor>(), QColor(QStringLiteral("#FFFFFF")));
        QCOMPARE(card->property("border").value<QObject *>()->property("color").value<QColor>(), QColor(QStringLiteral("#ECE7E1")));
    }

    // A resume row from 520 wide puts the analysis badge on the title's line, before the menu;
    // narrower, on a second line below it.
    void resumeRowBadgeLine_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("oneLine");
        QTest::newRow("520: one line") << 520 << true;
        QTest::newRow("519: a second line") << 519 << false;
    }
    void resumeRowBadgeLine()
    {
        QFETCH(int, width);
        QFETCH(bool, oneLine);
        MaterialsWindow w(1);
        w.open();
        QVERIFY(w.settled());
        QTRY_COMPARE(w.resumeRowsShown(), 1);
        const QString id = w.state->resumeRows().first().toMap().value(QStringLiteral("id")).toString();
        QQuickItem *row = w.shown(QStringLiteral("materials-resume-") + id);
        QVERIFY(row);
        row->setWidth(width);
        QQuickItem *open = w.shown(QStringLiteral("materials-resume-open-") + id);
        QQuickItem *badge = nullptr;
        QTRY_VERIFY((badge = w.shown(QStringLiteral("materials-resume-badge-") + id)));
        QQuickItem *menu = w.shown(QStringLiteral("materials-resume-menu-") + id);
        QVERIFY(open && menu);
        const QRectF title = open->mapRectToItem(row, QRectF(0, 0, open->width(), open->height()));
        const QRectF onRow = badge->mapRectToItem(row, QRectF(0, 0, badge->width(), badge->height()));
        QCOMPARE(onRow.center().y() > title.bottom(), !oneLine);
        QCOMPARE(onRow.right() <= menu->x(), oneLine);
        QCOMPARE(row->implicitHeight() > 64 + 1, !oneLine);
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

    // A job description opens over the page in every layout, with the mode it was opened in (the
    // dashboard keeps its back); once it is closed the page reads its job descriptions again from
    // the first page.
    void jobDescriptionsOpenOverThePage_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("location");
        QTest::addColumn<int>("compactMode");
        QTest::addColumn<bool>("dashboardBack");
        for (const int width : {1280, 800, 390}) {
            QTest::addRow("%d, detail", width) << width << "detail" << "/jd-analysis?view=detail&attempt_id=7" << int(JdAnalysisCompactMode::detail) << false;
            QTest::addRow("%d, dashboard", width) << width << "dashboard" << "/jd-analysis" << int(JdAnalysisCompactMode::dashboard) << true;
            QTest::addRow("%d, create", width) << width << "create" << "/jd-analysis?view=create" << int(JdAnalysisCompactMode::create) << false;
        }
    }
    void jobDescriptionsOpenOverThePage()
    {
        QFETCH(int, width);
        QFETCH(QString, mode);
        QFETCH(QString, location);
        QFETCH(int, compactMode);
        QFETCH(bool, dashboardBack);
        MaterialsWindow w(1, QSize(width, 720));
        w.open();
        QVERIFY(w.settled());
        w.state->setWindowWidth(width);
        const qsizetype reads = w.jd.pagesRead.size();
        w.state->openJdAnalysis(mode, 7);
        QCOMPARE(w.navigator.pushedFor.size(), 1);
        QCOMPARE(w.navigator.pushedFor.first().first, location);
        QCOMPARE(w.navigator.pushedFor.first().second.value<JdAnalysisRouteExtra>(),
                 (JdAnalysisRouteExtra{false, JdAnalysisCompactMode(compactMode), dashboardBack}));
        QVERIFY(w.navigator.wentTo.isEmpty());
        QTRY_VERIFY(w.jd.pagesRead.size() > reads);
        QCOMPARE(w.jd.pagesRead.at(reads), 1);
    }

    // A page of rows that arrives is added below the rows read so far: the list stays where the
    // reader scrolled it.
    void allResumesKeepsItsPlaceAsPagesArrive()
    {
        MaterialsWindow w(0);
        w.interviewCloud().setPageSize(10);
        for (int i = 1; i <= 25; ++i) {
            w.interviewCloud().addResume(QStringLiteral("简历 %1").arg(i), {}, FakeInterviewCloud::demoResumeZh(), w.rig.purchase.userId);
        }
        w.open();
        QVERIFY(w.settled());
        w.state->openAllResumes();
        QTRY_VERIFY(w.shown(QStringLiteral("resume-list-all-page")));
        auto *list = qobject_cast<QQuickItem *>(w.shown(QStringLiteral("resume-list-all")));
        QVERIFY(list);
        QTRY_COMPARE(list->property("count").toInt(), 10);
        QVERIFY(QQuickTest::qWaitForPolish(&w.view));
        const qreal end = list->property("contentHeight").toReal() - list->height();
        QVERIFY(end > 0);
        // Scrolled to the last row: the next page is asked for and comes.
        QVERIFY(list->setProperty("contentY", end));
        QTRY_COMPARE(list->property("count").toInt(), 20);
        QVERIFY(QQuickTest::qWaitForPolish(&w.view));
        QCOMPARE(list->property("contentY").toReal(), end);
        QVERIFY(w.shown(QStringLiteral("materials-resume-open-") + w.state->resumeRowAt(9).value(QStringLiteral("id")).toString()));
    }

    // A second open, rename or delete while the first one's request runs sends nothing and shows
    // no failure; the first one answers as usual.
    void aSecondActionWhileOneRunsIsNoFailure_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("open") << "open";
        QTest::newRow("rename") << "rename";
        QTest::newRow("delete") << "delete";
    }
    void aSecondActionWhileOneRunsIsNoFailure()
    {
        QFETCH(QString, action);
        MaterialsWindow w(2);
        w.open();
        QVERIFY(w.settled());
        const QString id = w.state->resumeRows().first().toMap().value(QStringLiteral("id")).toString();
        const QByteArray method = action == QLatin1String("open") ? "GET" : action == QLatin1String("rename") ? "PATCH" : "DELETE";
        const QString path = QStringLiteral("/api/resumes/{id}");
        w.rig.cloud().script(method, path, reply::hang());
        QSignalSpy renamed(w.state, &MaterialsScreenState::renameFinished);
        QSignalSpy deleted(w.state, &MaterialsScreenState::deleteFinished);
        const auto act = [&] {
            if (action == QLatin1String("open")) {
                w.state->openResume(id);
            } else if (action == QLatin1String("rename")) {
                w.state->renameResume(id, QStringLiteral("新名字"));
            } else {
                w.state->deleteResume(id);
            }
        };
        act();
        QTRY_COMPARE(w.rig.cloud().unanswered().size(), 1);
        act();
        QCoreApplication::processEvents();
        QCOMPARE(int(w.rig.cloud().requestsTo(method, path).size()), 1);
        QVERIFY(w.rig.notifications.errorToasts.isEmpty());
        QCOMPARE(renamed.count() + deleted.count(), 0);

        // The first one's answer decides, once.
        Exchange *held = w.rig.cloud().unanswered().first();
        if (action == QLatin1String("open")) {
            held->respond(500, "{}");
            QTRY_COMPARE(w.rig.notifications.errorToasts, QStringList{QStringLiteral("出错了，请稍后再试。")});
            QVERIFY(w.details.isEmpty());
        } else {
            held->respondOk();
            QTRY_COMPARE(renamed.count() + deleted.count(), 1);
            const QList<QVariant> answer = action == QLatin1String("rename") ? renamed.first() : deleted.first();
            QCOMPARE(answer, (QList<QVariant>{id, true}));
            QVERIFY(w.rig.notifications.errorToasts.isEmpty());
        }
    }

    // A resume row pressed while its resume is read shows that it loads: a spinner in its tile, on
    // that row only, on the materials page and on the all-resumes page. A second press, of that
    // row or another, reads nothing more; the answer takes the spinner away and opens the detail.
    void aPressedRowShowsItsResumeLoading_data()
    {
        QTest::addColumn<bool>("allResumes");
        QTest::newRow("materials page") << false;
        QTest::newRow("all resumes") << true;
    }
    void aPressedRowShowsItsResumeLoading()
    {
        QFETCH(bool, allResumes);
        MaterialsWindow w(4);
        w.open();
        QVERIFY(w.settled());
        if (allResumes) {
            w.state->openAllResumes();
            QTRY_VERIFY(w.shown(QStringLiteral("resume-list-all-page")));
        }
        // The rows of the page on top.
        QQuickItem *page = allResumes ? w.shown(QStringLiteral("resume-list-all-page")) : w.view.contentItem();
        const auto shown = [page](const QString &name) { return shownUnder(page, name); };
        const auto tap = [&](const QString &id) {
            QQuickItem *row = nullptr;
            QVERIFY(QTest::qWaitFor([&] { return (row = shown(QStringLiteral("materials-resume-open-") + id)) && QQuickTest::qWaitForPolish(&w.view); }));
            QTest::mouseClick(&w.view, Qt::LeftButton, {}, row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
        };
        const QString first = w.state->resumeRows().at(0).toMap().value(QStringLiteral("id")).toString();
        const QString second = w.state->resumeRows().at(1).toMap().value(QStringLiteral("id")).toString();
        const QString opening = QStringLiteral("materials-resume-opening-");
        const QString path = QStringLiteral("/api/resumes/{id}");
        QTRY_VERIFY(shown(QStringLiteral("materials-resume-open-") + second));
        QVERIFY(!shown(opening + first));
        w.rig.cloud().holdWhere([](const RecordedRequest &request) { return request.method == "GET" && request.path.startsWith(QLatin1String("/api/resumes/")); });

        tap(first);
        QTRY_COMPARE(w.rig.cloud().held().size(), qsizetype(1));
        QTRY_VERIFY(shown(opening + first));
        QVERIFY(!shown(opening + second));
        tap(first);
        tap(second);
        QCoreApplication::processEvents();
        QCOMPARE(w.rig.cloud().requestsTo("GET", path).size(), qsizetype(1));
        QVERIFY(shown(opening + first));
        QVERIFY(!shown(opening + second));

        w.rig.cloud().holdWhere({});
        QCOMPARE(w.rig.cloud().releaseHeld(), qsizetype(1));
        QTRY_COMPARE(w.details.size(), qsizetype(1));
        QCOMPARE(w.details.first().id, first);
        QTRY_VERIFY(!shown(opening + first));
        QCOMPARE(w.rig.cloud().requestsTo("GET", path).size(), qsizetype(1));
        QVERIFY(w.rig.notifications.errorToasts.isEmpty());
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

    // An entry of the knowledge base's card closes: after a save, or closed another way, the card
    // reads the knowledge base again; after a cancel it does not, nor once the page has gone.
    void anEntryClosedReadsTheKnowledgeBaseAgain_data()
    {
        QTest::addColumn<int>("closedWith"); // 1 saved, 0 cancelled, -1 closed without either
        QTest::addColumn<bool>("pageGone");
        QTest::addColumn<int>("reads");
        QTest::newRow("saved") << 1 << false << 1;
        QTest::newRow("closed") << -1 << false << 1;
        QTest::newRow("cancelled") << 0 << false << 0;
        QTest::newRow("saved, the page gone meanwhile") << 1 << true << 0;
    }
    void anEntryClosedReadsTheKnowledgeBaseAgain()
    {
        QFETCH(int, closedWith);
        QFETCH(bool, pageGone);
        QFETCH(int, reads);
        MaterialsWindow w(1);
        w.rig.seedPairs(2);
        QList<int> opened;
        w.openKnowledgeItem = [&](int row, QString, bool) -> QCoro::Task<std::optional<bool>> {
            opened.append(row);
            if (pageGone) {
                w.state->dispose();
            }
            co_return closedWith < 0 ? std::nullopt : std::optional<bool>(closedWith == 1);
        };
        w.open();
        QVERIFY(w.settled());
        QVERIFY(KnowledgeBaseRig::loaded(*w.state->knowledgeBase()));
        const QString limit = QStringLiteral("/api/interview/qa_pairs/limit");
        const int before = w.rig.requestsTo("GET", limit);
        w.state->openKnowledgeItem(1);
        QCOMPARE(opened, QList<int>{1});
        // A read again starts at once, as the entry closes.
        QCOMPARE(w.state->knowledgeBase()->isRefreshingSnapshot(), reads == 1);
        QTRY_VERIFY(!w.state->knowledgeBase()->isRefreshingSnapshot());
        QCOMPARE(w.rig.requestsTo("GET", limit), before + reads);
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
