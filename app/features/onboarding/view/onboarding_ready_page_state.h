#pragma once

#include "platform/mock_interview_audio_engine.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace vq {

class AppAnalyticsService;
class Navigator;
class OnboardingFlowViewModel;
class ServiceRegistry;

// What the onboarding ready page shows and does: the job line and the plan's first topics, the
// start button's label and busy state, the microphone and echo-cancellation check before each
// start, the trial through the view model and the live mock-interview route, the problem line
// under the button and the end dialogs that close the flow when this computer or this account
// cannot run the trial. The page binds to it and forwards `skipRequested` to its screen.
class OnboardingReadyPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with the onboarding screen")
    Q_PROPERTY(QStringList topics READ topics NOTIFY changed)
    Q_PROPERTY(QString jobLine READ jobLine NOTIFY changed)
    Q_PROPERTY(QString startLabel READ startLabel NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool starting READ starting NOTIFY changed)
    Q_PROPERTY(QString problem READ problem NOTIFY changed)
    Q_PROPERTY(bool offersSettings READ offersSettings NOTIFY changed)
    // The last check's result by name ("granted", "denied", "unsupported", "error"); empty without one.
    Q_PROPERTY(QString micResult READ micResultName NOTIFY changed)
    Q_PROPERTY(bool endDialogOpen READ endDialogOpen NOTIFY changed)
    Q_PROPERTY(QString endDialogTitle READ endDialogTitle NOTIFY changed)
    Q_PROPERTY(QString endDialogText READ endDialogText NOTIFY changed)
    // False once the page has gone; a start still running then stops where it can.
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY changed)

public:
    enum class MicResult { granted, denied, unsupported, error };

    struct Services {
        // Null: the live screen cannot be opened, so a launch only settles at once.
        Navigator *navigator = nullptr;
        // A new engine client for one check; null (or a null client): the engine is missing.
        std::function<std::shared_ptr<MockInterviewAudioEngine>()> audioEngines;
        // Opens the system's microphone privacy page.
        std::function<void()> openMicrophoneSettings;
        // May be null: the check's result is not reported.
        AppAnalyticsService *analytics = nullptr;
    };

    OnboardingReadyPageState(OnboardingFlowViewModel &flow, Services services, QObject *parent = nullptr);
    ~OnboardingReadyPageState() override;

    [[nodiscard]] static QString micResultName(MicResult result);

    [[nodiscard]] QStringList topics() const;
    [[nodiscard]] QString jobLine() const;
    [[nodiscard]] QString startLabel() const;
    [[nodiscard]] bool busy() const;
    [[nodiscard]] bool starting() const { return m_starting; }
    [[nodiscard]] QString problem() const;
    [[nodiscard]] bool offersSettings() const { return m_micResult == MicResult::denied; }
    [[nodiscard]] const std::optional<MicResult> &micResult() const { return m_micResult; }
    [[nodiscard]] QString micResultName() const { return m_micResult ? micResultName(*m_micResult) : QString(); }
    [[nodiscard]] bool endDialogOpen() const { return m_endDialog.has_value(); }
    [[nodiscard]] QString endDialogTitle() const { return m_endDialog ? m_endDialog->title : QString(); }
    [[nodiscard]] QString endDialogText() const { return m_endDialog ? m_endDialog->text : QString(); }
    [[nodiscard]] bool shown() const { return m_shown; }
    void setShown(bool shown);

    // The start button: ignored while a press is handled.
    Q_INVOKABLE void start();
    // The same, for a caller that waits for the whole press (the live screen included).
    QCoro::Task<void> runStart();
    // Support, echo cancellation and the microphone permission, on a client of its own.
    QCoro::Task<MicResult> checkMicrophone();
    // "去设置".
    Q_INVOKABLE void openSettings();
    // The end dialog's "知道了" (or its dismissal).
    Q_INVOKABLE void closeEndDialog();

Q_SIGNALS:
    void changed();
    // The flow ends for this reason ("audio_unsupported", "trial_unavailable").
    void skipRequested(const QString &reason);
    void endDialogClosed();

private:
    struct EndDialog {
        QString title;
        QString text;
    };

    QCoro::Task<void> showEndDialog(QString title, QString text, QString reason);
    QCoro::Task<void> openLiveScreen(qint64 sessionId, QString wsUrl);

    QPointer<OnboardingFlowViewModel> m_flow;
    Services m_services;
    bool m_starting = false;
    bool m_shown = true;
    std::optional<MicResult> m_micResult;
    std::optional<EndDialog> m_endDialog;
    bool m_endDialogAbandoned = false;
};

// The ready page's state over the application's services: the host's mock-interview audio engine,
// the system's settings link, analytics when registered, and `navigator` for the live screen.
std::unique_ptr<OnboardingReadyPageState> makeOnboardingReadyPageState(ServiceRegistry &registry, Navigator &navigator,
                                                                       OnboardingFlowViewModel &flow, QObject *parent = nullptr);

} // namespace vq
