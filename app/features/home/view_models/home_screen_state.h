#pragma once

#include "home/view_models/home_relay_card.h"
#include "copilot/home/home_interview_controller.h"
#include "copilot/home/home_relay_guard.h"
#include "copilot/jd/interview_jd_selector.h"
#include "copilot/view_models/copilot_view_model.h"
#include "home/view_models/home_version_notices.h"
#include "home/view_models/interview_home_view_model.h"
#include "home/view_models/likely_questions_view_model.h"
#include "home/view_models/permission_guide.h"
#include "home/view_models/rating_prompt.h"
#include "home/view_models/session_settings.h"
#include "home/data/microphone_permission.h"
#include "interview/audio/microphone_audio_recorder.h"
#include "interview/knowledge_base/knowledge_base_question_index.h"
#include "pc_relay/connect/pc_connect_sheets.h"
#include "pc_relay/connect/pc_scan.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace vq {

class AppAnalyticsService;

class HomeRelayController;
class PcRelayViewModel;
class Navigator;
class NotificationManager;
class PaywallPresenter;
class VersionRepository;

// How a sound check ended.
enum class SoundCheckOutcome { start, skipped, dismissed };

// How a start with a PC's address ended: the session screen was opened (and has been left again),
// a check stopped it (or nothing happened), or the PC could not be reached (its address not saved,
// or the session failed to start).
enum class ComputerStartResult { opened, blocked, connectFailed };

// The home screen's state: the next interview's controller (and through it the copilot view model
// the live interview screen borrows), the start flow with its checks, and the screen's requests.
//
// Dialogs and pickers are shown by the screen: the state asks through a signal and waits for the
// matching answer (permissionGuideRequested → the guide's answer, soundCheckRequested →
// answerSoundCheck). The pickers of the session settings (language, translation, tier, resume,
// microphone, region), the job-description selector and the audio preflight are opened through
// pickerRequested(name), which the screen turns into the component of that name.
class HomeScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the / route")
    Q_PROPERTY(vq::HomeInterviewController *controller READ controllerObject CONSTANT)
    Q_PROPERTY(vq::CopilotViewModel *copilot READ copilotObject CONSTANT)
    Q_PROPERTY(vq::LikelyQuestionsViewModel *likelyQuestions READ likelyQuestions CONSTANT)
    Q_PROPERTY(vq::RatingPrompt *ratingPrompt READ ratingPrompt CONSTANT)
    Q_PROPERTY(vq::HomeVersionNotices *versionNotices READ versionNotices CONSTANT)
    Q_PROPERTY(vq::HomeRelayGuard *relayGuard READ relayGuard CONSTANT)
    Q_PROPERTY(vq::HomeRelayCard *relayCard READ relayCard CONSTANT)
    Q_PROPERTY(vq::KnowledgeBaseQuestionIndex *savedAnswers READ savedAnswers CONSTANT)
    Q_PROPERTY(vq::PermissionGuide *permissionGuide READ permissionGuide CONSTANT)
    Q_PROPERTY(vq::SessionSettings *sessionSettings READ sessionSettings CONSTANT)
    Q_PROPERTY(bool starting READ starting NOTIFY startingChanged)
    Q_PROPERTY(QString startError READ startError NOTIFY startingChanged)
    Q_PROPERTY(bool canStart READ canStart NOTIFY copilotChanged)
    Q_PROPERTY(QString resumeTitle READ resumeTitle NOTIFY copilotChanged)
    Q_PROPERTY(QString resumeDetail READ resumeDetail NOTIFY copilotChanged)
    Q_PROPERTY(int resumeRowState READ resumeRowState NOTIFY copilotChanged)
    Q_PROPERTY(QString jobTitle READ jobTitle NOTIFY copilotChanged)
    Q_PROPERTY(QString settingsSummary READ settingsSummary NOTIFY copilotChanged)
    Q_PROPERTY(QString settingsDetail READ settingsDetail NOTIFY copilotChanged)
    Q_PROPERTY(bool settingsLoadFailed READ settingsLoadFailed NOTIFY copilotChanged)
    Q_PROPERTY(QString lowPointsText READ lowPointsText NOTIFY copilotChanged)
    Q_PROPERTY(QString lowPointsCompactText READ lowPointsCompactText NOTIFY copilotChanged)
    Q_PROPERTY(QString modeDescription READ modeDescription NOTIFY copilotChanged)
    Q_PROPERTY(QString maskedPhone READ maskedPhone NOTIFY copilotChanged)
    Q_PROPERTY(QString bannerZh READ bannerZh NOTIFY bannerChanged)
    Q_PROPERTY(QString bannerEn READ bannerEn NOTIFY bannerChanged)
    Q_PROPERTY(bool scanStart READ scanStart NOTIFY startingChanged)

