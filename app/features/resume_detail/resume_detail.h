#pragma once

#include "resume_detail/view_models/resume_detail_state.h"

#include "qml/layout/app_layout.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace vq {

class Navigator;
class ResumeAnalysisViewModel;
class ResumeViewModel;
class ServiceRegistry;

// Makes the analysis view model of one resume (the detail owns it from then on); none when the
// resume view model it reads has gone.
using ResumeAnalysisViewModelFactory = std::function<std::unique_ptr<ResumeAnalysisViewModel>(const Thread &thread)>;

// The detail of a resume that carries its document: on the expanded layout a side sheet in a modal
// dialog whose title switches to the other `resumes`; otherwise a page tracked as "resume_detail".
// Completes when the page or dialog has closed. `resumeViewModel` (its save queue receives every
// edit) must outlive the detail.
QCoro::Task<void> presentResumeDetail(ResumeDetailServices services, AppLayoutData layout, ResumeAnalysisViewModelFactory factory,
                                      QList<Thread> resumes, Thread thread, ResumeViewModel &resumeViewModel,
                                      ResumeWorkspaceTab initialTab = ResumeWorkspaceTab::content,
                                      std::optional<int> initialTopicIndex = std::nullopt);

// The detail services of the application's registry for `navigator`.
[[nodiscard]] ResumeDetailServices resumeDetailServices(ServiceRegistry &registry, Navigator &navigator);
// Analysis view models over the registry's services and `resumes`, while `resumes` is there.
[[nodiscard]] ResumeAnalysisViewModelFactory resumeAnalysisViewModelFactory(ServiceRegistry &registry, ResumeViewModel &resumes);

// A resume's detail on its analysis tab, at the topic `initialTopicIndex` when given: the resume is
// read with a ResumeViewModel of its own (kept until the detail closes, and whose first page of
// resumes is offered for switching). A failed read shows the error toast. Completes when the detail
// has closed.
QCoro::Task<void> openResumeAnalysis(ServiceRegistry &registry, Navigator &navigator, AppLayoutData layout, QString resumeId,
                                     std::optional<int> initialTopicIndex);

} // namespace vq
