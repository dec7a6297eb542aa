#pragma once

#include "copilot_list_models.h"
#include "copilot_session_messages.h"
#include "serial_task_queue.h"

#include "copilot/domain/copilot_rules.h"

#include "interview/data/interview_repository.h"
#include "interview/data/interview_shared_preferences_repository.h"
#include "interview/domain/interview_balance_runway.h"
#include "interview/domain/interview_copilot_session_settings.h"
#include "interview/session/interview_session_coordinator.h"
#include "updates/review/user_rating_repository.h"

#include "analytics/app_analytics_service.h"
#include "platform/desktop_audio_capture_client.h"
#include "storage/app_settings_provider.h"
#include "utils/clock.h"
#include "utils/command.h"
#include "utils/exceptions.h"
#include "utils/result.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace vq {

class InterviewEdgeLatencyProbe;

// A typed question sent within 5 s of the previous one.
class CooldownActiveException : public Exception
{
public:
    explicit CooldownActiveException(int remainingSeconds);
    [[nodiscard]] int remainingSeconds() const { return m_remainingSeconds; }
    // "Cooldown active, please wait N seconds."
    [[nodiscard]] QString toString() const override { return message(); }

private:
    int m_remainingSeconds;
};

enum class QuestionSelectionSource { user, autoJump, notification };
enum class ShowTranslation { both, onlyOriginal, onlyTranslation };
QString toText(QuestionSelectionSource source);
QString toText(ShowTranslation value);

// What the view model hands to the coordinator it has built; the coordinator's news comes back
// through its signals.
struct InterviewSessionCoordinatorWiring {
    InterviewSessionCoordinator::DiagnosticsPayloadBuilder buildDiagnosticsPayload;
    // The view model's own capture client (null without desktop capture), and the sources its
    // desktop source captures, read at every start from the current capture mode.
    std::shared_ptr<DesktopAudioCaptureClient> captureClient;
    std::function<DesktopAudioCaptureSources()> requestedSources;
    bool usesNativeAudioCapture = true;
};

// The collaborators of the view model and the factories of what it creates and owns itself.
struct CopilotViewModelDependencies {
    AppAnalyticsService &analytics;
    AppSettingsProvider &appSettings;
    InterviewSharedPreferencesRepository &preferences;
    InterviewRepository &repository;
    UserRatingRepository &rating;
    Clock &clock;
    // Null: no capture client on this platform.
    std::function<std::shared_ptr<DesktopAudioCaptureClient>()> createCaptureClient;
    std::function<std::shared_ptr<InterviewSessionCoordinator>(InterviewSessionCoordinatorWiring)> createCoordinator;
    // Created on the first measurement.
    std::function<std::shared_ptr<InterviewEdgeLatencyProbe>()> createLatencyProbe;
    // The main node's latency target: https, the product's web host, "/ping".
    QUrl mainNodePingUrl;
    // A computer takes a session's sound from the host's capture; a phone (false) from a PC relay
    // and its own microphone.
    bool usesNativeAudioCapture = true;
};

