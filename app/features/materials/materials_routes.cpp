#include "materials_routes.h"

#include "materials/view_models/materials_screen_state.h"
#include "materials/view_models/resume_import_payment.h"
#include "materials/view_models/resume_import_screen_state.h"
#include "materials_qml.h"

#include "account/data/user_repository.h"
#include "interview/data/interview_repository.h"
#include "jd_analysis/data/jd_analysis_repository.h"
#include "knowledge_base/knowledge_base_routes.h"
#include "knowledge_base/view_models/knowledge_base_entries.h"
#include "knowledge_base/view_models/knowledge_base_screens.h"
#include "knowledge_base/view_models/knowledge_base_view_model.h"
#include "knowledge_base/view_models/knowledge_import_flow.h"
#include "knowledge_base/view_models/knowledge_import_view_model.h"
#include "purchase/data/order_repository.h"
#include "purchase/view_models/paywall_presenter.h"
#include "resume_analysis/data/resume_analysis_repository.h"
#include "resume_analysis/view_models/resume_analysis_summary_coordinator.h"
#include "resume_detail/resume_detail.h"
#include "resumes/import/resume_import_coordinator.h"
#include "resumes/view_models/resume_view_model.h"

#include "analytics/app_analytics_service.h"
#include "navigation/navigator.h"
#include "navigation/route_page.h"
#include "qml/dialogs/file_open_dialog.h"
#include "qml/notifications/notification_manager.h"
#include "qml/web/web_pages.h"
#include "services/service_registry.h"
#include "storage/app_settings_provider.h"
#include "storage/preferences_store.h"
#include "utils/clock.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"

#include <QGuiApplication>
#include <QPointer>

