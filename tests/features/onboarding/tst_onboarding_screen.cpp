// The first-run flow's screen and its import page, in a window over the flow's view model on the
// fake cloud: the top bar's progress and skip control, the skip confirmation, leaving through the
// paywall once (then back to where Home was, or to "/"), a failed dismissal, the back key, a start
// failure and its retry; the import page's picks and drops with their checks, and one at a time.
#include "onboarding_flow_rig.h"
#include "suite_main.h"

#include "onboarding/view/onboarding_import_page_state.h"
#include "onboarding/view/onboarding_screen_state.h"
#include "onboarding_qml.h"

#include "purchase/view_models/paywall_presenter.h"

#include "accessibility.h"
#include "copilot_gate.h"
#include "quick_items.h"
#include "qml_modules.h"

#include "navigation/navigator.h"
#include "navigation/route_page.h"
#include "qml/dialogs/file_open_dialog.h"
#include "qml/display_settings.h"
#include "qml/accessibility/keyboard_focus_keeper.h"
#include "qml/accessibility/page_reading.h"
#include "qml/notifications/notification_manager.h"

#include <QMimeData>
#include <QPointer>
#include <QRegularExpression>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

using namespace vq;
using namespace vq::test;

namespace {

class ScreenNavigator final : public Navigator
{
public:
    bool poppable = false;
    int pops = 0;
    QStringList wentTo;

    [[nodiscard]] QString location() const override { return QStringLiteral("/onboarding"); }
    [[nodiscard]] bool canPop() const override { return poppable; }
    void go(const QString &location, const QVariant &) override { wentTo.append(location); }
    void push(const QString &, const QVariant &) override {}
    void replace(const QString &, const QVariant &) override {}
    void pop(const QVariant &) override { ++pops; }
    QCoro::Task<QVariant> pushFor(QString, QVariant) override { co_return QVariant(); }
    RoutePage *pushPage(std::unique_ptr<RoutePage>, bool) override { return nullptr; }
    QCoro::Task<QVariant> pushTrackedScreen(std::unique_ptr<RoutePage>, QString, bool, bool) override { co_return QVariant(); }
};

// Records each opening; stays open while `open` is closed.
class HeldPaywall final : public PaywallPresenter
{
public:
    QStringList sources;
    Gate open;

    QCoro::Task<bool> showPaywall(Navigator &, QString source) override
    {
        sources.append(source);
        co_await open.pass();
        co_return false;
    }
};

class RecordingNotifications final : public NotificationManager
{
public:
    struct Card {
        int seconds;
        QString message;
    };
    QList<Card> cards;

    void showErrorToast(const QString &) override {}
    void showInfoToast(const QString &) override {}
    TopNotification *showTopSnackBar(int seconds, const QString &message, const QString &, TopNotification::Options) override
    {
        cards.append({seconds, message});
        return nullptr;
    }
    [[nodiscard]] QStringList messages() const
    {
        QStringList list;
        for (const Card &card : cards) {
            list.append(card.message);
        }
        return list;
    }
};

// Answers with `answer`; held while `held` is closed.
class ScriptedFileDialog final : public FileOpenDialog
{
public:
    QList<QUrl> answer;
    QList<FileOpenRequest> requests;
    Gate held;
    bool fails = false;
    // The dialog cannot be shown.
    bool unavailable = false;

    QCoro::Task<Result<QList<QUrl>>> open(FileOpenRequest request) override
    {
        requests.append(request);
        co_await held.pass();
        if (fails) {
            throw std::runtime_error("the file system went away");
        }
        if (unavailable) {
            co_return Result<QList<QUrl>>::error(FileDialogUnavailableException());
        }
        co_return Result<QList<QUrl>>::ok(answer);
    }
};

// The rig's job analyses; a read of an attempt passes `held` and then fails as a lost answer.
class HeldAttemptReads final : public JdAnalysisRepository
{
public:
    explicit HeldAttemptReads(JdAnalysisRepository &inner)
        : m_inner(inner)
    {
    }

    QCoro::Task<Result<JdAnalysisConfig>> getConfig() override { return m_inner.getConfig(); }
    QCoro::Task<Result<JdAnalysisAttemptList>> listAttempts(int page) override { return m_inner.listAttempts(page); }
    QCoro::Task<Result<JdAnalysisAttemptDetail>> getAttempt(qint64 attemptId) override
    {
        asked.append(attemptId);
        co_await held.pass();
        ++answered;
        co_return Result<JdAnalysisAttemptDetail>::error(std::runtime_error("connection lost"));
    }
    QCoro::Task<Result<JdAnalysisCreateResult>> createAnalysis(QStringList imageKeys, QString jdText, QString requestId,
                                                               std::optional<QString> tier) override
    {
        return m_inner.createAnalysis(std::move(imageKeys), std::move(jdText), std::move(requestId), std::move(tier));
    }
    QCoro::Task<Result<QString>> uploadImage(JdAnalysisImageUploadInput input, std::shared_ptr<JdAnalysisUploadCancellation> cancellation) override
    {
        return m_inner.uploadImage(std::move(input), cancellation);
    }

