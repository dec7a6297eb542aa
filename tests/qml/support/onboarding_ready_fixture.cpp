#include "onboarding_ready_fixture.h"

#include "onboarding_ready_rig.h"

#include "fake_cloud.h"

namespace vq::test {

OnboardingReadyFixture::OnboardingReadyFixture() = default;
OnboardingReadyFixture::~OnboardingReadyFixture()
{
    delete m_paper.data();
}

void OnboardingReadyFixture::show(QQuickView &view, const QString &state)
{
    if (state == QLatin1String("no-topics")) {
        m_rig = std::make_unique<ReadyRig>(QStringList());
    } else {
        m_rig = std::make_unique<ReadyRig>();
    }
    if (!m_rig->state) {
        return;
    }
    QQmlComponent component(view.engine(), QUrl(QLatin1String(onboarding_qml::OnboardingReadyPage)));
    QObject *object = component.createWithInitialProperties({{QStringLiteral("flow"), QVariant::fromValue<QObject *>(m_rig->flow.get())},
                                                             {QStringLiteral("pageState"), QVariant::fromValue<QObject *>(m_rig->state.get())}},
                                                            view.rootContext());
    auto *page = qobject_cast<QQuickItem *>(object);
    if (!page) {
        qCritical() << component.errors();
        delete object;
        return;
    }
    // On the onboarding paper, above whatever the location shows.
    auto *paper = new QQuickItem(view.contentItem());
    m_paper = paper;
    paper->setSize(view.contentItem()->size());
    paper->setZ(100);
    QQmlComponent background(view.engine());
    background.setData("import QtQuick\nimport Velmotin.Onboarding\nRectangle { color: OnboardingKit.paper }", QUrl());
    if (auto *fill = qobject_cast<QQuickItem *>(background.create(view.rootContext()))) {
        fill->setParent(paper);
        fill->setParentItem(paper);
        fill->setSize(paper->size());
    }
    page->setParent(paper);
    page->setParentItem(paper);
    page->setSize(paper->size());

    ReadyRig &rig = *m_rig;
    if (state == QLatin1String("denied")) {
        rig.script.permission = MockInterviewAudioPermissionStatus::denied;
        rig.script.afterRequest = MockInterviewAudioPermissionStatus::denied;
    } else if (state == QLatin1String("error")) {
        rig.script.failing = QStringLiteral("checkSupport");
    } else if (state == QLatin1String("unsupported")) {
        rig.script.voiceProcessing = false;
    } else if (state == QLatin1String("mock-error")) {
        rig.cloud().script("POST", QString::fromLatin1(FakeMockPrepCloud::preparePath), reply::businessError(412001, QStringLiteral("plan not ready")));
    } else if (state == QLatin1String("trial-unavailable")) {
        rig.cloud().script("POST", QString::fromLatin1(FakeMockPrepCloud::preparePath),
                           reply::ok(QJsonObject{{QStringLiteral("ws_url"), QStringLiteral("/api/mock-interview/session?session_id=77")},
                                                 {QStringLiteral("session_id"), 77},
                                                 {QStringLiteral("reused"), false}}));
    } else if (state != QLatin1String("running")) {
        return;
    }
    rig.state->start();
    if (state == QLatin1String("running") && QTest::qWaitFor([&rig] { return !rig.navigator.pushes.isEmpty(); })) {
        rig.plans().session(rig.navigator.lastExtra().sessionId).status = QStringLiteral("running");
        rig.navigator.closePage();
    }
}

} // namespace vq::test
