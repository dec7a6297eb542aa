#include "mock_interview_route_extras.h"

#include "mock_interview/view_models/mock_interview_workbench_view_model.h"

namespace vq {

MockInterviewCreateRouteExtra::MockInterviewCreateRouteExtra(MockInterviewWorkbenchViewModel *viewModel, QObject *parent)
    : QObject(parent)
    , m_viewModel(viewModel)
{
}

MockInterviewWorkbenchViewModel *MockInterviewCreateRouteExtra::viewModel() const
{
    return m_viewModel.data();
}

std::optional<QString> MockInterviewLiveRouteExtra::jdTitle() const
{
    if (!jobTitle) {
        return std::nullopt;
    }
    const QString trimmed = jobTitle->trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    return trimmed;
}

} // namespace vq
