#include "resume_detail.h"

#include "resume_detail_qml.h"

#include "account/data/user_repository.h"
#include "copilot/home/copilot_entry_actions.h"
#include "copilot/home/home_interview_controller.h"
#include "interview/data/interview_repository.h"
#include "purchase/view_models/paywall_presenter.h"
#include "resume_analysis/data/resume_analysis_pending_create_store.h"
#include "resume_analysis/data/resume_analysis_repository.h"
#include "resume_analysis/view_models/resume_analysis_view_model.h"
#include "resumes/view_models/resume_view_model.h"

#include "analytics/app_analytics_service.h"
#include "navigation/navigator.h"
#include "navigation/route_page.h"
#include "qml/notifications/notification_manager.h"
#include "services/service_registry.h"
#include "storage/app_settings_provider.h"
#include "utils/clock.h"
#include "utils/guarded.h"

#include <QPointer>
#include <QTimer>

namespace vq {

namespace {

// Closes `page` after the current frame, when it is still the top page of its stack: never a
// page that has come over it since (the history page over the detail).
std::function<void()> closeLater(RoutePage *page)
{
    QPointer<RoutePage> guard(page);
    return [guard] {
        if (!guard) {
            return;
        }
        QTimer::singleShot(0, guard.data(), [guard] {
            if (guard) {
                guard->closeIfOnTop();
            }
        });
    };
}

} // namespace

ResumeDetailServices resumeDetailServices(ServiceRegistry &registry, Navigator &navigator)
{
    ResumeDetailServices services{navigator};
    services.notifications = registry.find<NotificationManager>();
    services.paywall = registry.find<PaywallPresenter>();
    QPointer<Navigator> nav(&navigator);
    // The registry outlives every page.
    services.startInterview = [nav, &registry](QQuickItem *context, QString resumeId) {
        if (!nav) {
            return;
        }
        CopilotEntryActions actions(copilotEntryActionsServices(registry, *nav));
        actions.startInterview(context, std::nullopt, std::move(resumeId));
    };
    services.chinese = [settings = registry.find<AppSettingsProvider>()] {
        return !settings || settings->languageCode() != QLatin1String("en");
    };
    return services;
}

ResumeAnalysisViewModelFactory resumeAnalysisViewModelFactory(ServiceRegistry &registry, ResumeViewModel &resumes)
{
    QPointer<ResumeViewModel> owner(&resumes);
    return [&registry, owner](const Thread &thread) -> std::unique_ptr<ResumeAnalysisViewModel> {
        // The resume view model is its opener's, and may have gone by the time a panel is made.
        if (!owner) {
            return nullptr;
        }
        return std::make_unique<ResumeAnalysisViewModel>(registry.get<AppAnalyticsService>(), registry.get<ResumeAnalysisPendingCreateStore>(),
                                                         registry.get<ResumeAnalysisRepository>(), *owner, thread.id,
                                                         registry.get<UserRepository>(), registry.get<Clock>());
    };
}

QCoro::Task<void> presentResumeDetail(ResumeDetailServices services, AppLayoutData layout, ResumeAnalysisViewModelFactory factory,
                                      QList<Thread> resumes, Thread thread, ResumeViewModel &resumeViewModel, ResumeWorkspaceTab initialTab,
                                      std::optional<int> initialTopicIndex)
{
    Navigator &navigator = services.navigator;
    std::unique_ptr<ResumeAnalysisViewModel> analysis = factory(thread);
    if (!analysis) {
        co_return;
    }
    const std::function<QCoro::Task<std::optional<bool>>()> compact = [&]() -> QCoro::Task<std::optional<bool>> {
        auto *state = new ResumeDetailState(services, thread, resumeViewModel, std::move(analysis), initialTab, initialTopicIndex);
        auto page = std::make_unique<RoutePage>(QUrl(QLatin1String(resume_detail_qml::ResumeDisplayScreen)), QStringLiteral("resume_detail"));
        page->setInitialProperty(QStringLiteral("detail"), state);
        state->setLeaveAction(closeLater(page.get()));
        // Every other way off the page (the sidebar, the bottom bar, the back action) asks too.
        QPointer<ResumeDetailState> gated(state);
        page->setLeaveGuard([gated]() { return ResumeDetailState::leaveCheckOf(gated); });
        state->start();
        QCoro::Task<QVariant> shown = navigator.pushTrackedScreen(std::move(page), QStringLiteral("resume_detail"));
        co_await std::move(shown); // no object to guard: nothing is read after it
        co_return true;
    };
    const std::function<QCoro::Task<std::optional<bool>>()> expanded = [&]() -> QCoro::Task<std::optional<bool>> {
        QPointer<ResumeViewModel> owner(&resumeViewModel);
        // The host outlives this frame and may outlive the resume view model, its opener's: a panel
        // is made only while that is still there.
        ExpandedResumeDetailHost::PanelFactory panels = [services, factory, owner](const Thread &shown, ResumeWorkspaceTab tab,
                                                                                  std::optional<int> topic) {
            std::unique_ptr<ResumeAnalysisViewModel> panelAnalysis = owner ? factory(shown) : nullptr;
            if (!owner || !panelAnalysis) {
                return std::unique_ptr<ResumeDetailState>();
            }
            auto panel = std::make_unique<ResumeDetailState>(services, shown, *owner, std::move(panelAnalysis), tab, topic);
            panel->setPagesOverWindow(true);
            return panel;
        };
        auto first = std::make_unique<ResumeDetailState>(services, thread, resumeViewModel, std::move(analysis), initialTab, initialTopicIndex);
        first->setPagesOverWindow(true);
        auto *host = new ExpandedResumeDetailHost(std::move(first), resumes, panels, services.notifications, services.chinese);
        auto page = std::make_unique<RoutePage>(QUrl(QLatin1String(resume_detail_qml::ExpandedResumeDetailDialog)),
                                                QStringLiteral("resume_detail_expanded"));
        page->setTransition(RoutePage::Transition::NoTransition);
        page->setInitialProperty(QStringLiteral("host"), host);
        host->setCloseAction(closeLater(page.get()));
        QPointer<ExpandedResumeDetailHost> gated(host);
        page->setLeaveGuard([gated]() { return ExpandedResumeDetailHost::leaveCheckOf(gated); });
        host->panel()->start();
        QCoro::Task<QVariant> shown = RoutePage::resultOf(navigator.pushPage(std::move(page), true));
        co_await std::move(shown); // no object to guard: nothing is read after it
        co_return true;
    };
    QCoro::Task<std::optional<bool>> presenting = presentAdaptive<bool>(layout, compact, expanded);
    co_await std::move(presenting); // no object to guard: nothing follows
}

QCoro::Task<void> openResumeAnalysis(ServiceRegistry &registry, Navigator &navigator, AppLayoutData layout, QString resumeId,
                                     std::optional<int> initialTopicIndex)
{
    QPointer<Navigator> nav(&navigator);
    ResumeDetailServices services = resumeDetailServices(registry, navigator);
    // Kept until the detail closes: its save queue holds the edits made there.
    auto resumes = std::make_unique<ResumeViewModel>(registry.get<InterviewRepository>());
    QCoro::Task<void> reading = resumes->getResume().execute(resumeId);
    // The navigator the detail goes on may have gone meanwhile (the resume view model is this task's).
    co_await guarded(nav.data(), std::move(reading));
    const std::optional<Result<Thread>> &result = resumes->getResume().result();
    if (!result || result->isError() || !result->value().resume) {
        if (services.notifications) {
            const bool zh = !services.chinese || services.chinese();
            services.notifications->showErrorToast(zh ? QStringLiteral("出错了，请稍后再试。") : QStringLiteral("An error occurred, please try again later."));
        }
        co_return;
    }
    const Thread thread = result->value();
    QCoro::Task<void> presenting = presentResumeDetail(services, layout, resumeAnalysisViewModelFactory(registry, *resumes), resumes->threads(),
                                                       thread, *resumes, ResumeWorkspaceTab::analysis, initialTopicIndex);
    // no object to guard: nothing follows; the task holds the resume view model until the detail closes
    co_await std::move(presenting);
}

} // namespace vq
