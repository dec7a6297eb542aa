#pragma once

#include "api_test_rig.h"
#include "counting_user_repository.h"
#include "fake_cloud_analysis.h"

#include "resume_analysis/api/resume_analysis_api.h"
#include "resume_analysis/data/resume_analysis_pending_create_store.h"
#include "resume_analysis/data/resume_analysis_repository.h"
#include "resume_analysis/view_models/resume_analysis_view_model.h"
#include "resume_analysis/view_models/resume_analysis_workspace.h"

#include "account/data/user_repository.h"
#include "interview/api/interview_api_impl.h"
#include "interview/data/interview_repository_impl.h"
#include "resumes/view_models/resume_view_model.h"

#include <QQuickItem>
#include <QQuickView>

#include <memory>

namespace vq::test {

// One resume's analysis tab over a fresh fake cloud, for looking at it (vq_ui_preview
// --resume-analysis STATE): setup, setup-points (a paid tier above the balance), progress (with an
// earlier report), failure, report (current schema, after a failed update), report-older (stale,
// older schema), unavailable, history.
class ResumeAnalysisFixture
{
public:
    ResumeAnalysisFixture();
    ~ResumeAnalysisFixture();

    // Seeds the cloud for `state`, loads the view model and shows the tab (or the history page)
    // filling the view's content.
    void show(QQuickView &view, const QString &state);

private:

    ApiRig m_api;
    ResumeAnalysisApiImpl m_analysisApi{*m_api.client};
    ResumeAnalysisRepositoryImpl m_repository{m_analysisApi};
    InterviewApiImpl m_interviewApi{*m_api.client};
    InterviewRepositoryImpl m_interviewRepository;
    std::unique_ptr<ResumeViewModel> m_resumes;
    std::unique_ptr<CountingUserRepository> m_users;
    std::unique_ptr<AppAnalyticsService> m_analytics;
    std::unique_ptr<ResumeAnalysisPendingCreateStore> m_pending;
    std::unique_ptr<ResumeAnalysisViewModel> m_viewModel;
    ResumeAnalysisWorkspace m_workspace;
    ResumeAnalysisHistory m_history;
    QQuickItem *m_item = nullptr;
};

} // namespace vq::test