    QList<qint64> asked;
    int answered = 0;
    Gate held;

private:
    JdAnalysisRepository &m_inner;
};

struct ScreenRig {
    explicit ScreenRig(std::optional<OnboardingStep> storedStep = std::nullopt)
    {
        if (storedStep) {
            OnboardingProgress progress;
            progress.accountScope = flowRig.scope();
            progress.step = *storedStep;
            progress.startedAtMs = 1;
            (void)completed(flowRig.progressStore.write(progress));
        }
    }
    ~ScreenRig()
    {
        paywall.open.release();
        files.held.release();
        jdReads.held.release();
        view.reset();
        state.reset();
    }

    void create()
    {
        state = std::make_unique<OnboardingScreenState>(flowRig.makeFlow(nullptr, holdJdReads ? &jdReads : nullptr),
                                                        OnboardingScreenServices{navigator, &paywall, &notifications, &files});
        OnboardingReadyPageState::Services ready;
        ready.navigator = &navigator;
        state->setReadyPage(std::make_unique<OnboardingReadyPageState>(*state->flow(), std::move(ready)));
    }

    // The screen in a window of `size`, started.
    bool show(QSize size = QSize(1280, 720))
    {
        if (!state) {
            create();
        }
        view = std::make_unique<QQuickView>();
        addAppQmlImportPath(*view->engine());
        applyDisplaySettings(*view->engine(), QStringLiteral("zh"), 1.0);
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(size);
        view->setInitialProperties({{QStringLiteral("screenState"), QVariant::fromValue<QObject *>(state.get())}});
        view->setSource(QUrl(QLatin1String(onboarding_qml::OnboardingScreen)));
        if (view->status() != QQuickView::Ready) {
            qWarning() << view->errors();
            return false;
        }
        if (focusKept) {
            // In the window's content, as the root view's own is (it finds its window as it is
            // placed there, not as it is made); owned by it.
            auto *keeper = new vq::KeyboardFocusKeeper;
            keeper->setParent(view->contentItem());
            keeper->setParentItem(view->contentItem());
        }
        view->show();
        view->requestActivate();
        return QTest::qWaitForWindowExposed(view.get());
    }

    [[nodiscard]] QQuickItem *item(const QString &name) const { return findShownItem(view->contentItem(), name); }
    [[nodiscard]] QObject *openDialog() const { return findOpenPopup(view->rootObject(), QStringLiteral("onboarding-skip-dialog")); }
    [[nodiscard]] bool importPageShown() const { return item(QStringLiteral("onboarding-import-page")) != nullptr; }
    int dismissals() { return flowRig.count("POST", QString::fromLatin1(FakeOnboardingCloud::dismissPath)); }

    void click(const QString &name)
    {
        QQuickItem *target = item(name);
        QVERIFY2(target, qPrintable(name));
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
    }

    // A drag of `urls` entering the page and dropped on it.
    void dropOnPage(const QList<QUrl> &urls)
    {
        QMimeData data;
        data.setUrls(urls);
        const QPoint at(view->width() / 2, view->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &drop);
    }

    OnboardingFlowRig flowRig;
    HeldAttemptReads jdReads{flowRig.jdRepository};
    // Whether the job analyses are read through `jdReads` (else straight from the fake cloud).
    bool holdJdReads = true;
    // Whether the window's keyboard focus is kept as the root view keeps it (by its keeper).
    bool focusKept = false;
    ScreenNavigator navigator;
    HeldPaywall paywall;
    RecordingNotifications notifications;
    ScriptedFileDialog files;
    std::unique_ptr<OnboardingScreenState> state;
    std::unique_ptr<QQuickView> view;
};

// Where the keyboard focus is, as the object names of the items around it.
QString focusedPath(QQuickWindow &window)
{
    QStringList names;
    for (QQuickItem *at = window.activeFocusItem(); at; at = at->parentItem()) {
        names.prepend(at->objectName().isEmpty() ? QString::fromLatin1(at->metaObject()->className()) : at->objectName());
    }
    return QStringLiteral("the focus is on ") + (names.isEmpty() ? QStringLiteral("nothing") : names.join(u'/'));
}

QString segmentColor(const ScreenRig &rig, int index)
{
    QQuickItem *segment = rig.item(QStringLiteral("onboarding-progress-segment-%1").arg(index));
    return segment ? segment->property("color").value<QColor>().name().toUpper() : QString();
}

// A file of `size` bytes named `name` in `dir`.
QUrl fileOf(const QTemporaryDir &dir, const QString &name, qint64 size)
{
    QFile file(dir.filePath(name));
    if (file.open(QIODevice::WriteOnly)) {
        file.resize(size);
        if (size > 0) {
            file.seek(0);
            file.write("%PDF");
        }
    }
    return QUrl::fromLocalFile(file.fileName());
}

} // namespace

class TestOnboardingScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { registerQmlModules(); }
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("qml:|QML"))); }

    // The import page as a screen reader meets it: each control's role, name, actions and state,
    // every line the page shows, and the body of the skip dialog.
    void importPageByScreenReader()
    {
        const ScreenReaderOn screenReader;
        ScreenRig rig;
        QVERIFY(rig.show());
        QTRY_VERIFY(rig.importPageShown());
        const QStringList press{kPress};
        const QStringList wrong = accessibleTableMismatches(rig.view->contentItem(), {
            {QStringLiteral("onboarding-progress"), QAccessible::ProgressBar, QStringLiteral("第 1 步，共 3 步"), {}, {}},
            {QStringLiteral("onboarding-skip"), QAccessible::Button, QStringLiteral("跳过"), press, {QStringLiteral("focusable")}},
            {QStringLiteral("onboarding-import-title"), QAccessible::Heading, QStringLiteral("有了简历，答案才像你自己说的"), {}, {}},
            {QStringLiteral("onboarding-import-button"), QAccessible::Button, QStringLiteral("导入简历"), press, {QStringLiteral("focusable")}},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        for (const QString &text : {QStringLiteral("导入后免费送一份简历分析"), QStringLiteral("加密传输 · 不做他用 · 随时删除"),
                                    QStringLiteral("支持 PDF、Word，也可以直接拖进窗口"), QStringLiteral("面试官问：说一个最有挑战的项目。")}) {
            QVERIFY2(readsText(rig.view->contentItem(), text), qPrintable(text + u'\n' + accessibleTreeDump(rig.view->contentItem())));
        }
        QVERIFY(controlsWithoutAction(*rig.view).isEmpty());

        // "跳过" asks in a dialog whose body is read.
        QVERIFY(actOn(rig.item(QStringLiteral("onboarding-skip")), kPress));
        QTRY_VERIFY(rig.openDialog());
        QQuickItem *dialog = rig.openDialog()->property("contentItem").value<QQuickItem *>();
        QVERIFY(dialog);
        QVERIFY2(readsText(dialog->parentItem(), QStringLiteral("跳过后不会再显示这个引导。之后随时可以在首页导入简历、开始面试。")),
                 qPrintable(accessibleTreeDump(dialog->parentItem())));
    }

    // A new account: one segment of three filled, "跳过" → the confirmation → "跳过" dismisses on the
    // server, opens the paywall "onboarding_skipped" once, and goes to "/" (nothing to pop back to).
    void skipLeavesThroughThePaywall()
    {
        ScreenRig rig;
        QVERIFY(rig.show());
        QTRY_VERIFY(rig.importPageShown());
        QCOMPARE(segmentColor(rig, 0), QStringLiteral("#17120E"));
        QCOMPARE(segmentColor(rig, 1), QStringLiteral("#E0D9D1"));
        QCOMPARE(segmentColor(rig, 2), QStringLiteral("#E0D9D1"));
        QVERIFY(!rig.item(QStringLiteral("onboarding-back")));
        QQuickItem *skip = rig.item(QStringLiteral("onboarding-skip"));
        QVERIFY(skip);
        QCOMPARE(skip->property("text").toString(), QStringLiteral("跳过"));

        rig.click(QStringLiteral("onboarding-skip"));
        QTRY_VERIFY(rig.openDialog());
        QCOMPARE(rig.openDialog()->property("title").toString(), QStringLiteral("跳过新手引导？"));
        QVERIFY(rig.view->rootObject()->findChild<QObject *>(QStringLiteral("onboarding-skip-continue")));
        rig.paywall.open.close();
        rig.click(QStringLiteral("onboarding-skip-confirm"));
        QTRY_COMPARE(rig.paywall.sources, QStringList{QStringLiteral("onboarding_skipped")});
        QCOMPARE(rig.dismissals(), 1);
        QVERIFY(rig.navigator.wentTo.isEmpty());
        rig.paywall.open.open();
        QTRY_COMPARE(rig.navigator.wentTo, QStringList{QStringLiteral("/")});
        QCOMPARE(rig.navigator.pops, 0);
    }

    // "继续引导" only closes the confirmation.
    void continueKeepsTheFlow()
    {
        ScreenRig rig;
        QVERIFY(rig.show(QSize(390, 844)));
        QTRY_VERIFY(rig.importPageShown());
        rig.click(QStringLiteral("onboarding-skip"));
        QTRY_VERIFY(rig.openDialog());
        rig.click(QStringLiteral("onboarding-skip-continue"));
        QTRY_VERIFY(!rig.openDialog());
        QCOMPARE(rig.dismissals(), 0);
        QVERIFY(rig.paywall.sources.isEmpty());
        QVERIFY(rig.importPageShown());
    }

    // A failed dismissal: the snack bar "网络不太稳定，请稍后再试" for 4 seconds, no paywall, the flow stays.
    void failedDismissalStays()
    {
        ScreenRig rig;
        QVERIFY(rig.show());
        QTRY_VERIFY(rig.importPageShown());
        rig.flowRig.cloud().script("POST", QString::fromLatin1(FakeOnboardingCloud::dismissPath), reply::drop());
        rig.state->endWithSkip(QStringLiteral("user"));
        QTRY_COMPARE(rig.notifications.messages(), QStringList{QStringLiteral("网络不太稳定，请稍后再试")});
        QCOMPARE(rig.notifications.cards.constFirst().seconds, 4);
        QVERIFY(rig.paywall.sources.isEmpty());
        QVERIFY(rig.navigator.wentTo.isEmpty());
        QVERIFY(rig.importPageShown());
        QVERIFY(rig.item(QStringLiteral("onboarding-skip"))->isEnabled());
    }

    // A finished flow completes once and leaves with "onboarding_finished", popping back to Home;
    // a skip asked while that paywall is open opens nothing more. No skip control on `finished`.
    void completionLeavesOnce()
    {
        ScreenRig rig(OnboardingStep::finished);
        rig.navigator.poppable = true;
        rig.paywall.open.close();
        QVERIFY(rig.show());
        QTRY_COMPARE(rig.paywall.sources, QStringList{QStringLiteral("onboarding_finished")});
        QVERIFY(!rig.item(QStringLiteral("onboarding-skip")));
        QCOMPARE(rig.flowRig.analytics.named(QStringLiteral("completed")).size(), 1);
        // Neither a skip (not even its dismissal) nor another change of the flow leaves again.
        rig.state->endWithSkip(QStringLiteral("trial_unavailable"));
        QVERIFY(!rig.state->flow()->skipping());
        Q_EMIT rig.state->flow()->changed();
        QCoreApplication::processEvents();
        QCOMPARE(rig.paywall.sources.size(), 1);
        QCOMPARE(rig.dismissals(), 0);
        QCOMPARE(rig.flowRig.analytics.named(QStringLiteral("completed")).size(), 1);
        rig.paywall.open.open();
        QTRY_COMPARE(rig.navigator.pops, 1);
        QVERIFY(rig.navigator.wentTo.isEmpty());
    }

    // A skip that leaves while the completion still reads the job analysis: the completion, done
    // after it, opens no second paywall.
    void aCompletionAfterASkipLeavesNoMore()
    {
        ScreenRig rig;
        OnboardingProgress progress;
        progress.accountScope = rig.flowRig.scope();
        progress.step = OnboardingStep::finished;
        progress.startedAtMs = 1;
        progress.jdAttemptId = 77;
        QVERIFY(completed(rig.flowRig.progressStore.write(progress)).isOk());
        rig.jdReads.held.close();
        rig.paywall.open.close();
        rig.create();
        QTRY_COMPARE(rig.jdReads.asked, QList<qint64>{77});

        rig.state->endWithSkip(QStringLiteral("user"));
        QTRY_COMPARE(rig.paywall.sources, QStringList{QStringLiteral("onboarding_skipped")});
        QVERIFY(rig.state->leaving());
        // The read answers; the completion goes on to its leaving, which stops there.
        rig.jdReads.held.open();
        QTRY_COMPARE(rig.jdReads.answered, 1);
        QCOMPARE(rig.paywall.sources, QStringList{QStringLiteral("onboarding_skipped")});
        QCOMPARE(rig.flowRig.analytics.named(QStringLiteral("completed")).size(), 1);
        rig.paywall.open.open();
        QTRY_COMPARE(rig.navigator.wentTo, QStringList{QStringLiteral("/")});
        QCOMPARE(rig.navigator.pops, 0);
    }

    // The progress counts the flow's three stages, the target job and its analysis being the
    // second: filled segments and the name a screen reader gives it agree on every page.
    void progressCountsThreeStages_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("filled");
        QTest::addColumn<QString>("name");
        QTest::newRow("import") << int(OnboardingStep::importResume) << 1 << "第 1 步，共 3 步";
        QTest::newRow("target job") << int(OnboardingStep::targetJob) << 2 << "第 2 步，共 3 步";
        QTest::newRow("analysis") << int(OnboardingStep::analysis) << 2 << "第 2 步，共 3 步";
        QTest::newRow("ready") << int(OnboardingStep::ready) << 3 << "第 3 步，共 3 步";
    }
    void progressCountsThreeStages()
    {
        QFETCH(int, step);
        QFETCH(int, filled);
        QFETCH(QString, name);
        const ScreenReaderOn screenReader;
        ScreenRig rig{OnboardingStep(step)};
        QVERIFY(rig.show());
        QTRY_VERIFY(!rig.state->busy());
        QTRY_COMPARE(rig.state->filledSegments(), filled);
        for (int i = 0; i < 3; ++i) {
            QTRY_COMPARE(segmentColor(rig, i), i < filled ? QStringLiteral("#17120E") : QStringLiteral("#E0D9D1"));
        }
        QQuickItem *progress = rig.item(QStringLiteral("onboarding-progress"));
        QVERIFY(progress);
        QCOMPARE(QAccessible::queryAccessibleInterface(progress)->text(QAccessible::Name), name);
    }

    // The page of the step shown takes the keyboard focus on its first control, wide and narrow:
    // a screen reader's user is in the step, which a panel named by its title holds.
    void theStepShownHasTheFocus_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("control");
        const QSize wide(1280, 720);
        const QSize narrow(390, 844);
        QTest::newRow("import") << int(OnboardingStep::importResume) << wide << "onboarding-import-page" << "有了简历，答案才像你自己说的"
                                << "onboarding-import-button";
        QTest::newRow("import, narrow") << int(OnboardingStep::importResume) << narrow << "onboarding-import-page"
                                        << "有了简历，答案才像你自己说的" << "onboarding-import-button";
        QTest::newRow("target job") << int(OnboardingStep::targetJob) << wide << "onboarding-target-job-page" << "你要面什么岗位？"
                                    << "onboarding-preset-backend-engineer";
        QTest::newRow("analysis") << int(OnboardingStep::analysis) << wide << "onboarding-analysis-page" << "先看看面试官可能问你什么"
                                  << "onboarding-analysis-tab-resume";
        QTest::newRow("analysis, narrow") << int(OnboardingStep::analysis) << narrow << "onboarding-analysis-page"
                                          << "先看看面试官可能问你什么" << "onboarding-analysis-tab-resume";
        QTest::newRow("ready") << int(OnboardingStep::ready) << wide << "onboarding-ready-page" << "面试官准备好了" << "onboarding-ready-start";
    }
    void theStepShownHasTheFocus()
    {
        QFETCH(int, step);
        QFETCH(QSize, size);
        QFETCH(QString, page);
        QFETCH(QString, name);
        QFETCH(QString, control);
        const ScreenReaderOn screenReader;
        ScreenRig rig{OnboardingStep(step)};
        QVERIFY(rig.show(size));
        QTRY_VERIFY(rig.item(control));
        QTRY_VERIFY2(rig.view->activeFocusItem() == rig.item(control), qPrintable(focusedPath(*rig.view)));
        QAccessibleInterface *panel = accessibleNodeOf(rig.item(page));
        QVERIFY(panel);
        QCOMPARE(int(panel->role()), int(QAccessible::Pane));
        QCOMPARE(panel->text(QAccessible::Name), name);
    }

    // The import step's actions are made again when the window changes between two columns and
    // one (a window that takes its size as the step comes): under the root view's keeper of the
    // focus, the focus on "导入简历" goes over to the new button, not to the control beside the old
    // one (the top bar's 跳过).
    void theImportButtonKeepsTheFocusAcrossALayoutChange_data()
    {
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QSize>("to");
        QTest::newRow("wide to narrow") << QSize(1280, 720) << QSize(390, 844);
        QTest::newRow("narrow to wide") << QSize(390, 844) << QSize(1280, 720);
    }
    void theImportButtonKeepsTheFocusAcrossALayoutChange()
    {
        QFETCH(QSize, from);
        QFETCH(QSize, to);
        const ScreenReaderOn screenReader;
        ScreenRig rig{OnboardingStep::importResume};
        rig.focusKept = true;
        QVERIFY(rig.show(from));
        QPointer<QQuickItem> old;
        QTRY_VERIFY((old = rig.item(QStringLiteral("onboarding-import-button"))) && rig.view->activeFocusItem() == old);
        rig.view->resize(to);
        QTRY_VERIFY(!old);
        QQuickItem *made = nullptr;
        QTRY_VERIFY2((made = rig.item(QStringLiteral("onboarding-import-button"))) && rig.view->activeFocusItem() == made,
                     qPrintable(focusedPath(*rig.view)));
        QVERIFY(accessibleOf(made)->state().focused);
        // The step, told by the button that went, is told by the one the focus came to.
        QCOMPARE(accessibleOf(made)->text(QAccessible::Description), QStringLiteral("第 1 步，共 3 步，有了简历，答案才像你自己说的"));
    }

    // A step that comes as the user goes on takes the focus too: the job after the pick (the
    // press left it on the import button, which goes with its page), the analysis after "开始准备",
    // the ready page after the analysis bar's way on. Each is told as it comes, with where the flow
    // is: the control the focus comes to is described by the progress and the step's title (which
    // no control reads) before its own description, while it keeps that focus, and nothing tells
    // it again (a notification that shows as the focus moves is dropped by a reader that falls
    // behind); the page is named as the navigator reads it, not the step that went; the
    // preparation turning ready is told as it happens (the bar promised "好了会在这里叫你"); the job
    // chosen reads chosen, as a radio button.
    void eachStepTakesTheFocusAsItComes()
    {
        const ScreenReaderOn screenReader;
        QTemporaryDir dir;
        ScreenRig rig;
        rig.holdJdReads = false;
        rig.flowRig.scriptPreparationSucceeds();
        QVERIFY(rig.show());
        QTRY_VERIFY(rig.importPageShown());
        auto *screen = qobject_cast<QQuickItem *>(rig.view->rootObject());
        QVERIFY(screen);
        PageReading::readAsPage(screen);
        // The steps told by notifications of their own ("第 N 步…"), anywhere in the window.
        const auto toldByNotifications = [&rig] {
            QStringList told;
            QList<QQuickItem *> items{rig.view->contentItem()};
            while (!items.isEmpty()) {
                QQuickItem *item = items.takeFirst();
                items.append(item->childItems());
                QAccessibleInterface *node = item->isVisible() ? QAccessible::queryAccessibleInterface(item) : nullptr;
                if (node && node->role() == QAccessible::Notification && node->text(QAccessible::Name).startsWith(u'第')) {
                    told.append(node->text(QAccessible::Name));
                }
            }
            return told;
        };
        const auto page = [screen] { return accessibleOf(screen)->text(QAccessible::Name); };
        const auto focusedOn = [&rig](const char *name) {
            QQuickItem *control = rig.item(QLatin1String(name));
            return control && rig.view->activeFocusItem() == control;
        };
        // What a reader hears of a control after its name and role.
        const auto description = [&rig](const char *name) {
            QQuickItem *control = rig.item(QLatin1String(name));
            return control ? accessibleOf(control)->text(QAccessible::Description) : QStringLiteral("<no %1>").arg(QLatin1String(name));
        };
        QTRY_VERIFY2(focusedOn("onboarding-import-button"), qPrintable(focusedPath(*rig.view)));
        QTRY_COMPARE(description("onboarding-import-button"), QStringLiteral("第 1 步，共 3 步，有了简历，答案才像你自己说的"));
        QCOMPARE(page(), QStringLiteral("有了简历，答案才像你自己说的"));

        rig.files.answer = {fileOf(dir, QStringLiteral("简历.pdf"), 1024)};
        QVERIFY(actOn(rig.item(QStringLiteral("onboarding-import-button")), kPress));
        QTRY_VERIFY2(focusedOn("onboarding-preset-backend-engineer"), qPrintable(focusedPath(*rig.view)));
        QCOMPARE(description("onboarding-preset-backend-engineer"), QStringLiteral("第 2 步，共 3 步，你要面什么岗位？"));
        QTRY_COMPARE(page(), QStringLiteral("你要面什么岗位？"));
        // Told once: the job the focus goes on to is described by nothing of the step, nor is
        // the first job when the focus comes back to it.
        rig.item(QStringLiteral("onboarding-preset-frontend-engineer"))->forceActiveFocus(Qt::TabFocusReason);
        QCOMPARE(description("onboarding-preset-backend-engineer"), QString());
        QCOMPARE(description("onboarding-preset-frontend-engineer"), QString());
        rig.item(QStringLiteral("onboarding-preset-backend-engineer"))->forceActiveFocus(Qt::BacktabFocusReason);
        QCOMPARE(description("onboarding-preset-backend-engineer"), QString());
        QAccessibleInterface *preset = accessibleOf(rig.item(QStringLiteral("onboarding-preset-backend-engineer")));
        QCOMPARE(preset->role(), QAccessible::RadioButton);
        QVERIFY(!preset->state().checked);
        // A reader places each job among the six jobs ("1 of 6"), in a group named for them.
        QAccessibleInterface *jobs = preset->parent();
        QVERIFY(jobs);
        QCOMPARE(jobs->role(), QAccessible::Grouping);
        QCOMPARE(jobs->text(QAccessible::Name), QStringLiteral("常见岗位"));
        QCOMPARE(jobs->childCount(), 6);
        QCOMPARE(jobs->indexOfChild(preset), 0);
        QCOMPARE(jobs->indexOfChild(accessibleOf(rig.item(QStringLiteral("onboarding-preset-ai-application-engineer")))), 5);
        QVERIFY(actOn(rig.item(QStringLiteral("onboarding-preset-backend-engineer")), kPress));
        QTRY_VERIFY(accessibleOf(rig.item(QStringLiteral("onboarding-preset-backend-engineer")))->state().checked);
        QVERIFY(!accessibleOf(rig.item(QStringLiteral("onboarding-preset-frontend-engineer")))->state().checked);

        OnboardingFlowViewModel &flow = *rig.state->flow();
        QVERIFY(rig.flowRig.finishImport(flow));
        flow.updateJdDraft(QStringLiteral("负责支付系统的后端开发"));
        QTRY_VERIFY(rig.item(QStringLiteral("onboarding-start")) && rig.item(QStringLiteral("onboarding-start"))->property("hasAction").toBool());
        QVERIFY(actOn(rig.item(QStringLiteral("onboarding-start")), kPress));
        QTRY_VERIFY2(focusedOn("onboarding-analysis-tab-resume"), qPrintable(focusedPath(*rig.view)));
        QCOMPARE(description("onboarding-analysis-tab-resume"), QStringLiteral("第 2 步，共 3 步，先看看面试官可能问你什么"));
        QTRY_COMPARE(page(), QStringLiteral("先看看面试官可能问你什么"));
        QVERIFY(!rig.item(QStringLiteral("onboarding-ready-notice")));

        QVERIFY(rig.flowRig.pollUntil([&] { return flow.interviewPlan().has_value(); }));
        QQuickItem *ready = nullptr;
        QTRY_VERIFY((ready = rig.item(QStringLiteral("onboarding-ready-notice"))));
        QCOMPARE(accessibleOf(ready)->role(), QAccessible::Notification);
        QCOMPARE(accessibleOf(ready)->text(QAccessible::Name), QStringLiteral("可以开始模拟面试了"));
        QTRY_VERIFY(rig.item(QStringLiteral("onboarding-bar-ready")));
        QVERIFY(actOn(rig.item(QStringLiteral("onboarding-bar-ready")), kPress));
        QTRY_VERIFY2(focusedOn("onboarding-ready-start"), qPrintable(focusedPath(*rig.view)));
        // The start's own description, what the interview will ask about, comes after the step.
        QCOMPARE(description("onboarding-ready-start"), QStringLiteral("第 3 步，共 3 步，面试官准备好了，这场会重点问：项目深挖，系统设计，团队协作"));
        QTRY_COMPARE(page(), QStringLiteral("面试官准备好了"));
        // Once the focus goes on, the start is described by its own again.
        rig.item(QStringLiteral("onboarding-skip"))->forceActiveFocus(Qt::BacktabFocusReason);
        QCOMPARE(description("onboarding-ready-start"), QStringLiteral("这场会重点问：项目深挖，系统设计，团队协作"));
        QCOMPARE(toldByNotifications(), QStringList());
    }

    // The back key on the first two steps asks for the confirmation; it never pops the page.
    void backKeyAsksToSkip_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("key");
        QTest::newRow("import, back") << int(OnboardingStep::importResume) << QStringLiteral("back");
        QTest::newRow("target job, back") << int(OnboardingStep::targetJob) << QStringLiteral("back");
        QTest::newRow("import, escape") << int(OnboardingStep::importResume) << QStringLiteral("escape");
    }
    void backKeyAsksToSkip()
    {
        QFETCH(int, step);
        QFETCH(QString, key);
        ScreenRig rig{OnboardingStep(step)};
        QVERIFY(rig.show());
        QTRY_VERIFY(!rig.state->busy());
        QTRY_COMPARE(rig.state->filledSegments(), step == 0 ? 1 : 2);
        QTest::keyClick(rig.view.get(), key == QLatin1String("back") ? Qt::Key_Back : Qt::Key_Escape);
        QTRY_VERIFY(rig.openDialog());
        QCOMPARE(rig.navigator.pops, 0);
        QCOMPARE(rig.dismissals(), 0);
    }

    // No account scope: the start fails with its text and "重试", which starts again.
    void startFailureRetries()
    {
        ScreenRig rig;
        const std::optional<QString> scope = rig.flowRig.scopes.scope;
        rig.flowRig.scopes.scope = std::nullopt;
        QVERIFY(rig.show());
        QTRY_VERIFY(rig.item(QStringLiteral("onboarding-load-error")));
        QVERIFY(!rig.importPageShown());
        QVERIFY(rig.item(QStringLiteral("onboarding-retry")));
        rig.flowRig.scopes.scope = scope;
        rig.click(QStringLiteral("onboarding-retry"));
        QTRY_VERIFY(rig.importPageShown());
        QVERIFY(!rig.item(QStringLiteral("onboarding-load-error")));
    }

    // On the ready step the back key goes back to the analysis, without asking.
    void backKeyOnReadyGoesBack()
    {
        ScreenRig rig{OnboardingStep::ready};
        QVERIFY(rig.show());
        QTRY_VERIFY(!rig.state->busy());
        QCOMPARE(rig.state->filledSegments(), 3);
        QVERIFY(rig.item(QStringLiteral("onboarding-back")));
        QCOMPARE(rig.item(QStringLiteral("onboarding-back"))->property("toolTip").toString(), QStringLiteral("上一步"));
        QTest::keyClick(rig.view.get(), Qt::Key_Back);
        QTRY_COMPARE(rig.state->step(), OnboardingStep::analysis);
        QVERIFY(!rig.openDialog());
        QVERIFY(!rig.item(QStringLiteral("onboarding-back")));
        QCOMPARE(rig.state->filledSegments(), 2);
    }

    // The ready page's own way out: on a computer without the interview's audio engine its end
    // dialog's "知道了" ends the flow through the screen, the paywall "onboarding_skipped" once.
    void readyWithoutAudioLeavesThroughThePaywall()
    {
        ScreenRig rig{OnboardingStep::ready};
        QVERIFY(rig.show());
        QTRY_VERIFY(!rig.state->busy());
        QTRY_VERIFY(rig.item(QStringLiteral("onboarding-ready-start")));
        rig.paywall.open.close();
        rig.click(QStringLiteral("onboarding-ready-start"));
        QTRY_VERIFY(rig.state->readyPage()->endDialogOpen());
        QCOMPARE(rig.state->readyPage()->endDialogTitle(), QStringLiteral("这台电脑暂时不能模拟面试"));
        QVERIFY(rig.paywall.sources.isEmpty());
        QTRY_VERIFY(rig.item(QStringLiteral("onboarding-ready-end-dialog-ok")));
        rig.click(QStringLiteral("onboarding-ready-end-dialog-ok"));
        QTRY_COMPARE(rig.paywall.sources, QStringList{QStringLiteral("onboarding_skipped")});
        QCOMPARE(rig.dismissals(), 1);
        rig.paywall.open.open();
        QTRY_COMPARE(rig.navigator.wentTo, QStringList{QStringLiteral("/")});
    }

    // ---- The import page ----

    // A pick that fails underneath: a line in the debug log and the fixed text.
    void pickFailureIsLogged()
    {
        ScreenRig rig;
        QVERIFY(rig.show());
        QTRY_VERIFY(rig.importPageShown());
        rig.files.fails = true;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Onboarding resume picker failed: .*the file system went away")));
        rig.click(QStringLiteral("onboarding-import-button"));
        QTRY_COMPARE(rig.notifications.messages(), QStringList{QStringLiteral("读取文件失败，请换一份简历重试")});
        QTRY_VERIFY(!rig.state->importPage()->busy());
        QCOMPARE(rig.state->step(), OnboardingStep::importResume);
    }

    // A dialog that cannot be shown fails the pick as well: not a cancel that shows nothing.
    void pickFromADialogThatCannotOpen()
    {
        ScreenRig rig;
        QVERIFY(rig.show());
        QTRY_VERIFY(rig.importPageShown());
        rig.files.unavailable = true;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Onboarding resume picker failed: 无法打开文件选择$")));
        rig.click(QStringLiteral("onboarding-import-button"));
        QTRY_COMPARE(rig.notifications.messages(), QStringList{QStringLiteral("读取文件失败，请换一份简历重试")});
        QTRY_VERIFY(!rig.state->importPage()->busy());
        QCOMPARE(rig.state->step(), OnboardingStep::importResume);
    }

    // Dropped files: only the first counts; PDF or Word of 1 byte to 8 MiB starts the import (the
    // flow moves to the target job), anything else shows its text.
    void drops_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("message");
        const QString type = QStringLiteral("只支持 PDF、Word 格式的简历");
        const QString large = QStringLiteral("简历文件不能超过 8MB，请压缩后重试");
        const QString unreadable = QStringLiteral("读取文件失败，请换一份简历重试");
        QTest::newRow("pdf in capitals") << QStringList{QStringLiteral("CV.PDF")} << qint64(2048) << QString();
        QTest::newRow("docx of exactly 8 MiB") << QStringList{QStringLiteral("cv.docx")} << qint64(8388608) << QString();
        QTest::newRow("one byte over 8 MiB") << QStringList{QStringLiteral("cv.pdf")} << qint64(8388609) << large;
        QTest::newRow("doc") << QStringList{QStringLiteral("cv.doc")} << qint64(2048) << type;
        QTest::newRow("no extension") << QStringList{QStringLiteral("resume")} << qint64(2048) << type;
        QTest::newRow("folder") << QStringList{QStringLiteral("folder.pdf/")} << qint64(0) << type;
        QTest::newRow("empty") << QStringList{QStringLiteral("cv.pdf")} << qint64(0) << unreadable;
        QTest::newRow("first of two") << QStringList{QStringLiteral("notes.txt"), QStringLiteral("cv.pdf")} << qint64(2048) << type;
    }
    void drops()
    {
        QFETCH(QStringList, names);
        QFETCH(qint64, size);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QList<QUrl> urls;
        for (const QString &name : names) {
            if (name.endsWith(QLatin1Char('/'))) {
                QDir(dir.path()).mkpath(name);
                urls.append(QUrl::fromLocalFile(dir.filePath(name.chopped(1))));
            } else {
                urls.append(fileOf(dir, name, size));
            }
        }
        ScreenRig rig;
        QVERIFY(rig.show());
        QTRY_VERIFY(rig.importPageShown());
        rig.dropOnPage(urls);
        if (message.isEmpty()) {
            QTRY_COMPARE(rig.state->step(), OnboardingStep::targetJob);
            QCOMPARE(rig.state->filledSegments(), 2);
            QCOMPARE(rig.state->flow()->resumeFileName(), std::optional<QString>(names.constFirst()));
            QVERIFY(rig.notifications.cards.isEmpty());
        } else {
            QTRY_COMPARE(rig.notifications.messages(), QStringList{message});
            QCOMPARE(rig.state->step(), OnboardingStep::importResume);
            QVERIFY(!rig.state->importPage()->busy());
        }
    }

    // "导入简历": the dialog offers PDF and Word; one byte over 8 MiB is refused, a cancel does
    // nothing, a PDF of 8 MiB starts the import.
    void picks()
    {
        QTemporaryDir dir;
        ScreenRig rig;
        QVERIFY(rig.show(QSize(390, 844)));
        QTRY_VERIFY(rig.importPageShown());
        QQuickItem *button = rig.item(QStringLiteral("onboarding-import-button"));
        QVERIFY(button);

        rig.files.answer = {fileOf(dir, QStringLiteral("big.pdf"), 8388609)};
        QVERIFY(actOn(button, kPress));
        QTRY_COMPARE(rig.notifications.messages(), QStringList{QStringLiteral("简历文件不能超过 8MB，请压缩后重试")});
        QCOMPARE(rig.files.requests.size(), 1);
        QCOMPARE(rig.files.requests.constFirst().extensions, (QStringList{QStringLiteral("pdf"), QStringLiteral("docx")}));
        QTRY_VERIFY(!rig.state->importPage()->busy());

        rig.files.answer = {};
        rig.click(QStringLiteral("onboarding-import-button"));
        QTRY_COMPARE(rig.files.requests.size(), 2);
        QTRY_VERIFY(!rig.state->importPage()->busy());
        QCOMPARE(rig.notifications.cards.size(), 1);
        QCOMPARE(rig.state->step(), OnboardingStep::importResume);

        rig.files.answer = {fileOf(dir, QStringLiteral("简历.pdf"), 8388608)};
        rig.click(QStringLiteral("onboarding-import-button"));
        QTRY_COMPARE(rig.state->step(), OnboardingStep::targetJob);
        QCOMPARE(rig.state->flow()->resumeFileName(), std::optional<QString>(QStringLiteral("简历.pdf")));
    }

    // While a pick is open the button is busy: a second press and a drop are ignored.
    void oneAtATime()
    {
        QTemporaryDir dir;
        ScreenRig rig;
        QVERIFY(rig.show());
        QTRY_VERIFY(rig.importPageShown());
        rig.files.held.close();
        rig.click(QStringLiteral("onboarding-import-button"));
        QTRY_VERIFY(rig.state->importPage()->busy());
        QQuickItem *button = rig.item(QStringLiteral("onboarding-import-button"));
        QCOMPARE(button->property("busy").toBool(), true);
        QCOMPARE(button->opacity(), 0.45);
        QVERIFY(rig.item(QStringLiteral("onboarding-primary-spinner")));
        rig.state->importPage()->pick();
        rig.dropOnPage({fileOf(dir, QStringLiteral("cv.doc"), 10)});
        QCoreApplication::processEvents();
        QCOMPARE(rig.files.requests.size(), 1);
        QVERIFY(rig.notifications.cards.isEmpty());
        rig.files.held.open();
        QTRY_VERIFY(!rig.state->importPage()->busy());
        QCOMPARE(rig.state->step(), OnboardingStep::importResume);
    }

    // A page over the flow (its route not current): drops do nothing.
    void dropsOnlyWhileCurrent()
    {
        QTemporaryDir dir;
        ScreenRig rig;
        QVERIFY(rig.show());
        QTRY_VERIFY(rig.importPageShown());
        rig.item(QStringLiteral("onboarding-import-page"))->setProperty("routeCurrent", false);
        rig.dropOnPage({fileOf(dir, QStringLiteral("cv.doc"), 10)});
        QCoreApplication::processEvents();
        QVERIFY(rig.notifications.cards.isEmpty());
    }
};

VQ_TEST_MAIN(TestOnboardingScreen)
#include "tst_onboarding_screen.moc"
