// The host's headers first: they name a method "emit", which Qt's headers make a macro.
#include "mock_audio/mock_audio_channel.h"
#include "scripted_mock_audio_engine.h"

#include "mock_live_screen_rig.h"

#include "analytics/app_analytics_service.h"
#include "api_test_rig.h"
#include "await_task.h"
#include "channel_test_support.h"
#include "fake_cloud_analytics.h"
#include "fake_cloud_mock_session.h"

#include "mock_interview/data/mock_interview_session_transport.h"
#include "utils/completion.h"
#include "utils/signal_wait.h"

#include <channels/method_channel.h>
#include <channels/standard_codec.h>

#include <QPointer>

#include <algorithm>
#include <QTest>

namespace vq::test {

namespace {

const std::string windowChannel = "com.tesvard.vasterquill/desktop_window";
const std::string audioChannel = "com.tesvard.vasterquill/mock_interview_audio";

// The app's side of the messenger, recording every method call the app sends on the engine's
// channel with the lease it names.
class RecordingMessenger final : public channels::BinaryMessenger
{
public:
    explicit RecordingMessenger(channels::BinaryMessenger &inner)
        : m_inner(inner)
    {
    }
    void send(const std::string &channel, channels::ByteArray message, channels::BinaryReply reply) override
    {
        if (channel == audioChannel) {
            try {
                const channels::MethodCall call = channels::standard_method_codec::decodeMethodCall(message);
                QString entry = QString::fromStdString(call.method);
                if (const auto *map = call.arguments.getIf<channels::EncodableMap>()) {
                    const auto it = map->find("clientLeaseId");
                    if (it != map->end()) {
                        if (const auto *lease = it->second.getIf<std::string>()) {
                            entry += QLatin1Char(' ') + QString::fromStdString(*lease);
                        }
                    }
                }
                calls.append(entry);
            } catch (...) {
                calls.append(QStringLiteral("?"));
            }
        }
        m_inner.send(channel, std::move(message), std::move(reply));
    }
    void setMessageHandler(const std::string &channel, channels::BinaryMessageHandler handler) override
    {
        m_inner.setMessageHandler(channel, std::move(handler));
    }

    QStringList calls;

private:
    channels::BinaryMessenger &m_inner;
};

// The host's end of the window channel: records the app's calls and sends the close and quit
// requests.
struct WindowHost {
    explicit WindowHost(channels::BinaryMessenger &messenger)
        : channel(messenger, windowChannel)
    {
        channel.setMethodCallHandler([this](const channels::MethodCall &call, channels::MethodResult result) {
            QString entry = QString::fromStdString(call.method);
            if (const bool *value = call.arguments.getIf<bool>()) {
                entry += *value ? QStringLiteral(" true") : QStringLiteral(" false");
            } else if (const auto *map = call.arguments.getIf<channels::EncodableMap>()) {
                for (const auto &[key, value] : *map) {
                    if (const bool *flag = value.getIf<bool>()) {
                        entry += *flag ? QStringLiteral(" true") : QStringLiteral(" false");
                    }
                }
            }
            calls.append(entry);
            result.success();
        });
    }
    channels::MethodChannel channel;
    QStringList calls;
};

// Process-wide: the app's subscription to the engine's events is made once per messenger.
struct HostSide {
    LoopMessenger loop;
    ScriptedMockAudioEngine engine;
    host::MockInterviewAudioChannelHandler handler { loop.host(), engine };
    RecordingMessenger app { loop.app() };
    WindowHost window { loop.host() };
};

HostSide &hostSide()
{
    static auto *side = new HostSide();
    return *side;
}

// The preference store's choice, read only once the test lets it through.
class HeldChoiceStore final : public QObject, public MockInterviewAnswerChoiceStore
{
    Q_OBJECT

public:
    HeldChoiceStore(MockInterviewAnswerChoiceStore &inner, bool hold)
        : m_inner(inner)
        , m_held(hold)
    {
    }
    QCoro::Task<std::optional<bool>> readShowsAnswers() override
    {
        if (m_held) {
            co_await waitForSignalOrDestroyed(this, &HeldChoiceStore::released);
        }
        auto value = co_await m_inner.readShowsAnswers();
        // The reader resumes as this returns: once delivered, the screen has the value.
        m_delivered = true;
        co_return value;
    }
    QCoro::Task<void> writeShowsAnswers(bool value) override { co_await m_inner.writeShowsAnswers(value); }
    void release()
    {
        m_held = false;
        Q_EMIT released();
    }
    [[nodiscard]] bool delivered() const { return m_delivered; }

Q_SIGNALS:
    void released();

private:
    MockInterviewAnswerChoiceStore &m_inner;
    bool m_held;
    bool m_delivered = false;
};

// The session's transport, counting the sockets asked for; a held one opens when the test lets it.
class HeldSocketTransport final : public MockInterviewSessionTransport
{
public:
    HeldSocketTransport(std::shared_ptr<MockInterviewSessionTransport> inner, bool hold)
        : m_inner(std::move(inner))
        , m_held(hold ? std::make_shared<OneShotCompletion>() : nullptr)
    {
    }
    QCoro::Task<std::shared_ptr<MockInterviewSessionConnection>> connect(QString url) override
    {
        ++asked;
        if (const std::shared_ptr<OneShotCompletion> held = m_held; held && !held->isDone()) {
            (void)co_await waitForSignalOrDestroyed(held.get(), &OneShotCompletion::finished);
        }
        co_return co_await m_inner->connect(std::move(url));
    }
    void release()
    {
        if (m_held) {
            m_held->settle();
        }
    }

