#pragma once

#include "navigation/route_definition.h"

namespace vq {

class Navigator;
class ServiceRegistry;
struct KnowledgeBaseScreenServices;

// "/knowledge-base" (the main screen, with a new knowledge base view model and import view model
// per visit) and "/knowledge-base/purchase" (the capacity purchase on its opener's
// KnowledgeBaseViewModel; any other route argument lands on "/knowledge-base").
RouteDefinitions knowledgeBaseRoutes(RouteContext &context);

// The services of the knowledge-base pages, as the registry has them.
KnowledgeBaseScreenServices knowledgeBaseScreenServices(ServiceRegistry &registry, Navigator &navigator);

} // namespace vq
