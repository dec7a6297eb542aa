#pragma once

#include "copilot_gate.h"
#include "fake_latency_probe.h"

#include "copilot/view_models/copilot_view_model.h"
#include "account/api/user_api.h"
#include "utils/exceptions.h"

#include "await_task.h"
#include "fake_clock.h"
#include "in_memory_preferences_store.h"
#include "unused_interview_repository.h"

#include "utils/detached_task.h"

#include <QList>

#include <functional>
#include <memory>

namespace vq::test {

// Analytics that records every event.
class RecordingCopilotAnalytics final : public AppAnalyticsService
{
public:
    struct Event {
        QString name;
        AnalyticsProperties properties;
        [[nodiscard]] QVariant value(const QString &key) const
        {
            for (const auto &[name, value] : properties) {
                if (name == key) {
                    return value;
                }
            }
            return {};
        }
        [[nodiscard]] QString action() const { return value(QStringLiteral("action")).toString(); }
    };
    QList<Event> events;

    QCoro::Task<bool> track(QString eventName, AnalyticsProperties properties) override;
    [[nodiscard]] QList<Event> actions(const QString &action) const
    {
        QList<Event> out;
        for (const Event &event : events) {
            if (event.name == QLatin1String("interview_action") && event.action() == action) {
                out.append(event);
            }
        }
        return out;
    }
};

// The interview repository with scripted replies; a closed gate holds an operation's replies.
class FakeInterviewRepository final : public UnusedInterviewRepository
{
public:
    std::function<Result<ListThreads>(int page)> resumes = [](int) { return Result<ListThreads>::ok(ListThreads{1, {}}); };
    QList<int> resumePages;
    Gate resumesGate;

    std::function<Result<InterviewLanguageCatalogLoad>(const std::optional<QString> &edge)> languages;
    QList<std::optional<QString>> languageCalls;
    QStringList languageLocales;
    Gate languagesGate;
    // Further gates, one per call in call order, each with the reply fixed when the call is made.
    QList<Gate *> languageCallGates;

    std::function<Result<InterviewModelTierCatalog>()> modelTiers;
    std::function<Result<QList<InterviewEdgeNode>>()> edgeNodes = [] { return Result<QList<InterviewEdgeNode>>::ok({}); };
    int edgeNodeCalls = 0;
    Gate edgeNodesGate;
    // Further gates, one per call in call order, each with the reply fixed when the call is made.
    QList<Gate *> edgeNodeCallGates;

    std::function<Result<QList<InterviewHotword>>()> hotwords = [] { return Result<QList<InterviewHotword>>::ok({}); };
    QList<QStringList> replacedHotwords;
    // Saving answers a server error (nothing replaced); so does generating.
    bool failHotwordSaves = false;
    bool failHotwordGeneration = false;
    QList<std::pair<QString, std::optional<qint64>>> generateCalls;
    Gate generateGate;

    std::function<Result<qint64>()> balance = [] { return Result<qint64>::ok(100); };
    int balanceCalls = 0;
    Gate balanceGate;

    FakeInterviewRepository()
    {
        languages = [](const std::optional<QString> &edge) {
            return Result<InterviewLanguageCatalogLoad>::ok(InterviewLanguageCatalogLoad{catalog(edge.value_or(QStringLiteral("main"))), {}});
        };
        modelTiers = [] { return Result<InterviewModelTierCatalog>::ok(tierCatalog()); };
    }

    // zh-CN (translatable to en-US) and en-US; an edge node's catalog lacks en-US when told so.
    static InterviewLanguageCatalog catalog(const QString &nodeId, bool withEnglish = true, bool withTranslation = true)
    {
        InterviewLanguageCatalog c;
        c.nodeId = nodeId;
        c.defaultSource = QStringLiteral("zh-CN");
        c.sources.append(InterviewLanguageOption{QStringLiteral("zh-CN"), QStringLiteral("中文"),
            withTranslation ? QStringList{QStringLiteral("en-US")} : QStringList{}, {}});
        if (withEnglish) {
            c.sources.append(InterviewLanguageOption{QStringLiteral("en-US"), QStringLiteral("English"), {}, {}});
        }
        c.targets.append(InterviewLanguageOption{QStringLiteral("en-US"), QStringLiteral("英语"), {}, {}});
        return c;
    }
    static InterviewModelTierCatalog tierCatalog()
    {
        InterviewModelTierCatalog c;
        c.defaultTierId = QStringLiteral("standard");
        c.tiers.append(std::make_shared<InterviewModelTier>(InterviewModelTier{QStringLiteral("standard"), QStringLiteral("标准"), {}, {}, 1, true}));
        c.tiers.append(std::make_shared<InterviewModelTier>(InterviewModelTier{QStringLiteral("pro"), QStringLiteral("专业"), {}, {}, 2, false}));
        return c;
    }

