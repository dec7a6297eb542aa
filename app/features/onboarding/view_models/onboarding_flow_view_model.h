#pragma once

#include "onboarding/domain/onboarding_jd_presets.h"
#include "onboarding/domain/onboarding_progress.h"

#include "interview/domain/interview_jd_attachment.h"
#include "interview/domain/resume.h"
#include "jd_analysis/domain/jd_analysis_records.h"
#include "mock_interview/domain/mock_interview_plan_records.h"
#include "resume_analysis/domain/resume_analysis_records.h"
#include "resumes/import/resume_import_session.h"

#include "analytics/app_analytics_service.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vq {

class AppTimer;
class Clock;
class InterviewDefaultJdStore;
class InterviewHomeHandoff;
class InterviewRepository;
class JdAnalysisRepository;
class MockInterviewRepository;
class OnboardingApi;
class OnboardingProgressStore;
class ResumeAnalysisRepository;
class ResumeImportAccountScopeProvider;
class ResumeImportCoordinator;
class ServiceRegistry;

// One background task of the flow: the resume analysis, the job-description analysis or the
// interview plan.
enum class OnboardingTaskStatus { idle, running, succeeded, failed };

// What the later pages show of the imported resume.
struct OnboardingResumeSummary {
    QString name;
    int experienceCount = 0;
    int projectCount = 0;
    int educationCount = 0;
    std::optional<ResumeExperienceItem> firstExperience;

    static OnboardingResumeSummary fromResume(const Resume &resume);
    friend bool operator==(const OnboardingResumeSummary &, const OnboardingResumeSummary &) = default;
};

// The trial interview the ready page opens.
struct OnboardingMockLaunch {
    qint64 sessionId = 0;
    QString wsUrl;
    bool onboardingTrial = false;
    friend bool operator==(const OnboardingMockLaunch &, const OnboardingMockLaunch &) = default;
};

// The services the flow works with; the default-JD store and Home's hand-off may be missing.
struct OnboardingFlowDependencies {
    ResumeImportAccountScopeProvider &accountScope;
    AppAnalyticsService &analytics;
    InterviewDefaultJdStore *defaultJdStore = nullptr;
    InterviewHomeHandoff *homeHandoff = nullptr;
    InterviewRepository &interview;
    JdAnalysisRepository &jdAnalysis;
    MockInterviewRepository &mockInterview;
    OnboardingApi &api;
    OnboardingProgressStore &progressStore;
    ResumeAnalysisRepository &resumeAnalysis;
    ResumeImportCoordinator &importCoordinator;
    Clock &clock;
    // UUID v4 texts for the request ids; a random one each call when empty.
    std::function<QString()> requestIds;
};

// Drives the first-run flow of one signed-in account: import a resume, give the target job, wait
// for the two analyses and the interview plan, meet the interviewer in a trial interview, then hand
// the results to Home. Its place and every request id are kept in the account's OnboardingProgress
// after each change, so a restart comes back to the same page with the same server work, and a
// repeated creation reaches the server under the same request id. Answers that arrive after
// disposal, or for a resume, attempt or plan the record no longer holds, are dropped.
class OnboardingFlowViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int step READ stepValue NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString loadError READ loadErrorText NOTIFY changed)
    Q_PROPERTY(QString importError READ importErrorText NOTIFY changed)
    Q_PROPERTY(QString jdDraft READ jdDraft NOTIFY changed)
    Q_PROPERTY(QString selectedPresetId READ selectedPresetIdText NOTIFY changed)
    Q_PROPERTY(QString jdError READ jdErrorText NOTIFY changed)
    Q_PROPERTY(bool submittingJd READ submittingJd NOTIFY changed)
    Q_PROPERTY(bool canSubmitJd READ canSubmitJd NOTIFY changed)
    Q_PROPERTY(int resumeAnalysisStatus READ resumeAnalysisStatusValue NOTIFY changed)
    Q_PROPERTY(int jdAnalysisStatus READ jdAnalysisStatusValue NOTIFY changed)
    Q_PROPERTY(int prepStatus READ prepStatusValue NOTIFY changed)
    Q_PROPERTY(bool preparingMock READ preparingMock NOTIFY changed)
    Q_PROPERTY(QString mockError READ mockErrorText NOTIFY changed)
    Q_PROPERTY(bool closingMock READ closingMock NOTIFY changed)
    Q_PROPERTY(bool skipping READ skipping NOTIFY changed)
    Q_PROPERTY(QString resumeFileName READ resumeFileNameText NOTIFY changed)

