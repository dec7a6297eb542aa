#pragma once

#include "platform/app_platform.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>

namespace vq {

class AppTimer;
class CopilotViewModel;

// The permission guide shown before the first start on a computer, over the copilot's capture
// permissions: a card per permission the capture mode needs (screen recording in the advanced mode,
// the microphone always), each granted or with its request, and the answer "继续" (once everything is
// granted) or "取消".
//
// While shown it asks the copilot to check the permissions again every 1500 ms and whenever the
// application comes back to the foreground, so a permission granted in the system's settings shows
// up by itself; it stops both when it is hidden. Lines naming one platform's settings appear only on
// that platform.
class PermissionGuide : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the home screen state")
    Q_PROPERTY(bool advanced READ advanced NOTIFY changed)
    Q_PROPERTY(bool screenCaptureGranted READ screenCaptureGranted NOTIFY changed)
    Q_PROPERTY(bool microphoneGranted READ microphoneGranted NOTIFY changed)
    Q_PROPERTY(bool canContinue READ canContinue NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString screenCaptureLine READ screenCaptureLine NOTIFY changed)
    Q_PROPERTY(QString microphoneLine READ microphoneLine NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)

public:
    static constexpr std::chrono::milliseconds recheckInterval{1500};

    PermissionGuide(CopilotViewModel &copilot, AppPlatform platform = buildPlatform(), QObject *parent = nullptr);
    ~PermissionGuide() override;

    // The copilot's capture mode is the advanced one (the computer's sound and the microphone).
    [[nodiscard]] bool advanced() const;
    [[nodiscard]] bool screenCaptureGranted() const;
    [[nodiscard]] bool microphoneGranted() const;
    // "继续": the microphone and, in the advanced mode, screen recording are granted.
    [[nodiscard]] bool canContinue() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString screenCaptureLine() const;
    [[nodiscard]] QString microphoneLine() const;
    // Said under the cards while screen recording is missing in the advanced mode, where the platform
    // asks for a restart after granting it; empty otherwise.
    [[nodiscard]] QString note() const;
    [[nodiscard]] bool shown() const { return m_shown; }

    // Shows the guide (the screen opens its dialog) and starts the re-checks.
    void show();
    // The dialog's answer: hides the guide, stops the re-checks and reports `proceed` once.
    Q_INVOKABLE void answer(bool proceed);
    // The cards' "去打开".
    Q_INVOKABLE void requestScreenCapture();
    Q_INVOKABLE void requestMicrophone();

Q_SIGNALS:
    void changed();
    void shownChanged();
    void answered(bool proceed);

private:
    void recheck();
    QCoro::Task<void> runRecheck();
    void setShown(bool shown);

    CopilotViewModel &m_copilot;
    AppPlatform m_platform;
    std::unique_ptr<AppTimer> m_timer;
    QMetaObject::Connection m_foreground;
    bool m_shown = false;
    bool m_checking = false;
};

} // namespace vq
