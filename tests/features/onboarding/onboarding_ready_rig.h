#pragma once

// The onboarding flow brought to its ready step over the fake cloud, with the ready page's state on
// a scripted engine client and a navigator that keeps the live screen open until told, and the
// page in a window of its own (tests and the preview tool).

#include "copilot_gate.h"
#include "onboarding_flow_rig.h"

#include "onboarding/view/onboarding_ready_page_state.h"
#include "onboarding_qml.h"

#include "mock_interview/screens/mock_interview_route_extras.h"
#include "navigation/navigator.h"
#include "navigation/route_page.h"
#include "qml/display_settings.h"

#include "quick_items.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

namespace vq::test {

// An engine client whose answers the test sets; a call named in `failing` throws, and the support
// check waits while `holding` until `release()`.
class ScriptedEngine final : public MockInterviewAudioEngine
{
    Q_OBJECT

public:
    bool supported = true;
    bool voiceProcessing = true;
    MockInterviewAudioPermissionStatus permission = MockInterviewAudioPermissionStatus::granted;
    MockInterviewAudioPermissionStatus afterRequest = MockInterviewAudioPermissionStatus::granted;
    QString failing;
    bool holding = false;
    QStringList *calls = nullptr;

    void release() { Q_EMIT released(); }

    QCoro::Task<MockInterviewAudioSupport> checkSupport() override
    {
        record(QStringLiteral("checkSupport"));
        if (holding) {
            co_await qCoro(this, &ScriptedEngine::released);
        }
        throwIfFailing(QStringLiteral("checkSupport"));
        co_return MockInterviewAudioSupport{supported, MockInterviewAudioPlatform::windows, voiceProcessing};
    }
    QCoro::Task<MockInterviewAudioPermissionStatus> checkPermission() override
    {
        record(QStringLiteral("checkPermission"));
        throwIfFailing(QStringLiteral("checkPermission"));
        co_return permission;
    }
    QCoro::Task<MockInterviewAudioPermissionStatus> requestPermission() override
    {
        record(QStringLiteral("requestPermission"));
        throwIfFailing(QStringLiteral("requestPermission"));
        permission = afterRequest;
        co_return permission;
    }
    QCoro::Task<MockInterviewAudioSession> start() override { co_return MockInterviewAudioSession{}; }
    QCoro::Task<void> stop() override { co_return; }
    QCoro::Task<void> interrupt() override { co_return; }
    QCoro::Task<MockInterviewAudioEnqueueResult> enqueue(QString, QByteArray, bool) override { co_return MockInterviewAudioEnqueueResult{}; }
    QCoro::Task<QMap<QString, qint64>> diagnostics() override { co_return QMap<QString, qint64>(); }
    QCoro::Task<void> dispose() override
    {
        record(QStringLiteral("dispose"));
        throwIfFailing(QStringLiteral("dispose"));
        co_return;
    }

Q_SIGNALS:
    void released();

private:
    void record(const QString &call)
    {
        if (calls) {
            calls->append(call);
        }
    }
    void throwIfFailing(const QString &call) const
    {
        if (failing == call) {
            throw MockInterviewAudioException(QStringLiteral("engine_failed"), QStringLiteral("scripted failure"));
        }
    }
};

// Records the live route's pushes; a pushed page stays until the test closes it.
class LiveNavigator final : public Navigator
{
    Q_OBJECT

public:
    struct Push {
        QString location;
        QVariant extra;
    };
    QList<Push> pushes;
    // Holds pushFor until the page closes; released at the rig's end.
    Gate pageOpen;

    [[nodiscard]] QString location() const override { return QStringLiteral("/onboarding"); }
    [[nodiscard]] bool canPop() const override { return true; }
    void go(const QString &, const QVariant &) override { }
    void push(const QString &location, const QVariant &extra) override { pushes.append({location, extra}); }
    void replace(const QString &, const QVariant &) override { }
    void pop(const QVariant &) override { closePage(); }
    QCoro::Task<QVariant> pushFor(QString location, QVariant extra) override
    {
        push(location, extra);
        pageOpen.close();
        co_await pageOpen.pass();
        co_return QVariant();
    }
    RoutePage *pushPage(std::unique_ptr<RoutePage>, bool) override { return nullptr; }
    QCoro::Task<QVariant> pushTrackedScreen(std::unique_ptr<RoutePage>, QString, bool, bool) override { co_return QVariant(); }

