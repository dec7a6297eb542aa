// The resume list's analysis badge on screen: its texts, tone, chevron and accessible name by
// status, its preparing form, and a column of badges over a summary coordinator against the fake
// cloud (the first read preparing, a failed first read, a running analysis that finishes).

#include "api_test_rig.h"
#include "await_task.h"
#include "fake_cloud_analysis.h"
#include "suite_main.h"

#include "resume_analysis/api/resume_analysis_api.h"
#include "resume_analysis/data/resume_analysis_repository.h"
#include "resume_analysis/view_models/resume_analysis_summary_coordinator.h"

#include "qml/display_settings.h"
#include "qml/theme/app_theme.h"
#include "qml_modules.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;

namespace {

struct Window {
    explicit Window(const QString &language = QStringLiteral("zh"))
    {
        addAppQmlImportPath(*view.engine());
        applyDisplaySettings(*view.engine(), language, 1.0);
        AppTheme::of(*view.engine())->setReducedMotion(true);
        view.resize(600, 700);
        view.show();
    }
    ~Window() { delete item; }

    void show(const QByteArray &qml, const QVariantMap &properties = {})
    {
        QQmlComponent component(view.engine());
        component.setData("import QtQuick\nimport Velmotin.Core\nimport Velmotin.ResumeAnalysis\n" + qml, QUrl(QStringLiteral("qrc:/test/Badge.qml")));
        QObject *object = component.createWithInitialProperties(properties, view.rootContext());
        item = qobject_cast<QQuickItem *>(object);
        QVERIFY2(item, qPrintable(component.errorString()));
        item->setParentItem(view.contentItem());
        QVERIFY(QTest::qWaitForWindowExposed(&view));
    }
    // Every shown item of that name, in tree order.
    void collect(QQuickItem *from, const QString &name, QList<QQuickItem *> &out) const
    {
        if (!from || !from->isVisible()) {
            return;
        }
        if (from->objectName() == name) {
            out.append(from);
        }
        for (QQuickItem *child : from->childItems()) {
            collect(child, name, out);
        }
    }
    [[nodiscard]] QStringList texts(const QString &name) const
    {
        QList<QQuickItem *> found;
        collect(view.contentItem(), name, found);
        QStringList out;
        for (QQuickItem *one : found) {
            out.append(one->property("text").toString());
        }
        return out;
    }
    [[nodiscard]] int shownCount(const QString &name) const
    {
        QList<QQuickItem *> found;
        collect(view.contentItem(), name, found);
        return int(found.size());
    }

    QQuickView view;
    QQuickItem *item = nullptr;
};

QString accessibleName(QQuickItem *item)
{
    QAccessibleInterface *node = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return node ? node->text(QAccessible::Name) : QString();
}

} // namespace

