#pragma once

#include "copilot/home/interview_home_prefs_store.h"

#include "account/domain/user_profile.h"
#include "interview/domain/interview_jd_attachment.h"
#include "interview/domain/resume_summary.h"

#include "analytics/app_analytics_service.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace vq {

class AppAnalyticsService;
class CopilotViewModel;
class InterviewDefaultJdStore;
class InterviewHomeHandoff;
class InterviewSharedPreferencesRepository;
class PointsChangedSignal;
class UserRepository;

// What Home's controller works with besides the copilot; a missing optional part switches its
// feature off (no hand-offs, no job memory, no reaction to purchases elsewhere, no home memory).
struct HomeInterviewControllerDependencies {
    UserRepository *users = nullptr;
    InterviewHomeHandoff *handoff = nullptr;
    InterviewDefaultJdStore *defaultJd = nullptr;
    PointsChangedSignal *pointsChanged = nullptr;
    InterviewHomePrefsStore *prefs = nullptr;
    bool desktop = true;
    // Where the PC address last used is saved (none: only the copilot's current one is known).
    InterviewSharedPreferencesRepository *preferences = nullptr;
    // The first requests (restore, balance) wait for `start()` instead of the constructor, so that
    // a screen can draw its first frame before them.
    bool startLater = false;
};

// Home's hold on the next interview: the one copilot view model of its screen (created with the
// controller and disposed with it), the mode and answer surface, the remembered resume, job and
// region, the points balance and the sound check already passed per mode.
class HomeInterviewController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by Home")
    Q_PROPERTY(int mode READ modeValue NOTIFY changed)
    Q_PROPERTY(int answerSurface READ answerSurfaceValue NOTIFY changed)
    Q_PROPERTY(bool desktop READ desktop CONSTANT)
    Q_PROPERTY(bool restored READ restored NOTIFY changed)
    Q_PROPERTY(bool balanceKnown READ balanceKnown NOTIFY changed)
    Q_PROPERTY(qint64 balance READ balanceValue NOTIFY changed)
    Q_PROPERTY(int requiredStartPoints READ requiredStartPoints NOTIFY changed)
    Q_PROPERTY(bool hasEnoughPoints READ hasEnoughPoints NOTIFY changed)
    Q_PROPERTY(QString phone READ phone NOTIFY changed)

public:
    using CopilotFactory = std::function<std::unique_ptr<CopilotViewModel>()>;

    HomeInterviewController(CopilotFactory createCopilot, AppAnalyticsService &analytics, QObject *parent = nullptr);
    HomeInterviewController(CopilotFactory createCopilot, AppAnalyticsService &analytics,
                            HomeInterviewControllerDependencies dependencies, QObject *parent = nullptr);
    ~HomeInterviewController() override;

    // Starts the first requests when the dependencies asked to start later; does nothing else.
    void start();

    [[nodiscard]] CopilotViewModel &copilot() { return *m_copilot; }
    [[nodiscard]] bool desktop() const { return m_deps.desktop; }
    [[nodiscard]] HomeInterviewMode mode() const { return m_mode; }
    [[nodiscard]] DesktopAnswerSurface answerSurface() const { return m_answerSurface; }
    [[nodiscard]] const std::optional<UserProfile> &profile() const { return m_profile; }
    [[nodiscard]] bool restored() const { return m_restored; }
    [[nodiscard]] bool balanceKnown() const { return m_profile.has_value(); }
    [[nodiscard]] qint64 balanceValue() const { return m_profile ? m_profile->point : 0; }
    [[nodiscard]] QString phone() const { return m_profile ? m_profile->phone : QString(); }
    [[nodiscard]] int modeValue() const { return static_cast<int>(m_mode); }
    [[nodiscard]] int answerSurfaceValue() const { return static_cast<int>(m_answerSurface); }

    Q_INVOKABLE void selectModeValue(int mode) { selectMode(static_cast<HomeInterviewMode>(mode)); }
    Q_INVOKABLE void selectAnswerSurfaceValue(int surface) { selectAnswerSurface(static_cast<DesktopAnswerSurface>(surface)); }
    void selectMode(HomeInterviewMode mode);
    void selectAnswerSurface(DesktopAnswerSurface surface);
    // The user chose a resume in the picker: it becomes the interview's resume and stays chosen,
    // also over a fetch of the remembered resume still under way.
    void selectResume(const Thread &resume);
    // Whether the user has chosen a resume since the last one handed to Home.
    [[nodiscard]] bool resumeChosenByUser() const { return m_resumeChosenByUser; }
    void selectJob(std::optional<InterviewJdAttachment> jd);
    // The pickers' answers from QML: a loaded resume by id (false when none is loaded with it), a job
    // description (attempt id above 0) or none.
    Q_INVOKABLE bool selectResumeById(const QString &id);
    Q_INVOKABLE void selectJobAttachment(qint64 attemptId, const QString &title);
    Q_INVOKABLE void clearJob() { selectJob(std::nullopt); }

    // Reloads the profile; with `announce`, a balance that differs from the one known before is
    // told to the rest of the app.
    QCoro::Task<void> refreshPoints(bool announce = true);
    [[nodiscard]] int requiredStartPoints() const;
    // An unknown balance counts as enough: the server decides at start.
    [[nodiscard]] bool hasEnoughPoints() const;

    void useComputerAddress(const QString &host, int port);
    // The PC address last used, "host:port": the copilot's when it holds one, else the saved
    // local-network address when it names a host and a port; none otherwise.
    QCoro::Task<std::optional<QString>> lastComputerAddress();
    QCoro::Task<bool> needsSoundCheck();
    QCoro::Task<void> markSoundChecked();

    // One "home_action" event with the screen, mode and (desktop) answer surface.
    void track(const QString &action, const AnalyticsProperties &properties = {});
    // Disposes the view model; the controller is not used again.
    void dispose();