// The live interview's single view model: settings of the next session, the running session and
// its messages, answer prompts, the desktop sound check, the points monitor and the edge nodes.
// Home creates one and disposes it; the live-interview screen borrows it. UI thread only.
//
// `changed()` is the view model's own notification; the one-shot notifiers (errorMessage,
// audioNotice, newQuestion, …) have a signal each and fire only when their value changes.
class CopilotViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by Home")

    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged)
    Q_PROPERTY(bool balanceExhausted READ balanceExhausted NOTIFY balanceExhaustedChanged)
    Q_PROPERTY(int lowBalanceWarningLevel READ lowBalanceWarningLevel NOTIFY lowBalanceWarningChanged)
    Q_PROPERTY(QString audioNotice READ audioNoticeText NOTIFY audioNoticeChanged)
    Q_PROPERTY(int currentQuestionIndex READ currentQuestionIndex WRITE setCurrentQuestionIndex NOTIFY currentQuestionIndexChanged)
    Q_PROPERTY(int messageRevision READ messageRevision NOTIFY messageRevisionChanged)
    Q_PROPERTY(QString newQuestionId READ newQuestionId NOTIFY newQuestionChanged)
    Q_PROPERTY(bool languageRejected READ languageRejected NOTIFY languageRejectedChanged)
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY isRecordingChanged)
    Q_PROPERTY(bool isStartingSession READ isStartingSession NOTIFY changed)
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY changed)
    // InterviewTranscriptionStatus as its number (none = 0).
    Q_PROPERTY(int transcriptionStatus READ transcriptionStatusValue NOTIFY changed)
    // Invalid when no session has started.
    Q_PROPERTY(QDateTime sessionStartedAt READ sessionStartedAtValue NOTIFY changed)
    Q_PROPERTY(vq::CopilotQuestionListModel *questions READ questionsModel CONSTANT)
    Q_PROPERTY(vq::CopilotTranscriptListModel *transcript READ transcriptModel CONSTANT)
    Q_PROPERTY(vq::CopilotAnswerInstructionListModel *answerInstructions READ answerInstructionsModel CONSTANT)
    Q_PROPERTY(vq::CopilotEdgeNodeListModel *edgeNodes READ edgeNodesModel CONSTANT)
    Q_PROPERTY(QString speechLanguageCode READ speechLanguageCode NOTIFY changed)
    Q_PROPERTY(QString speechLanguageLabel READ interviewSpeechLanguageLabel NOTIFY changed)
    Q_PROPERTY(QString translationLabel READ translationLabelText NOTIFY changed)
    Q_PROPERTY(QString languageNotice READ languageNoticeText NOTIFY changed)
    Q_PROPERTY(bool isLoadingInterviewLanguages READ isLoadingInterviewLanguages NOTIFY changed)
    Q_PROPERTY(bool canStartWithInterviewLanguages READ canStartWithInterviewLanguages NOTIFY changed)
    Q_PROPERTY(bool knowledgeBaseEnabled READ knowledgeBaseEnabled WRITE setInterviewKnowledgeBaseEnabled NOTIFY changed)
    Q_PROPERTY(qint64 silenceTimeout READ silenceTimeout WRITE setInterviewSilenceTimeout NOTIFY changed)
    Q_PROPERTY(bool doubleStream READ isDoubleStream NOTIFY changed)
    Q_PROPERTY(bool autoJumpToNewQuestion READ autoJumpToNewQuestion WRITE setAutoJumpToNewQuestion NOTIFY changed)
    Q_PROPERTY(int showTranslation READ showTranslationValue WRITE setShowTranslationValue NOTIFY changed)
    Q_PROPERTY(int pointsBalance READ pointsBalanceValue NOTIFY changed)
    Q_PROPERTY(int currentInterviewPointsPerMinute READ currentInterviewPointsPerMinute NOTIFY changed)
    Q_PROPERTY(bool nativeAudioCheckRunning READ nativeAudioCheckRunning NOTIFY changed)
    Q_PROPERTY(bool nativeSystemAudioDetected READ nativeSystemAudioDetected NOTIFY changed)
    Q_PROPERTY(bool nativeMicrophoneAudioDetected READ nativeMicrophoneAudioDetected NOTIFY changed)
    Q_PROPERTY(double nativeSystemAudioLevel READ nativeSystemAudioLevel NOTIFY changed)
    Q_PROPERTY(double nativeMicrophoneAudioLevel READ nativeMicrophoneAudioLevel NOTIFY changed)
    Q_PROPERTY(QString nativeAudioCheckError READ nativeAudioCheckErrorText NOTIFY changed)
    Q_PROPERTY(bool nativeAudioPermissionsReady READ nativeAudioPermissionsReady NOTIFY changed)
    Q_PROPERTY(bool nativeAudioDetectionComplete READ nativeAudioDetectionComplete NOTIFY changed)
    Q_PROPERTY(bool isLoadingInterviewEdgeNodes READ isLoadingInterviewEdgeNodes NOTIFY changed)
    Q_PROPERTY(bool isMeasuringInterviewEdgeLatencies READ isMeasuringInterviewEdgeLatencies NOTIFY changed)
    Q_PROPERTY(bool resumesLoaded READ resumesLoaded NOTIFY changed)
    Q_PROPERTY(bool hasMoreResumes READ hasMoreResumes NOTIFY changed)
    Q_PROPERTY(vq::Command *loadCommand READ loadCommand CONSTANT)
    Q_PROPERTY(vq::Command *listResumesCommand READ listResumesCommand CONSTANT)
    // The start command of the current mode: single-stream or the other.
    Q_PROPERTY(vq::Command *startCommand READ startCommand NOTIFY changed)