class TestResumeAnalysisBadge : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { registerQmlModules(); }
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("qml:|QML"))); }

    void badgeByStatus_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("preparing");
        QTest::addColumn<QString>("statusText");
        QTest::addColumn<QString>("actionText");
        QTest::addColumn<QString>("tone");
        QTest::newRow("running en") << "en" << "running" << false << "Analyzing" << "View progress" << "#0a6e3a";
        QTest::newRow("updating") << "zh" << "updating" << false << "正在更新报告" << "查看进度" << "#0a6e3a";
        QTest::newRow("ready") << "zh" << "ready" << false << "已有报告" << "查看报告" << "#0a6e3a";
        QTest::newRow("ready, update failed") << "zh" << "readyUpdateFailed" << false << "已有报告 · 最近更新未完成" << "查看报告" << "#a0470a";
        QTest::newRow("failed en") << "en" << "failed" << false << "Analysis incomplete" << "View and retry" << "#a0470a";
        QTest::newRow("none") << "zh" << "none" << false << "尚未分析" << "开始分析" << "#736c64";
        QTest::newRow("unavailable") << "zh" << "unavailable" << false << "状态暂不可用" << "打开" << "#736c64";
        QTest::newRow("preparing en") << "en" << "ready" << true << "Preparing analysis options…" << "Open" << "#736c64";
    }
    void badgeByStatus()
    {
        QFETCH(QString, language);
        QFETCH(QString, status);
        QFETCH(bool, preparing);
        QFETCH(QString, statusText);
        QFETCH(QString, actionText);
        QFETCH(QString, tone);
        Window window(language);
        window.show("ResumeAnalysisStatusAction { width: 170; status: \"" + status.toUtf8() + "\"; isPreparing: "
                    + (preparing ? "true" : "false") + " }");
        QCOMPARE(window.texts(QStringLiteral("resumeAnalysisStatusActionStatus")), QStringList{statusText});
        QCOMPARE(window.texts(QStringLiteral("resumeAnalysisStatusActionLabel")), QStringList{actionText});
        QCOMPARE(window.shownCount(QStringLiteral("resumeAnalysisStatusActionSpinner")), preparing ? 1 : 0);
        QCOMPARE(window.shownCount(QStringLiteral("resumeAnalysisStatusActionDot")), preparing ? 0 : 1);
        QCOMPARE(window.shownCount(QStringLiteral("resumeAnalysisStatusActionChevron")), 1);
        QCOMPARE(window.item->property("tone").value<QColor>().name(), tone);
        // A screen reader reads the two parts as one name, joined as each language writes a pause.
        const QString pause = language == QLatin1String("zh") ? QStringLiteral("，") : QStringLiteral(", ");
        QCOMPARE(accessibleName(window.item), statusText + pause + actionText);
        QVERIFY(window.item->height() >= 48);
    }

    // Below 104 of width the chevron is left out and the texts are cut.
    void narrowBadgeDropsChevron()
    {
        Window window;
        window.show("ResumeAnalysisStatusAction { width: 100; status: \"readyUpdateFailed\" }");
        QCOMPARE(window.shownCount(QStringLiteral("resumeAnalysisStatusActionChevron")), 0);
        QList<QQuickItem *> status;
        window.collect(window.view.contentItem(), QStringLiteral("resumeAnalysisStatusActionStatus"), status);
        QVERIFY(status.at(0)->property("truncated").toBool());
        window.item->setWidth(104);
        QCOMPARE(window.shownCount(QStringLiteral("resumeAnalysisStatusActionChevron")), 1);
    }

    // Badges over the coordinator: preparing during the first read, then real statuses; a running
    // analysis turns into a report after the next read 2 s later.
    void badgesFollowTheCoordinator()
    {
        ApiRig api;
        api.signIn();
        auto &analyses = api.cloud.area<FakeAnalysisCloud>();
        analyses.setClock([&api] { return api.clock.nowMs(); });
        const qint64 running = analyses.addAttempt(7, QStringLiteral("running"));
        ResumeAnalysisApiImpl analysisApi{*api.client};
        ResumeAnalysisRepositoryImpl repository{analysisApi};
        ResumeAnalysisSummaryCoordinator coordinator(repository, api.clock);

        Window window;
        window.show("Column { required property ResumeAnalysisSummaryCoordinator coordinator\n"
                    "  id: list\n"
                    "  Repeater { model: ['7', '8']\n"
                    "    delegate: ResumeAnalysisStatusAction { required property string modelData; width: 170\n"
                    "      status: list.coordinator.revision >= 0 ? list.coordinator.statusFor(modelData) : ''\n"
                    "      isPreparing: list.coordinator.isPreparing } } }",
                    {{QStringLiteral("coordinator"), QVariant::fromValue<QObject *>(&coordinator)}});
        auto loading = launch(coordinator.load());
        QCOMPARE(window.texts(QStringLiteral("resumeAnalysisStatusActionStatus")),
                 (QStringList{QStringLiteral("正在准备分析方式…"), QStringLiteral("正在准备分析方式…")}));
        QCOMPARE(window.texts(QStringLiteral("resumeAnalysisStatusActionLabel")), (QStringList{QStringLiteral("打开"), QStringLiteral("打开")}));
        QTRY_VERIFY(loading->done);
        QCOMPARE(window.texts(QStringLiteral("resumeAnalysisStatusActionStatus")), (QStringList{QStringLiteral("分析中"), QStringLiteral("尚未分析")}));
        QCOMPARE(window.texts(QStringLiteral("resumeAnalysisStatusActionLabel")), (QStringList{QStringLiteral("查看进度"), QStringLiteral("开始分析")}));

        analyses.setStatus(running, QStringLiteral("succeeded"));
        api.clock.advance(2s);
        QTRY_COMPARE(window.texts(QStringLiteral("resumeAnalysisStatusActionStatus")),
                     (QStringList{QStringLiteral("已有报告"), QStringLiteral("尚未分析")}));
        QCOMPARE(window.texts(QStringLiteral("resumeAnalysisStatusActionLabel")).value(0), QStringLiteral("查看报告"));
    }

    void failedFirstReadMakesEveryBadgeUnavailable()
    {
        ApiRig api;
        api.signIn();
        api.cloud.area<FakeAnalysisCloud>().addAttempt(7, QStringLiteral("succeeded"));
        api.cloud.script("GET", QStringLiteral("/api/resume-analysis/attempts"), reply::status(503));
        ResumeAnalysisApiImpl analysisApi{*api.client};
        ResumeAnalysisRepositoryImpl repository{analysisApi};
        ResumeAnalysisSummaryCoordinator coordinator(repository, api.clock);
        Window window;
        window.show("Column { required property ResumeAnalysisSummaryCoordinator coordinator\n"
                    "  id: list\n"
                    "  Repeater { model: ['7', '8']\n"
                    "    delegate: ResumeAnalysisStatusAction { required property string modelData; width: 170\n"
                    "      status: list.coordinator.revision >= 0 ? list.coordinator.statusFor(modelData) : ''\n"
                    "      isPreparing: list.coordinator.isPreparing } } }",
                    {{QStringLiteral("coordinator"), QVariant::fromValue<QObject *>(&coordinator)}});
        awaitTask(coordinator.load());
        QCOMPARE(window.texts(QStringLiteral("resumeAnalysisStatusActionStatus")),
                 (QStringList{QStringLiteral("状态暂不可用"), QStringLiteral("状态暂不可用")}));
        QCOMPARE(window.texts(QStringLiteral("resumeAnalysisStatusActionLabel")), (QStringList{QStringLiteral("打开"), QStringLiteral("打开")}));
    }
};

VQ_TEST_MAIN(TestResumeAnalysisBadge)
#include "tst_resume_analysis_badge.moc"