public:
    static constexpr std::chrono::milliseconds pollInterval{3000};
    static constexpr std::chrono::milliseconds stateRetryDelay{3000};
    static constexpr qsizetype maxJdImages = 3;
    static constexpr qint64 maxJdImageBytes = 10 * 1024 * 1024;

    explicit OnboardingFlowViewModel(OnboardingFlowDependencies dependencies, QObject *parent = nullptr);
    ~OnboardingFlowViewModel() override;

    // ---- State ----
    [[nodiscard]] const std::optional<OnboardingProgress> &progress() const { return m_progress; }
    // The progress' step; importResume while there is none.
    [[nodiscard]] OnboardingStep step() const { return m_progress ? m_progress->step : OnboardingStep::importResume; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] const std::optional<QString> &loadError() const { return m_loadError; }
    [[nodiscard]] const std::optional<QString> &importError() const { return m_importError; }
    [[nodiscard]] const std::optional<ResumeImportClientPhase> &lastImportPhase() const { return m_lastImportPhase; }
    [[nodiscard]] const std::optional<OnboardingResumeSummary> &resumeSummary() const { return m_resumeSummary; }
    [[nodiscard]] OnboardingTaskStatus resumeAnalysisStatus() const { return m_resumeAnalysisStatus; }
    [[nodiscard]] const std::optional<ResumeAnalysisAttemptDetail> &resumeAnalysis() const { return m_resumeAnalysis; }
    // Monotonic clock times (Clock::elapsedMs) of the tasks started in this run.
    [[nodiscard]] const std::optional<qint64> &resumeAnalysisStartedAt() const { return m_resumeAnalysisStartedAt; }
    [[nodiscard]] const std::optional<qint64> &jdAnalysisStartedAt() const { return m_jdAnalysisStartedAt; }
    [[nodiscard]] const std::optional<qint64> &prepStartedAt() const { return m_prepStartedAt; }
    [[nodiscard]] const QString &jdDraft() const { return m_jdDraft; }
    [[nodiscard]] const std::optional<QString> &selectedPresetId() const { return m_selectedPresetId; }
    [[nodiscard]] const QList<OnboardingJdImage> &jdImages() const { return m_jdImages; }
    [[nodiscard]] bool submittingJd() const { return m_submittingJd; }
    [[nodiscard]] const std::optional<QString> &jdError() const { return m_jdError; }
    [[nodiscard]] OnboardingTaskStatus jdAnalysisStatus() const { return m_jdAnalysisStatus; }
    [[nodiscard]] const std::optional<JdAnalysisAttemptDetail> &jdAnalysis() const { return m_jdAnalysis; }
    [[nodiscard]] OnboardingTaskStatus prepStatus() const { return m_prepStatus; }
    [[nodiscard]] const std::optional<MockInterviewProtocolStatus> &interviewPlan() const { return m_interviewPlan; }
    [[nodiscard]] bool preparingMock() const { return m_preparingMock; }
    [[nodiscard]] const std::optional<QString> &mockError() const { return m_mockError; }
    [[nodiscard]] const std::optional<MockInterviewSessionDetail> &mockSession() const { return m_mockSession; }
    [[nodiscard]] bool closingMock() const { return m_closingMock; }
    // Set while a closed trial could not be settled: the end reason it closed with, if any.
    [[nodiscard]] const std::optional<std::optional<QString>> &pendingMockEndReason() const { return m_pendingMockEndReason; }
    [[nodiscard]] bool skipping() const { return m_skipping; }
    [[nodiscard]] bool valueSeenMarked() const { return m_valueSeenMarked; }
    [[nodiscard]] bool isPollScheduled() const;
    // The clock the flow measures its tasks on (the pages' time-based values use it too).
    [[nodiscard]] Clock &clock() const { return m_deps.clock; }

    [[nodiscard]] bool canSubmitJd() const;
    // The analysed job title, else the chosen preset's title, else none.
    [[nodiscard]] std::optional<QString> jobTitle() const;
    // The phase of the flow's own import while it runs.
    [[nodiscard]] std::optional<ResumeImportClientPhase> importPhase() const;
    [[nodiscard]] std::optional<QString> resumeFileName() const { return m_progress ? m_progress->resumeFileName : std::nullopt; }

    // ---- Operations ----
    QCoro::Task<void> start();
    QCoro::Task<void> importResume(QString filePath, QString fileName);
    QCoro::Task<void> restartImport();
    Q_INVOKABLE void updateJdDraft(const QString &text);
    void selectPreset(const OnboardingJdPreset &preset);
    Q_INVOKABLE void selectPresetById(const QString &id);
    QCoro::Task<void> attachJdImage(QByteArray bytes, QString contentType);
    Q_INVOKABLE void removeJdImage(const QString &localId);
    QCoro::Task<void> submitJd();
    QCoro::Task<void> retryResumeAnalysis();
    QCoro::Task<void> retryJdAnalysis();
    QCoro::Task<void> retryPrep();
    QCoro::Task<void> markResumeInsightSeen();
    QCoro::Task<void> openInterviewer();
    QCoro::Task<void> goBack();
    QCoro::Task<std::optional<OnboardingMockLaunch>> prepareMock();
    QCoro::Task<void> onMockClosed(std::optional<QString> endReason);
    // "user", "audio_unsupported" or "trial_unavailable"; whether the flow was left.
    QCoro::Task<bool> skip(QString reason);
    QCoro::Task<void> complete();
    // Stops polling and listening; later answers are dropped and later operations do nothing (a
    // successful skip or completion does the same). Server work goes on.
    Q_INVOKABLE void dispose();

    // The analytics screen name of a step ("import_resume", ...).
    static QString screenName(OnboardingStep step);

