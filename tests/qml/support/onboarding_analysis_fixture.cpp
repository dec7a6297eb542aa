#include "onboarding_analysis_fixture.h"

#include "onboarding_flow_rig.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

using namespace std::chrono_literals;

namespace vq::test {

namespace {

QJsonObject jdReport()
{
    QList<FakeJdAnalysisCloud::Topic> topics{
        {QStringLiteral("支付链路的稳定性"), {QStringLiteral("说说你做过的一次支付故障复盘"), QStringLiteral("幂等怎么保证")}},
        {QStringLiteral("高并发下的库存扣减"), {QStringLiteral("秒杀场景怎么防超卖")}},
        {QStringLiteral("对账与资金安全"), {}},
        {QStringLiteral("团队协作与推进"), {QStringLiteral("跨团队推进遇到阻力怎么办")}}};
    return FakeJdAnalysisCloud::schema2Report(QStringLiteral("支付后端工程师"), topics,
                                              QStringLiteral("这是一个偏稳定性和资金安全的后端岗位，面试会反复追问你怎么保证钱不出错。"));
}

} // namespace

OnboardingAnalysisFixture::OnboardingAnalysisFixture() = default;

OnboardingAnalysisFixture::~OnboardingAnalysisFixture()
{
    delete m_item;
    if (m_flow) {
        m_flow->dispose();
    }
}

void OnboardingAnalysisFixture::show(QQuickView &view, const QString &state)
{
    m_rig = std::make_unique<OnboardingFlowRig>();
    OnboardingFlowRig &rig = *m_rig;
    const bool ready = state == QLatin1String("ready") || state == QLatin1String("resume");
    rig.analyses().setCreatedCourse(state == QLatin1String("jd-first") || state == QLatin1String("failed") || state == QLatin1String("waiting")
                                        ? QList<FakeAnalysisCloud::Step>{{0, QStringLiteral("running")}}
                                        : QList<FakeAnalysisCloud::Step>{{0, QStringLiteral("succeeded")}},
                                    FakeAnalysisCloud::detailedReportV5());
    if (state == QLatin1String("failed")) {
        rig.jds().setCreatedCourse(QStringLiteral("queued"), {QStringLiteral("failed")}, QJsonValue());
    } else if (state == QLatin1String("waiting")) {
        rig.jds().setCreatedCourse(QStringLiteral("queued"), {QStringLiteral("running")}, jdReport());
    } else {
        rig.jds().setCreatedCourse(QStringLiteral("queued"), {QStringLiteral("succeeded")}, jdReport());
    }
    rig.plans().setFitCourse(QStringLiteral("queued"), {QStringLiteral("succeeded")});
    rig.plans().setProtocolCourse({QStringLiteral("succeeded")});

    m_flow = rig.makeFlow();
    OnboardingFlowViewModel &flow = *m_flow;
    completed(flow.start());
    completed(flow.importResume(rig.file(QStringLiteral("cv.pdf")), QStringLiteral("简历.pdf")));
    flow.updateJdDraft(QStringLiteral("负责支付系统的后端开发，保障交易链路稳定"));
    completed(flow.submitJd());
    if (state == QLatin1String("import-failed")) {
        const QString requestId = flow.progress()->resumeImportRequestId.value_or(QString());
        (void)QTest::qWaitFor([&] {
            const auto session = rig.importer->sessionForRequest(requestId);
            return session && session->job && !rig.imports().openStreams(session->job->jobId).isEmpty();
        });
        rig.imports().fail(rig.importer->sessionForRequest(requestId)->job->jobId, QStringLiteral("这份文件读不出文字，换一份 PDF 试试"));
        (void)QTest::qWaitFor([&] { return flow.importError().has_value(); });
    } else {
        (void)rig.finishImport(flow);
        (void)QTest::qWaitFor([&] { return flow.resumeSummary().has_value(); });
        const auto reached = [&] {
            if (state == QLatin1String("waiting")) {
                return flow.jdAnalysisStatus() == OnboardingTaskStatus::running && flow.progress()->resumeAnalysisAttemptId.has_value();
            }
            if (state == QLatin1String("failed")) {
                return flow.jdAnalysisStatus() == OnboardingTaskStatus::failed;
            }
            if (state == QLatin1String("jd-first")) {
                return flow.jdAnalysisStatus() == OnboardingTaskStatus::succeeded;
            }
            return !ready || flow.interviewPlan().has_value();
        };
        (void)QTest::qWaitFor([&] {
            if (reached()) {
                return true;
            }
            rig.clock().advance(1000ms);
            return reached();
        }, 8000);
    }

    QQmlComponent component(view.engine());
    // On the onboarding screen's paper.
    component.setData("import QtQuick\nimport Velmotin.Onboarding\n"
                      "Rectangle { id: host; required property OnboardingFlowViewModel flow; property alias pageState: page.pageState;"
                      " color: OnboardingKit.paper; OnboardingAnalysisPage { id: page; anchors.fill: parent; flow: host.flow } }\n",
                      QUrl(QStringLiteral("qrc:/preview/OnboardingAnalysis.qml")));
    QObject *object = component.createWithInitialProperties({{QStringLiteral("flow"), QVariant::fromValue<QObject *>(&flow)}});
    m_item = qobject_cast<QQuickItem *>(object);
    if (!m_item) {
        qCritical() << component.errors();
        delete object;
        return;
    }
    m_item->setParentItem(view.contentItem());
    m_item->setSize(view.contentItem()->size());
    m_item->setZ(100);
    if (ready && state == QLatin1String("ready")) {
        // The job tab, as a user who looked at it.
        QObject *pageState = m_item->property("pageState").value<QObject *>();
        QMetaObject::invokeMethod(pageState, "chooseTab", Q_ARG(int, 1));
    }
}

} // namespace vq::test