    QCoro::Task<Result<ListThreads>> listResumes(int page) override;
    // One resume by id (none set: every id is found, untitled); each fetched id is recorded.
    std::function<Result<Thread>(const QString &id)> resume;
    QStringList resumeFetches;
    QCoro::Task<Result<Thread>> getResume(QString id) override;
    QCoro::Task<Result<InterviewLanguageCatalogLoad>> getInterviewLanguages(QString locale, std::optional<QString> edgeNodeId) override;
    QCoro::Task<Result<InterviewModelTierCatalog>> getInterviewModelTiers() override;
    QCoro::Task<Result<QList<InterviewEdgeNode>>> listInterviewEdgeNodes() override;
    QCoro::Task<Result<QList<InterviewHotword>>> listInterviewHotwords() override;
    QCoro::Task<Result<QList<InterviewHotword>>> replaceInterviewHotwords(QStringList texts) override;
    QCoro::Task<Result<InterviewHotwordGeneration>> generateInterviewHotwords(QString resumeId, std::optional<qint64> attemptId) override;
    QCoro::Task<Result<qint64>> getUserBalance() override;
    // The knowledge base's question limit (none set: the call fails, as every unexpected call does).
    std::function<Result<qint64>()> qaPairsLimit;
    QCoro::Task<Result<qint64>> getNumberOfQaPairsLimit() override;
};

// The session coordinator as the view model sees it: its state is set by the test, its starts are
// scripted, and its signals are emitted by the test.
class FakeSessionCoordinator final : public InterviewSessionCoordinator
{
public:
    InterviewSessionLifecycleState state = InterviewSessionLifecycleState::idle;
    bool connected = false;
    InterviewTranscriptionStatus status = InterviewTranscriptionStatus::none;
    QList<InterviewSessionStartRequestRef> starts;
    std::function<InterviewSessionStartOperationResult(const InterviewSessionStartRequest &)> startReply =
        [](const InterviewSessionStartRequest &) { return InterviewSessionStartOperationResult{InterviewSessionStartOutcome::started, Result<void>::ok()}; };
    // While starting, the state is `starting`; the reply's outcome decides the state afterwards.
    Gate startGate;
    QList<InterviewCopilotInSessionSettings> sentSettings;
    bool sendSucceeds = true;
    QList<bool> closes;
    // Closing a running session reports its end, as the real coordinator does, ended by the user.
    bool endsSessionOnClose = false;
    int disposes = 0;
    QList<AppLifecycleState> lifecycle;

    QCoro::Task<InterviewSessionStartOperationResult> startSessionOperation(InterviewSessionStartRequestRef request) override;
    bool sendSettings(const InterviewCopilotInSessionSettings &settings) override
    {
        if (!connected || !sendSucceeds) {
            return false;
        }
        sentSettings.append(settings);
        return true;
    }
    QCoro::Task<void> close(bool flushRecording, const InterviewSessionTransport *, std::optional<int>) override;
    QCoro::Task<void> dispose() override;
    void updateAppLifecycle(AppLifecycleState s) override { lifecycle.append(s); }
    void updateMicrophoneEnvironment(MobileMicrophoneCaptureEnvironmentState) override {}
    void ensureDiagnosticsSession() override {}
    void resetDiagnostics() override {}
    [[nodiscard]] InterviewSessionLifecycleState lifecycleState() const override { return state; }
    [[nodiscard]] InterviewTranscriptionStatus transcriptionStatus() const override { return status; }
    [[nodiscard]] bool isConnected() const override { return connected; }
    [[nodiscard]] InterviewSessionDiagnosticsSnapshot diagnosticsSnapshot() const override { return {}; }
    [[nodiscard]] int transportGeneration() const override { return 0; }

