// Renders one location of the application into a PNG, for looking at screens without the host:
//   vq_ui_preview --location /landing --size 1280x720 --language en --out landing.png
#include "resumes/view_models/resume_save_gate.h"
#include "resumes/view/resume_variant.h"
#include "resumes/view/resume_view_state.h"
#include "fake_cloud_interview.h"
#include "app_router.h"
#include "shell_qml.h"
#include "qml_modules.h"
#include "route_test_services.h"
#include "auth/data/country_code_repository.h"
#include "auth/api/auth_phone_auth_client.h"
#include "qml/display_settings.h"
#include "fake_auth_repository.h"
#include "home_route_services.h"
#include "auth/view_models/login_screen_state.h"
#include "qml/notifications/notification_manager.h"
#include "route_screens.h"
#include "utils/clock.h"
#include "auth/data/html_loader.h"
#include "qml/web/web_pages.h"
#include "account/data/points_changed_signal.h"
#include "analytics/analytics_context_provider.h"
#include "analytics/app_analytics_service.h"
#include "purchase/data/order_repository.h"
#include "purchase/view_models/paywall_presenter.h"
#include "purchase/view_models/paywall_state.h"
#include "updates/api/app_update_api.h"
#include "updates/api/app_update_api_models.h"
#include "updates/data/app_update_repository.h"
#include "updates/version/version_api.h"
#include "updates/version/version_repository.h"
#include "updates/prompts/app_update_prompter.h"
#include "updates/updater/android_app_updater.h"
#include "updates/updater/windows_app_updater.h"
#include "updates/updater/windows_installer_launcher.h"
#include "storage/app_settings_provider.h"
#include "utils/detached_task.h"

#include "copilot_fixture.h"
#include "pc_relay_fixture.h"
#include "home/view_models/phone_sound_check.h"
#include "home/view_models/permission_guide.h"
#include "scripted_microphone_recorder.h"
#include "fake_cloud.h"
#include "interview_screen_fixture.h"
#include "fake_cloud_updates.h"
#include "in_memory_preferences_store.h"
#include "fake_cloud_knowledge_base.h"
#include "fake_cloud_jd_analysis.h"
#include "knowledge_base/view_models/knowledge_base_entries.h"
#include "knowledge_base/view_models/knowledge_base_view_model.h"
#include "knowledge_base/view_models/knowledge_import_view_model.h"
#include "knowledge_base/view_models/write_my_answer.h"
#include "knowledge_base_qml.h"
#include "interview/data/interview_repository.h"
#include "account/data/user_repository.h"
#include "resume_analysis_fixture.h"
#include "onboarding_analysis_fixture.h"
#include "resume_detail_fixture.h"
#include "onboarding_ready_fixture.h"
#include "fake_cloud_resume_import.h"
#include "materials/materials_routes.h"
#include "qml/dialogs/file_open_dialog.h"
#include "materials/view_models/resume_import_entry.h"
#include "resumes/import/resume_import_coordinator.h"
#include "resumes/resumes_services.h"
#include "mock_interview/data/mock_interview_repository.h"
#include "mock_interview/mock_interview_services.h"
#include "onboarding/onboarding_services.h"
#include "onboarding/view_models/onboarding_flow_view_model.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>
#include <QtEndian>

#include <cmath>

