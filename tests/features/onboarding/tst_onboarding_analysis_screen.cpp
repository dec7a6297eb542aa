// The onboarding analysis page on screen over the flow on the fake cloud: one column with the tabs
// stacked under the switcher and the bar below, two columns with the contents beside the report
// panel (following the reading to the very end, holding a jump's highlight while it scrolls), the
// tabs' and the ready bar's accessible names, waiting and failure cards, value-seen after a frame,
// and the bar's height at a larger text scale. Any QML warning fails the test.
#include "onboarding_flow_rig.h"
#include "suite_main.h"

#include "accessibility.h"
#include "quick_items.h"

#include "onboarding/view/onboarding_analysis_page_state.h"
#include "qml/display_settings.h"
#include "qml/theme/app_theme.h"
#include "qml_modules.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>

#include <functional>

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;

namespace {

using S = OnboardingTaskStatus;

QString accessibleName(QQuickItem *item)
{
    QAccessibleInterface *face = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return face ? face->text(QAccessible::Name) : QString();
}

// The page alone in a window of `size` over a flow on the fake cloud: its courses are set on `rig`
// first, then `open` leads the flow to its analysis step and shows the page.
struct AnalysisPage {
    explicit AnalysisPage(QSize size, double textScale = 1.0)
        : size(size)
        , textScale(textScale)
    {
    }
    ~AnalysisPage() { view.setSource({}); }

    // The flow started and led to its analysis step (the import done, the job description sent),
    // the page shown over it: false when the flow did not get there or the window never showed.
    [[nodiscard]] bool open()
    {
        flow = rig.startedFlow();
        if (!rig.reachAnalysis(*flow)) {
            qWarning("the flow did not reach its analysis step");
            return false;
        }
        addAppQmlImportPath(*view.engine());
        applyDisplaySettings(*view.engine(), QStringLiteral("zh"), textScale);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(size);
        auto *component = new QQmlComponent(view.engine(), &view);
        component->setData("import QtQuick\nimport Velmotin.Onboarding\nOnboardingAnalysisPage {}\n",
                           QUrl(QStringLiteral("qrc:/tests/OnboardingAnalysisHost.qml")));
        QObject *root = component->createWithInitialProperties({{QStringLiteral("flow"), QVariant::fromValue(flow.get())}});
        if (!root) {
            qWarning("%s", qPrintable(component->errorString()));
            return false;
        }
        view.setContent(component->url(), component, root);
        view.show();
        return QTest::qWaitForWindowExposed(&view);
    }
    // Opened over a preparation that succeeds (rig.scriptPreparationSucceeds), once the flow holds
    // its interview plan.
    [[nodiscard]] bool openReady()
    {
        rig.scriptPreparationSucceeds();
        return open() && rig.pollUntil([this] { return flow->interviewPlan().has_value(); });
    }

    [[nodiscard]] QQuickItem *item(const QString &name) const { return findShownItem(view.contentItem(), name); }
    [[nodiscard]] OnboardingAnalysisPageState *state() const
    {
        return qobject_cast<OnboardingAnalysisPageState *>(view.rootObject()->property("pageState").value<QObject *>());
    }
    [[nodiscard]] QString text(const QString &name) const
    {
        QQuickItem *found = item(name);
        return found ? found->property("text").toString() : QString();
    }
    // The texts shown anywhere on the page, in item order.
    [[nodiscard]] QStringList texts() const
    {
        QStringList out;
        const std::function<void(QQuickItem *)> walk = [&](QQuickItem *at) {
            if (!at->isVisible()) {
                return;
            }
            if (at->inherits("QQuickText")) {
                out.append(at->property("text").toString());
            }
            for (QQuickItem *child : at->childItems()) {
                walk(child);
            }
        };
        walk(view.contentItem());
        return out;
    }

    QSize size;
    double textScale;
    OnboardingFlowRig rig;
    std::unique_ptr<OnboardingFlowViewModel> flow;
    QQuickView view;
};

} // namespace

class TestOnboardingAnalysisScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { registerQmlModules(); }
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("qml:|QML|qrc:"))); }

    void oneColumnWhileWaitingThenFailed()
    {
        AnalysisPage page(QSize(390, 844));
        page.rig.analyses().setCreatedCourse({{0, QStringLiteral("running")}});
        page.rig.jds().setCreatedCourse(QStringLiteral("queued"), {QStringLiteral("failed")}, QJsonValue());
        QVERIFY(page.open());
        QVERIFY(page.item(QStringLiteral("onboarding-analysis-one-column")));
        QVERIFY(!page.item(QStringLiteral("onboarding-analysis-contents")));
        QTRY_VERIFY(page.item(QStringLiteral("onboarding-resume-summary")));
        QCOMPARE(page.text(QStringLiteral("onboarding-bar-headline")), QStringLiteral("正在分析简历和岗位"));
        QCOMPARE(page.text(QStringLiteral("onboarding-bar-line")), QStringLiteral("之后 AI 面试官出题 · 共约 4 分钟"));
        QCOMPARE(page.text(QStringLiteral("onboarding-analysis-waiting")),
                 QStringLiteral("正在找面试官最可能追问你的经历，大约还要 2 分钟"));
        QVERIFY(page.texts().contains(QStringLiteral("已经读完你的简历")));
        QQuickItem *resumeTab = page.item(QStringLiteral("onboarding-analysis-tab-resume"));
        QVERIFY(resumeTab);
        QCOMPARE(accessibleName(resumeTab), QStringLiteral("简历分析，分析中"));

        QVERIFY(page.rig.pollUntil([&] { return page.flow->jdAnalysisStatus() == S::failed; }));
        QTRY_COMPARE(accessibleName(page.item(QStringLiteral("onboarding-analysis-tab-jd"))), QStringLiteral("岗位分析，失败"));
        QTRY_COMPARE(page.text(QStringLiteral("onboarding-bar-headline")), QStringLiteral("岗位分析没成功"));
        QCOMPARE(page.item(QStringLiteral("onboarding-bar-action"))->property("text").toString(), QStringLiteral("重试"));
        // The user looks at the job tab: its failure card.
        QVERIFY(actOn(page.item(QStringLiteral("onboarding-analysis-tab-jd")), kPress));
        QTRY_COMPARE(page.text(QStringLiteral("onboarding-analysis-failed-title")), QStringLiteral("岗位分析没成功"));
        page.flow->dispose();
    }

    // The resume's analysis finished without a report to read: the tab says so; the job tab,
    // still analysing, waits with its own line.
    void aFinishedReportThatCannotBeRead()
    {
        AnalysisPage page(QSize(390, 844));
        // A report of no shape the app reads.
        page.rig.analyses().setCreatedCourse({{0, QStringLiteral("succeeded")}}, QJsonValue(QStringLiteral("unreadable")));
        page.rig.jds().setCreatedCourse(QStringLiteral("queued"), {QStringLiteral("running")}, QJsonValue(QJsonValue::Undefined));
        QVERIFY(page.open());
        QVERIFY(page.rig.pollUntil([&] { return page.flow->resumeAnalysisStatus() == S::succeeded; }));
        QTRY_VERIFY2(page.texts().contains(QStringLiteral("分析已完成，报告暂时打不开")), qPrintable(page.texts().join(u'|')));
        QVERIFY(actOn(page.item(QStringLiteral("onboarding-analysis-tab-jd")), kPress));
        QTRY_COMPARE(page.text(QStringLiteral("onboarding-analysis-waiting")), QStringLiteral("正在分析这个岗位重点考什么，大约还要 1 分钟"));
        page.flow->dispose();
    }

    void twoColumnsFollowTheReading()
    {
        AnalysisPage page(QSize(1280, 720));
        page.rig.analyses().setCreatedCourse({{0, QStringLiteral("running")}});
        page.rig.jds().setCreatedCourse(QStringLiteral("queued"), {QStringLiteral("succeeded")},
                                        FakeJdAnalysisCloud::schema2Report(QStringLiteral("支付后端工程师"),
                                                                           FakeJdAnalysisCloud::topicsWithCounts({0, 2, 1, 3})));
        QVERIFY(page.open());
        QVERIFY(page.item(QStringLiteral("onboarding-analysis-two-columns")));
        QVERIFY(page.rig.pollUntil([&] { return page.flow->jdAnalysisStatus() == S::succeeded; }));
        // The job report came first: its tab shows, with its contents.
        QTRY_VERIFY(page.item(QStringLiteral("onboarding-analysis-panel-jd")));
        QTRY_VERIFY(page.item(QStringLiteral("onboarding-contents-summary-0")));
        QCOMPARE(page.item(QStringLiteral("onboarding-contents-summary-0"))->property("text").toString(),
                 QStringLiteral("岗位情报和先问的 2 题"));
        OnboardingAnalysisPageState *state = page.state();
        QVERIFY(state);
        const QString summary = QStringLiteral("ReportPart(ReportPartKind.summary, 0)");
        QCOMPARE(state->jdReading(), summary);
        const QVariantMap lastEntry = state->jdContents().last().toMap();
        const QString last = lastEntry.value(QStringLiteral("part")).toString();

        // Scrolling the panel to its very end highlights the last entry.
        auto *panel = page.item(QStringLiteral("onboarding-analysis-panel-jd"));
        QTRY_VERIFY(panel->property("contentHeight").toDouble() > panel->height());
        const double end = panel->property("contentHeight").toDouble() - panel->height();
        panel->setProperty("contentY", end);
        QTRY_COMPARE(state->jdReading(), last);
        QVERIFY(page.item(lastEntry.value(QStringLiteral("key")).toString())->property("highlighted").toBool());

        // A tap on the summary's entry highlights it at once and keeps it through the animated jump.
        QVERIFY(actOn(page.item(QStringLiteral("onboarding-contents-summary-0")), kPress));
        QCOMPARE(state->jdReading(), summary);
        QCOMPARE(state->scrollsRunning(), 1);
        QTRY_COMPARE(state->scrollsRunning(), 0);
        QCOMPARE(state->jdReading(), summary);
        // The summary's top (32 down a tall panel) less 6.
        QCOMPARE(panel->property("contentY").toDouble(), 26.0);
        page.flow->dispose();
    }

    // The page as a screen reader meets it with both reports in: the tabs (page tabs of the list
    // "分析报告") and the contents are single choices whose current entry reads checked and
    // selected; a tab's press moves it.
    void pageByScreenReader()
    {
        const ScreenReaderOn screenReader;
        AnalysisPage page(QSize(1280, 720));
        QVERIFY(page.openReady());
        QTRY_VERIFY(page.item(QStringLiteral("onboarding-bar-ready")));
        QTRY_VERIFY(page.item(QStringLiteral("onboarding-contents-topic-1")));
        const QStringList press{kPress};
        const QStringList current{QStringLiteral("focusable"), QStringLiteral("checked"), QStringLiteral("selected")};
        const QStringList other{QStringLiteral("focusable"), QStringLiteral("!checked"), QStringLiteral("!selected")};
        QStringList wrong = accessibleTableMismatches(page.view.contentItem(), {
            {QStringLiteral("onboarding-analysis-tab-resume"), QAccessible::PageTab, QStringLiteral("简历分析"), press, current},
            {QStringLiteral("onboarding-analysis-tab-jd"), QAccessible::PageTab, QStringLiteral("岗位分析"), press, other},
            {QStringLiteral("onboarding-analysis-tabs"), QAccessible::PageTabList, QStringLiteral("分析报告"), {}, {}},
            {QStringLiteral("onboarding-contents-summary-0"), QAccessible::Button, QStringLiteral("第一印象和先问的 2 题"), press, current},
            {QStringLiteral("onboarding-contents-topic-0"), QAccessible::Button, QStringLiteral("主题 1，2 问"), press, other},
            {QStringLiteral("onboarding-contents-topic-1"), QAccessible::Button, QStringLiteral("主题 2，1 问"), press, other},
            {QStringLiteral("onboarding-bar-ready"), QAccessible::Button, QStringLiteral("可以开始模拟面试了"), press, {QStringLiteral("focusable")}},
            {QStringLiteral("onboarding-first-question-0"), QAccessible::Button, QStringLiteral("1 问题 1-1"), press, {QStringLiteral("focusable")}},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        QVERIFY(readsText(page.view.contentItem(), QStringLiteral("先看看面试官可能问你什么")));
        QVERIFY(controlsWithoutAction(page.view).isEmpty());
        // The two reports are page tabs of one named list, the one shown selected.
        QStringList tabs = tabListProblems(page.view);
        QVERIFY2(tabs.isEmpty(), qPrintable(tabs.join(u'\n')));

        QVERIFY(actOn(page.item(QStringLiteral("onboarding-analysis-tab-jd")), kPress));
        QTRY_VERIFY(accessibleNodeOf(page.item(QStringLiteral("onboarding-analysis-tab-jd")))->state().checked);
        wrong = accessibleTableMismatches(page.view.contentItem(), {
            {QStringLiteral("onboarding-analysis-tab-resume"), QAccessible::PageTab, QStringLiteral("简历分析"), press, other},
            {QStringLiteral("onboarding-analysis-tab-jd"), QAccessible::PageTab, QStringLiteral("岗位分析"), press, current},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        tabs = tabListProblems(page.view);
        QVERIFY2(tabs.isEmpty(), qPrintable(tabs.join(u'\n')));
        page.flow->dispose();
    }

    // At a phone's width the tabs come before the report in the Tab order (they choose what the
    // report below them shows), though they are pinned over it.
    void narrowTabsComeBeforeTheReport()
    {
        AnalysisPage page(QSize(390, 844));
        QVERIFY(page.openReady());
        QTRY_VERIFY(page.item(QStringLiteral("onboarding-first-question-0")));
        page.view.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&page.view));
        // The stops Tab reaches from the page's start, once round.
        QStringList stops;
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(&page.view, Qt::Key_Tab);
            QQuickItem *at = page.view.activeFocusItem();
            const QString name = at ? at->objectName() : QString();
            if (!stops.isEmpty() && name == stops.constFirst()) {
                break;
            }
            stops << name;
        }
        const qsizetype tab = stops.indexOf(QStringLiteral("onboarding-analysis-tab-resume"));
        const qsizetype question = stops.indexOf(QStringLiteral("onboarding-first-question-0"));
        QVERIFY2(tab >= 0 && question >= 0 && tab < question, qPrintable(stops.join(QStringLiteral(", "))));
        QCOMPARE(stops.at(tab + 1), QStringLiteral("onboarding-analysis-tab-jd"));
        page.flow->dispose();
    }

    void theReadyBarIsAButton()
    {
        AnalysisPage page(QSize(1280, 720));
        QVERIFY(page.openReady());
        // The resume tab with its finished report: value-seen after a frame.
        QTRY_COMPARE(page.rig.cloud().requestsTo("POST", QString::fromLatin1(FakeOnboardingCloud::valueSeenPath)).size(), 1);
        QTRY_VERIFY(page.item(QStringLiteral("onboarding-bar-ready")));
        QQuickItem *ready = page.item(QStringLiteral("onboarding-bar-ready"));
        QCOMPARE(accessibleName(ready), QStringLiteral("可以开始模拟面试了"));
        QVERIFY(actOn(ready, kPress));
        QTRY_COMPARE(page.flow->step(), OnboardingStep::ready);
    }

    void theBarGrowsWithTheText()
    {
        AnalysisPage page(QSize(390, 844), 1.5);
        QVERIFY(page.open());
        QQuickItem *bar = page.item(QStringLiteral("onboarding-bar-preparing"));
        QTRY_VERIFY(bar);
        QVERIFY(qAbs(bar->height() - 78.7) < 0.01);
        page.flow->dispose();
    }
};

VQ_TEST_MAIN(TestOnboardingAnalysisScreen)
#include "tst_onboarding_analysis_screen.moc"
