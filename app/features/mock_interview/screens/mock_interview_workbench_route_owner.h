#pragma once

#include "mock_interview/domain/mock_interview_plan_records.h"
#include "mock_interview/screens/mock_interview_workbench_screen_state.h"

#include <QMetaObject>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace vq {

class Clock;
class MockInterviewWorkbenchViewModel;
class Navigator;

// The page of "/mock-interview": makes the workbench's one view model and owns it for as long as
// the route is shown, follows the application into the background and back, preselects the job
// description named in the location, and carries the user from a plan into its live session and
// back (telling the view model whether the session ended there).
class MockInterviewWorkbenchRouteOwner : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the mock-interview route")
    Q_PROPERTY(vq::MockInterviewWorkbenchScreenState *screenState READ screenState CONSTANT)

public:
    using ViewModelFactory = std::function<std::unique_ptr<MockInterviewWorkbenchViewModel>()>;

    MockInterviewWorkbenchRouteOwner(const ViewModelFactory &factory, std::optional<qint64> preselectedJdAttemptId, Navigator &navigator,
                                     Clock &clock, QObject *parent = nullptr);
    // Stops following the application, then disposes the view model.
    ~MockInterviewWorkbenchRouteOwner() override;

    [[nodiscard]] MockInterviewWorkbenchViewModel *viewModel() const { return m_viewModel.get(); }
    [[nodiscard]] MockInterviewWorkbenchScreenState *screenState() const { return m_screenState; }

    // Loads the view model, then applies the preselection.
    void open();
    // The application went to the background (pauses polling) or came back.
    void setApplicationActive(bool active);
    // Pushes the plan's live session and, once it is popped, tells the view model about it.
    QCoro::Task<void> openSession(MockInterviewPlanSummary plan, MockInterviewPrepareResult result);

private:
    QCoro::Task<void> loadAndPreselect();

    std::unique_ptr<MockInterviewWorkbenchViewModel> m_viewModel;
    std::optional<qint64> m_preselectedJdAttemptId;
    Navigator &m_navigator;
    MockInterviewWorkbenchScreenState *m_screenState = nullptr;
    QMetaObject::Connection m_lifecycle;
    QMetaObject::Connection m_location;
};

} // namespace vq