namespace vq {

namespace {

std::function<bool()> chineseShown(ServiceRegistry &registry)
{
    return [settings = registry.find<AppSettingsProvider>()] { return !settings || settings->languageCode() != QLatin1String("en"); };
}

MaterialsScreenServices materialsServices(ServiceRegistry &registry, Navigator &navigator, ResumeViewModel &resumes,
                                          KnowledgeBaseViewModel &knowledgeBase, KnowledgeImportViewModel &imports,
                                          std::shared_ptr<QPointer<MaterialsScreenState>> self)
{
    QPointer<Navigator> nav(&navigator);
    QPointer<ResumeViewModel> resumeList(&resumes);
    QPointer<KnowledgeBaseViewModel> kb(&knowledgeBase);
    QPointer<KnowledgeImportViewModel> kbImports(&imports);
    ServiceRegistry *services = &registry;
    auto chinese = chineseShown(registry);
    // The knowledge base's card shows its entries and imports as the knowledge base's own page does.
    const KnowledgeBaseScreenServices kbServices = knowledgeBaseScreenServices(registry, navigator);
    const KnowledgeBaseViewServices kbView = kbServices.viewServices();
    const KnowledgeImportFlowServices kbFlow = kbServices.flowServices();

    MaterialsScreenServices result{navigator,
                                   registry.get<Clock>(),
                                   registry.get<ResumeImportCoordinator>(),
                                   registry.get<UserRepository>(),
                                   registry.find<NotificationManager>(),
                                   registry.find<FileOpenDialog>(),
                                   registry.find<PaywallPresenter>(),
                                   chinese};
    result.presentDetail = [services, nav, resumeList](AppLayoutData layout, QList<Thread> list, Thread thread,
                                                       ResumeWorkspaceTab tab) -> QCoro::Task<void> {
        if (!nav || !resumeList) {
            co_return;
        }
        QCoro::Task<void> presenting = presentResumeDetail(resumeDetailServices(*services, *nav), layout,
                                                           resumeAnalysisViewModelFactory(*services, *resumeList), std::move(list),
                                                           std::move(thread), *resumeList, tab);
        co_await guarded(nav.data(), guarded(resumeList.data(), std::move(presenting)));
    };
    result.askPayment = [nav](qint64 balance, qint64 price) -> QCoro::Task<std::optional<ResumeImportPaymentChoice>> {
        if (!nav) {
            co_return std::nullopt;
        }
        QCoro::Task<std::optional<ResumeImportPaymentChoice>> asking = showResumeImportPaymentDialog(*nav, balance, price);
        co_return co_await std::move(asking);
    };
    result.openWebPage = [services, nav](QUrl url) {
        if (nav) {
            startDetached(services->get<WebPageOpener>().openWebPage(*nav, QStringLiteral("面经题库"), std::move(url)), "question bank");
        }
    };
    result.openKnowledgeBase = [nav]() -> QCoro::Task<void> {
        if (nav) {
            QCoro::Task<QVariant> pushing = nav->pushFor(QStringLiteral("/knowledge-base"));
            (void)co_await guarded(nav.data(), std::move(pushing));
        }
    };
    result.openKnowledgePurchase = [nav, kb]() -> QCoro::Task<void> {
        if (nav && kb) {
            QCoro::Task<QVariant> pushing = nav->pushFor(QStringLiteral("/knowledge-base/purchase"), QVariant::fromValue<QObject *>(kb.data()));
            (void)co_await guarded(nav.data(), guarded(kb.data(), std::move(pushing)));
        }
    };
    result.openKnowledgeItem = [kbView, kb](int row, QString starter, bool expanded) -> QCoro::Task<std::optional<bool>> {
        if (!kb) {
            co_return std::nullopt;
        }
        std::optional<QaPair> pair;
        if (row >= 0 && row < kb->pairs().size()) {
            pair = kb->pairs().at(row);
        }
        std::optional<QString> question;
        if (!pair) {
            question = starter;
        }
        if (expanded) {
            QCoro::Task<std::optional<bool>> showing = showKnowledgeBaseItemDialog(kbView, *kb, question, pair);
            co_return co_await std::move(showing);
        }
        QCoro::Task<void> showing = openKnowledgeBaseItemScreen(kbView, *kb, pair, question);
        co_await guarded(kb.data(), std::move(showing));
        co_return std::nullopt;
    };
    result.importKnowledgeFiles = [kbFlow, kbImports]() { return pickAndStartKnowledgeImport(kbFlow, kbImports); };
    result.openKnowledgeBatch = [kbFlow, kbImports, kb](qint64 batchId, bool expanded) {
        return openKnowledgeImportBatchReview(kbFlow, batchId, kbImports, kb, expanded);
    };
    result.openAllResumes = [nav, self]() -> QCoro::Task<void> {
        if (!nav || !*self) {
            co_return;
        }
        auto page = std::make_unique<RoutePage>(QUrl(QLatin1String(materials_qml::AllResumesPage)), QStringLiteral("resume_list_all"));
        page->setInitialProperty(QStringLiteral("screenState"), QVariant::fromValue<QObject *>(self->data()));
        page->setInitialProperty(QStringLiteral("router"), QVariant::fromValue<QObject *>(nav.data()));
        QCoro::Task<QVariant> pushing = nav->pushTrackedScreen(std::move(page), QStringLiteral("resume_list_all"));
        (void)co_await guarded(nav.data(), guarded(self->data(), std::move(pushing)));
    };
    return result;
}

} // namespace

QCoro::Task<std::optional<ResumeImportPaymentChoice>> showResumeImportPaymentDialog(Navigator &navigator, qint64 balance, qint64 price)
{
    auto page = std::make_unique<RoutePage>(QUrl(QLatin1String(materials_qml::ResumeImportPaymentDialog)), QStringLiteral("resume_import_payment"));
    page->setTransition(RoutePage::Transition::NoTransition);
    page->setInitialProperty(QStringLiteral("balance"), QVariant::fromValue(balance));
    page->setInitialProperty(QStringLiteral("price"), QVariant::fromValue(price));
    page->setInitialProperty(QStringLiteral("router"), QVariant::fromValue<QObject *>(&navigator));
    QCoro::Task<QVariant> closing = RoutePage::resultOf(navigator.pushPage(std::move(page)));
    const QVariant result = co_await guarded(&navigator, std::move(closing));
    co_return resumeImportPaymentChoiceFromText(result.toString());
}

bool materialsServicesDeclared(const ServiceRegistry &registry)
{
    return registry.contains<InterviewRepository>() && registry.contains<Clock>() && registry.contains<AppAnalyticsService>()
        && registry.contains<OrderRepository>() && registry.contains<UserRepository>() && registry.contains<PreferencesStore>()
        && registry.contains<ResumeAnalysisRepository>() && registry.contains<JdAnalysisRepository>()
        && registry.contains<ResumeImportCoordinator>();
}

RouteDefinitions materialsRoutes(RouteContext &context)
{
    ServiceRegistry *registry = &context.services;
    RouteDefinitions routes;
    routes.push_back({QStringLiteral("/resumes"), {}, true, {}, [registry](Navigator &navigator, const RouteState &state) {
                          auto page = std::make_unique<RoutePage>(QUrl(QLatin1String(materials_qml::MaterialsScreen)), state.path());
                          page->setTransition(RoutePage::Transition::NoTransition);
                          auto &interview = registry->get<InterviewRepository>();
                          auto &clock = registry->get<Clock>();
                          auto resumes = std::make_unique<ResumeViewModel>(interview);
                          KnowledgeBaseVisitViewModels knowledge = makeKnowledgeBaseViewModels(*registry);
                          auto summaries = std::make_unique<ResumeAnalysisSummaryCoordinator>(registry->get<ResumeAnalysisRepository>(), clock);
                          auto jd = std::make_unique<MaterialsJdAttemptsViewModel>(registry->get<JdAnalysisRepository>(), clock);
                          auto self = std::make_shared<QPointer<MaterialsScreenState>>();
                          MaterialsScreenServices services
                              = materialsServices(*registry, navigator, *resumes, *knowledge.knowledgeBase, *knowledge.imports, self);
                          auto *screen = new MaterialsScreenState(std::move(resumes), std::move(knowledge.knowledgeBase),
                                                                  std::move(knowledge.imports), std::move(summaries), std::move(jd),
                                                                  std::move(services));
                          *self = screen;
                          if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
                              QObject::connect(app, &QGuiApplication::applicationStateChanged, screen, [screen](Qt::ApplicationState appState) {
                                  screen->setApplicationActive(appState == Qt::ApplicationActive);
                              });
                          }
                          page->setInitialProperty(QStringLiteral("screenState"), screen);
                          return page;
                      }});
    routes.push_back({QStringLiteral("/resumes/upload"), {}, false,
                      [](const RouteState &state) -> std::optional<QString> {
                          if (state.location.queryValue(QStringLiteral("request_id")).value_or(QString()).isEmpty()) {
                              return QStringLiteral("/resumes");
                          }
                          return std::nullopt;
                      },
                      [registry](Navigator &navigator, const RouteState &state) {
                          auto page = std::make_unique<RoutePage>(QUrl(QLatin1String(materials_qml::AsyncResumeImportScreen)), state.path());
                          QPointer<Navigator> nav(&navigator);
                          auto leave = [nav](QVariant result) {
                              if (!nav) {
                                  return;
                              }
                              if (nav->canPop()) {
                                  nav->pop(result);
                              } else {
                                  nav->go(QStringLiteral("/resumes"));
                              }
                          };
                          auto *screen = new ResumeImportScreenState({registry->get<ResumeImportCoordinator>(), registry->get<Clock>(),
                                                                      chineseShown(*registry), leave},
                                                                     state.location.queryValue(QStringLiteral("request_id")).value_or(QString()));
                          page->setInitialProperty(QStringLiteral("screenState"), screen);
                          return page;
                      }});
    return routes;
}

} // namespace vq