    int asked = 0;

private:
    std::shared_ptr<MockInterviewSessionTransport> m_inner;
    std::shared_ptr<OneShotCompletion> m_held;
};

} // namespace

struct MockLiveScreenRig::Impl {
    ApiRig api;
    FakeMockSessionCloud &cloud { api.cloud.area<FakeMockSessionCloud>() };
    FakeAnalyticsCollector &collector { api.cloud.area<FakeAnalyticsCollector>() };
    std::unique_ptr<UmamiAppAnalyticsService> analytics;
    SharedPreferencesMockInterviewAnswerChoiceStore preferencesChoice { api.preferences };
    std::shared_ptr<HeldChoiceStore> choices;
    std::unique_ptr<MethodChannelDesktopWindowClient> window;
    std::shared_ptr<MethodChannelMockInterviewAudioEngine> engine;
    std::shared_ptr<HeldSocketTransport> transport;
    std::unique_ptr<MockInterviewLiveScreenState> state;
    int closes = 0;
    int signOuts = 0;
    QStringList endReasons;
    int settings = 0;
};

MockLiveScreenRig::MockLiveScreenRig(Options options)
    : d(std::make_unique<Impl>())
{
    HostSide &host = hostSide();
    host.engine.reset();
    host.engine.supported = options.supported;
    host.engine.voiceProcessingAvailable = options.voiceProcessing;
    host.engine.permission = options.permission.toStdString();
    if (options.permissionAfterRequest) {
        host.engine.permissionAfterRequest = options.permissionAfterRequest->toStdString();
    }
    host.app.calls.clear();
    host.window.calls.clear();
    d->api.signIn();
    d->api.client->setOnUnauthorized([impl = d.get()] { ++impl->signOuts; });
    if (options.storedChoice) {
        d->api.preferences.setBool(QStringLiteral("MOCK_INTERVIEW_SHOWS_ANSWERS_V1"), *options.storedChoice);
    }
    UmamiAnalyticsConfig config;
    config.endpoint = QUrl(d->api.cloud.origin() + QStringLiteral("/api/share"));
    config.website = QStringLiteral("0f6e2ab4-4e45-4b4f-9a57-1c8c2b7c4d10");
    config.hostname = QStringLiteral("api.vasterquill.example");
    d->analytics = std::make_unique<UmamiAppAnalyticsService>(d->api.identity, d->api.context, d->api.deviceInfo, d->api.appInfo, config,
        d->api.network, d->api.clock);
    d->choices = std::make_shared<HeldChoiceStore>(d->preferencesChoice, options.holdStoredChoice);
    d->window = std::make_unique<MethodChannelDesktopWindowClient>(host.loop.app());
    d->engine = std::make_shared<MethodChannelMockInterviewAudioEngine>(host.app);

    MockInterviewLiveScreenState::Parameters parameters;
    parameters.sessionId = options.sessionId;
    parameters.socketPath = QStringLiteral("/api/mock-interview/session?session_id=") + QString::number(options.sessionId);
    if (!options.jobTitle.trimmed().isEmpty()) {
        parameters.jobTitle = options.jobTitle.trimmed();
    }
    parameters.isOnboardingTrial = options.onboardingTrial;
    Impl *impl = d.get();
    parameters.onEnded = [impl](const QString &reason) { impl->endReasons.append(reason); };
    d->transport
        = std::make_shared<HeldSocketTransport>(std::make_shared<IoMockInterviewSessionTransport>(*d->api.client), options.holdSocket);
    MockInterviewLiveScreenState::Services services { d->engine, d->transport,
        d->choices, d->api.clock, d->analytics.get(), d->window.get(), [impl] { ++impl->settings; } };
    d->state = std::make_unique<MockInterviewLiveScreenState>(parameters, services);
    QObject::connect(d->state.get(), &MockInterviewLiveScreenState::closeRequested, [impl] { ++impl->closes; });
}

MockLiveScreenRig::~MockLiveScreenRig()
{
    // The session's teardown releases the engine client only once the host has answered it: the
    // next test starts on a quiet host.
    const std::weak_ptr<MethodChannelMockInterviewAudioEngine> client = d->engine;
    d->engine.reset();
    d->state.reset();
    QVERIFY2(QTest::qWaitFor([&client] { return client.expired(); }, 5000), "the screen's teardown did not reach the host");
}

bool MockLiveScreenRig::hostCaughtUp() const
{
    // Two calls: one resumes whatever waited on an earlier answer, the next comes after what that
    // sent.
    for (int i = 0; i < 2; ++i) {
        if (!awaitTask(d->engine->diagnostics())) {
            return false;
        }
    }
    return true;
}

MockInterviewLiveScreenState *MockLiveScreenRig::state() const { return d->state.get(); }
FakeClock &MockLiveScreenRig::clock() const { return d->api.clock; }
FakeMockSessionCloud &MockLiveScreenRig::cloud() const { return d->cloud; }
FakeCloud &MockLiveScreenRig::wholeCloud() const { return d->api.cloud; }
void MockLiveScreenRig::replaceLogin(const QString &token) { d->api.signIn(token); }
int MockLiveScreenRig::signOuts() const { return d->signOuts; }

FakeMockSessionPeer *MockLiveScreenRig::waitForPeer(int count) const
{
    if (!QTest::qWaitFor([this, count] { return d->cloud.peers().size() >= count && !d->cloud.peers()[count - 1]->frames().isEmpty(); }, 5000)) {
        return nullptr;
    }
    return d->cloud.peers()[count - 1];
}

void MockLiveScreenRig::setPermission(const QString &status) { hostSide().engine.permission = status.toStdString(); }

void MockLiveScreenRig::emitInputLevel(double rms) { hostSide().engine.emitEvent("inputLevel", { { "rms", rms }, { "peak", rms } }); }

bool MockLiveScreenRig::waitForQueuedResponse(const QString &responseId)
{
    const std::string id = responseId.toStdString();
    return QTest::qWaitFor([&id] {
        const auto &enqueues = hostSide().engine.enqueues;
        return std::any_of(enqueues.begin(), enqueues.end(), [&id](const auto &e) { return e.responseId == id && e.isFinal; });
    }, 5000);
}

void MockLiveScreenRig::playQueuedAudio(int count)
{
    hostSide().engine.play(count < 0 ? std::nullopt : std::optional(count));
}

void MockLiveScreenRig::closeScreen() { d->state.reset(); }
int MockLiveScreenRig::socketsAsked() const { return d->transport->asked; }
void MockLiveScreenRig::releaseSocket() { d->transport->release(); }
bool MockLiveScreenRig::engineRunning() const { return hostSide().engine.running; }

QStringList MockLiveScreenRig::engineCalls() const { return hostSide().app.calls; }
QString MockLiveScreenRig::engineLease() const { return d->engine->clientLeaseId(); }
QStringList MockLiveScreenRig::windowCalls() const { return hostSide().window.calls; }

std::optional<bool> MockLiveScreenRig::windowRequest(const QString &method) const
{
    auto answer = std::make_shared<std::optional<bool>>();
    hostSide().window.channel.invokeMethod(method.toStdString(), {}, [answer](const channels::MethodReply &reply) {
        const auto *success = std::get_if<channels::MethodSuccess>(&reply);
        const bool *value = success ? success->value.getIf<bool>() : nullptr;
        *answer = value ? *value : false;
    });
    (void)QTest::qWaitFor([answer] { return answer->has_value(); }, 5000);
    return *answer;
}

QList<QJsonObject> MockLiveScreenRig::analyticsEvents() const { return d->collector.events(); }

std::optional<bool> MockLiveScreenRig::storedChoice() const
{
    return d->api.preferences.getBool(QStringLiteral("MOCK_INTERVIEW_SHOWS_ANSWERS_V1"));
}

void MockLiveScreenRig::releaseStoredChoice()
{
    d->choices->release();
    QVERIFY2(QTest::qWaitFor([this] { return d->choices->delivered(); }, 5000), "the stored choice was not read");
}
int MockLiveScreenRig::closeRequests() const { return d->closes; }
QStringList MockLiveScreenRig::endReasons() const { return d->endReasons; }
int MockLiveScreenRig::openedSettings() const { return d->settings; }

} // namespace vq::test

#include "mock_live_screen_rig.moc"