    // A running session as onSessionStarted leaves it.
    void runSession(const QDateTime &at)
    {
        state = InterviewSessionLifecycleState::running;
        connected = true;
        Q_EMIT onSessionStarted(at);
    }
};

class FakeCaptureSubscription final : public DesktopAudioCaptureSubscription
{
public:
    bool active = true;
    // The client's: a closed gate holds the cancel's answer.
    QPointer<Gate> cancelGate;
    QCoro::Task<void> cancel() override;
    [[nodiscard]] bool isActive() const override { return active; }
};

// The host's capture as a script: permission replies, start and stop calls, events from the test.
class FakeCaptureClient final : public DesktopAudioCaptureClient
{
public:
    DesktopAudioCapturePermissionStatus checked{true, true, true};
    DesktopAudioCapturePermissionStatus requested{true, true, true};
    QList<DesktopAudioCaptureSources> requests;
    QList<DesktopAudioCaptureSources> startsLog;
    int stops = 0;
    std::optional<QString> failCheck;
    std::optional<QString> failStart;
    // The code of the error answer every stop gets (PlatformException), if any.
    std::optional<QString> failStopWithCode;
    QList<QPointer<FakeCaptureSubscription>> subscriptions;
    // Closed: a subscription's cancel waits until it opens.
    Gate cancelGate;

    QCoro::Task<DesktopAudioCapturePermissionStatus> checkPermissions() override;
    QCoro::Task<DesktopAudioCapturePermissionStatus> requestPermissions(DesktopAudioCaptureSources sources) override;
    QCoro::Task<void> start(DesktopAudioCaptureSources sources) override;
    QCoro::Task<void> stop() override;
    std::unique_ptr<DesktopAudioCaptureSubscription> subscribe() override
    {
        auto subscription = std::make_unique<FakeCaptureSubscription>();
        subscription->cancelGate = &cancelGate;
        subscriptions.append(subscription.get());
        return subscription;
    }
    // Delivers an event to every active listener.
    void emitEvent(const DesktopAudioCaptureEvent &event)
    {
        for (const auto &subscription : std::as_const(subscriptions)) {
            if (subscription && subscription->active) {
                Q_EMIT subscription->eventReceived(event);
            }
        }
    }
    [[nodiscard]] int activeSubscriptions() const
    {
        int n = 0;
        for (const auto &subscription : subscriptions) {
            n += subscription && subscription->active ? 1 : 0;
        }
        return n;
    }
};

// The in-memory store with one key whose writes fail (throw), once or always, and one whose
// reads fail (throw) always.
class ScriptedPreferencesStore final : public PreferencesStore
{
public:
    explicit ScriptedPreferencesStore(InMemoryPreferencesStore &inner)
        : m_inner(inner)
    {
    }
    QString failWritesOf;
    QString failReadsOf;
    bool failOnce = false;
    // Runs at the start of every write, before it fails or goes through (the key it writes).
    std::function<void(const QString &key)> beforeWrite;

