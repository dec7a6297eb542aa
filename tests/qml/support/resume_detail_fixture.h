#pragma once

#include "api_test_rig.h"
#include "counting_user_repository.h"

#include "resume_analysis/api/resume_analysis_api.h"
#include "resume_analysis/data/resume_analysis_pending_create_store.h"
#include "resume_analysis/data/resume_analysis_repository.h"
#include "resume_detail/view_models/resume_detail_state.h"

#include "interview/api/interview_api_impl.h"
#include "interview/data/interview_repository_impl.h"
#include "resumes/view_models/resume_view_model.h"

#include <QQuickItem>
#include <QQuickView>

#include <memory>

namespace vq::test {

class IdleNavigator;

// A resume's detail over a fresh fake cloud with two analysed resumes, for looking at it
// (vq_ui_preview --resume-detail STATE): page, page-analysis (the page on its tabs), dialog,
// dialog-analysis, dialog-history (its history menu open), dialog-switcher (the switcher open),
// and badges (the list's analysis badge in every state).
class ResumeDetailFixture
{
public:
    ResumeDetailFixture();
    ~ResumeDetailFixture();

    void show(QQuickView &view, const QString &state);

private:
    void showBadges(QQuickView &view);

    ApiRig m_api;
    ResumeAnalysisApiImpl m_analysisApi{*m_api.client};
    ResumeAnalysisRepositoryImpl m_repository{m_analysisApi};
    InterviewApiImpl m_interviewApi{*m_api.client};
    InterviewRepositoryImpl m_interviewRepository;
    std::unique_ptr<ResumeViewModel> m_resumes;
    std::unique_ptr<CountingUserRepository> m_users;
    std::unique_ptr<AppAnalyticsService> m_analytics;
    std::unique_ptr<ResumeAnalysisPendingCreateStore> m_pending;
    std::unique_ptr<IdleNavigator> m_navigator;
    std::unique_ptr<ResumeDetailState> m_page;
    std::unique_ptr<ExpandedResumeDetailHost> m_host;
    QQuickItem *m_item = nullptr;
};

} // namespace vq::test
