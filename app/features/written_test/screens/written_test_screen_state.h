#pragma once

#include "written_test/view_models/written_test_copilot_view_model.h"

#include "l10n/app_localizations.h"
#include "qml/notifications/notification_manager.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace vq {

class AppTimer;
class Clock;
class ImageCropper;
class Navigator;
class NotificationManager;

// The written-test page's own state over the view model it borrows: the 15-second balance check
// with its one low-balance warning, each new screenshot (cropped first when asked) made a question,
// the view model's errors shown once each, the connect, screenshot and exit actions with their
// messages, and the settings and instruction actions of the page's sheets and dialogs. The view
// model belongs to the page that opened this one and may go first (a navigation that takes both):
// from then on the page shows nothing of it and its actions do nothing.
class WrittenTestScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the written-test session route")

    Q_PROPERTY(vq::WrittenTestCopilotViewModel *viewModel READ viewModel CONSTANT)
    // The page's language (bound by the page to the active one).
    Q_PROPERTY(bool zh READ isZh WRITE setZh NOTIFY zhChanged)
    Q_PROPERTY(bool processingScreenshot READ processingScreenshot NOTIFY stateChanged)
    Q_PROPERTY(bool exitDialogOpen READ exitDialogOpen NOTIFY stateChanged)
    Q_PROPERTY(bool lowBalanceWarned READ lowBalanceWarned NOTIFY stateChanged)
    // The app bar's status text: the mode, then the connection or the page position.
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusChanged)

public:
    struct Services {
        // Borrowed from the opening page; read only while it is there.
        WrittenTestCopilotViewModel &viewModel;
        Navigator &navigator;
        NotificationManager &notifications;
        Clock &clock;
        // None: cropping fails (and the uncropped screenshot is used).
        ImageCropper *cropper = nullptr;
        std::function<void(bool)> keepAwake;
        std::function<void(const QString &)> copyText;
    };

    static constexpr std::chrono::milliseconds balanceCheckInterval{15'000};
    static constexpr qint64 lowBalanceLimit = 150;
    static constexpr int cardSeconds = 5;

    explicit WrittenTestScreenState(Services services, QObject *parent = nullptr);
    ~WrittenTestScreenState() override;

    // Null once the view model has gone.
    [[nodiscard]] WrittenTestCopilotViewModel *viewModel() const { return m_viewModel.data(); }
    [[nodiscard]] bool isZh() const { return m_l10n.isZh(); }
    void setZh(bool zh);
    [[nodiscard]] bool processingScreenshot() const { return m_processingScreenshot; }
    [[nodiscard]] bool exitDialogOpen() const { return m_exitDialogOpen; }
    [[nodiscard]] bool lowBalanceWarned() const { return m_lowBalanceWarned; }
    [[nodiscard]] QString statusText() const;

    // The connect button: disconnects while connected, else connects; a failure becomes a toast
    // (a pairing already used by a connection asks to pair again).
    Q_INVOKABLE void toggleConnection();
    // The screenshot button.
    Q_INVOKABLE void requestScreenshot();
    // Back (the app bar's arrow or the system's): asks first while connected, else leaves; ignored
    // while the confirmation is open or the page is already leaving.
    Q_INVOKABLE void requestExit();
    // The exit confirmation's answer: true disconnects, then leaves.
    Q_INVOKABLE void answerExit(bool confirmed);
    // Puts `text` on the clipboard and confirms.
    Q_INVOKABLE void copy(const QString &text);

    // Settings sheet: 0 simple / 1 algorithm; a tap on the current one does nothing.
    Q_INVOKABLE void chooseMode(int mode);
    // 0 python … 4 golang; a tap on the current one does nothing.
    Q_INVOKABLE void chooseLanguage(int language);
    Q_INVOKABLE void toggleCropping();
    // Instruction dialogs; `index` is a position in the view model's list. A failed save shows a
    // toast (the change stays). `saved` reports the end of each.
    Q_INVOKABLE void chooseInstruction(int index);
    Q_INVOKABLE void addInstruction(const QString &name, const QString &description);
    Q_INVOKABLE void updateInstruction(int index, const QString &name, const QString &description);
    Q_INVOKABLE void removeInstruction(int index);

    // The height of a dialog's list: the screen height less `reserved`, within 220..`maxHeight`.
    Q_INVOKABLE static double dialogListHeight(double screenHeight, double maxHeight = 420, double reserved = 260);

Q_SIGNALS:
    void zhChanged();
    void stateChanged();
    void statusChanged();
    // The page shows the exit confirmation.
    void exitConfirmationRequested();
    // An instruction change has been saved (or failed to be).
    void instructionSaved();

private:
    void onBalanceTick();
    QCoro::Task<void> checkBalance();
    void handleViewModelChanges();
    void checkForNewScreenshot();
    QCoro::Task<void> processScreenshot(QString screenshot);
    void checkForNewErrors();
    QCoro::Task<void> connectOrDisconnect();
    QCoro::Task<void> askScreenshot();
    QCoro::Task<void> leaveAfterDisconnect();
    QCoro::Task<void> saveInstruction(QCoro::Task<Result<bool>> change);
    void showCard(NotificationTone tone, const QString &title, const QString &message, const QString &icon = {});
    [[nodiscard]] QString pick(const QString &zhText, const QString &enText) const { return m_l10n.pick(zhText, enText); }

    QPointer<WrittenTestCopilotViewModel> m_viewModel;
    // Its view model is read through m_viewModel alone.
    Services m_services;
    AppLocalizations m_l10n = AppLocalizations::load(QStringLiteral("zh"));
    std::unique_ptr<AppTimer> m_balanceTimer;
    bool m_processingScreenshot = false;
    bool m_exitDialogOpen = false;
    // The exit was confirmed: the page disconnects, then goes; back is ignored meanwhile.
    bool m_leaving = false;
    bool m_lowBalanceWarned = false;
    bool m_balanceChecking = false;
};

} // namespace vq
