#pragma once

#include "navigation/route_definition.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace vq {

class Navigator;
class ServiceRegistry;
enum class ResumeImportPaymentChoice;

// "/resumes" (the materials page, with new resume, knowledge-base, badge and job-description view
// models per visit) and "/resumes/upload?request_id=<id>" (the import screen of that import;
// without an id, "/resumes").
RouteDefinitions materialsRoutes(RouteContext &context);

// Whether `registry` declares every service the materials pages are built from (a registry made
// for one other screen may not).
[[nodiscard]] bool materialsServicesDeclared(const ServiceRegistry &registry);

// The paid-import question as a modal dialog over the current page; none when dismissed.
QCoro::Task<std::optional<ResumeImportPaymentChoice>> showResumeImportPaymentDialog(Navigator &navigator, qint64 balance, qint64 price);

} // namespace vq