public:
    static inline const QString languagesUnavailableText = QStringLiteral("面试语言暂不可用，请刷新语言列表并确认选择。");
    static inline const QString edgeNodeUnavailableText = QStringLiteral("所选处理节点已不可用，请重新选择。");
    static inline const QString modelTierNotLoadedText = QStringLiteral("Interview model tier has not been loaded");
    static inline const QString languageRejectedNoticeText = QStringLiteral("面试语言或翻译组合已不可用，请确认语言设置。");
    static inline const QString nativeCaptureUnavailableText = QStringLiteral("Native audio capture is not available");
    static constexpr std::chrono::milliseconds typedQuestionCooldown{5'000};
    static constexpr std::chrono::milliseconds balanceMonitorTick{5'000};
    static constexpr std::chrono::milliseconds autoJumpReturnWindow{60'000};

    explicit CopilotViewModel(CopilotViewModelDependencies dependencies, QObject *parent = nullptr);
    ~CopilotViewModel() override;

    // ---- State and loading ----
    Command0<void> &load() { return *m_load; }
    Command1<ListThreads, int> &listResumes() { return *m_listResumes; }
    Command0<InterviewSessionStartOutcome> &startInterviewCopilotSession() { return *m_startInterviewCopilotSession; }
    Command0<InterviewSessionStartOutcome> &startSingleStreamInterviewWithRecording() { return *m_startSingleStream; }
    Command1<Thread, QString> &getResume() { return *m_getResume; }
    Q_INVOKABLE void loadMoreResumes();
    // Runs the start command of the current mode (single-stream or the other); its running flag and
    // last result are the screen's to read.
    Q_INVOKABLE void startSession();
    // The user ends the interview: the session closes, flushing what was recorded.
    Q_INVOKABLE void endSession();
    [[nodiscard]] QList<Thread> resumes() const { return m_resumes; }
    [[nodiscard]] int resumePage() const { return m_resumePage; }
    [[nodiscard]] bool hasMoreResumes() const { return m_hasMoreResumes; }
    [[nodiscard]] bool resumesLoaded() const { return m_resumesLoaded; }
    [[nodiscard]] bool resumesLoadFailed() const { return m_resumesLoadFailed; }
    void setInterviewResume(std::optional<Thread> resume);
    void setInterviewJdAttachment(std::optional<InterviewJdAttachment> attachment);
    [[nodiscard]] const InterviewCopilotSessionSettings &interviewSettings() const { return m_settings; }
    [[nodiscard]] bool isDisposed() const { return m_disposed; }
    // Stops the session and every timer; the view model is not used again. `disposing` comes
    // first, while everything is still in place (also when the view model is deleted undisposed).
    void dispose();

    // ---- Running a session ----
    QCoro::Task<void> closeConnection(bool flushRecording = true);
    Result<bool> sendUserInputQuestion(const QString &text);
    Q_INVOKABLE bool sendTypedQuestion(const QString &text) { const auto r = sendUserInputQuestion(text); return r.isOk() && r.value(); }
    void handleIncomingServerMessage(const InterviewCopilotMessage &message);
    QCoro::Task<void> recordInterviewDuration(bool endedByUser);
    std::optional<std::chrono::milliseconds> takeStoreReviewEligibleSession();
    Q_INVOKABLE void resetInterview();
    void updateAppLifecycle(AppLifecycleState state);
    [[nodiscard]] bool isConnected() const;
    [[nodiscard]] InterviewTranscriptionStatus transcriptionStatus() const;
    [[nodiscard]] QList<InterviewCopilotMessage> speechToTextMessages() const { return m_messages.transcript().messages(); }
    [[nodiscard]] QList<InterviewCopilotMessage> questionAnswerPairs() const { return m_messages.questions().messages(); }
    [[nodiscard]] std::optional<QDateTime> messageFirstSeenAt(const QString &id) const { return m_messages.firstSeenAt(id); }
    [[nodiscard]] bool isStartingSession() const { return m_isStartingSession; }
    [[nodiscard]] std::optional<QDateTime> sessionStartedAt() const { return m_sessionStartedAt; }
    // Phone relay (meaningful only without desktop capture).
    void setNetworkConnectionHost(const QString &host);
    // The PC relay a phone session takes its audio from (none until one was chosen).
    [[nodiscard]] const std::optional<QString> &networkConnectionHost() const { return m_networkConnectionHost; }
    [[nodiscard]] const std::optional<int> &networkConnectionPort() const { return m_networkConnectionPort; }
    void setNetworkConnectionPort(int port);
    QCoro::Task<Result<void>> saveNetworkConnectionUrl();
    void setMicrophonePermissionGranted(bool granted);
    [[nodiscard]] bool microphonePermissionGranted() const { return m_microphonePermissionGranted; }

    // Notifiers.
    [[nodiscard]] const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    [[nodiscard]] bool balanceExhausted() const { return m_balanceExhausted; }
    [[nodiscard]] const std::optional<InterviewLowBalanceWarning> &lowBalanceWarning() const { return m_lowBalanceWarning; }
    [[nodiscard]] const std::optional<QString> &audioNotice() const { return m_audioNotice; }
    [[nodiscard]] int currentQuestionIndex() const { return m_currentQuestionIndex; }
    [[nodiscard]] int messageRevision() const { return m_messageRevision; }
    [[nodiscard]] const std::optional<InterviewCopilotMessage> &newQuestion() const { return m_newQuestion; }
    [[nodiscard]] bool languageRejected() const { return m_languageRejected; }
    [[nodiscard]] bool isRecording() const { return m_isRecording; }
    // The screen shows a one-shot notice once and sets it back to none.
    Q_INVOKABLE void clearErrorMessage() { setErrorMessage(std::nullopt); }
    Q_INVOKABLE void clearAudioNotice() { setAudioNotice(std::nullopt); }
    Q_INVOKABLE void clearNewQuestion() { setNewQuestion(std::nullopt); }
    Q_INVOKABLE void clearLowBalanceWarning() { setLowBalanceWarning(std::nullopt); }
    Q_INVOKABLE void clearBalanceExhausted() { setBalanceExhausted(false); }

    // ---- Settings ----
    [[nodiscard]] std::optional<InterviewLanguageCatalog> interviewLanguageCatalog() const;
    [[nodiscard]] QList<InterviewLanguageOption> interviewLanguages() const;
    [[nodiscard]] QList<InterviewLanguageOption> interviewTranslationTargets() const;
    [[nodiscard]] QString interviewSpeechLanguageLabel() const;
    [[nodiscard]] std::optional<QString> interviewTranslationLabel() const;
    [[nodiscard]] bool interviewRateIncludesTranslation() const { return m_settings.translateToCode.has_value(); }
    [[nodiscard]] bool canStartWithInterviewLanguages() const;
    [[nodiscard]] const std::optional<QString> &interviewSpeechLanguageChoice() const { return m_explicitSpeechLanguageCode; }
    Q_INVOKABLE void setInterviewSpeechLanguageCode(const QString &code);
    void setTranslateToCode(const std::optional<QString> &code);
    void applyTranslationSelection(const InterviewTranslationSelection &selection);
    QCoro::Task<Result<void>> reloadInterviewLanguages();
    [[nodiscard]] bool isLoadingInterviewLanguages() const { return m_isLoadingInterviewLanguages; }
    [[nodiscard]] bool interviewLanguageCatalogFailed() const { return m_interviewLanguageCatalogFailed; }
    [[nodiscard]] const std::exception_ptr &interviewLanguageCatalogError() const { return m_interviewLanguageCatalogError; }
    [[nodiscard]] const std::optional<QString> &interviewLanguageNotice() const { return m_interviewLanguageNotice; }
    Q_INVOKABLE void clearInterviewLanguageNotice();
    [[nodiscard]] bool languageReloadDeferred() const { return m_languageReloadDeferred; }

    // None before the tiers have loaded (never an exception: screens read it at any time).
    [[nodiscard]] InterviewModelTierRef interviewModelTier() const { return m_settings.modelTier; }
    [[nodiscard]] const std::optional<InterviewModelTierCatalog> &interviewModelTierCatalog() const { return m_modelTierCatalog; }
    void setInterviewModelTier(InterviewModelTierRef tier);
    bool sendModelTierToServer(const QString &tierId);
    bool sendKnowledgeBaseStatusToServer(bool enabled);
    void setInterviewKnowledgeBaseEnabled(bool enabled);
    void setInterviewSilenceTimeout(qint64 milliseconds);
    void setInterviewMode(InterviewCopilotSessionMode mode);
    Q_INVOKABLE void setDoubleStream(bool doubleStream)
    {
        setInterviewMode(doubleStream ? InterviewCopilotSessionMode::doubleStream : InterviewCopilotSessionMode::singleStream);
    }
    [[nodiscard]] InterviewCaptureMode interviewCaptureMode() const { return m_captureMode; }
    // Whether this copilot listens through the desktop host's capture (its permissions and sound check).
    [[nodiscard]] bool usesNativeAudioCapture() const { return m_usesNativeAudioCapture; }
    // The clock its time-outs run on; views over it schedule on the same one.
    [[nodiscard]] Clock &clock() const { return m_clock; }

    [[nodiscard]] QList<InterviewHotword> interviewHotwords() const { return m_hotwords; }
    QCoro::Task<Result<QList<InterviewHotword>>> reloadInterviewHotwords();
    QCoro::Task<Result<QList<InterviewHotword>>> replaceInterviewHotwords(QStringList texts);
    QCoro::Task<Result<InterviewHotwordGeneration>> generateInterviewHotwords();
    [[nodiscard]] bool isLoadingInterviewHotwords() const { return m_isLoadingHotwords; }
    [[nodiscard]] bool isSavingInterviewHotwords() const { return m_isSavingHotwords; }
    [[nodiscard]] bool isGeneratingInterviewHotwords() const { return m_isGeneratingHotwords; }
    [[nodiscard]] const std::exception_ptr &interviewHotwordError() const { return m_hotwordError; }

    // ---- Answer prompts ----
    [[nodiscard]] QList<InterviewAnswerInstruction> interviewAnswerInstructions() const { return m_answerInstructions; }
    [[nodiscard]] const std::optional<InterviewAnswerInstruction> &currentInterviewAnswerInstruction() const
    {
        return m_settings.currentInterviewAnswerInstruction;
    }
    QCoro::Task<Result<bool>> selectInterviewAnswerInstruction(std::optional<InterviewAnswerInstruction> instruction);
    QCoro::Task<Result<bool>> addInterviewAnswerInstruction(InterviewAnswerInstruction instruction);
    QCoro::Task<Result<bool>> updateInterviewAnswerInstruction(InterviewAnswerInstruction listed, InterviewAnswerInstruction edited);
    QCoro::Task<Result<bool>> removeInterviewAnswerInstruction(InterviewAnswerInstruction instruction);
    bool sendAnswerInstructionToServer(const QString &description);

    // ---- Sound check ----
    QCoro::Task<Result<void>> checkNativeAudioPermissions();
    QCoro::Task<Result<void>> requestNativeMicrophonePermission();
    QCoro::Task<Result<void>> requestNativeAudioPermissions();
    QCoro::Task<Result<void>> startNativeAudioCheck();
    QCoro::Task<void> stopNativeAudioCheck();
    [[nodiscard]] bool nativeAudioPermissionsReady() const;
    [[nodiscard]] bool nativeAudioDetectionComplete() const;
    [[nodiscard]] bool nativeScreenCapturePermissionGranted() const { return m_nativeScreenCaptureGranted; }
    [[nodiscard]] bool nativeMicrophonePermissionGranted() const { return m_nativeMicrophoneGranted; }
    [[nodiscard]] bool nativeMicrophoneDevicePresent() const { return m_nativeMicrophoneDevicePresent; }
    [[nodiscard]] bool nativeAudioCheckRunning() const { return m_nativeAudioCheckRunning; }
    [[nodiscard]] bool nativeSystemAudioDetected() const { return m_nativeSystemAudioDetected; }
    [[nodiscard]] bool nativeMicrophoneAudioDetected() const { return m_nativeMicrophoneAudioDetected; }
    [[nodiscard]] double nativeSystemAudioLevel() const { return m_nativeSystemAudioLevel; }
    [[nodiscard]] double nativeMicrophoneAudioLevel() const { return m_nativeMicrophoneAudioLevel; }
    [[nodiscard]] const std::optional<QString> &nativeAudioCheckError() const { return m_nativeAudioCheckError; }

    // ---- Points and diagnostics ----
    [[nodiscard]] int interviewPointsPerMinuteForRegion(bool edgeNodeChosen) const;
    [[nodiscard]] int currentInterviewPointsPerMinute() const;
    // Reads the balance now. A failure of the read is thrown to the caller.
    QCoro::Task<void> refreshPointsBalance();
    [[nodiscard]] std::optional<qint64> pointsBalance() const { return m_pointsBalance; }
    [[nodiscard]] OrderedJsonObject buildDiagnosticsPayload(const InterviewSessionDiagnosticsSnapshot &snapshot) const;

    // ---- Question selection ----
    [[nodiscard]] std::optional<InterviewCopilotMessage> currentQuestionMessage() const;
    bool selectQuestionById(const QString &id, QuestionSelectionSource source);
    Q_INVOKABLE bool selectQuestion(const QString &id, bool fromNotification)
    {
        return selectQuestionById(id, fromNotification ? QuestionSelectionSource::notification : QuestionSelectionSource::user);
    }
    Q_INVOKABLE void trackNewQuestionPresented(const QString &id, bool expanded);
    [[nodiscard]] ShowTranslation showTranslation() const { return m_showTranslation; }
    void setShowTranslation(ShowTranslation value);
    [[nodiscard]] bool autoJumpToNewQuestion() const { return m_autoJumpToNewQuestion; }
    void setAutoJumpToNewQuestion(bool enabled);
    void setCurrentQuestionIndex(int index);

    // ---- Edge nodes ----
    [[nodiscard]] QList<InterviewEdgeNode> interviewEdgeNodes() const { return m_edgeNodes; }
    [[nodiscard]] std::optional<InterviewEdgeNode> selectedInterviewEdgeNode() const;
    [[nodiscard]] bool isSelectedInterviewEdgeNodeAvailable() const;
    [[nodiscard]] InterviewEdgeLatency interviewEdgeLatencyForNode(const InterviewEdgeNode &node) const;
    [[nodiscard]] const InterviewEdgeLatency &mainNodeLatency() const { return m_mainNodeLatency; }
    QCoro::Task<Result<QList<InterviewEdgeNode>>> reloadInterviewEdgeNodes();
    QCoro::Task<void> measureInterviewEdgeLatencies();
    // None for the main node.
    bool selectInterviewEdgeNode(const std::optional<std::pair<QString, QString>> &choice);
    [[nodiscard]] bool isLoadingInterviewEdgeNodes() const { return m_isLoadingEdgeNodes; }
    [[nodiscard]] bool isMeasuringInterviewEdgeLatencies() const { return m_isMeasuringEdgeLatencies; }
    [[nodiscard]] const std::exception_ptr &interviewEdgeNodesError() const { return m_edgeNodesError; }

    // QML-facing reads.
    [[nodiscard]] CopilotQuestionListModel *questionsModel() { return &m_messages.questions(); }
    [[nodiscard]] CopilotTranscriptListModel *transcriptModel() { return &m_messages.transcript(); }
    [[nodiscard]] CopilotAnswerInstructionListModel *answerInstructionsModel() { return m_answerInstructionsModel; }
    [[nodiscard]] CopilotEdgeNodeListModel *edgeNodesModel() { return m_edgeNodesModel; }
    [[nodiscard]] Command *loadCommand() { return m_load; }
    [[nodiscard]] Command *listResumesCommand() { return m_listResumes; }
    [[nodiscard]] Command *startCommand()
    {
        return m_settings.mode == InterviewCopilotSessionMode::singleStream ? static_cast<Command *>(m_startSingleStream)
                                                                           : static_cast<Command *>(m_startInterviewCopilotSession);
    }

Q_SIGNALS:
    // The view model is about to be disposed: whoever borrowed it (the live screen) ends what it
    // started with it now, and reads it no more.
    void disposing();
    void changed();
    void errorMessageChanged();
    void balanceExhaustedChanged();
    void lowBalanceWarningChanged();
    void audioNoticeChanged();
    void currentQuestionIndexChanged();
    void messageRevisionChanged();
    void newQuestionChanged();
    void languageRejectedChanged();
    void isRecordingChanged();

private:
    struct PresentedQuestion {
        QDateTime shownAt;
        int cardNumber = 0;
        QString layout;
        bool awaitingOpen = false;
    };
    struct AutoJump {
        std::optional<QString> fromQuestionId;
        QString toQuestionId;
        QDateTime jumpedAt;
    };
    struct EdgeKey {
        QString id;
        QString region;
        friend bool operator==(const EdgeKey &, const EdgeKey &) = default;
        friend size_t qHash(const EdgeKey &key, size_t seed = 0) noexcept { return qHashMulti(seed, key.id, key.region); }
    };

    void notify();
    void connectCoordinator();
    void trackQuestionSelection();
    void trackInterviewAction(const QString &action, const AnalyticsProperties &properties);
    void trackAutoJumpSetting(const QString &trigger);
    void replaceSettings(const InterviewCopilotSessionSettings::Changes &changes);
    [[nodiscard]] bool languageSelectionFrozen() const;
    bool sendInSessionSettings(const InterviewCopilotInSessionSettings &settings);
    void storeInBackground(QCoro::Task<Result<void>> store, const char *what);
    void assignCurrentQuestionIndex(int index);

    // Notifier setters: they notify only on a change.
    void setErrorMessage(std::optional<QString> value);
    void setBalanceExhausted(bool value);
    void setLowBalanceWarning(std::optional<InterviewLowBalanceWarning> value);
    void setAudioNotice(std::optional<QString> value);
    void setMessageRevision(int value);
    void setNewQuestion(std::optional<InterviewCopilotMessage> value);
    void setLanguageRejected(bool value);
    void setIsRecording(bool value);

    // Loading.
    QCoro::Task<Result<void>> runLoad();
    QCoro::Task<Result<void>> loadInterviewHotwordsStep();
    // Takes the list (or the error) a hotword load or save answered and clears that request's busy flag.
    void adoptHotwordList(const Result<QList<InterviewHotword>> &result, bool &busy);
    QCoro::Task<Result<void>> loadInterviewEdgeNodesStep();
    QCoro::Task<Result<void>> loadInitialResumes();
    QCoro::Task<Result<void>> loadSilenceTimeout();
    QCoro::Task<Result<void>> loadKnowledgeBase();
    QCoro::Task<Result<void>> loadModelTiers();
    QCoro::Task<Result<void>> loadAutoJumpToNewQuestion();
    QCoro::Task<Result<void>> loadNetworkConnectionUrl();
    QCoro::Task<Result<void>> loadInterviewAnswerInstructions();
    QCoro::Task<Result<ListThreads>> loadResumes();
    QCoro::Task<Result<ListThreads>> runListResumes(int page);
    void syncSelectedResumeWithLoadedResumes();

    // Session.
    QCoro::Task<Result<InterviewSessionStartOutcome>> runStartSession(bool startMicrophoneCapture);
    QCoro::Task<void> handleLanguageRejection();

    // Answer prompts.
    QCoro::Task<Result<void>> enqueueAnswerInstructionPersistence(std::function<QCoro::Task<Result<void>>()> work);
    QCoro::Task<Result<void>> saveAnswerInstructionSnapshotInOrder(QList<InterviewAnswerInstruction> list, std::optional<QString> id);
    QCoro::Task<Result<void>> saveCurrentAnswerInstructionIdInOrder(std::optional<QString> id);
    QCoro::Task<Result<bool>> applyAndPersistAnswerInstructionState(std::optional<InterviewAnswerInstruction> previousCurrent,
        QList<InterviewAnswerInstruction> previousList, std::optional<InterviewAnswerInstruction> newCurrent,
        QList<InterviewAnswerInstruction> newList);
    void applyAnswerInstructionState(QList<InterviewAnswerInstruction> list, std::optional<InterviewAnswerInstruction> current);

    // Sound check.
    void handleNativeAudioCheckEvent(const DesktopAudioCaptureEvent &event);
    QCoro::Task<void> cancelNativeAudioSubscription();
    // Stops the host's capture through `client`, needing nothing of the view model.
    static QCoro::Task<void> stopHostCapture(std::shared_ptr<DesktopAudioCaptureClient> client);
    void copyPermissionStatus(const DesktopAudioCapturePermissionStatus &status);
    [[nodiscard]] QString microphonePermissionText() const;
    // The text of the first permission the current capture mode lacks (screen, then microphone).
    [[nodiscard]] std::optional<QString> missingNativePermissionText() const;
    // Shows the text as the sound check's error and returns it as the failure.
    Result<void> failNativeAudioCheck(const QString &text);
    // Forgets what the sound check heard and its error, before a new check or capture mode.
    void resetNativeAudioDetection();
    void setInterviewCaptureMode(InterviewCaptureMode mode);

    // Points.
    void startBalanceMonitor();
    void stopBalanceMonitor();
    void onBalanceMonitorTick();
    void checkLowBalance();
    void refreshPointsBalanceInBackground();

    // Edge nodes.
    std::shared_ptr<InterviewEdgeLatencyProbe> latencyProbe();
    QCoro::Task<void> measureOne(QUrl url, std::optional<EdgeKey> key, int generation);

    // QML-facing reads.
    [[nodiscard]] int transcriptionStatusValue() const { return static_cast<int>(transcriptionStatus()); }
    [[nodiscard]] QDateTime sessionStartedAtValue() const { return m_sessionStartedAt.value_or(QDateTime()); }
    [[nodiscard]] QString errorMessageText() const { return m_errorMessage.value_or(QString()); }
    [[nodiscard]] QString audioNoticeText() const { return m_audioNotice.value_or(QString()); }
    [[nodiscard]] int lowBalanceWarningLevel() const { return m_lowBalanceWarning ? static_cast<int>(m_lowBalanceWarning->level) : -1; }
    [[nodiscard]] QString newQuestionId() const { return m_newQuestion ? m_newQuestion->id : QString(); }
    [[nodiscard]] QString speechLanguageCode() const { return m_settings.speechLanguageCode; }
    [[nodiscard]] QString translationLabelText() const { return interviewTranslationLabel().value_or(QString()); }
    [[nodiscard]] QString languageNoticeText() const { return m_interviewLanguageNotice.value_or(QString()); }
    [[nodiscard]] bool knowledgeBaseEnabled() const { return m_settings.knowledgeBaseEnabled; }
    [[nodiscard]] qint64 silenceTimeout() const { return m_settings.silenceTimeout; }
    [[nodiscard]] bool isDoubleStream() const { return m_settings.mode == InterviewCopilotSessionMode::doubleStream; }
    [[nodiscard]] int showTranslationValue() const { return static_cast<int>(m_showTranslation); }
    void setShowTranslationValue(int value) { setShowTranslation(static_cast<ShowTranslation>(std::clamp(value, 0, 2))); }
    [[nodiscard]] int pointsBalanceValue() const { return m_pointsBalance ? static_cast<int>(*m_pointsBalance) : -1; }
    [[nodiscard]] QString nativeAudioCheckErrorText() const { return m_nativeAudioCheckError.value_or(QString()); }

    // Collaborators.
    AppAnalyticsService &m_analytics;
    AppSettingsProvider &m_appSettings;
    InterviewSharedPreferencesRepository &m_preferences;
    InterviewRepository &m_repository;
    UserRatingRepository &m_rating;
    Clock &m_clock;
    std::function<std::shared_ptr<InterviewEdgeLatencyProbe>()> m_createLatencyProbe;
    QUrl m_mainNodePingUrl;
    bool m_usesNativeAudioCapture = true;
    std::shared_ptr<DesktopAudioCaptureClient> m_captureClient;
    std::shared_ptr<InterviewSessionCoordinator> m_coordinator;
    std::shared_ptr<InterviewEdgeLatencyProbe> m_latencyProbe;

    // Notifiers.
    std::optional<QString> m_errorMessage;
    bool m_balanceExhausted = false;
    std::optional<InterviewLowBalanceWarning> m_lowBalanceWarning;
    std::optional<QString> m_audioNotice;
    int m_currentQuestionIndex = -1;
    int m_messageRevision = 0;
    std::optional<InterviewCopilotMessage> m_newQuestion;
    bool m_languageRejected = false;
    bool m_isRecording = false;

    // Commands.
    Command0<void> *m_load = nullptr;
    Command1<ListThreads, int> *m_listResumes = nullptr;
    Command0<InterviewSessionStartOutcome> *m_startInterviewCopilotSession = nullptr;
    Command0<InterviewSessionStartOutcome> *m_startSingleStream = nullptr;
    Command1<Thread, QString> *m_getResume = nullptr;

    // Settings and catalogs.
    InterviewCopilotSessionSettings m_settings;
    InterviewCaptureMode m_captureMode = InterviewCaptureMode::advanced;
    std::optional<QString> m_explicitSpeechLanguageCode;
    std::optional<InterviewLanguageCatalog> m_languageCatalog;
    bool m_isLoadingInterviewLanguages = false;
    bool m_interviewLanguageCatalogFailed = false;
    std::exception_ptr m_interviewLanguageCatalogError;
    std::optional<QString> m_interviewLanguageNotice;
    bool m_languageReloadDeferred = false;
    std::optional<InterviewModelTierCatalog> m_modelTierCatalog;
    QList<InterviewAnswerInstruction> m_answerInstructions;
    QList<InterviewHotword> m_hotwords;
    bool m_isLoadingHotwords = false;
    bool m_isSavingHotwords = false;
    bool m_isGeneratingHotwords = false;
    std::exception_ptr m_hotwordError;
    QList<InterviewEdgeNode> m_edgeNodes;
    QHash<EdgeKey, InterviewEdgeLatency> m_edgeLatencies;
    InterviewEdgeLatency m_mainNodeLatency;
    bool m_isLoadingEdgeNodes = false;
    bool m_isMeasuringEdgeLatencies = false;
    std::exception_ptr m_edgeNodesError;

    // Resumes.
    QList<Thread> m_resumes;
    int m_resumePage = 1;
    bool m_hasMoreResumes = false;
    bool m_resumesLoaded = false;
    bool m_resumesLoadFailed = false;

    // Session, questions and points.
    bool m_isStartingSession = false;
    std::optional<QDateTime> m_sessionStartedAt;
    std::optional<QDateTime> m_durationStartedAt;
    std::optional<std::chrono::milliseconds> m_storeReviewEligibleSession;
    CopilotSessionMessages m_messages;
    std::optional<qint64> m_lastTypedQuestionAtMs; // the clock's monotonic milliseconds
    ShowTranslation m_showTranslation = ShowTranslation::both;
    bool m_autoJumpToNewQuestion = false;
    QuestionSelectionSource m_selectionSource = QuestionSelectionSource::user;
    // The question on screen, by message id: rows above it may still appear.
    std::optional<QString> m_currentQuestionId;
    QHash<QString, PresentedQuestion> m_presentedQuestions;
    std::optional<QString> m_lastSelectedQuestionId;
    std::optional<AutoJump> m_pendingAutoJump;
    std::optional<qint64> m_pointsBalance;
    std::optional<InterviewBalanceRunway> m_runway;
    quint64 m_runwayGeneration = 0; // identifies the runway a balance read belongs to
    std::unique_ptr<AppTimer> m_monitorTimer;
    std::optional<QDateTime> m_lastRefreshAt;
    int m_refreshesInFlight = 0;
    int m_answerInstructionGeneration = 0;
    std::shared_ptr<SerialTaskQueue> m_persistenceQueue;

    // Sound check.
    bool m_nativeScreenCaptureGranted = false;
    bool m_nativeMicrophoneGranted = false;
    bool m_nativeMicrophoneDevicePresent = true;
    // Set from the moment a check starts, before the host has answered: a second start, a session's
    // start, a mode change and disposal all treat a check still starting as running.
    bool m_nativeAudioCheckRunning = false;
    // Advanced by every start and stop: a start that resumes after a newer one changes nothing.
    int m_nativeAudioCheckGeneration = 0;
    bool m_nativeSystemAudioDetected = false;
    bool m_nativeMicrophoneAudioDetected = false;
    double m_nativeSystemAudioLevel = 0;
    double m_nativeMicrophoneAudioLevel = 0;
    std::optional<QString> m_nativeAudioCheckError;
    std::unique_ptr<DesktopAudioCaptureSubscription> m_nativeAudioSubscription;

    // Phone relay.
    std::optional<QString> m_networkConnectionHost;
    std::optional<int> m_networkConnectionPort;
    bool m_microphonePermissionGranted = false;

    // Lifecycle.
    bool m_disposed = false;
    int m_languageGeneration = 0;
    int m_edgeListGeneration = 0;
    int m_edgeLatencyGeneration = 0;

    CopilotAnswerInstructionListModel *m_answerInstructionsModel;
    CopilotEdgeNodeListModel *m_edgeNodesModel;
};

} // namespace vq
