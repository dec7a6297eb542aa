#include "copilot_view_model_factory.h"

#include "copilot/data/copilot_latency_probe.h"

#include "interview/audio/mac_desktop_audio_source.h"
#include "interview/audio/mobile_microphone_audio_source.h"
#include "interview/session/interview_session_coordinator_impl.h"

#include "build_config.h"
#include "platform/host_messenger.h"
#include "services/service_registry.h"

namespace vq {

namespace {
// https, the product's web host, port 443, "/ping".
QUrl webHostPingUrl()
{
    QUrl url(QStringLiteral(VQ_WEB_HOST));
    url.setScheme(QStringLiteral("https"));
    url.setPort(443);
    url.setPath(QStringLiteral("/ping"));
    return url;
}

// The coordinator and the sources it borrows, released together (the coordinator first).
struct CoordinatorBundle {
    // The application's services, which the release reads till it ends: released last.
    std::shared_ptr<void> servicesHeld;
    std::shared_ptr<DesktopAudioCaptureClient> captureClient;
    std::unique_ptr<InterviewAudioSource> desktopSource;
    std::unique_ptr<MobileMicrophoneAudioSource> microphoneSource;
    std::unique_ptr<InterviewSessionCoordinatorImpl> coordinator;
};
} // namespace

CopilotViewModelFactory::CopilotViewModelFactory(ServiceRegistry &registry, QUrl mainNodePingUrl)
    : m_registry(registry)
    , m_mainNodePingUrl(mainNodePingUrl.isEmpty() ? webHostPingUrl() : std::move(mainNodePingUrl))
{
}

std::unique_ptr<CopilotViewModel> CopilotViewModelFactory::create(AppPlatform platform)
{
    ServiceRegistry &r = m_registry;
    auto &clock = r.get<Clock>();
    auto &analytics = r.get<AppAnalyticsService>();
    auto &repository = r.get<InterviewRepository>();
    CopilotViewModelDependencies dependencies{
        .analytics = analytics,
        .appSettings = r.get<AppSettingsProvider>(),
        .preferences = r.get<InterviewSharedPreferencesRepository>(),
        .repository = repository,
        .rating = r.get<UserRatingRepository>(),
        .clock = clock,
        .createCaptureClient = [&clock]() -> std::shared_ptr<DesktopAudioCaptureClient> {
            channels::BinaryMessenger *messenger = hostMessenger();
            if (!messenger) {
                return nullptr;
            }
            return std::make_shared<MethodChannelDesktopAudioCaptureClient>(*messenger, clock);
        },
        .createCoordinator = [&r, &clock, &analytics, &repository](InterviewSessionCoordinatorWiring wiring)
            -> std::shared_ptr<InterviewSessionCoordinator> {
            auto bundle = std::make_shared<CoordinatorBundle>();
            bundle->servicesHeld = r.hold();
            bundle->captureClient = wiring.captureClient;
            if (wiring.usesNativeAudioCapture) {
                if (wiring.captureClient) {
                    bundle->desktopSource =
                        std::make_unique<MacDesktopAudioSource>(*wiring.captureClient, clock, wiring.requestedSources);
                } else {
                    bundle->desktopSource = std::make_unique<UnsupportedInterviewAudioSource>();
                }
            }
            // The coordinator follows this microphone's health and counters itself.
            bundle->microphoneSource = std::make_unique<MobileMicrophoneAudioSource>(clock);
            bundle->coordinator = std::make_unique<InterviewSessionCoordinatorImpl>(analytics, wiring.buildDiagnosticsPayload,
                bundle->desktopSource.get(), repository, *bundle->microphoneSource, clock);
            return std::shared_ptr<InterviewSessionCoordinator>(bundle, bundle->coordinator.get());
        },
        .createLatencyProbe = [&clock] { return createHttpInterviewEdgeLatencyProbe(clock); },
        .mainNodePingUrl = m_mainNodePingUrl,
        .usesNativeAudioCapture = !isPhonePlatform(platform),
    };
    return std::make_unique<CopilotViewModel>(std::move(dependencies));
}

} // namespace vq