Q_SIGNALS:
    void changed();

private:
    void applyModeToCopilot();
    QCoro::Task<void> restore();
    void onCopilotChanged();
    void applyRememberedResume();
    QCoro::Task<void> lookUpRememberedResume(QString id);
    void applyRememberedEdge();
    void rememberChoices();
    void applyHandoff();
    void onPointsSignal();
    void notify();

    std::unique_ptr<CopilotViewModel> m_copilot;
    AppAnalyticsService &m_analytics;
    HomeInterviewControllerDependencies m_deps;
    HomeInterviewMode m_mode;
    DesktopAnswerSurface m_answerSurface = DesktopAnswerSurface::thisComputer;
    std::optional<UserProfile> m_profile;
    bool m_resumeChosenByUser = false;
    bool m_disposed = false;
    bool m_started = false;
    bool m_announcing = false;
    bool m_restored = false;
    std::optional<QString> m_rememberedResumeId;
    bool m_resumeSettled = false;
    bool m_resumeLookupRunning = false;
    std::optional<QString> m_lastSavedResumeId;
    std::optional<InterviewEdgeChoice> m_rememberedEdge;
    bool m_edgeApplied = false;
    std::optional<QString> m_lastEdgeKey;
    bool m_jdTracking = false;
    std::optional<qint64> m_lastSavedJdAttemptId;
};

// Hands a job description or a resume from another screen to Home's next interview.
class InterviewHomeHandoff : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Nothing when both are none; otherwise keeps each one given (one not given keeps its earlier
    // pending value) and notifies.
    void hand(std::optional<InterviewJdAttachment> jdAttachment, std::optional<QString> resumeId);
    std::optional<InterviewJdAttachment> takePendingJdAttachment() { return std::exchange(m_pendingJd, std::nullopt); }
    std::optional<QString> takePendingResumeId() { return std::exchange(m_pendingResumeId, std::nullopt); }
    [[nodiscard]] bool hasPending() const { return m_pendingJd || m_pendingResumeId; }

Q_SIGNALS:
    void changed();

private:
    std::optional<InterviewJdAttachment> m_pendingJd;
    std::optional<QString> m_pendingResumeId;
};

// The app-wide owner of Home's relay to a phone; optional (absent when none is registered). One for
// the application, in its service registry, which takes it down at the program's end, after the
// screens, though a task a screen started may still hold it: a wait that reads it afterwards names
// it to the guard (a QObject for that alone).
class HomeRelayController : public QObject
{
public:
    ~HomeRelayController() override = default;
    // Starting, running or stopping.
    [[nodiscard]] virtual bool isRelaying() const = 0;
    [[nodiscard]] virtual bool phoneConnected() const = 0;
    // Waits until the relay is neither starting nor stopping, then stops it when it runs.
    virtual QCoro::Task<void> stopRelay() = 0;
};

} // namespace vq
