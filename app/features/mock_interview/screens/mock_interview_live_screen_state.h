#pragma once

#include "mock_interview_answer_choice_store.h"
#include "mock_session_view.h"

#include "mock_interview/data/mock_interview_session_coordinator.h"
#include "mock_interview/data/mock_interview_session_transport.h"
#include "platform/desktop_window_client.h"
#include "platform/mock_interview_audio_engine.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace vq {

class AppAnalyticsService;
class NotificationManager;
class Clock;

namespace detail {
class SignalRace;
}

// The live mock-interview screen's decisions, from the first check to the end: the preflight
// (engine support, microphone permission, re-check on returning to the app), the reference-answer
// choice and its store, the one session coordinator, which layout shows, the guard against leaving
// ("结束面试？" from the back button and from the window's close and quit while a session runs),
// the end report and the trial's automatic close, and the diagnostics. The QML screen binds to it;
// it asks the screen to close through `closeRequested`.
class MockInterviewLiveScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the live mock-interview route")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool isOnboardingTrial READ isOnboardingTrial CONSTANT)
    Q_PROPERTY(Preflight preflight READ preflight NOTIFY preflightChanged)
    Q_PROPERTY(QString microphoneStatusText READ microphoneStatusText NOTIFY preflightChanged)
    // Empty while checking (no primary control).
    Q_PROPERTY(QString primaryLabel READ primaryLabel NOTIFY preflightChanged)
    Q_PROPERTY(QString primaryIcon READ primaryIcon NOTIFY preflightChanged)
    // Filled (request, settings, start) or outlined (check again).
    Q_PROPERTY(bool primaryFilled READ primaryFilled NOTIFY preflightChanged)
    Q_PROPERTY(QString preflightFailureTitle READ preflightFailureTitle NOTIFY preflightChanged)
    Q_PROPERTY(QString preflightFailureMessage READ preflightFailureMessage NOTIFY preflightChanged)
    Q_PROPERTY(bool showsAnswers READ showsAnswers NOTIFY choiceChanged)
    Q_PROPERTY(Layout layout READ layout NOTIFY layoutChanged)
    // With a session: whether it shows reference answers (else the turn stage).
    Q_PROPERTY(bool answersLayout READ answersLayout NOTIFY layoutChanged)
    Q_PROPERTY(vq::MockSessionView *session READ session NOTIFY sessionChanged)
    Q_PROPERTY(QString failureTitle READ failureTitle NOTIFY layoutChanged)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY layoutChanged)
    Q_PROPERTY(bool failureOffersSettings READ failureOffersSettings NOTIFY layoutChanged)
    Q_PROPERTY(QString failureDoneLabel READ failureDoneLabel CONSTANT)
    // The system back closes the screen (else it runs handleLeave).
    Q_PROPERTY(bool backClosesScreen READ backClosesScreen NOTIFY layoutChanged)
    Q_PROPERTY(bool endDialogOpen READ endDialogOpen NOTIFY endDialogOpenChanged)