public:
    struct Services {
        Navigator &navigator;
        AppAnalyticsService &analytics;
        PaywallPresenter *paywall = nullptr;
        HomeRelayController *relay = nullptr;
        VersionRepository *versions = nullptr;
        NotificationManager *notifications = nullptr;
        // Whether the Chinese texts are shown.
        std::function<bool()> chinese;
        // The job-description selector for the attached job (owned by the given parent); without it
        // the job picker cannot open.
        std::function<InterviewJdSelector *(std::optional<InterviewJdAttachment>, QObject *)> jdSelector;
        // On a phone: its microphone permission (none: nothing to ask) and the recorders of its
        // sound check (none: the platform's).
        MicrophonePermission *microphonePermission = nullptr;
        MicrophoneAudioRecorderFactory microphoneRecorders;
        // The relay controller's view model, when the platform relays (Home's relay card shows it).
        PcRelayViewModel *relayViewModel = nullptr;
        // The first requests (the controller's, the banner, saved answers, version notices) start
        // after the screen's first frame instead of at once.
        bool requestsAfterFirstFrame = false;
    };
    // `controller` is owned from here on; `likelyQuestions` too (it may be null).
    HomeScreenState(Services services, std::unique_ptr<HomeInterviewController> controller,
                    std::unique_ptr<LikelyQuestionsViewModel> likelyQuestions, QObject *parent = nullptr);
    ~HomeScreenState() override;

    [[nodiscard]] HomeInterviewController &controller() { return *m_controller; }
    [[nodiscard]] HomeInterviewController *controllerObject() { return m_controller.get(); }
    [[nodiscard]] CopilotViewModel *copilotObject();
    [[nodiscard]] LikelyQuestionsViewModel *likelyQuestions() { return m_questions.get(); }
    [[nodiscard]] RatingPrompt *ratingPrompt() { return m_rating.get(); }
    // Takes the rating prompt and starts its one-second wait.
    void setRatingPrompt(std::unique_ptr<RatingPrompt> prompt);
    [[nodiscard]] HomeVersionNotices *versionNotices() { return m_versionNotices.get(); }
    // Asks, through Home's collision dialog, to stop a running phone relay before a local interview.
    [[nodiscard]] HomeRelayGuard *relayGuard() const { return m_relayGuard; }
    // The relay card's state (null without a relay view model); its start runs the capture
    // permission check first.
    [[nodiscard]] HomeRelayCard *relayCard() const { return m_relayCard; }
    // Which likely questions already have an answer in the knowledge base (null: none are marked).
    [[nodiscard]] KnowledgeBaseQuestionIndex *savedAnswers() { return m_savedAnswers.get(); }
    // Takes the index and starts its first load.
    void setSavedAnswers(std::unique_ptr<KnowledgeBaseQuestionIndex> index);
    // The capture permissions' guide of the start checks (shown through permissionGuideRequested).
    [[nodiscard]] PermissionGuide *permissionGuide() const { return m_permissionGuide; }
    // "本场设置", opened by the card's "调整" (adjustSettings).
    [[nodiscard]] SessionSettings *sessionSettings() const { return m_sessionSettings; }
    // The companion commands of the screen (null until set); held, never run, by the screen.
    [[nodiscard]] InterviewHomeViewModel *viewModel() { return m_viewModel.get(); }
    void setViewModel(std::unique_ptr<InterviewHomeViewModel> viewModel) { m_viewModel = std::move(viewModel); }
    // Takes the update notices and runs their update check (after the banner's request).
    void setVersionNotices(std::unique_ptr<HomeVersionNotices> notices);
    // Whether the first-run flow ("/onboarding") opens over Home; without it, it never does.
    void setOnboardingCheck(std::function<QCoro::Task<bool>()> shouldOpen);
    // The screen's first frame: asks once whether the first-run flow opens, pushes it and waits
    // until it is closed, then refreshes the balance.
    Q_INVOKABLE void firstFrameShown();
    [[nodiscard]] bool starting() const { return m_starting; }
    [[nodiscard]] QString startError() const { return m_startError.value_or(QString()); }
    [[nodiscard]] bool canStart();
    [[nodiscard]] int resumeRowState();
    [[nodiscard]] QString resumeTitle();
    [[nodiscard]] QString resumeDetail();
    [[nodiscard]] QString jobTitle();
    [[nodiscard]] QString settingsSummary();
    [[nodiscard]] QString settingsDetail();
    [[nodiscard]] bool settingsLoadFailed();
    [[nodiscard]] QString lowPointsText();
    [[nodiscard]] QString lowPointsCompactText();
    [[nodiscard]] QString modeDescription();
    [[nodiscard]] QString maskedPhone();
    // The app's announcement of the version document, in each language (either may be empty).
    [[nodiscard]] QString bannerZh() const { return m_bannerZh; }
    [[nodiscard]] QString bannerEn() const { return m_bannerEn; }
    QCoro::Task<void> loadBanner();
    // The banner, saved answers and version notices asked for, once.
    void startRequests();

    // The card's start button: while a phone relay runs, asks to stop it first (no: nothing
    // starts), then runs the start flow.
    Q_INVOKABLE void startOnThisDevice();
    QCoro::Task<void> startInterview();
    // The settings sheet's sound-check row.
    void openSoundCheckFromSettings();
    Q_INVOKABLE void openPurchase(const QString &source);
    Q_INVOKABLE void buyPointsFromCard();
    Q_INVOKABLE void openMockInterview();
    Q_INVOKABLE void retryResumes();
    Q_INVOKABLE void retryLoad();
    // The card's rows: each asks the screen for its picker (see pickerRequested).
    Q_INVOKABLE void changeResume();
    Q_INVOKABLE void importResume();
    Q_INVOKABLE void changeJob();
    // Opens "本场设置" (see SessionSettings).
    Q_INVOKABLE void adjustSettings();
    // The job picker's selector over the attached job, owned by `owner`; null without a source.
    Q_INVOKABLE vq::InterviewJdSelector *createJdSelector(QObject *owner);
    // The job picker's "新建 JD 分析": the job-description page, whose result becomes the job.
    Q_INVOKABLE void createJob();
    // The likely-questions panel: a question tile (its "topicIndex") and "看完整分析" open the analysis
    // they come from; `expanded` when the window shows the wide layout (the job analysis then opens on
    // its dashboard, else on its detail page).
    Q_INVOKABLE void openQuestion(const QVariantMap &question, bool expanded);
    Q_INVOKABLE void openFullAnalysis(bool expanded);
    // A likely question's "写我的回答" (its "text" and "topic"): the write-my-answer view, as a dialog
    // when `expanded`; a stored answer marks the question in savedAnswers. Nothing without a source.
    Q_INVOKABLE void writeMyAnswer(const QVariantMap &question, bool expanded);
    // Opens write my answer for (question, index, topic, expanded) and completes with whether an
    // answer was stored.
    using WriteMyAnswerOpener = std::function<QCoro::Task<bool>(QString, QPointer<KnowledgeBaseQuestionIndex>, QString, bool)>;
    void setWriteMyAnswer(WriteMyAnswerOpener opener) { m_writeMyAnswer = std::move(opener); }
    // Opens the detail of resume (id) on its analysis tab, at the topic when given, as a dialog when
    // `expanded`; completes when it has closed.
    using ResumeAnalysisOpener = std::function<QCoro::Task<void>(QString, std::optional<int>, bool)>;
    void setResumeAnalysisOpener(ResumeAnalysisOpener opener) { m_openResumeAnalysis = std::move(opener); }
    // The panel's "分析简历" and "重新分析": the selected resume's analysis tab; afterwards the likely
    // questions are read again (without the loading state). Nothing without a selected resume.
    Q_INVOKABLE void openResumeAnalysis(bool expanded, const QVariant &topicIndex = QVariant());
    // The phone's microphone dialog's "设置": the app's page in the system settings, through the
    // platform's permission service; where there is none, or it cannot open the page, a notice
    // says so.
    Q_INVOKABLE void openMicrophoneSettings();

    // On a phone: the connect flow's sheets and scanner (without them the scan entries do nothing).
    void setPcConnect(std::unique_ptr<PcConnectPresenter> presenter) { m_pcConnect = std::move(presenter); }
    // A start with a PC's address is under way.
    [[nodiscard]] bool scanStart() const { return m_scanStart; }
    // The card's "扫码连接电脑": the scanner for interview relay codes.
    Q_INVOKABLE void scanComputer();
    // The header's scan button: the scanner for both kinds of PC code.
    Q_INVOKABLE void scanFromHeader();
    // The card's "电脑上还没装砺言？".
    Q_INVOKABLE void desktopAppNotInstalled();
    // Starts the phone's session on the audio of the PC relay at host:port.
    QCoro::Task<ComputerStartResult> startWithComputer(QString host, int port);
    // What happens with a scanned or typed PC code (none: nothing).
    QCoro::Task<void> handleScan(std::optional<PcScanResult> result, PcScanAccept accept);

    // The screen's answers to the dialogs the start flow asked for.
    Q_INVOKABLE void answerSoundCheck(int outcome);

    // Disposes the owned objects (the controller ends the copilot and any running session).
    void dispose();

