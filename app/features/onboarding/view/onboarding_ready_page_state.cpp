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
#include "utils/signal_wait.h"

namespace vq {

namespace {

// How many of the plan's topics the card lists.
constexpr qsizetype kShownTopics = 3;

} // namespace

OnboardingReadyPageState::OnboardingReadyPageState(OnboardingFlowViewModel &flow, Services services, QObject *parent)
    : QObject(parent)
    , m_flow(&flow)
    , m_services(std::move(services))
{
    connect(&flow, &OnboardingFlowViewModel::changed, this, &OnboardingReadyPageState::changed);
}

OnboardingReadyPageState::~OnboardingReadyPageState() = default;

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
    QPointer<OnboardingReadyPageState> self(this);
    AppAnalyticsService *analytics = m_services.analytics;
    m_starting = true;
    m_micResult.reset();
    Q_EMIT changed();
    try {
        const MicResult result = co_await checkMicrophone();
        if (analytics) {
            startDetached(analytics->track(QStringLiteral("onboarding_action"), {{QStringLiteral("screen"), QStringLiteral("onboarding_ready")},
                                                                                 {QStringLiteral("action"), QStringLiteral("mic_result")},
                                                                                 {QStringLiteral("result"), micResultName(result)}}),
                          "onboarding analytics");
        }
        if (!self) {
            co_return;
        }
        if (!m_shown) {
            // The page went during the check; a page shown again later starts afresh.
            m_starting = false;
            Q_EMIT changed();
            co_return;
        }
        switch (result) {
        case MicResult::unsupported:
            co_await showEndDialog(QStringLiteral("这台电脑暂时不能模拟面试"),
                                   QStringLiteral("模拟面试需要电脑支持通话降噪（回声消除），不然 AI 面试官的声音会被麦克风录回去。"
                                                  "新手引导先到这里，你可以直接在首页用面试辅助。"),
                                   QStringLiteral("audio_unsupported"));
            break;
        case MicResult::denied:
        case MicResult::error:
            m_micResult = result;
            Q_EMIT changed();
            break;
        case MicResult::granted: {
            QPointer<OnboardingFlowViewModel> flow = m_flow;
            std::optional<OnboardingMockLaunch> launch;
            if (flow) {
                launch = co_await flow->prepareMock();
            }
            if (!self || !m_shown || !launch) {
                break;
            }
            if (launch->onboardingTrial) {
                co_await openLiveScreen(launch->sessionId, launch->wsUrl);
            } else {
                co_await showEndDialog(QStringLiteral("模拟面试已经练过了"), QStringLiteral("这个账号已经开始过一场模拟面试了，引导先到这里。"),
                                       QStringLiteral("trial_unavailable"));
            }
            break;
        }
        }
    } catch (...) {
        if (self) {
            m_starting = false;
            Q_EMIT changed();
        }
        throw;
    }
    if (self) {
        m_starting = false;
        Q_EMIT changed();
    }
}

QCoro::Task<OnboardingReadyPageState::MicResult> OnboardingReadyPageState::checkMicrophone()
{
    QPointer<OnboardingReadyPageState> self(this);
    std::shared_ptr<MockInterviewAudioEngine> engine = m_services.audioEngines ? m_services.audioEngines() : nullptr;
    if (!engine) {
        // Without the host's engine there is nothing that could cancel the echo.
        co_return MicResult::unsupported;
    }
    MicResult result = MicResult::error;
    try {
        const MockInterviewAudioSupport support = co_await engine->checkSupport();
        if (!support.supported || !support.voiceProcessingAvailable) {
            result = MicResult::unsupported;
        } else {
            const MockInterviewAudioPermissionStatus current = co_await engine->checkPermission();
            if (current == MockInterviewAudioPermissionStatus::granted) {
                result = MicResult::granted;
            } else if (!self || !m_shown) {
                result = MicResult::error;
            } else {
                std::function<bool(const MockInterviewAudioPermissionStatus &)> isGranted
                    = [](const MockInterviewAudioPermissionStatus &status) { return status == MockInterviewAudioPermissionStatus::granted; };
                std::function<QCoro::Task<MockInterviewAudioPermissionStatus>()> request = [engine] { return engine->requestPermission(); };
                const MockInterviewAudioPermissionStatus answer = co_await requestPermissionWithRationale(
                    MockInterviewAudioPermissionStatus::denied, isGranted, PermissionPurpose::microphone, request);
                result = answer == MockInterviewAudioPermissionStatus::granted ? MicResult::granted : MicResult::denied;
            }
        }
    } catch (...) {
        result = MicResult::error;
    }
    try {
        co_await engine->dispose();
    } catch (...) {
        // The check's client is gone either way.
    }
    co_return result;
}

QCoro::Task<void> OnboardingReadyPageState::showEndDialog(QString title, QString text, QString reason)
{
    QPointer<OnboardingReadyPageState> self(this);
    m_endDialog = EndDialog{std::move(title), std::move(text)};
    m_endDialogAbandoned = false;
    Q_EMIT changed();
    const bool closed = co_await waitForSignalOrDestroyed(this, &OnboardingReadyPageState::endDialogClosed);
    if (!closed || !self || m_endDialogAbandoned) {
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
    // Kept apart from the page: the live screen may report after the page has gone.
    auto endReason = std::make_shared<std::optional<QString>>();
    MockInterviewLiveRouteExtra extra;
    extra.sessionId = sessionId;
    extra.wsUrl = wsUrl;
    extra.jobTitle = flow ? flow->jobTitle() : std::nullopt;
    extra.isOnboardingTrial = true;
    extra.onEnded = [endReason](const QString &reason) { *endReason = reason; };
    if (m_services.navigator) {
        QPointer<Navigator> navigator = m_services.navigator;
        const QString location = mockInterviewLiveLocation(sessionId);
        const QVariant argument = QVariant::fromValue(extra);
        co_await navigator->pushFor(location, argument);
    }
    if (flow) {
        co_await flow->onMockClosed(*endReason);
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