Q_SIGNALS:
    void changed();

private:
    [[nodiscard]] int stepValue() const { return int(step()); }
    [[nodiscard]] QString loadErrorText() const { return m_loadError.value_or(QString()); }
    [[nodiscard]] QString importErrorText() const { return m_importError.value_or(QString()); }
    [[nodiscard]] QString selectedPresetIdText() const { return m_selectedPresetId.value_or(QString()); }
    [[nodiscard]] QString jdErrorText() const { return m_jdError.value_or(QString()); }
    [[nodiscard]] int resumeAnalysisStatusValue() const { return int(m_resumeAnalysisStatus); }
    [[nodiscard]] int jdAnalysisStatusValue() const { return int(m_jdAnalysisStatus); }
    [[nodiscard]] int prepStatusValue() const { return int(m_prepStatus); }
    [[nodiscard]] QString mockErrorText() const { return m_mockError.value_or(QString()); }
    [[nodiscard]] QString resumeFileNameText() const { return resumeFileName().value_or(QString()); }

    void notify();
    QString newRequestId();
    QCoro::Task<void> save();
    void saveDetached();
    QCoro::Task<void> goTo(OnboardingStep step);
    void recordPageView();
    void track(const QString &action, const std::optional<QString> &screen = std::nullopt, const AnalyticsProperties &properties = {});
    void trackOutcome(const QString &action, qint64 attemptId, const AnalyticsProperties &properties = {});
    [[nodiscard]] AnalyticsProperties elapsedSince(const std::optional<qint64> &startedAt) const;

    void onImportChanged();
    QCoro::Task<void> recoverImport();
    QCoro::Task<void> loadResumeSummary(qint64 resumeId);
    QCoro::Task<void> uploadJdImage(QString localId, QByteArray bytes, QString contentType);
    QCoro::Task<bool> createJdAnalysis(QStringList keys, std::optional<QString> presetLabel, OnboardingJdSource source, QString text);
    QCoro::Task<void> handOver();

    // Background tasks and the trial.
    void restoreTasks();
    void resetPlan();
    QCoro::Task<void> createResumeAnalysis();
    void schedulePoll(std::chrono::milliseconds delay);
    QCoro::Task<void> pollCycle();
    QCoro::Task<void> pollResumeAnalysis();
    QCoro::Task<void> pollJdAnalysis();
    QCoro::Task<void> pollPlan();
    QCoro::Task<void> requestPlanIfDue();
    QCoro::Task<void> loadSessionDetail();
    QCoro::Task<void> settleInGuard(std::optional<QString> endReason, std::optional<MockInterviewSessionDetail> detail);
    QCoro::Task<void> settleEndedTrial(std::optional<QString> endReason, std::optional<MockInterviewSessionDetail> detail);

    OnboardingFlowDependencies m_deps;
    QPointer<InterviewHomeHandoff> m_homeHandoff;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::unique_ptr<AppTimer> m_pollTimer;
    QMetaObject::Connection m_importConnection;

    std::optional<OnboardingProgress> m_progress;
    bool m_loading = true;
    std::optional<QString> m_loadError;
    std::optional<QString> m_importError;
    std::optional<ResumeImportClientPhase> m_lastImportPhase;
    std::optional<OnboardingResumeSummary> m_resumeSummary;
    OnboardingTaskStatus m_resumeAnalysisStatus = OnboardingTaskStatus::idle;
    std::optional<ResumeAnalysisAttemptDetail> m_resumeAnalysis;
    std::optional<qint64> m_resumeAnalysisStartedAt;
    QString m_jdDraft;
    std::optional<QString> m_selectedPresetId;
    QList<OnboardingJdImage> m_jdImages;
    bool m_submittingJd = false;
    std::optional<QString> m_jdError;
    std::optional<QString> m_submittedJdText;
    QStringList m_submittedJdImageKeys;
    OnboardingTaskStatus m_jdAnalysisStatus = OnboardingTaskStatus::idle;
    std::optional<JdAnalysisAttemptDetail> m_jdAnalysis;
    std::optional<qint64> m_jdAnalysisStartedAt;
    OnboardingTaskStatus m_prepStatus = OnboardingTaskStatus::idle;
    std::optional<qint64> m_prepStartedAt;
    std::optional<MockInterviewProtocolStatus> m_interviewPlan;
    bool m_preparingMock = false;
    std::optional<QString> m_mockError;
    std::optional<MockInterviewSessionDetail> m_mockSession;
    bool m_closingMock = false;
    std::optional<std::optional<QString>> m_pendingMockEndReason;
    bool m_skipping = false;
    bool m_valueSeenMarked = false;
    bool m_polling = false;
    std::optional<OnboardingStep> m_lastTrackedStep;
};

// A flow view model over the registry's services (the default-JD store and Home's hand-off when
// registered).
std::unique_ptr<OnboardingFlowViewModel> makeOnboardingFlowViewModel(ServiceRegistry &registry, QObject *parent = nullptr);

} // namespace vq