namespace {

// The offer and orders of the paywall preview, without a cloud: the usual three packs, every order
// pending.
class PreviewOrderRepository final : public vq::OrderRepository
{
public:
    QCoro::Task<vq::Result<vq::PointsPricing>> getPointsPricing() override
    {
        co_return vq::Result<vq::PointsPricing>::ok({false,
                                                     {{vq::PurchaseRequestType::oneThousandPoints, 1000, 1000, std::nullopt},
                                                      {vq::PurchaseRequestType::threeThousandPoints, 3000, 2990, std::nullopt},
                                                      {vq::PurchaseRequestType::tenThousandPoints, 10000, 8800, 12800}}});
    }
    QCoro::Task<vq::Result<vq::PurchaseResponse>> purchase(vq::PurchaseRequest) override
    {
        co_return vq::Result<vq::PurchaseResponse>::ok(
            {QStringLiteral("https://pay.fake.test/wechat/order-20260101-000042"), QStringLiteral("order-20260101-000042")});
    }
    QCoro::Task<vq::Result<vq::OrderStatusResponse>> getOrderStatus(QString) override
    {
        co_return vq::Result<vq::OrderStatusResponse>::ok({vq::OrderStatus::pending});
    }
    QCoro::Task<vq::Result<vq::ApplePurchaseContext>> getApplePurchaseContext() override
    {
        co_return vq::Result<vq::ApplePurchaseContext>::error(vq::StateException(QStringLiteral("no store")));
    }
};

class SilentAnalytics final : public vq::AppAnalyticsService
{
public:
    QCoro::Task<bool> track(QString, vq::AnalyticsProperties) override { co_return true; }
};

// The host of the update preview, which starts nothing.
class PreviewInstallerLauncher final : public vq::WindowsInstallerLauncher
{
public:
    QCoro::Task<void> installAndExit(QString) override { co_return; }
};

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption locationOption(QStringLiteral("location"), QStringLiteral("Location to open."), QStringLiteral("path"),
                                            QStringLiteral("/landing"));
    const QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("Window size WxH."), QStringLiteral("size"),
                                        QStringLiteral("1280x720"));
    const QCommandLineOption languageOption(QStringLiteral("language"), QStringLiteral("zh or en."), QStringLiteral("code"),
                                            QStringLiteral("zh"));
    const QCommandLineOption scaleOption(QStringLiteral("font-scale"), QStringLiteral("Font scale."), QStringLiteral("scale"),
                                         QStringLiteral("1.0"));
    const QCommandLineOption signedInOption(QStringLiteral("signed-in"), QStringLiteral("Open as a signed-in user."));
    const QCommandLineOption loginModeOption(QStringLiteral("login-mode"), QStringLiteral("On /login: sms, email or password."),
                                             QStringLiteral("mode"));
    const QCommandLineOption codeStepOption(QStringLiteral("login-code-step"),
                                            QStringLiteral("On /login: fill in the identifier and ask for a code."));
    const QCommandLineOption paywallOption(QStringLiteral("paywall"),
                                           QStringLiteral("Open the paywall over the location, at its plans or payment step."),
                                           QStringLiteral("step"));
    const QCommandLineOption updateOption(QStringLiteral("update-dialog"),
                                          QStringLiteral("Open the update dialog over the location: ready, downloading, failed or no-installer."),
                                          QStringLiteral("state"));
    const QCommandLineOption interviewOption(QStringLiteral("interview-session"),
                                             QStringLiteral("Open the live-interview screen mid-interview (a scripted session)."));
    const QCommandLineOption interviewSheetOption(QStringLiteral("interview-sheet"),
                                                  QStringLiteral("With --interview-session on a phone-sized window: open the question list (questions) "
                                                                 "or the transcript (transcript) sheet."),
                                                  QStringLiteral("sheet"));
    const QCommandLineOption homeDialogOption(QStringLiteral("home-dialog"),
                                              QStringLiteral("On /: open the sound check (sound-check), the permission guide (permission-guide), the session settings (session-settings; "
                                                             "session-silence: with its silence dialog over it) "
                                                             "or a picker by name (tier, language, translation, resume, jd, edge, microphone, hotwords, prompts); "
                                                             "relay: relaying to the phone; relay-download: with the download popover open."),
                                              QStringLiteral("dialog"));
    const QCommandLineOption copilotOption(QStringLiteral("copilot"),
                                           QStringLiteral("Open a copilot dialog or sheet over the location: in-session, in-session-prompts, tier, language, language-failed, "
                                                          "translation, resume, microphone, edge, edge-busy, prompts, prompts-empty, prompt-edit, hotwords, jd, preflight."),
                                           QStringLiteral("name"));
    const QCommandLineOption homeNoticeOption(QStringLiteral("home-notice"),
                                              QStringLiteral("On / (signed in): the announcement and an update ready to install (optional) "
                                                             "or a forced one, its dialog closed (forced)."),
                                              QStringLiteral("kind"));
    const QCommandLineOption phoneCheckOption(QStringLiteral("phone-sound-check"),
                                              QStringLiteral("Push the phone sound check over the location: waiting, heard, failed "
                                                             "(each for a start) or settings (heard, opened from the settings)."),
                                              QStringLiteral("state"));
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("PNG file to write."), QStringLiteral("file"));
    const QCommandLineOption downloadPanelOption(QStringLiteral("copilot-download-panel"),
                                                 QStringLiteral("On /copilot: show the desktop client's download panel."));
    parser.addOptions({locationOption, sizeOption, languageOption, scaleOption, signedInOption, loginModeOption, codeStepOption,
                       paywallOption, updateOption, interviewOption, interviewSheetOption, homeDialogOption, copilotOption, outOption});
    parser.addOption(downloadPanelOption);
    parser.addOption(homeNoticeOption);
    parser.addOption(phoneCheckOption);
    const QCommandLineOption pcRelayOption(QStringLiteral("pc-relay"),
        QStringLiteral("The relay page or Home's relay card over a relay on 127.0.0.1: page-interview-idle, page-interview-running, "
                       "page-interview-connected, page-written-idle, page-written-running, page-written-connected, "
                       "page-written-expired, card-ready, card-running."),
        QStringLiteral("state"));
    parser.addOption(pcRelayOption);
    const QCommandLineOption resumeSaveGateOption(QStringLiteral("resume-save-gate"),
                                                  QStringLiteral("Ask the resume hand-off gate's question (the latest changes not saved) over the location."));
    parser.addOption(resumeSaveGateOption);
    const QCommandLineOption writeAnswerOption(QStringLiteral("write-answer"),
        QStringLiteral("Signed in: Home's write my answer for a likely question: empty, typed or full."), QStringLiteral("state"));
    const QCommandLineOption knowledgeEntryOption(QStringLiteral("knowledge-entry"),
        QStringLiteral("Signed in: a knowledge-base entry view: screen, screen-edit, dialog or list."), QStringLiteral("view"));
    parser.addOption(writeAnswerOption);
    parser.addOption(knowledgeEntryOption);
    const QCommandLineOption knowledgeBaseOption(QStringLiteral("knowledge-base"),
        QStringLiteral("Signed in: a knowledge-base page over demo entries and imports: main, main-full, purchase, review or card."),
        QStringLiteral("view"));
    parser.addOption(knowledgeBaseOption);
    const QCommandLineOption resumeAnalysisOption(QStringLiteral("resume-analysis"),
        QStringLiteral("A resume's analysis tab over the fake cloud: setup, setup-points, progress, failure, report, report-older, "
                       "unavailable or history."),
        QStringLiteral("state"));
    parser.addOption(resumeAnalysisOption);
    const QCommandLineOption onboardingAnalysisOption(QStringLiteral("onboarding-analysis"),
        QStringLiteral("The onboarding analysis step over a flow on its own fake cloud: waiting, jd-first, failed, import-failed, ready "
                       "(job tab) or resume (resume tab)."),
        QStringLiteral("state"));
    parser.addOption(onboardingAnalysisOption);
    const QCommandLineOption resumeDetailOption(QStringLiteral("resume-detail"),
        QStringLiteral("A resume's detail over the fake cloud: page, page-analysis, dialog, dialog-analysis, dialog-history, "
                       "dialog-switcher, or the list's analysis badges (badges)."),
        QStringLiteral("state"));
    parser.addOption(resumeDetailOption);
    const QCommandLineOption onboardingReadyOption(QStringLiteral("onboarding-ready"),
        QStringLiteral("The onboarding ready page over the fake cloud: ready, no-topics, running, denied, error, mock-error, "
                       "unsupported or trial-unavailable."),
        QStringLiteral("state"));
    parser.addOption(onboardingReadyOption);
    const QCommandLineOption resumeViewOption(QStringLiteral("resume-view"),
        QStringLiteral("A demo resume (Chinese or English by --language) in the resume view over the location: compact, expanded, "
                       "compact-readonly or expanded-readonly."),
        QStringLiteral("layout"));
    parser.addOption(resumeViewOption);
    const QCommandLineOption resumeEditorOption(QStringLiteral("resume-editor"),
        QStringLiteral("Signed in: a resume section editor over the demo resume: a page (personal-info, experience, project, "
                       "custom-section) or a dialog (dialog-personal-info, dialog-experience, dialog-project-empty, dialog-custom-section)."),
        QStringLiteral("editor"));
    parser.addOption(resumeEditorOption);
    const QCommandLineOption materialsOption(QStringLiteral("materials"),
        QStringLiteral("Signed in, over /resumes: the materials page (page), the all-resumes page (all), the resume file dialog "
                       "(file-dialog), the paid-import question "
                       "(payment) or an import running with its live preview (import)."),
        QStringLiteral("view"));
    parser.addOption(materialsOption);
    const QCommandLineOption onboardingOption(QStringLiteral("onboarding"),
        QStringLiteral("Signed in: the first-run flow \"/onboarding\" at its import page (import) or with its skip confirmation open (skip)."),
        QStringLiteral("view"));
    parser.addOption(onboardingOption);
    const QCommandLineOption onboardingTargetJobOption(
        QStringLiteral("onboarding-target-job"),
        QStringLiteral("With --signed-in: the onboarding target-job page on its own over a new flow: empty, or filled (a resume "
                       "importing, a preset chosen, screenshots attached, one refused)."),
        QStringLiteral("view"));
    parser.addOption(onboardingTargetJobOption);
    const QCommandLineOption phoneOption(QStringLiteral("phone"), QStringLiteral("The pages as a phone shows them (Home's phone card)."));
    parser.addOption(phoneOption);
    const QCommandLineOption errorToastOption(QStringLiteral("error-toast"),
                                              QStringLiteral("Show an error toast with this text over the location (the sign-in page a 401 leads to)."),
                                              QStringLiteral("text"));
    parser.addOption(errorToastOption);
    const QCommandLineOption pcRelayRouteOption(QStringLiteral("pc-relay-route"),
        QStringLiteral("Signed in, on /: the written-test relay page as the sidebar's written-test entry opens it, through its route, "
                       "on three networks: idle (none chosen yet) or running (Wi-Fi chosen and started: its QR code)."),
        QStringLiteral("state"));
    parser.addOption(pcRelayRouteOption);
    parser.process(app);

    const QStringList size = parser.value(sizeOption).split(QLatin1Char('x'));
    if (size.size() != 2 || !parser.isSet(outOption)) {
        parser.showHelp(2);
    }

    vq::registerQmlModules();
    // Outlives the router and the view: the live-interview page borrows its view model.
    std::unique_ptr<vq::test::InterviewScreenFixture> interview;
    vq::test::FakeAuthRepository auth(parser.isSet(signedInOption));
    auth.acceptsCodeRequests = true;
    vq::test::RecordingUrlLauncher launcher;
    vq::LocalRouteScreenTracker screens;
    vq::SystemClock clock;
    vq::WebPageOpener webPages(launcher, vq::AppPlatform::windows);
    vq::FlashNotificationManager notifications(clock);
    // The relay page's rigs outlive the registry's factory and the pages it made view models for.
    std::vector<std::unique_ptr<vq::test::RelayViewModelRig>> relayRigs;
    vq::ServiceRegistry registry;
    // Signed in, the home screen talks to the fake cloud's demo data.
    std::unique_ptr<vq::test::HomeCloud> homeCloud;
    if (parser.isSet(signedInOption)) {
        homeCloud = std::make_unique<vq::test::HomeCloud>();
        vq::test::addHomeRouteServices(registry, *homeCloud);
        if (parser.isSet(materialsOption) || parser.isSet(onboardingTargetJobOption)) {
            vq::registerResumesServices(registry);
        }
        if (parser.isSet(onboardingOption) || parser.isSet(onboardingTargetJobOption)) {
            if (!registry.contains<vq::ResumeImportCoordinator>()) {
                vq::registerResumesServices(registry);
            }
            if (!registry.contains<vq::MockInterviewRepository>()) {
                vq::registerMockInterviewServices(registry);
            }
            vq::registerOnboardingServices(registry);
        }
    }
    if (parser.isSet(pcRelayRouteOption)) {
        registry.add<vq::PcRelayViewModelFactory>([&relayRigs](vq::ServiceRegistry &) {
            return std::make_unique<vq::test::RigPcRelayViewModelFactory>(
                relayRigs, QList<vq::PcRelayBindCandidate>{vq::test::relayCandidate(QStringLiteral("Wi-Fi"), QStringLiteral("127.0.0.1")),
                                                           vq::test::relayCandidate(QStringLiteral("以太网"), QStringLiteral("127.0.0.2")),
                                                           vq::test::relayCandidate(QStringLiteral("vEthernet (WSL)"), QStringLiteral("127.0.0.3"))});
        });
    }
    vq::test::addRouteServices(registry, auth, webPages);
    registry.addBorrowed<vq::NotificationManager>(notifications);
    registry.addBorrowed<vq::Clock>(clock);
    registry.add<vq::CaptchaSeam>([](vq::ServiceRegistry &) {
        return std::make_unique<vq::CaptchaSeam>(
            [] { return vq::CaptchaOutcome{vq::CaptchaRequest{QStringLiteral("t"), QStringLiteral("r")}}; });
    });
    // The paywall's services outlive the router, whose pages end the paywalls still open.
    PreviewOrderRepository orders;
    SilentAnalytics analytics;
    vq::AnalyticsContextProvider analyticsContext;
    vq::DialogPaywallPresenter paywall({analytics, orders, analyticsContext, clock, notifications, launcher});
    vq::AppRouter router(auth, screens,
                         vq::test::testRouteTable(registry, parser.isSet(phoneOption) ? vq::AppPlatform::android : vq::AppPlatform::windows));
    // The settings pages read the language and font scale from the setting itself.
    auto &displaySettings = registry.get<vq::AppSettingsProvider>();
    vq::startDetached(displaySettings.setLocale({parser.value(languageOption), {}}), "preview language");
    vq::startDetached(displaySettings.setFontScale(parser.value(scaleOption).toDouble()), "preview font scale");

    // The update dialog's services: the Windows updater over the fake cloud's installer host.
    vq::test::FakeCloud updateCloud;
    vq::test::FakeInstallerHost::trustInProcess();
    QTemporaryDir updateFolder;
    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy::NoProxy);
    PreviewInstallerLauncher installerLauncher;
    vq::WindowsAppUpdater updater(installerLauncher, network, clock, [&updateFolder] { return updateFolder.path(); });
    vq::test::InMemoryPreferencesStore preferences;
    preferences.values.insert(QLatin1String(vq::AppSettingsProvider::localeKey), parser.value(languageOption));
    vq::AppSettingsProvider settings(preferences);
    vq::startDetached(settings.initialize(), "preview settings");
    vq::AndroidAppUpdater phoneUpdater;
    vq::DialogAppUpdatePrompter updatePrompter({updater, launcher, notifications, settings, phoneUpdater}, vq::AppPlatform::windows);

    // Home's notices: the fake cloud's announcement and update decision, the updater above.
    if (homeCloud && parser.isSet(homeNoticeOption)) {
        auto &homeUpdates = homeCloud->cloud.area<vq::test::FakeUpdatesCloud>();
        homeUpdates.installerHost().addInstaller(QStringLiteral("setup.exe"), 256 * 1024);
        const bool forced = parser.value(homeNoticeOption) == QLatin1String("forced");
        homeUpdates.setDecisionData(homeUpdates.installerDecision(forced ? QStringLiteral("force_update") : QStringLiteral("optional_update"),
                                                                  QStringLiteral("setup.exe")));
        using R = vq::ServiceRegistry;
        registry.add<vq::AppUpdateApi>([](R &r) { return std::make_unique<vq::AppUpdateApiImpl>(r.get<vq::BaseApiClient>()); });
        registry.add<vq::AppUpdateRepository>([](R &r) {
            return std::make_unique<vq::AppUpdateRepositoryImpl>(vq::AppUpdateRepositoryImpl::Services{
                r.get<vq::AppUpdateApi>(), r.get<vq::AppInfoProvider>(), r.get<vq::AnalyticsIdentityService>(), r.get<vq::Clock>()});
        });
        registry.addBorrowed<vq::WindowsAppUpdater>(updater);
        registry.addBorrowed<vq::AppUpdatePrompter>(updatePrompter);
        registry.add<vq::VersionApi>([origin = homeCloud->cloud.origin()](R &r) {
            return std::make_unique<vq::VersionApiImpl>(r.get<QNetworkAccessManager>(), QUrl(origin + QLatin1Char('/')));
        });
        registry.add<vq::VersionRepository>(
            [](R &r) { return std::make_unique<vq::VersionRepositoryImpl>(r.get<vq::VersionApi>(), r.get<vq::SharedPreferencesService>()); });
        if (forced) {
            // The dialog opens over Home; closed again, the notice under the header shows.
            QTimer::singleShot(1100, &app, [&router] { router.pop(); });
        }
    }

    QQuickView view;
    // The application's file dialog, over this window, as the application shows it.
    if (!registry.contains<vq::FileOpenDialog>()) {
        registry.add<vq::FileOpenDialog>(
            [&view](vq::ServiceRegistry &) { return std::make_unique<vq::QuickFileOpenDialog>([&view] { return view.rootObject(); }); });
    }
    vq::addAppQmlImportPath(*view.engine());
    vq::applyDisplaySettings(*view.engine(), parser.value(languageOption), parser.value(scaleOption).toDouble());
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(size.at(0).toInt(), size.at(1).toInt());
    view.setInitialProperties({{QStringLiteral("router"), QVariant::fromValue(&router)},
                               {QStringLiteral("notifications"), QVariant::fromValue(&notifications)}});
    view.setSource(QUrl(QLatin1String(vq::shell_qml::Main)));
    if (view.status() != QQuickView::Ready) {
        qCritical() << view.errors();
        return 1;
    }
    view.show();
    // The job-description analyses: besides the demo's two reports and the running one, an older
    // report (id 704) and a failed analysis (705).
    if (homeCloud && parser.value(locationOption).startsWith(QLatin1String("/jd-analysis"))) {
        auto &jd = homeCloud->cloud.area<vq::test::FakeJdAnalysisCloud>();
        jd.addAttempt(QStringLiteral("succeeded"), vq::test::FakeJdAnalysisCloud::schema1Report(QStringLiteral("数据分析师")),
                      QStringLiteral("数据分析师 · 旧版报告"), homeCloud->userId);
        jd.addAttempt(QStringLiteral("failed"), QJsonValue(QJsonValue::Undefined), QStringLiteral("产品经理 · 示例"),
                      homeCloud->userId);
    }
    router.go(parser.value(locationOption));
    // As a login that expired shows it: the toast, over the page the router goes to.
    if (parser.isSet(errorToastOption)) {
        QTimer::singleShot(300, &app, [&] { notifications.showErrorToast(parser.value(errorToastOption)); });
    }

    // The paywall over the page, at its plans step or (continued with the selected plan) its
    // payment step.
    if (parser.isSet(paywallOption)) {
        QTimer::singleShot(200, &app, [&] { paywall.showPaywall(router, QStringLiteral("settings")); });
        if (parser.value(paywallOption) == QLatin1String("payment")) {
            QTimer::singleShot(500, &app, [&] {
                auto *page = view.contentItem()->findChild<QQuickItem *>(QStringLiteral("paywall-page"));
                if (auto *state = page ? page->property("paywall").value<vq::PaywallState *>() : nullptr) {
                    state->continueTapped();
                }
            });
        }
    }

    // The update dialog: its installer ready, half downloaded, refused for its digest, or missing.
    if (parser.isSet(updateOption)) {
        const QString state = parser.value(updateOption);
        auto &updates = updateCloud.area<vq::test::FakeUpdatesCloud>();
        updates.installerHost().addInstaller(QStringLiteral("setup.exe"), 4 * 1024 * 1024);
        const bool forced = state != QLatin1String("ready");
        auto decision = vq::AppUpdateDecision::fromApi(vq::AppUpdateCheckResponseApiModel::fromJson(updates.installerDecision(
            forced ? QStringLiteral("force_update") : QStringLiteral("optional_update"), QStringLiteral("setup.exe"))));
        if (state == QLatin1String("downloading")) {
            updates.installerHost().script(QStringLiteral("setup.exe"), {.pauseAfter = 2700 * 1024});
        } else if (state == QLatin1String("failed")) {
            decision.sha256 = QString(64, QLatin1Char('0'));
        } else if (state == QLatin1String("no-installer")) {
            decision.downloadUrl.clear();
        }
        QTimer::singleShot(200, &app, [&updatePrompter, &updater, &router, decision, forced] {
            if (!forced) {
                // Prepared first, as an optional update is; then offered.
                vq::startDetached([](vq::WindowsAppUpdater &u, vq::DialogAppUpdatePrompter &p, vq::Navigator &n,
                                     vq::AppUpdateDecision d) -> QCoro::Task<void> {
                    co_await u.download(d);
                    co_await p.showAppUpdateDialog(n, d);
                }(updater, updatePrompter, router, decision), "preview update");
            } else {
                vq::startDetached(updatePrompter.showAppUpdateDialog(router, decision), "preview update");
            }
        });
    }

    // The login screen in another mode, or in its code step.
    QTimer::singleShot(300, &app, [&] {
        auto *screen = view.contentItem()->findChild<QQuickItem *>(QStringLiteral("login-screen"));
        auto *state = screen ? qobject_cast<vq::LoginScreenState *>(screen->property("screenState").value<QObject *>()) : nullptr;
        if (!state) {
            return;
        }
        const QString mode = parser.value(loginModeOption);
        if (mode == QLatin1String("email")) {
            state->selectLoginMode(vq::LoginScreenState::LoginMode::Email);
        } else if (mode == QLatin1String("password")) {
            state->selectLoginMode(vq::LoginScreenState::LoginMode::Password);
        }
        if (parser.isSet(codeStepOption)) {
            state->setPhoneText(QStringLiteral("13800138000"));
            state->setEmailText(QStringLiteral("ada@example.com"));
            if (mode == QLatin1String("email")) {
                state->submitEmail();
            } else {
                state->submitPhone();
            }
        }
    });

    // The live-interview screen over a scripted session.
    if (parser.isSet(interviewOption)) {
        interview = std::make_unique<vq::test::InterviewScreenFixture>();
        interview->scriptMidInterview(parser.value(languageOption) == QLatin1String("zh"));
        QTimer::singleShot(100, &app, [&] {
            router.go(QStringLiteral("/copilot/interview/session"),
                      QVariant::fromValue<QObject *>(interview->screenState()->viewModel()));
        });
        if (parser.isSet(interviewSheetOption)) {
            const QString sheet = parser.value(interviewSheetOption) == QLatin1String("transcript")
                ? QStringLiteral("phone-transcript-sheet")
                : QStringLiteral("phone-question-sheet");
            QTimer::singleShot(600, &app, [&view, sheet] {
                if (QObject *popup = view.contentItem()->findChild<QObject *>(sheet)) {
                    QMetaObject::invokeMethod(popup, "open");
                }
            });
        }
    }
    // A phone's Home in the advanced mode: the card starts by scanning the computer's code.
    if (parser.isSet(phoneOption)) {
        QTimer::singleShot(600, &app, [&view] {
            auto *screen = view.contentItem()->findChild<QQuickItem *>(QStringLiteral("home-screen"));
            QObject *state = screen ? screen->property("screenState").value<QObject *>() : nullptr;
            if (auto *controller = state ? state->property("controller").value<QObject *>() : nullptr) {
                QMetaObject::invokeMethod(controller, "selectModeValue", Q_ARG(int, 0));
            }
        });
    }
    // Home's dialogs, once its first requests have been answered.
    if (parser.isSet(homeDialogOption)) {
        const QString homeDialog = parser.value(homeDialogOption);
        QTimer::singleShot(700, &app, [&view, homeDialog] {
            auto *screen = view.contentItem()->findChild<QQuickItem *>(QStringLiteral("home-screen"));
            QObject *state = screen ? screen->property("screenState").value<QObject *>() : nullptr;
            if (!state) {
                return;
            }
            if (homeDialog.startsWith(QLatin1String("relay"))) {
                // Relaying to the phone (the connect steps beside the card), and the download
                // popover opened from its link.
                auto *controller = state->property("controller").value<QObject *>();
                QMetaObject::invokeMethod(controller, "selectModeValue", Q_ARG(int, 0));
                QMetaObject::invokeMethod(controller, "selectAnswerSurfaceValue", Q_ARG(int, 1));
                if (homeDialog == QLatin1String("relay-download")) {
                    QTimer::singleShot(200, screen, [screen] {
                        if (auto *link = screen->findChild<QObject *>(QStringLiteral("relay-app-download-link"))) {
                            QMetaObject::invokeMethod(link, "clicked");
                        }
                    });
                }
            } else if (homeDialog == QLatin1String("permission-guide")) {
                if (auto *guide = state->property("permissionGuide").value<vq::PermissionGuide *>()) {
                    guide->show();
                }
                QMetaObject::invokeMethod(state, "permissionGuideRequested");
            } else if (homeDialog == QLatin1String("sound-check")) {
                QMetaObject::invokeMethod(state, "soundCheckRequested", Q_ARG(bool, true));
            } else if (homeDialog == QLatin1String("rating")) {
                if (QObject *prompt = state->property("ratingPrompt").value<QObject *>()) {
                    QMetaObject::invokeMethod(prompt, "ratingRequested");
                }
            } else if (homeDialog == QLatin1String("session-settings") || homeDialog == QLatin1String("session-silence")) {
                QMetaObject::invokeMethod(state, "adjustSettings");
                if (homeDialog == QLatin1String("session-silence")) {
                    if (QObject *settings = state->property("sessionSettings").value<QObject *>()) {
                        QMetaObject::invokeMethod(settings, "tapSilence");
                    }
                }
            } else {
                QMetaObject::invokeMethod(state, "pickerRequested", Q_ARG(QString, homeDialog));
            }
        });
    }
    // A copilot dialog or sheet over the page, on a view model over the copilot fakes.
    vq::test::CopilotFixture copilot;
    if (parser.isSet(copilotOption)) {
        copilot.setResumes(2, 12);
        copilot.setHotwords({QStringLiteral("GraphQL"), QStringLiteral("Kubernetes"), QStringLiteral("字节跳动")});
        copilot.setEdgeNodes({QStringLiteral("fra1|eu-frankfurt-1|1|1|1|1"), QStringLiteral("usw1|us-west-1|1|1|1|1"),
                              QStringLiteral("fra2|frankfurt|1|1|0|1"), QStringLiteral("sg1|ap-singapore|1|1|0|0")});
        copilot.setMainLatency(42);
        copilot.setLatency(QStringLiteral("fra1"), 156);
        copilot.setLatency(QStringLiteral("usw1"), 238);
        copilot.setLatency(QStringLiteral("fra2"), -1);
        const QString name = parser.value(copilotOption);
        if (name == QLatin1String("language-failed")) {
            copilot.failLanguages();
        }
        copilot.start();
        copilot.selectFirstResume();
        if (name == QLatin1String("edge-busy")) {
            copilot.holdEdgeNodes();
        }
        if (name != QLatin1String("prompts-empty")) {
            copilot.addPrompt(QStringLiteral("简短回答"), QStringLiteral("回答简短一些，每个要点一句话，先说结论再补充细节。"));
            copilot.addPrompt(QStringLiteral("口语化"), QStringLiteral("用口语化的表达，避免书面语。"));
        }
        static const QHash<QString, QString> objects{
            {QStringLiteral("in-session"), QStringLiteral("InSessionSettingsSheet { id: shown; viewModel: root.vm }")},
            {QStringLiteral("tier"), QStringLiteral("ModelTierPicker { id: shown; viewModel: root.vm }")},
            {QStringLiteral("language"), QStringLiteral("LanguagePicker { id: shown; viewModel: root.vm }")},
            {QStringLiteral("translation"), QStringLiteral("LanguagePicker { id: shown; viewModel: root.vm; translationMode: true }")},
            {QStringLiteral("resume"), QStringLiteral("ResumePicker { id: shown; viewModel: root.vm }")},
            {QStringLiteral("microphone"), QStringLiteral("MicrophonePermissionDialog { id: shown }")},
            {QStringLiteral("edge"), QStringLiteral("EdgeNodePicker { id: shown; viewModel: root.vm }")},
            {QStringLiteral("prompts"), QStringLiteral("AnswerPromptEditor { id: shown; viewModel: root.vm }")},
            {QStringLiteral("in-session-prompts"), QStringLiteral("Item { id: shown; anchors.fill: parent; "
                                                                  "function open() { sheet.open(); sheet.showPromptList() } "
                                                                  "InSessionSettingsSheet { id: sheet; viewModel: root.vm } }")},
            {QStringLiteral("prompt-edit"), QStringLiteral("AnswerPromptEditDialog { id: shown; viewModel: root.vm; "
                                                           "editedId: \"x\"; editedName: \"简短回答\"; "
                                                           "editedDescription: \"回答简短一些，每个要点一句话。\" }")},
            {QStringLiteral("hotwords"), QStringLiteral("HotwordEditor { id: shown; viewModel: root.vm }")},
            {QStringLiteral("jd"), QStringLiteral("JdSelectorDialog { id: shown; selector: root.fixture.jdSelector(9) }")},
            {QStringLiteral("preflight"), QStringLiteral("Rectangle { id: shown; anchors.fill: parent; color: AppTheme.pageBackground; "
                                                         "function open() {} "
                                                         "AudioPreflightPanel { anchors.centerIn: parent; width: Math.min(parent.width - 32, 560); "
                                                         "permissionStatusRead: true; permissionsGranted: true; systemGranted: true; "
                                                         "microphoneGranted: true; checking: true; systemHeard: true; systemLevel: 0.62; "
                                                         "microphoneLevel: 0.18 } }")},
        };
        // Views that show another's QML over a fixture in another state.
        static const QHash<QString, QString> sameViewAs{
            {QStringLiteral("language-failed"), QStringLiteral("language")},
            {QStringLiteral("edge-busy"), QStringLiteral("edge")},
            {QStringLiteral("prompts-empty"), QStringLiteral("in-session-prompts")},
        };
        const QString body = objects.value(sameViewAs.value(name, name));
        if (body.isEmpty()) {
            qCritical() << "unknown copilot view" << name;
            return 2;
        }
        const QString source = QStringLiteral("import QtQuick\nimport Velmotin.Core\nimport Velmotin.Copilot\n"
                                              "Item { id: root; anchors.fill: parent; property var vm; property var fixture\n%1\n"
                                              "function openShown() { shown.open() } }").arg(body);
        QTimer::singleShot(300, &app, [&view, &copilot, source] {
            QQmlComponent component(view.engine());
            component.setData(source.toUtf8(), QUrl(QStringLiteral("qrc:/preview/copilot.qml")));
            QObject *object = component.createWithInitialProperties(
                {{QStringLiteral("vm"), QVariant::fromValue(static_cast<QObject *>(copilot.viewModel()))},
                 {QStringLiteral("fixture"), QVariant::fromValue(static_cast<QObject *>(&copilot))}});
            if (!object) {
                qCritical() << component.errors();
                return;
            }
            auto *item = qobject_cast<QQuickItem *>(object);
            item->setParentItem(view.contentItem());
            object->setParent(view.contentItem());
            QMetaObject::invokeMethod(object, "openShown");
        });
    }

    // The copilot tab with its download panel, which this build never shows by itself.
    if (parser.isSet(downloadPanelOption)) {
        QTimer::singleShot(500, &app, [&view] {
            if (auto *screen = view.contentItem()->findChild<QQuickItem *>(QStringLiteral("copilot-main-screen"))) {
                screen->setProperty("showDownloadPanel", true);
            }
        });
    }

    // The phone sound check over a scripted microphone: quiet room noise (waiting), a voice that
    // comes and goes (heard), or a microphone that does not open (failed).
    // Owned by the application, so it outlives the pages whose probes record from it.
    auto &phoneMicrophone = *new vq::test::RecorderFarm;
    phoneMicrophone.setParent(&app);
    QTimer phoneVoice;
    if (parser.isSet(phoneCheckOption)) {
        const QString state = parser.value(phoneCheckOption);
        if (state == QLatin1String("failed")) {
            phoneMicrophone.plan.push_back({.open = vq::test::RecorderStep::fail});
        }
        const bool voice = state == QLatin1String("heard") || state == QLatin1String("settings");
        phoneVoice.setInterval(20);
        QObject::connect(&phoneVoice, &QTimer::timeout, &app, [&phoneMicrophone, voice, tick = 0]() mutable {
            if (phoneMicrophone.sinks.empty()) {
                return;
            }
            ++tick;
            // Syllables of about 300 ms with pauses between words.
            const double envelope = voice ? std::max(0.0, std::sin(tick * 0.11)) * (0.035 + 0.03 * std::sin(tick * 0.023)) : 0.0002;
            QByteArray chunk(640, Qt::Uninitialized);
            for (int i = 0; i < 320; ++i) {
                const double v = envelope * std::sin(i * 0.19) * (0.7 + 0.3 * std::sin(i * 0.053 + tick));
                qToLittleEndian<qint16>(static_cast<qint16>(std::lround(v * 32767)), chunk.data() + 2 * i);
            }
            phoneMicrophone.sinks.rbegin()->second->add(chunk);
        });
        phoneVoice.start();
        QTimer::singleShot(300, &app, [&router, &phoneMicrophone, state] {
            vq::startDetached(vq::pushPhoneSoundCheckPage(router, std::make_unique<vq::MicLevelProbe>(phoneMicrophone.factory()),
                                                          state != QLatin1String("settings")),
                              "preview phone sound check");
        });
    }

    // The resume hand-off gate's dialog, as a failed save makes it ask.
    vq::ResumeSaveGate resumeSaveGate;
    if (parser.isSet(resumeSaveGateOption)) {
        QTimer::singleShot(1000, &app, [&view, &resumeSaveGate] {
            QQmlComponent component(view.engine());
            component.setData("import QtQuick\nimport Velmotin.Resumes\n"
                              "Item { id: root; anchors.fill: parent; required property ResumeSaveGate gate\n"
                              "ResumeSaveGateDialog { gate: root.gate } }",
                              QUrl(QStringLiteral("qrc:/preview/resume_save_gate.qml")));
            QObject *object = component.createWithInitialProperties({{QStringLiteral("gate"), QVariant::fromValue(&resumeSaveGate)}});
            if (!object) {
                qCritical() << component.errors();
                return;
            }
            qobject_cast<QQuickItem *>(object)->setParentItem(view.contentItem());
            object->setParent(view.contentItem());
            vq::startDetached(resumeSaveGate.confirmRetrySave(), "preview resume save gate");
        });
    }

    // Write my answer from Home (a dialog on wide windows, a page otherwise).
    if (homeCloud && parser.isSet(writeAnswerOption)) {
        const QString state = parser.value(writeAnswerOption);
        if (state == QLatin1String("full")) {
            auto &knowledge = homeCloud->cloud.area<vq::test::FakeKnowledgeBaseCloud>();
            knowledge.setCapacity(knowledge.pairs(homeCloud->userId).size(), homeCloud->userId);
        }
        QTimer::singleShot(700, &app, [&view, state] {
            auto *screen = view.contentItem()->findChild<QQuickItem *>(QStringLiteral("home-screen"));
            QObject *home = screen ? screen->property("screenState").value<QObject *>() : nullptr;
            if (!home) {
                return;
            }
            const QVariantMap question{{QStringLiteral("text"), QStringLiteral("讲讲你做过最有挑战的一个项目，你在其中负责什么？")},
                                       {QStringLiteral("topic"), QStringLiteral("项目经历")}};
            QMetaObject::invokeMethod(home, "writeMyAnswer", Q_ARG(QVariantMap, question), Q_ARG(bool, view.width() >= 980));
            if (state != QLatin1String("empty")) {
                QTimer::singleShot(300, &view, [&view] {
                    for (auto *field : view.contentItem()->window()->contentItem()->findChildren<QQuickItem *>(QStringLiteral("write-my-answer-field"))) {
                        field->setProperty("text", QStringLiteral("负责订单系统从单体拆到微服务：先按领域拆出库存和支付，双写迁移两周，"
                                                                  "峰值 QPS 从 800 提到 5000，故障恢复从 30 分钟降到 3 分钟。"));
                    }
                });
            }
        });
    }
    // A knowledge-base entry on its page or in its dialog, or the entry list, over the demo data.
    std::unique_ptr<vq::KnowledgeBaseViewModel> knowledgeBase;
    // Held by the application object, not by the page that shows it.
    vq::KnowledgeBaseEntryList *knowledgeList = nullptr;
    if (homeCloud && parser.isSet(knowledgeEntryOption)) {
        auto &knowledge = homeCloud->cloud.area<vq::test::FakeKnowledgeBaseCloud>();
        for (int i = 1; i <= 12; ++i) {
            knowledge.addPair(QStringLiteral("Redis 缓存击穿 第 %1 种情况").arg(i),
                              QStringLiteral("先加互斥锁重建缓存，\n    热点 key 设置逻辑过期，后台异步刷新。"), homeCloud->userId);
        }
        knowledgeBase = std::make_unique<vq::KnowledgeBaseViewModel>(registry.get<vq::AppAnalyticsService>(), registry.get<vq::InterviewRepository>(),
                                                                     orders, registry.get<vq::UserRepository>());
        const bool chinese = parser.value(languageOption) != QLatin1String("en");
        vq::KnowledgeBaseViewServices services{router, clock, &notifications, [chinese] { return chinese; }};
        const QString entryView = parser.value(knowledgeEntryOption);
        knowledgeList = new vq::KnowledgeBaseEntryList(*knowledgeBase, services, &app);
        QTimer::singleShot(700, &app, [&, services, entryView] {
            const std::optional<vq::QaPair> first = knowledgeBase->pairs().isEmpty() ? std::nullopt : std::optional(knowledgeBase->pairs().first());
            if (entryView == QLatin1String("screen")) {
                vq::startDetached(vq::openKnowledgeBaseItemScreen(services, *knowledgeBase, first), "preview entry");
            } else if (entryView == QLatin1String("screen-edit")) {
                vq::startDetached(vq::openKnowledgeBaseItemScreen(services, *knowledgeBase, std::nullopt, QStringLiteral("推荐系统 冷启动 怎么解决")),
                                  "preview new entry");
            } else if (entryView == QLatin1String("dialog")) {
                vq::startDetached(vq::showKnowledgeBaseItemDialog(services, *knowledgeBase, std::nullopt, first), "preview entry dialog");
            } else {
                auto page = std::make_unique<vq::RoutePage>(QUrl(QLatin1String(vq::knowledge_base_qml::KnowledgeBaseEntryListView)),
                                                            QStringLiteral("knowledge_base_list"));
                page->setInitialProperty(QStringLiteral("list"), knowledgeList);
                router.pushPage(std::move(page), true);
            }
        });
    }

    // The knowledge-base pages: the main screen (also over a full knowledge base), the capacity
    // purchase opened from it, the review of a finished import (a dialog on wide windows, a page
    // otherwise), and the materials card with its recent imports.
    std::unique_ptr<vq::KnowledgeBaseViewModel> cardKnowledgeBase;
    std::unique_ptr<vq::KnowledgeImportViewModel> cardImports;
    if (homeCloud && parser.isSet(knowledgeBaseOption)) {
        const QString kbView = parser.value(knowledgeBaseOption);
        auto &knowledge = homeCloud->cloud.area<vq::test::FakeKnowledgeBaseCloud>();
        for (int i = 1; i <= 6; ++i) {
            knowledge.addPair(QStringLiteral("Redis 缓存击穿 第 %1 种情况").arg(i),
                              QStringLiteral("先加互斥锁重建缓存，\n    热点 key 设置逻辑过期，后台异步刷新。"), homeCloud->userId);
        }
        knowledge.setCapacity(kbView == QLatin1String("main-full") ? knowledge.pairs(homeCloud->userId).size() : 50, homeCloud->userId);
        QJsonArray candidates;
        const QStringList questions{QStringLiteral("讲讲你做过最有挑战的项目"), QStringLiteral("为什么离开上一家公司"), QStringLiteral("Redis 持久化怎么选"),
                                    QStringLiteral("如何设计一个限流器"), QStringLiteral("说说你的缺点"), QStringLiteral("MySQL 索引失效的场景"),
                                    QStringLiteral("你对加班怎么看"), QStringLiteral("未来三年的规划")};
        for (const QString &question : questions) {
            candidates.append(QJsonObject{{QStringLiteral("q"), question},
                                          {QStringLiteral("a"), QStringLiteral("先讲背景和目标，再讲我做了什么、用了哪些数字衡量结果。")},
                                          {QStringLiteral("evidence"), QStringLiteral("Q: ") + question}});
        }
        const qint64 created = QDateTime(QDate(2026, 12, 14), QTime(21, 30)).toMSecsSinceEpoch();
        const auto batch = [created](qint64 id, const QString &status, const QString &file, const QJsonArray &pairs) {
            return QJsonObject{{QStringLiteral("batch_id"), id},
                               {QStringLiteral("status"), status},
                               {QStringLiteral("pairs"), pairs},
                               {QStringLiteral("extracted_count"), pairs.size()},
                               {QStringLiteral("document_quality"), QStringLiteral("good")},
                               {QStringLiteral("warnings"), QJsonArray{QStringLiteral("第 3 页是扫描图片，未能识别")}},
                               {QStringLiteral("error_message"), status == QLatin1String("failed") ? QStringLiteral("parse failed") : QString()},
                               {QStringLiteral("source"), QJsonObject{{QStringLiteral("files"), QJsonArray{QJsonObject{{QStringLiteral("file_name"), file}}}}}},
                               {QStringLiteral("created_at"), created - id * 600000}};
        };
        knowledge.putBatch(3, batch(3, QStringLiteral("running"), QStringLiteral("项目复盘.pdf"), {}), homeCloud->userId);
        knowledge.putBatch(2, batch(2, QStringLiteral("succeeded"), QStringLiteral("面经整理.md"), candidates), homeCloud->userId);
        knowledge.putBatch(1, batch(1, QStringLiteral("failed"), QStringLiteral("旧简历.pdf"), {}), homeCloud->userId);
        if (kbView == QLatin1String("card")) {
            cardKnowledgeBase = std::make_unique<vq::KnowledgeBaseViewModel>(registry.get<vq::AppAnalyticsService>(), registry.get<vq::InterviewRepository>(),
                                                                             orders, registry.get<vq::UserRepository>());
            cardImports = std::make_unique<vq::KnowledgeImportViewModel>(registry.get<vq::InterviewRepository>(), preferences, clock);
        }
        QTimer::singleShot(200, &app, [&, kbView] {
            if (kbView == QLatin1String("card")) {
                QQmlComponent component(view.engine());
                component.setData("import QtQuick\nimport Velmotin.Core\nimport Velmotin.KnowledgeBase\n"
                                  "Rectangle { id: page; color: AppTheme.pageBackground; anchors.fill: parent\n"
                                  "  required property KnowledgeBaseViewModel viewModel; required property KnowledgeImportViewModel importViewModel\n"
                                  "  Flickable { anchors.fill: parent; contentHeight: card.height + 48\n"
                                  "    MaterialsKnowledgeBaseCard { id: card; x: 24; y: 24; width: page.width - 48; wide: page.width >= 980\n"
                                  "      viewModel: page.viewModel; importViewModel: page.importViewModel\n"
                                  "      KnowledgeImportRecentSection { width: parent.width; viewModel: page.importViewModel } } } }",
                                  QUrl(QStringLiteral("qrc:/preview/Card.qml")));
                QObject *object = component.createWithInitialProperties(
                    {{QStringLiteral("viewModel"), QVariant::fromValue<QObject *>(cardKnowledgeBase.get())},
                     {QStringLiteral("importViewModel"), QVariant::fromValue<QObject *>(cardImports.get())}},
                    view.rootContext());
                if (!object) {
                    qCritical() << component.errors();
                    return;
                }
                qobject_cast<QQuickItem *>(object)->setParentItem(view.contentItem());
                object->setParent(view.contentItem());
                // Gone with the card, after the items bound to them.
                cardKnowledgeBase.release()->setParent(object);
                cardImports.release()->setParent(object);
                return;
            }
            router.go(QStringLiteral("/knowledge-base"));
            if (kbView != QLatin1String("purchase") && kbView != QLatin1String("review")) {
                return;
            }
            QTimer::singleShot(500, &app, [&view, kbView] {
                auto *screen = view.contentItem()->findChild<QQuickItem *>(QStringLiteral("knowledge-base-screen"));
                QObject *state = screen ? screen->property("screenState").value<QObject *>() : nullptr;
                if (!state) {
                    return;
                }
                if (kbView == QLatin1String("purchase")) {
                    QMetaObject::invokeMethod(state, "openPurchase");
                } else {
                    QMetaObject::invokeMethod(state, "openImportBatch", Q_ARG(qint64, 2), Q_ARG(bool, view.width() >= 980));
                }
            });
        });
    }

    // A resume's analysis tab (or its history page) over its own fake cloud, above the location.
    std::unique_ptr<vq::test::ResumeAnalysisFixture> resumeAnalysis;
    if (parser.isSet(resumeAnalysisOption)) {
        resumeAnalysis = std::make_unique<vq::test::ResumeAnalysisFixture>();
        QTimer::singleShot(300, &app, [&view, &resumeAnalysis, state = parser.value(resumeAnalysisOption)] { resumeAnalysis->show(view, state); });
    }

    // The onboarding analysis step over a flow on its own fake cloud, above the location.
    std::unique_ptr<vq::test::OnboardingAnalysisFixture> onboardingAnalysis;
    if (parser.isSet(onboardingAnalysisOption)) {
        onboardingAnalysis = std::make_unique<vq::test::OnboardingAnalysisFixture>();
        QTimer::singleShot(300, &app, [&view, &onboardingAnalysis, state = parser.value(onboardingAnalysisOption)] {
            onboardingAnalysis->show(view, state);
        });
    }

    // A resume's detail (or the list's analysis badges) over its own fake cloud, above the location.
    std::unique_ptr<vq::test::ResumeDetailFixture> resumeDetail;
    if (parser.isSet(resumeDetailOption)) {
        resumeDetail = std::make_unique<vq::test::ResumeDetailFixture>();
        QTimer::singleShot(300, &app, [&view, &resumeDetail, state = parser.value(resumeDetailOption)] { resumeDetail->show(view, state); });
    }
    std::unique_ptr<vq::test::OnboardingReadyFixture> onboardingReady;
    if (parser.isSet(onboardingReadyOption)) {
        onboardingReady = std::make_unique<vq::test::OnboardingReadyFixture>();
        QTimer::singleShot(300, &app, [&view, &onboardingReady, state = parser.value(onboardingReadyOption)] { onboardingReady->show(view, state); });
    }

    // The relay page or Home's relay card over a relay view model on loopback (its clock advanced
    // with real time, the capture's levels scripted).
    // Owned by the application, so it outlives the view that shows it.
    auto &pcRelay = *new vq::test::PcRelayFixture(&app);
    QTimer pcRelayTicker;
    if (parser.isSet(pcRelayOption)) {
        const QString state = parser.value(pcRelayOption);
        const bool card = state.startsWith(QLatin1String("card"));
        const bool written = state.contains(QLatin1String("written"));
        if (state == QLatin1String("card-ready")) {
            pcRelay.build(false, {QStringLiteral("Wi-Fi"), QStringLiteral("Ethernet"), QStringLiteral("vEthernet (Default Switch)")},
                          {QStringLiteral("192.168.1.20"), QStringLiteral("10.0.0.5"), QStringLiteral("172.20.0.1")}, true, false);
        } else {
            pcRelay.build(written, {QStringLiteral("Wi-Fi")}, {QStringLiteral("127.0.0.1")}, card, !card);
        }
        QTimer::singleShot(200, &app, [&view, &pcRelay, card] {
            QQmlComponent component(view.engine());
            if (card) {
                component.setData("import QtQuick\nimport Velmotin.Home\n"
                                  "Rectangle { id: root; anchors.fill: parent; color: '#F6F3EF'; required property HomeRelayCard card\n"
                                  "Rectangle { x: 16; y: 16; width: Math.min(root.width - 32, 560); height: section.implicitHeight + 48;"
                                  " radius: 16; color: 'white'; border.color: '#ECE7E1'\n"
                                  "HomeRelayCardSection { id: section; x: 24; y: 24; width: parent.width - 48; card: root.card } } }",
                                  QUrl(QStringLiteral("qrc:/preview/home_relay_card.qml")));
            } else {
                component.setData("import QtQuick\nimport Velmotin.Core\nimport Velmotin.PcRelay\n"
                                  "Item { id: root; anchors.fill: parent; required property PcRelayScreenState screenState;"
                                  " required property Navigator router\n"
                                  "PcRelayScreen { anchors.fill: parent; screenState: root.screenState; router: root.router } }",
                                  QUrl(QStringLiteral("qrc:/preview/pc_relay_screen.qml")));
            }
            QVariantMap properties;
            if (card) {
                properties.insert(QStringLiteral("card"), QVariant::fromValue(pcRelay.card()));
            } else {
                properties.insert(QStringLiteral("screenState"), QVariant::fromValue(pcRelay.screenState()));
                properties.insert(QStringLiteral("router"), QVariant::fromValue(pcRelay.router()));
            }
            QObject *object = component.createWithInitialProperties(properties);
            if (!object) {
                qCritical() << component.errors();
                return;
            }
            qobject_cast<QQuickItem *>(object)->setParentItem(view.contentItem());
            object->setParent(view.contentItem());
        });
        const bool starts = state.endsWith(QLatin1String("running")) || state.endsWith(QLatin1String("connected"))
                            || state.endsWith(QLatin1String("expired"));
        if (starts) {
            QTimer::singleShot(400, &app, [&pcRelay] { pcRelay.viewModel()->startRelay(); });
        }
        if (state.endsWith(QLatin1String("connected")) || state == QLatin1String("card-running")) {
            QTimer::singleShot(800, &app, [&pcRelay] { (void)pcRelay.connectPhone(1); });
        }
        if (state.endsWith(QLatin1String("expired"))) {
            QTimer::singleShot(900, &app, [&pcRelay] { pcRelay.advance(300'000); });
        }
        pcRelayTicker.setInterval(100);
        QObject::connect(&pcRelayTicker, &QTimer::timeout, &app, [&pcRelay, tick = 0]() mutable {
            ++tick;
            // The interviewer speaks in bursts; the microphone stays quiet.
            const double voice = std::max(0.0, std::sin(tick * 0.7));
            pcRelay.emitLevel(0, 0.02 * voice, 0.1 * voice);
            pcRelay.emitLevel(1, tick % 9 == 0 ? 0.01 : 0.0005, tick % 9 == 0 ? 0.05 : 0.002);
            pcRelay.advance(100);
        });
        if (!state.endsWith(QLatin1String("expired"))) {
            pcRelayTicker.start();
        }
    }

    // The written-test relay page pushed over Home as the sidebar's entry pushes it; running: Wi-Fi
    // chosen and started, the pairing's clock following real time.
    QTimer relayRouteTicker;
    if (parser.isSet(pcRelayRouteOption)) {
        QTimer::singleShot(600, &app, [&router] {
            router.push(QStringLiteral("/copilot/pc-relay"), QVariant::fromValue(vq::PcRelayPurpose::writtenTest));
        });
        if (parser.value(pcRelayRouteOption) == QLatin1String("running")) {
            QTimer::singleShot(1400, &app, [&view, &relayRigs, &relayRouteTicker] {
                QObject *page = view.rootObject() ? view.rootObject()->findChild<QObject *>(QStringLiteral("pc-relay-screen")) : nullptr;
                auto *state = page ? page->property("screenState").value<vq::PcRelayScreenState *>() : nullptr;
                if (!state || relayRigs.empty()) {
                    qCritical() << "the relay page did not open";
                    return;
                }
                state->viewModel()->selectNetworkAt(0);
                state->viewModel()->startRelay();
                QObject::connect(&relayRouteTicker, &QTimer::timeout, &relayRouteTicker,
                                 [&relayRigs] { relayRigs.back()->clock.advance(std::chrono::milliseconds(100)); });
                relayRouteTicker.start(100);
            });
        }
    }

    // The resume view over a demo resume, or one of its editors (a page through its route, or a
    // dialog opened by an expanded view).
    if (parser.isSet(resumeViewOption) || parser.isSet(resumeEditorOption)) {
        const bool english = parser.value(languageOption) == QLatin1String("en");
        const vq::Resume demo = vq::Resume::fromJson(english ? vq::test::FakeInterviewCloud::demoResumeEn()
                                                             : vq::test::FakeInterviewCloud::demoResumeZh());
        const QString layout = parser.value(resumeViewOption);
        const QString editor = parser.value(resumeEditorOption);
        QTimer::singleShot(600, &app, [&view, &router, demo, layout, editor] {
            const QVariantMap resume = vq::resume_variant::toVariant(demo);
            if (editor.isEmpty() || editor.startsWith(QLatin1String("dialog-"))) {
                QQmlComponent component(view.engine());
                component.setData("import QtQuick\nimport Velmotin.Core\nimport Velmotin.Resumes\n"
                                  "Rectangle { color: AppTheme.pageBackground; anchors.fill: parent\n"
                                  "property alias resume: resumeView.resume; property alias editable: resumeView.editable\n"
                                  "property alias layout: resumeView.layout; property alias router: resumeView.router\n"
                                  "readonly property alias resumeView: resumeView\n"
                                  "ResumeView { id: resumeView; anchors.fill: parent } }",
                                  QUrl(QStringLiteral("qrc:/preview/resume_view.qml")));
                QVariantMap initial{{QStringLiteral("resume"), resume},
                                    {QStringLiteral("editable"), !layout.endsWith(QLatin1String("-readonly"))},
                                    {QStringLiteral("layout"), int(layout.startsWith(QLatin1String("expanded")) || !editor.isEmpty()
                                                                       ? vq::ResumeViewState::Layout::Expanded
                                                                       : vq::ResumeViewState::Layout::Compact)},
                                    {QStringLiteral("router"), QVariant::fromValue(static_cast<vq::Navigator *>(&router))}};
                if (editor == QLatin1String("dialog-project-empty")) {
                    initial[QStringLiteral("resume")] = [resume] {
                        QVariantMap copy = resume;
                        copy[QStringLiteral("projects")] = QVariant::fromValue(nullptr);
                        return copy;
                    }();
                }
                QObject *object = component.createWithInitialProperties(initial);
                if (!object) {
                    qCritical() << component.errors();
                    return;
                }
                qobject_cast<QQuickItem *>(object)->setParentItem(view.contentItem());
                object->setParent(view.contentItem());
                QObject *resumeView = object->property("resumeView").value<QObject *>();
                if (editor == QLatin1String("dialog-personal-info")) {
                    QMetaObject::invokeMethod(resumeView, "showPersonalInfoEditor");
                } else if (editor == QLatin1String("dialog-experience")) {
                    QMetaObject::invokeMethod(resumeView, "showExperienceEditor");
                } else if (editor == QLatin1String("dialog-project-empty")) {
                    QMetaObject::invokeMethod(resumeView, "showProjectEditor");
                } else if (editor == QLatin1String("dialog-custom-section")) {
                    QMetaObject::invokeMethod(resumeView, "showCustomSectionEditorForExisting", Q_ARG(QVariant, 0));
                }
                return;
            }
            const QVariantMap titles = resume.value(QStringLiteral("metadata")).toMap();
            QVariantMap extra;
            QString route = QStringLiteral("/resumes/editor/") + editor;
            if (editor == QLatin1String("personal-info")) {
                extra = {{QStringLiteral("personalInfo"), resume.value(QStringLiteral("personalInfo"))},
                         {QStringLiteral("sectionTitle"), titles.value(QStringLiteral("personalInfoSectionTitle"))}};
            } else if (editor == QLatin1String("experience")) {
                extra = {{QStringLiteral("experiences"), resume.value(QStringLiteral("professionalExperience"))},
                         {QStringLiteral("sectionTitle"), titles.value(QStringLiteral("professionalExperienceSectionTitle"))}};
            } else if (editor == QLatin1String("project")) {
                extra = {{QStringLiteral("projects"), resume.value(QStringLiteral("projects"))},
                         {QStringLiteral("sectionTitle"), titles.value(QStringLiteral("projectsSectionTitle"))}};
            } else {
                route = QStringLiteral("/resumes/editor/custom-section-existing");
                extra = {{QStringLiteral("isNew"), false},
                         {QStringLiteral("section"), resume.value(QStringLiteral("customSections")).toList().value(0)}};
            }
            router.push(route, extra);
        });
    }

    // The materials pages over the demo account: the page itself, or what it opens.
    QTemporaryDir materialsFiles;
    if (parser.isSet(materialsOption) && homeCloud) {
        const QString materialsView = parser.value(materialsOption);
        if (materialsView == QLatin1String("import")) {
            homeCloud->cloud.area<vq::test::FakeResumeImportCloud>().setAutoAdvance(true);
        }
        // An import waits for the page's own reading of the account's imports, which would drop
        // one begun while it runs.
        const int materialsDelay = materialsView == QLatin1String("import") ? 2500 : 1200;
        QTimer::singleShot(materialsDelay, &app, [&view, &router, &registry, &materialsFiles, materialsView] {
            if (materialsView == QLatin1String("all")) {
                if (QObject *page = view.rootObject() ? view.rootObject()->findChild<QObject *>(QStringLiteral("materials-screen")) : nullptr) {
                    QMetaObject::invokeMethod(page->property("screenState").value<QObject *>(), "openAllResumes");
                }
            } else if (materialsView == QLatin1String("file-dialog")) {
                if (QObject *page = view.rootObject() ? view.rootObject()->findChild<QObject *>(QStringLiteral("materials-screen")) : nullptr) {
                    QMetaObject::invokeMethod(page->property("screenState").value<QObject *>(), "uploadResume");
                }
            } else if (materialsView == QLatin1String("payment")) {
                vq::startDetached(vq::showResumeImportPaymentDialog(router, 29, 30), "preview payment dialog");
            } else if (materialsView == QLatin1String("import")) {
                const QString path = materialsFiles.filePath(QStringLiteral("resume.pdf"));
                QFile file(path);
                if (file.open(QIODevice::WriteOnly)) {
                    file.write("%PDF-1.4\n% preview\n");
                }
                file.close();
                // The account's imports are read first, as at sign-in: an import begun before
                // that would be dropped when they are.
                auto importing = [](vq::ResumeImportCoordinator &imports, vq::Navigator &nav, QString file) -> QCoro::Task<void> {
                    co_await imports.activate();
                    const QString requestId = imports.beginImport(file);
                    nav.push(QStringLiteral("/resumes/upload?request_id=") + requestId);
                };
                vq::startDetached(importing(registry.get<vq::ResumeImportCoordinator>(), router, path), "preview import");
            }
        });
    }

    // The first-run flow over the demo account (its progress is new: the import page).
    if (parser.isSet(onboardingOption) && homeCloud) {
        QTimer::singleShot(1200, &app, [&router] { router.push(QStringLiteral("/onboarding")); });
        if (parser.value(onboardingOption) == QLatin1String("skip")) {
            QTimer::singleShot(2400, &app, [&view] {
                QObject *screen = view.rootObject() ? view.rootObject()->findChild<QObject *>(QStringLiteral("onboarding-screen")) : nullptr;
                if (screen) {
                    QMetaObject::invokeMethod(screen->property("screenState").value<QObject *>(), "requestSkip");
                }
            });
        }
    }

    // The onboarding target-job page on its own, over a new flow of the demo account.
    QTemporaryDir onboardingFiles;
    std::unique_ptr<vq::OnboardingFlowViewModel> onboardingFlow;
    if (parser.isSet(onboardingTargetJobOption) && homeCloud) {
        const bool filled = parser.value(onboardingTargetJobOption) == QLatin1String("filled");
        onboardingFlow = vq::makeOnboardingFlowViewModel(registry);
        vq::OnboardingFlowViewModel *flow = onboardingFlow.get();
        vq::startDetached(flow->start(), "preview onboarding start");
        QTimer::singleShot(300, &app, [&view, &onboardingFiles, &onboardingFlow, flow, filled] {
            if (filled) {
                const QString path = onboardingFiles.filePath(QStringLiteral("resume.pdf"));
                QFile file(path);
                if (file.open(QIODevice::WriteOnly)) {
                    file.write("%PDF-1.4\n% preview\n");
                }
                file.close();
                vq::startDetached(flow->importResume(path, QStringLiteral("李明-后端开发-5年.pdf")), "preview onboarding import");
                flow->selectPresetById(QStringLiteral("backend-engineer"));
                for (const QColor &colour : {QColor(0x3B, 0x82, 0xF6), QColor(0xD9, 0x77, 0x57), QColor(0x16, 0xA3, 0x4A), QColor(Qt::gray)}) {
                    QImage picture(360, 640, QImage::Format_RGB32);
                    picture.fill(colour);
                    QByteArray bytes;
                    QBuffer buffer(&bytes);
                    buffer.open(QIODevice::WriteOnly);
                    picture.save(&buffer, "PNG");
                    vq::startDetached(flow->attachJdImage(bytes, QStringLiteral("image/png")), "preview onboarding screenshot");
                }
            }
            QQmlComponent component(view.engine());
            component.setData("import QtQuick\nimport Velmotin.Onboarding\nOnboardingTargetJobPage { anchors.fill: parent }\n",
                              QUrl(QStringLiteral("qrc:/preview/OnboardingTargetJob.qml")));
            QObject *object = component.createWithInitialProperties({{QStringLiteral("flow"), QVariant::fromValue<QObject *>(flow)}},
                                                                    view.rootContext());
            if (!object) {
                qCritical() << component.errors();
                return;
            }
            qobject_cast<QQuickItem *>(object)->setParentItem(view.contentItem());
            object->setParent(view.contentItem());
            // Gone with the page, after the items bound to it.
            onboardingFlow.release()->setParent(object);
        });
    }

    int result = 1;
    // Give the page time to load its images and settle its first layout (the phone sound check's
    // meter time to fill).
    // The gate's dialog opens after Home's first frame, then animates in.
    // The resume detail reads its resume and analyses first, then opens a menu.
    const int settle = parser.value(materialsOption) == QLatin1String("import")                  ? 7800
                     : parser.isSet(materialsOption) || parser.isSet(onboardingOption)
                         || parser.isSet(onboardingTargetJobOption)                             ? 3500
                     : parser.isSet(resumeDetailOption) || parser.isSet(onboardingReadyOption)   ? 4500
                     : parser.isSet(phoneCheckOption) || parser.isSet(pcRelayOption)
                         || parser.isSet(pcRelayRouteOption)                                    ? 3800
                     : parser.isSet(resumeSaveGateOption) || parser.isSet(knowledgeBaseOption)
                         || parser.isSet(resumeAnalysisOption) || parser.isSet(resumeEditorOption)
                         || parser.isSet(onboardingAnalysisOption)                              ? 2500
                                                                                                : 1500;
    QTimer::singleShot(settle, &app, [&] {
        const QImage image = view.grabWindow();
        result = image.save(parser.value(outOption)) ? 0 : 1;
        app.quit();
    });
    app.exec();
    return result;
}
