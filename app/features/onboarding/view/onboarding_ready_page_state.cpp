#include "onboarding_ready_page_state.h"

#include "onboarding/view_models/onboarding_flow_view_model.h"

#include "mock_interview/screens/mock_interview_route_extras.h"

#include "analytics/app_analytics_service.h"
#include "navigation/navigator.h"
#include "navigation/route_extras.h"
#include "platform/host_messenger.h"
#include "qml/permissions.h"
#include "qml/web/url_launcher.h"
#include "services/service_registry.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"
#include "utils/signal_wait.h"

namespace vq {

namespace {

// How many of the plan's topics the card lists.
constexpr qsizetype kShownTopics = 3;

// Gives back a check's engine client that nobody is left to use; its failure is nobody's concern.
QCoro::Task<void> disposeQuietly(std::shared_ptr<MockInterviewAudioEngine> engine)
{
    try {
        // no object to guard: it holds the client itself, and nothing follows
        co_await engine->dispose();
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
    }
}

// The trial's launch as the flow prepares it; none when the flow went meanwhile, which leaves
// nothing to launch.
QCoro::Task<std::optional<OnboardingMockLaunch>> prepareTrial(QPointer<OnboardingFlowViewModel> flow)
{
    if (!flow) {
        co_return std::nullopt;
    }
    try {
        co_return co_await guarded(flow.data(), flow->prepareMock());
    } catch (const OwnerGone &) {
        co_return std::nullopt;
    }
}

} // namespace

OnboardingReadyPageState::OnboardingReadyPageState(OnboardingFlowViewModel &flow, Services services, QObject *parent)
    : QObject(parent)
    , m_flow(&flow)
    , m_services(std::move(services))
{
    connect(&flow, &OnboardingFlowViewModel::changed, this, &OnboardingReadyPageState::changed);
}

OnboardingReadyPageState::~OnboardingReadyPageState()
{
    markGone(this);
}

QString OnboardingReadyPageState::micResultName(MicResult result)
{
    switch (result) {
    case MicResult::granted:
        return QStringLiteral("granted");
    case MicResult::denied:
        return QStringLiteral("denied");
    case MicResult::unsupported:
        return QStringLiteral("unsupported");
    case MicResult::error:
        return QStringLiteral("error");
    }
    return {};
}

QStringList OnboardingReadyPageState::topics() const
{
    QStringList titles;
    if (!m_flow || !m_flow->interviewPlan()) {
        return titles;
    }
    for (const MockInterviewPlanTopic &topic : m_flow->interviewPlan()->topics) {
        if (titles.size() == kShownTopics) {
            break;
        }
        titles.append(topic.title);
    }
    return titles;
}

QString OnboardingReadyPageState::jobLine() const
{
    const QString title = m_flow ? m_flow->jobTitle().value_or(QString()).trimmed() : QString();
    const QString line = QStringLiteral("按你的简历出的题");
    return title.isEmpty() ? line : title + QStringLiteral(" · ") + line;
}

QString OnboardingReadyPageState::startLabel() const
{
    const bool running = m_flow && m_flow->mockSession() && m_flow->mockSession()->isActive();
    return running ? QStringLiteral("回到面试") : QStringLiteral("开始面试");
}

bool OnboardingReadyPageState::busy() const
{
    return m_starting || (m_flow && m_flow->preparingMock());
}

QString OnboardingReadyPageState::problem() const
{
    if (m_micResult == MicResult::denied) {
        return QStringLiteral("需要麦克风权限才能开始模拟面试。请在 Windows 设置里打开麦克风访问，并允许桌面应用使用麦克风，再回来点开始。");
    }
    if (m_micResult == MicResult::error) {
        return QStringLiteral("麦克风暂时没准备好，请再点一次开始。");
    }
    return m_flow ? m_flow->mockError().value_or(QString()) : QString();
}

void OnboardingReadyPageState::setShown(bool shown)
{
    if (m_shown == shown) {
        return;
    }
    m_shown = shown;
    Q_EMIT changed();
    if (!shown && m_endDialog) {
        // The dialog went with its page: its press ends without leaving the flow.
        m_endDialog.reset();
        m_endDialogAbandoned = true;
        Q_EMIT changed();
        Q_EMIT endDialogClosed();
    }
}

void OnboardingReadyPageState::start()
{
    if (m_starting) {
        return;
    }
    startDetached(runStart(), "onboarding trial start");
}

QCoro::Task<void> OnboardingReadyPageState::runStart()
{
    if (m_starting || !m_flow) {
        co_return;
    }
    m_starting = true;
    m_micResult.reset();
    Q_EMIT changed();
    try {
        const MicResult result = co_await guarded(this, checkMicrophone());
        if (m_services.analytics) {
            startDetached(m_services.analytics->track(QStringLiteral("onboarding_action"),
                                                      {{QStringLiteral("screen"), QStringLiteral("onboarding_ready")},
                                                       {QStringLiteral("action"), QStringLiteral("mic_result")},
                                                       {QStringLiteral("result"), micResultName(result)}}),
                          "onboarding analytics");
        }
        if (!m_shown) {
            // The page went during the check; a page shown again later starts afresh.
            m_starting = false;
            Q_EMIT changed();
            co_return;
        }
        switch (result) {
        case MicResult::unsupported:
            co_await guarded(this, showEndDialog(QStringLiteral("这台电脑暂时不能模拟面试"),
                                                 QStringLiteral("模拟面试需要电脑支持通话降噪（回声消除），不然 AI 面试官的声音会被麦克风录回去。"
                                                                "新手引导先到这里，你可以直接在首页用面试辅助。"),
                                                 QStringLiteral("audio_unsupported")));
            break;
        case MicResult::denied:
        case MicResult::error:
            m_micResult = result;
            Q_EMIT changed();
            break;
        case MicResult::granted: {
            const std::optional<OnboardingMockLaunch> launch = co_await guarded(this, prepareTrial(m_flow));
            if (!m_shown || !launch) {
                break;
            }
            if (launch->onboardingTrial) {
                co_await guarded(this, openLiveScreen(launch->sessionId, launch->wsUrl));
            } else {
                co_await guarded(this, showEndDialog(QStringLiteral("模拟面试已经练过了"),
                                                     QStringLiteral("这个账号已经开始过一场模拟面试了，引导先到这里。"),
                                                     QStringLiteral("trial_unavailable")));
            }
            break;
        }
        }
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        m_starting = false;
        Q_EMIT changed();
        throw;
    }
    m_starting = false;
    Q_EMIT changed();
}

QCoro::Task<OnboardingReadyPageState::MicResult> OnboardingReadyPageState::checkMicrophone()
{
    std::shared_ptr<MockInterviewAudioEngine> engine = m_services.audioEngines ? m_services.audioEngines() : nullptr;
    if (!engine) {
        // Without the host's engine there is nothing that could cancel the echo.
        co_return MicResult::unsupported;
    }
    MicResult result = MicResult::error;
    try {
        const MockInterviewAudioSupport support = co_await guarded(this, engine->checkSupport());
        if (!support.supported || !support.voiceProcessingAvailable) {
            result = MicResult::unsupported;
        } else {
            const MockInterviewAudioPermissionStatus current = co_await guarded(this, engine->checkPermission());
            if (current == MockInterviewAudioPermissionStatus::granted) {
                result = MicResult::granted;
            } else if (!m_shown) {
                result = MicResult::error;
            } else {
                std::function<bool(const MockInterviewAudioPermissionStatus &)> isGranted
                    = [](const MockInterviewAudioPermissionStatus &status) { return status == MockInterviewAudioPermissionStatus::granted; };
                std::function<QCoro::Task<MockInterviewAudioPermissionStatus>()> request = [engine] { return engine->requestPermission(); };
                const MockInterviewAudioPermissionStatus answer
                    = co_await guarded(this, requestPermissionWithRationale(MockInterviewAudioPermissionStatus::denied, isGranted,
                                                                            PermissionPurpose::microphone, request));
                result = answer == MockInterviewAudioPermissionStatus::granted ? MicResult::granted : MicResult::denied;
            }
        }
    } catch (const OwnerGone &) {
        // The page went mid-check: the check's client is given back all the same, by the local.
        startDetached(disposeQuietly(engine), "onboarding microphone check: give back the engine");
        throw;
    } catch (...) {
        result = MicResult::error;
    }
    try {
        co_await guarded(this, engine->dispose());
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        // The check's client is gone either way.
    }
    co_return result;
}

QCoro::Task<void> OnboardingReadyPageState::showEndDialog(QString title, QString text, QString reason)
{
    m_endDialog = EndDialog{std::move(title), std::move(text)};
    m_endDialogAbandoned = false;
    Q_EMIT changed();
    const bool closed = co_await guarded(this, waitForSignalOrDestroyed(this, &OnboardingReadyPageState::endDialogClosed));
    if (!closed || m_endDialogAbandoned) {
        co_return;
    }
    Q_EMIT skipRequested(reason);
}

void OnboardingReadyPageState::closeEndDialog()
{
    if (!m_endDialog) {
        return;
    }
    m_endDialog.reset();
    Q_EMIT changed();
    Q_EMIT endDialogClosed();
}

QCoro::Task<void> OnboardingReadyPageState::openLiveScreen(qint64 sessionId, QString wsUrl)
{
    QPointer<OnboardingFlowViewModel> flow = m_flow;
    // Kept apart from the page: the live screen may report after the page has gone, and the flow
    // still hears of the end. So these waits are the flow's, not the page's.
    auto endReason = std::make_shared<std::optional<QString>>();
    MockInterviewLiveRouteExtra extra;
    extra.sessionId = sessionId;
    extra.wsUrl = wsUrl;
    extra.jobTitle = flow ? flow->jobTitle() : std::nullopt;
    extra.isOnboardingTrial = true;
    extra.onEnded = [endReason](const QString &reason) { *endReason = reason; };
    try {
        if (m_services.navigator) {
            QPointer<Navigator> navigator = m_services.navigator;
            const QString location = mockInterviewLiveLocation(sessionId);
            const QVariant argument = QVariant::fromValue(extra);
            co_await guarded(flow.data(), navigator->pushFor(location, argument));
        }
        if (flow) {
            co_await guarded(flow.data(), flow->onMockClosed(*endReason));
        }
    } catch (const OwnerGone &) {
        // The flow went meanwhile: nobody is left to hear of the end.
    }
}

void OnboardingReadyPageState::openSettings()
{
    if (m_services.openMicrophoneSettings) {
        m_services.openMicrophoneSettings();
    }
}

std::unique_ptr<OnboardingReadyPageState> makeOnboardingReadyPageState(ServiceRegistry &registry, Navigator &navigator,
                                                                       OnboardingFlowViewModel &flow, QObject *parent)
{
    OnboardingReadyPageState::Services services;
    services.navigator = &navigator;
    services.audioEngines = []() -> std::shared_ptr<MockInterviewAudioEngine> {
        channels::BinaryMessenger *messenger = hostMessenger();
        if (!messenger) {
            return nullptr;
        }
        return std::make_shared<MethodChannelMockInterviewAudioEngine>(*messenger);
    };
    UrlLauncher *launcher = registry.find<UrlLauncher>();
    services.openMicrophoneSettings = [launcher] {
        if (launcher) {
            startDetached(openMicrophoneSettings(*launcher), "open the microphone settings");
        }
    };
    services.analytics = registry.find<AppAnalyticsService>();
    return std::make_unique<OnboardingReadyPageState>(flow, std::move(services), parent);
}

} // namespace vq
