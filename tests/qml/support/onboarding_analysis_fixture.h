#pragma once

#include <QQuickView>
#include <QString>

#include <memory>

namespace vq {
class OnboardingFlowViewModel;
}

namespace vq::test {

struct OnboardingFlowRig;

// The onboarding analysis step's page over a flow on a fresh fake cloud, for looking at it
// (vq_ui_preview --onboarding-analysis STATE): waiting (both analyses running), jd-first (the job
// report came first), failed (the job analysis failed), import-failed, ready (both reports and the
// interviewer ready), resume (ready, on the resume tab).
class OnboardingAnalysisFixture
{
public:
    OnboardingAnalysisFixture();
    ~OnboardingAnalysisFixture();

    // Walks the flow to `state` on the fake clock and shows the page filling the view's content.
    void show(QQuickView &view, const QString &state);

private:
    std::unique_ptr<OnboardingFlowRig> m_rig;
    std::unique_ptr<OnboardingFlowViewModel> m_flow;
    QQuickItem *m_item = nullptr;
};

} // namespace vq::test
