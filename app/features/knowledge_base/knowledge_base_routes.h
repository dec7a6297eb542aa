#pragma once

#include "navigation/route_definition.h"

#include <memory>

namespace vq {

class KnowledgeBaseViewModel;
class KnowledgeImportViewModel;
class Navigator;
class ServiceRegistry;
struct KnowledgeBaseScreenServices;

// "/knowledge-base" (the main screen, with a new knowledge base view model and import view model
// per visit) and "/knowledge-base/purchase" (the capacity purchase on its opener's
// KnowledgeBaseViewModel; any other route argument lands on "/knowledge-base").
RouteDefinitions knowledgeBaseRoutes(RouteContext &context);

// The services of the knowledge-base pages, as the registry has them: the one bundle of every page
// that shows the knowledge base (its own pages, the materials page), whose viewServices() and
// flowServices() the entry views and the import flows take.
KnowledgeBaseScreenServices knowledgeBaseScreenServices(ServiceRegistry &registry, Navigator &navigator);

// The knowledge base's two view models for one visit of a page that shows it, new, over the
// registry's services.
struct KnowledgeBaseVisitViewModels {
    std::unique_ptr<KnowledgeBaseViewModel> knowledgeBase;
    std::unique_ptr<KnowledgeImportViewModel> imports;
};
KnowledgeBaseVisitViewModels makeKnowledgeBaseViewModels(ServiceRegistry &registry);

} // namespace vq
