#include "knowledge_base_services.h"

#include "knowledge_base/view_models/write_my_answer.h"

#include "account/data/user_repository.h"
#include "interview/data/interview_repository.h"
#include "purchase/data/order_repository.h"

#include "analytics/app_analytics_service.h"
#include "qml/notifications/notification_manager.h"
#include "services/service_registry.h"
#include "utils/clock.h"

namespace vq {

void registerKnowledgeBaseServices(ServiceRegistry &registry)
{
    using R = ServiceRegistry;
    registry.add<WriteMyAnswerPresenter>([](R &r) {
        return std::make_unique<WriteMyAnswerPresenter>(WriteMyAnswerPresenter::Services{
            r.get<AppAnalyticsService>(), r.get<InterviewRepository>(), r.get<OrderRepository>(), r.get<UserRepository>(),
            r.get<Clock>(), r.find<NotificationManager>()});
    });
}

} // namespace vq