    void closePage() { pageOpen.open(); }
    [[nodiscard]] MockInterviewLiveRouteExtra lastExtra() const { return pushes.last().extra.value<MockInterviewLiveRouteExtra>(); }
};

// A flow brought to its ready step, its page state and the page in a window of the given size.
struct ReadyRig : OnboardingFlowRig {
    explicit ReadyRig(const QStringList &planTopics = {QStringLiteral("项目深挖"), QStringLiteral("系统设计"), QStringLiteral("团队协作"),
                                                       QStringLiteral("故障复盘")},
                      const QString &jobTitle = QStringLiteral("支付后端工程师"))
    {
        analyses().setCreatedCourse({{0, QStringLiteral("succeeded")}});
        jds().setCreatedCourse(QStringLiteral("queued"), {QStringLiteral("succeeded")},
                               FakeJdAnalysisCloud::schema2Report(jobTitle, FakeJdAnalysisCloud::topicsWithCounts(
                                                                                jobTitle.trimmed().isEmpty() ? QList<int>() : QList<int>{1}),
                                                                  jobTitle.trimmed().isEmpty() ? jobTitle : QString()));
        flow = startedFlow();
        completed(flow->importResume(file(QStringLiteral("cv.pdf")), QStringLiteral("简历.pdf")));
        if (!finishImport(*flow)) {
            return;
        }
        flow->updateJdDraft(QStringLiteral("负责支付系统的后端开发"));
        completed(flow->submitJd());
        const bool planned = QTest::qWaitFor([&] {
            for (const qint64 id : plans().plans().keys()) {
                plans().plan(id).topics = planTopics;
            }
            if (flow->prepStatus() == OnboardingTaskStatus::succeeded) {
                return true;
            }
            if (flow->isPollScheduled()) {
                clock().advance(std::chrono::milliseconds(3000));
            }
            return false;
        }, 10000);
        if (!planned) {
            qWarning("the interview plan never became ready");
            return;
        }
        completed(flow->openInterviewer());

        OnboardingReadyPageState::Services services;
        services.navigator = &navigator;
        services.audioEngines = [this]() -> std::shared_ptr<MockInterviewAudioEngine> {
            ++enginesMade;
            auto engine = std::make_shared<ScriptedEngine>();
            engine->supported = script.supported;
            engine->voiceProcessing = script.voiceProcessing;
            engine->permission = script.permission;
            engine->afterRequest = script.afterRequest;
            engine->failing = script.failing;
            engine->holding = script.holding;
            engine->calls = &engineCalls;
            lastEngine = engine;
            return engine;
        };
        services.openMicrophoneSettings = [this] { ++settingsOpened; };
        services.analytics = &analytics;
        state = std::make_unique<OnboardingReadyPageState>(*flow, std::move(services));
    }

    // A page still open closes while the page state that waits for it is alive.
    ~ReadyRig()
    {
        navigator.pageOpen.release();
        view.reset();
    }

    bool show(QSize size)
    {
        view = std::make_unique<QQuickView>();
        addAppQmlImportPath(*view->engine());
        applyDisplaySettings(*view->engine(), QStringLiteral("zh"), 1.0);
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(size);
        auto *component = new QQmlComponent(view->engine(), QUrl(QLatin1String(onboarding_qml::OnboardingReadyPage)), view.get());
        QObject *root = component->createWithInitialProperties(
            {{QStringLiteral("flow"), QVariant::fromValue<QObject *>(flow.get())},
             {QStringLiteral("pageState"), QVariant::fromValue<QObject *>(state.get())}});
        if (!root) {
            qWarning("%s", qPrintable(component->errorString()));
            return false;
        }
        view->setContent(component->url(), component, root);
        view->show();
        return QTest::qWaitForWindowExposed(view.get());
    }

    [[nodiscard]] QQuickItem *item(const QString &name) const { return findShownItem(view->contentItem(), name); }
    [[nodiscard]] QString text(const QString &name) const
    {
        QQuickItem *found = item(name);
        return found ? found->property("text").toString() : QString();
    }
    [[nodiscard]] QStringList shownTopics() const
    {
        QStringList titles;
        for (int index = 0; QQuickItem *row = item(QStringLiteral("onboarding-ready-topic-%1").arg(index)); ++index) {
            titles.append(row->property("modelData").toString());
        }
        return titles;
    }
    [[nodiscard]] QObject *endDialog() const { return findOpenPopup(view->rootObject(), QStringLiteral("onboarding-ready-end-dialog")); }
    [[nodiscard]] QList<FlowAnalytics::Event> micResults() const { return analytics.named(QStringLiteral("mic_result")); }

    struct EngineScript {
        bool supported = true;
        bool voiceProcessing = true;
        MockInterviewAudioPermissionStatus permission = MockInterviewAudioPermissionStatus::granted;
        MockInterviewAudioPermissionStatus afterRequest = MockInterviewAudioPermissionStatus::granted;
        QString failing;
        bool holding = false;
    } script;

    std::unique_ptr<OnboardingFlowViewModel> flow;
    LiveNavigator navigator;
    std::unique_ptr<OnboardingReadyPageState> state;
    std::unique_ptr<QQuickView> view;
    QStringList engineCalls;
    std::shared_ptr<ScriptedEngine> lastEngine;
    int enginesMade = 0;
    int settingsOpened = 0;
};

} // namespace vq::test