    std::optional<QString> getString(const QString &key) override { checkRead(key); return m_inner.getString(key); }
    std::optional<qint64> getInt(const QString &key) override { checkRead(key); return m_inner.getInt(key); }
    std::optional<double> getDouble(const QString &key) override { checkRead(key); return m_inner.getDouble(key); }
    std::optional<bool> getBool(const QString &key) override { checkRead(key); return m_inner.getBool(key); }
    std::optional<QStringList> getStringList(const QString &key) override { checkRead(key); return m_inner.getStringList(key); }
    bool containsKey(const QString &key) override { return m_inner.containsKey(key); }
    QStringList keys() override { return m_inner.keys(); }
    bool setString(const QString &key, const QString &value) override { check(key); return m_inner.setString(key, value); }
    bool setInt(const QString &key, qint64 value) override { check(key); return m_inner.setInt(key, value); }
    bool setDouble(const QString &key, double value) override { check(key); return m_inner.setDouble(key, value); }
    bool setBool(const QString &key, bool value) override { check(key); return m_inner.setBool(key, value); }
    bool setStringList(const QString &key, const QStringList &value) override { check(key); return m_inner.setStringList(key, value); }
    bool remove(const QString &key) override { check(key); return m_inner.remove(key); }

private:
    void checkRead(const QString &key) const
    {
        if (!failReadsOf.isEmpty() && key == failReadsOf) {
            throw PreferencesStoreException(QStringLiteral("read failed"));
        }
    }
    void check(const QString &key)
    {
        if (beforeWrite) {
            beforeWrite(key);
        }
        if (!failWritesOf.isEmpty() && key == failWritesOf) {
            if (failOnce) {
                failWritesOf.clear();
            }
            throw PreferencesStoreException(QStringLiteral("write failed"));
        }
    }
    InMemoryPreferencesStore &m_inner;
};

// The rating repository sends feedback through the account's API, which no copilot test reaches.
class UnusedUserApi final : public UserApi
{
public:
    QCoro::Task<Result<UserProfileApiModel>> getProfile() override;
    QCoro::Task<Result<QString>> redeemCode(QString) override;
    QCoro::Task<Result<void>> sendFeedback(QString) override;

private:
    static StateException unused() { return StateException(QStringLiteral("not used by the copilot tests")); }
};

// One view model over fakes. `create()` builds it (its load starts at once); the fakes can be
// scripted before.
struct CopilotRig {
    FakeClock clock;
    InMemoryPreferencesStore store;
    ScriptedPreferencesStore scripted{store};
    AppSettingsProvider appSettings{store};
    InterviewSharedPreferencesRepository preferences{scripted};
    FakeInterviewRepository repository;
    UnusedUserApi userApi;
    UserRatingRepository rating{store, userApi};
    RecordingCopilotAnalytics analytics;
    std::shared_ptr<FakeCaptureClient> capture = std::make_shared<FakeCaptureClient>();
    bool withCaptureClient = true;
    // The phone variant: a session's sound comes from a PC relay.
    bool phone = false;
    std::shared_ptr<FakeSessionCoordinator> coordinator;
    std::shared_ptr<FakeLatencyProbeControl> probe = std::make_shared<FakeLatencyProbeControl>();
    std::optional<InterviewSessionCoordinatorWiring> wiring;
    // Set: the view model gets this coordinator instead of the scripted one (`coordinator` stays null).
    std::function<std::shared_ptr<InterviewSessionCoordinator>(InterviewSessionCoordinatorWiring)> makeCoordinator;
    std::unique_ptr<CopilotViewModel> vm;

    CopilotViewModel &create()
    {
        CopilotViewModelDependencies dependencies{
            .analytics = analytics,
            .appSettings = appSettings,
            .preferences = preferences,
            .repository = repository,
            .rating = rating,
            .clock = clock,
            .createCaptureClient = [this]() -> std::shared_ptr<DesktopAudioCaptureClient> {
                return withCaptureClient ? capture : nullptr;
            },
            .createCoordinator = [this](InterviewSessionCoordinatorWiring w) -> std::shared_ptr<InterviewSessionCoordinator> {
                wiring = w;
                if (makeCoordinator) {
                    return makeCoordinator(std::move(w));
                }
                coordinator = std::make_shared<FakeSessionCoordinator>();
                return coordinator;
            },
            .createLatencyProbe = [this] { return makeFakeLatencyProbe(probe); },
            .mainNodePingUrl = QUrl(QStringLiteral("https://main.example:443/ping")),
            .usesNativeAudioCapture = !phone,
        };
        vm = std::make_unique<CopilotViewModel>(std::move(dependencies));
        return *vm;
    }

    // Lets through whatever a gate of the fakes still holds, so that no coroutine of the view model
    // stays suspended on a fake that goes: rigs call it at their end.
    void releaseGates()
    {
        for (Gate *gate : {&repository.resumesGate, &repository.languagesGate, &repository.edgeNodesGate, &repository.generateGate,
                 &repository.balanceGate, &capture->cancelGate}) {
            gate->release();
        }
        if (coordinator) {
            coordinator->startGate.release();
        }
    }
    ~CopilotRig() { releaseGates(); }

    // Created, with its load finished (the fakes answer at once unless a gate is closed).
    CopilotViewModel &loaded()
    {
        create();
        if (vm->load().running()) {
            (void)QTest::qWaitFor([this] { return !vm->load().running(); }, 2000);
        }
        return *vm;
    }

    // One server message with the given fields.
    static InterviewCopilotMessage message(const QString &id, const QString &question = {}, const QString &answer = {},
        const QString &sound = {}, const QString &microphone = {})
    {
        InterviewCopilotMessage m;
        m.id = id;
        m.question = question;
        m.answer = answer;
        m.sound = sound;
        m.microphone = microphone;
        return m;
    }
};

} // namespace vq::test
