#include "fake_cloud_areas.h"

#include "fake_cloud.h"
#include "fake_cloud_analysis.h"
#include "fake_cloud_analytics.h"
#include "fake_cloud_interview.h"
#include "fake_cloud_jd_analysis.h"
#include "fake_cloud_knowledge_base.h"
#include "fake_cloud_mock_prep.h"
#include "fake_cloud_mock_session.h"
#include "fake_cloud_onboarding.h"
#include "fake_cloud_orders.h"
#include "fake_cloud_resume_import.h"
#include "fake_cloud_updates.h"
#include "fake_cloud_user.h"

namespace vq::test {

void installFakeCloudAreas(FakeCloud &cloud)
{
    // The accounts first: the demo state of the other areas belongs to the demo account.
    cloud.addArea<FakeUserCloud>();
    cloud.addArea<FakeAnalyticsCollector>();
    // Before the interview area: its "/api/resumes/{id}" would otherwise take "/api/resumes/import_jobs".
    cloud.addArea<FakeResumeImportCloud>();
    cloud.addArea<FakeInterviewCloud>();
    cloud.addArea<FakeOrderCloud>();
    cloud.addArea<FakeKnowledgeBaseCloud>();
    cloud.addArea<FakeUpdatesCloud>();
    cloud.addArea<FakeAnalysisCloud>();
    cloud.addArea<FakeJdAnalysisCloud>();
    cloud.addArea<FakeOnboardingCloud>();
    cloud.addArea<FakeMockSessionCloud>();
    cloud.addArea<FakeMockPrepCloud>();
}

} // namespace vq::test