Q_SIGNALS:
    void startingChanged();
    void bannerChanged();
    void copilotChanged();
    // The permission guide is shown; it answers through its own `answer`.
    void permissionGuideRequested();
    // The sound check (`forStart`: its buttons start the interview); answered with answerSoundCheck.
    void soundCheckRequested(bool forStart);
    // A picker by component name: "language", "microphone", "resume", "jd" (the settings sheet's
    // pickers come through SessionSettings::pickerRequested).
    void pickerRequested(const QString &name);
    void soundCheckAnswered(int outcome);

private:
    void openJobAnalysis(bool expanded, std::optional<int> topicIndex = std::nullopt);
    enum class SessionStart { opened, blocked, failed };
    void setStarting(bool starting, std::optional<QString> error = std::nullopt);
    void handleCopilotError();
    QCoro::Task<bool> checkPointsAndSettings();
    QCoro::Task<SessionStart> startAndOpenSession();
    QCoro::Task<void> onServerInsufficientPoints();
    QCoro::Task<void> afterSession();
    QCoro::Task<bool> ensureDesktopCapturePermissions();
    QCoro::Task<SoundCheckOutcome> showDesktopSoundCheck(bool forStart);
    // The phone's own microphone: its permission (asked for when it may be) and its sound check.
    QCoro::Task<bool> ensureMobileMicrophone();
    QCoro::Task<void> openAppMicrophoneSettings();
    QCoro::Task<SoundCheckOutcome> showPhoneSoundCheck(bool forStart);
    QCoro::Task<void> startOnThisDeviceFlow();
    QCoro::Task<void> soundCheckFromSettingsFlow();
    QCoro::Task<void> openPurchaseFlow(QString source);
    QCoro::Task<void> resumeAnalysisFlow(QString id, std::optional<int> topic, bool expanded);
    QCoro::Task<void> resumeImportFlow();
    QCoro::Task<void> jobCreateFlow();
    [[nodiscard]] bool alive() const { return !m_disposed; }
    QCoro::Task<void> maybeOpenOnboarding();
    QCoro::Task<void> scanFlow(PcScanAccept accept);

    Services m_services;
    std::unique_ptr<HomeInterviewController> m_controller;
    std::unique_ptr<LikelyQuestionsViewModel> m_questions;
    std::unique_ptr<KnowledgeBaseQuestionIndex> m_savedAnswers;
    std::unique_ptr<RatingPrompt> m_rating;
    std::unique_ptr<HomeVersionNotices> m_versionNotices;
    std::unique_ptr<InterviewHomeViewModel> m_viewModel;
    HomeRelayGuard *m_relayGuard;
    HomeRelayCard *m_relayCard = nullptr;
    PermissionGuide *m_permissionGuide;
    SessionSettings *m_sessionSettings;
    bool m_starting = false;
    std::optional<QString> m_startError;
    bool m_disposed = false;
    QString m_bannerZh;
    QString m_bannerEn;
    std::function<QCoro::Task<bool>()> m_shouldOpenOnboarding;
    bool m_firstFrameShown = false;
    bool m_requestsStarted = false;
    WriteMyAnswerOpener m_writeMyAnswer;
    ResumeAnalysisOpener m_openResumeAnalysis;
    std::unique_ptr<PcConnectPresenter> m_pcConnect;
    bool m_scanStart = false;
};

} // namespace vq