public:
    enum class Preflight { Checking, PermissionRequired, PermissionBlocked, Ready, Unsupported, Error };
    Q_ENUM(Preflight)
    enum class Layout { Preflight, Session, Failure, Ended };
    Q_ENUM(Layout)

    struct Parameters {
        qint64 sessionId = 0;
        QString socketPath;
        // Trimmed; none when empty.
        std::optional<QString> jobTitle;
        bool isOnboardingTrial = false;
        // Called once with the end reason.
        std::function<void(const QString &reason)> onEnded;
    };
    struct Services {
        // The screen's own engine client lease; the coordinator owns it once it exists.
        std::shared_ptr<MockInterviewAudioEngine> audioEngine;
        std::shared_ptr<MockInterviewSessionTransport> transport;
        std::shared_ptr<MockInterviewAnswerChoiceStore> answerChoices;
        Clock &clock;
        // May be null: no diagnostics.
        AppAnalyticsService *analytics = nullptr;
        // May be null: no window guard.
        DesktopWindowClient *windowClient = nullptr;
        // Opens the system's microphone settings; failures are its own.
        std::function<void()> openMicrophoneSettings;
        // May be null: no toast.
        NotificationManager *notifications = nullptr;
        // Puts a text on the clipboard; empty: the system clipboard.
        std::function<void(const QString &)> copyText;
    };

    MockInterviewLiveScreenState(Parameters parameters, Services services, QObject *parent = nullptr);
    // Disposes.
    ~MockInterviewLiveScreenState() override;

    // The screen's start: the preflight and, outside the trial, the stored choice.
    Q_INVOKABLE void open();
    // The screen went away: the request handler and close guard are released, the engine lease or
    // the coordinator disposed. Idempotent; nothing is applied afterwards.
    Q_INVOKABLE void dispose();

    // The preflight's primary control for the current state.
    Q_INVOKABLE void runPrimaryAction();
    Q_INVOKABLE void checkPreflight();
    Q_INVOKABLE void requestPermission();
    Q_INVOKABLE void openMicrophoneSettings();
    Q_INVOKABLE void chooseAnswers(bool value);
    Q_INVOKABLE void startInterview();
    // Back button, system back and the layouts' back buttons.
    Q_INVOKABLE void handleLeave();
    // The end dialog's answer: true for "结束面试".
    Q_INVOKABLE void answerEndDialog(bool confirmed);
    // The failure and end panels' done buttons.
    Q_INVOKABLE void closeScreen();
    // The transcript sheet's copy action: the line goes to the clipboard, a toast says so.
    Q_INVOKABLE void copyLine(const QString &text, bool chinese);
    // The application came back to the foreground.
    Q_INVOKABLE void applicationResumed();

    [[nodiscard]] QString title() const;
    [[nodiscard]] bool isOnboardingTrial() const { return m_parameters.isOnboardingTrial; }
    [[nodiscard]] Preflight preflight() const { return m_preflight; }
    [[nodiscard]] QString microphoneStatusText() const;
    [[nodiscard]] QString primaryLabel() const;
    [[nodiscard]] QString primaryIcon() const;
    [[nodiscard]] bool primaryFilled() const;
    [[nodiscard]] QString preflightFailureTitle() const { return m_preflightFailure ? m_preflightFailure->title : QString(); }
    [[nodiscard]] QString preflightFailureMessage() const { return m_preflightFailure ? m_preflightFailure->message : QString(); }
    [[nodiscard]] bool showsAnswers() const { return m_showsAnswers; }
    [[nodiscard]] Layout layout() const;
    [[nodiscard]] bool answersLayout() const { return m_answersLayout; }
    [[nodiscard]] MockSessionView *session() const { return m_session; }
    [[nodiscard]] QString failureTitle() const;
    [[nodiscard]] QString failureMessage() const;
    [[nodiscard]] bool failureOffersSettings() const;
    [[nodiscard]] QString failureDoneLabel() const;
    [[nodiscard]] bool backClosesScreen() const { return layout() != Layout::Session; }
    [[nodiscard]] bool endDialogOpen() const { return m_endDialog != nullptr; }
    [[nodiscard]] MockInterviewSessionCoordinator *coordinator() const { return m_coordinator.get(); }

    // The window client's handler while a session exists.
    void handleWindowRequest(DesktopWindowRequest request);

Q_SIGNALS:
    void preflightChanged();
    void choiceChanged();
    void layoutChanged();
    void sessionChanged();
    void endDialogOpenChanged();
    // The screen should go away (the owner pops the route and then disposes this).
    void closeRequested();

private:
    class EndDialog;

    QCoro::Task<void> runCheckPreflight();
    QCoro::Task<void> runRequestPermission();
    QCoro::Task<void> runRecheckPermission();
    QCoro::Task<void> runLoadAnswerChoice();
    QCoro::Task<void> runLeave();
    QCoro::Task<void> answerWindowRequest(DesktopWindowRequest request);
    QCoro::Task<bool> confirmEnd();
    QCoro::Task<void> stopAndWait();
    void dismissEndDialog();
    void showPermission(MockInterviewAudioPermissionStatus status, bool afterRequest);
    void setPreflight(Preflight state, std::optional<MockInterviewFailure> failure);
    void autoStartTrial();
    void onCoordinatorChanged();
    void syncLayout();
    void syncCloseGuard();
    void setCloseGuard(bool enabled);
    void reportEnded();
    void closeOnceEnded();
    void reportDiagnostic(const QString &event, const QVariantMap &properties);
    [[nodiscard]] bool isRunning() const;
    [[nodiscard]] bool asksForAnswers() const { return m_parameters.isOnboardingTrial || m_showsAnswers; }

    Parameters m_parameters;
    Services m_services;
    std::unique_ptr<MockInterviewSessionCoordinator> m_coordinator;
    QPointer<MockSessionView> m_session;

    Preflight m_preflight = Preflight::Checking;
    std::optional<MockInterviewFailure> m_preflightFailure;
    bool m_android = false;
    bool m_permissionRequestRunning = false;
    bool m_disposed = false;
    bool m_closed = false;
    bool m_endReported = false;
    bool m_closeGuardSent = false;
    bool m_failureLayout = false;
    bool m_endedLayout = false;
    bool m_answersLayout = false;
    bool m_showsAnswers = false;
    bool m_choiceTouched = false;
    bool m_handlingWindowRequest = false;
    bool m_quitPending = false;
    // Drops the results of a preflight that a newer one replaced.
    qint64 m_preflightGeneration = 0;
    EndDialog *m_endDialog = nullptr;
};

} // namespace vq
