#include "mock_interview_workbench_route_owner.h"

#include "mock_interview/screens/mock_interview_route_extras.h"
#include "mock_interview/screens/mock_interview_workbench_screen_state.h"
#include "mock_interview/view_models/mock_interview_workbench_view_model.h"

#include "navigation/navigator.h"
#include "navigation/route_extras.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"

#include <QGuiApplication>
#include <QPointer>
#include <QUrl>

namespace vq {

namespace {

QString locationPath(const QString &location)
{
    return QUrl(location).path();
}

} // namespace

MockInterviewWorkbenchRouteOwner::MockInterviewWorkbenchRouteOwner(const ViewModelFactory &factory,
                                                                   std::optional<qint64> preselectedJdAttemptId, Navigator &navigator,
                                                                   Clock &clock, QObject *parent)
    : QObject(parent)
    , m_viewModel(factory())
    , m_preselectedJdAttemptId(preselectedJdAttemptId)
    , m_navigator(navigator)
{
    QPointer<Navigator> nav(&navigator);
    QPointer<MockInterviewWorkbenchRouteOwner> self(this);
    MockInterviewWorkbenchScreenState::Actions actions;
    actions.openSession = [self](const MockInterviewPlanSummary &plan, const MockInterviewPrepareResult &result) {
        if (self) {
            startDetached(self->openSession(plan, result), "open a live mock interview");
        }
    };
    actions.openResumes = [nav] {
        if (nav) {
            nav->push(QStringLiteral("/resumes"));
        }
    };
    actions.openJdAnalysis = [nav] {
        if (nav) {
            nav->push(QStringLiteral("/jd-analysis"));
        }
    };
    actions.openCreatePage = [nav, self] {
        if (nav && self) {
            auto *extra = new MockInterviewCreateRouteExtra(self->m_viewModel.get(), self);
            nav->push(QStringLiteral("/mock-interview/create"), QVariant::fromValue<QObject *>(extra));
        }
    };
    actions.routeIsCurrent = [nav] { return nav && locationPath(nav->location()) == QLatin1String("/mock-interview"); };
    m_screenState = new MockInterviewWorkbenchScreenState(m_viewModel.get(), clock, std::move(actions), this);
    m_location = connect(&navigator, &Navigator::locationChanged, m_screenState, &MockInterviewWorkbenchScreenState::routeChanged);
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        m_lifecycle = connect(app, &QGuiApplication::applicationStateChanged, this,
                              [this](Qt::ApplicationState state) { setApplicationActive(state == Qt::ApplicationActive); });
    }
}

MockInterviewWorkbenchRouteOwner::~MockInterviewWorkbenchRouteOwner()
{
    markGone(this);
    disconnect(m_lifecycle);
    disconnect(m_location);
    m_viewModel->dispose();
}

void MockInterviewWorkbenchRouteOwner::open()
{
    startDetached(loadAndPreselect(), "load the mock-interview workbench");
}

QCoro::Task<void> MockInterviewWorkbenchRouteOwner::loadAndPreselect()
{
    co_await guarded(this, m_viewModel->load());
    if (m_preselectedJdAttemptId) {
        m_viewModel->selectJdAttempt(*m_preselectedJdAttemptId);
    }
}

void MockInterviewWorkbenchRouteOwner::setApplicationActive(bool active)
{
    if (active) {
        startDetached(m_viewModel->onForeground(), "bring the mock-interview workbench to the foreground");
    } else {
        m_viewModel->pausePolling();
    }
}

QCoro::Task<void> MockInterviewWorkbenchRouteOwner::openSession(MockInterviewPlanSummary plan, MockInterviewPrepareResult result)
{
    auto ended = std::make_shared<bool>(false);
    MockInterviewLiveRouteExtra extra;
    extra.sessionId = result.sessionId;
    extra.wsUrl = result.wsUrl;
    extra.jobTitle = plan.jdTitle;
    extra.isOnboardingTrial = false;
    extra.onEnded = [ended](const QString &) { *ended = true; };
    const qint64 sessionId = result.sessionId;
    co_await guarded(this, m_navigator.pushFor(mockInterviewLiveLocation(sessionId), QVariant::fromValue(extra)));
    co_await guarded(this, m_viewModel->onSessionClosed(sessionId, *ended));
}

} // namespace vq
