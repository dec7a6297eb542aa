#pragma once

#include "updates/domain/app_update_decision.h"
#include "updates/updater/android_app_updater.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vq {

// The update dialog on a phone: the message and versions, then the package updater's phase with
// its main button ("立即更新" first, "重试" later), and "稍后" before it for an optional update.
class PhoneUpdateBody : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the update prompter")
    Q_PROPERTY(QString messageTitle READ messageTitle CONSTANT)
    Q_PROPERTY(QString messageBody READ messageBody CONSTANT)
    Q_PROPERTY(QString versionLine READ versionLine CONSTANT)
    Q_PROPERTY(bool forced READ forced CONSTANT)
    Q_PROPERTY(View view READ view NOTIFY stateChanged)
    Q_PROPERTY(int percent READ percent NOTIFY stateChanged)
    Q_PROPERTY(double progress READ progress NOTIFY stateChanged)
    Q_PROPERTY(Failure failure READ failure NOTIFY stateChanged)

public:
    enum class View { Idle, Downloading, Verifying, OpeningInstaller, Failed };
    Q_ENUM(View)
    enum class Failure { None, PermissionDenied, ChecksumMismatch, Other };
    Q_ENUM(Failure)

    PhoneUpdateBody(AppUpdateDecision decision, AndroidAppUpdater &updater, QObject *parent = nullptr);

    [[nodiscard]] QString messageTitle() const { return m_decision.messageTitle; }
    [[nodiscard]] QString messageBody() const { return m_decision.messageBody; }
    [[nodiscard]] QString versionLine() const { return m_decision.versionLine(); }
    [[nodiscard]] bool forced() const { return m_decision.isForced(); }
    [[nodiscard]] View view() const;
    [[nodiscard]] double progress() const;
    [[nodiscard]] int percent() const;
    [[nodiscard]] Failure failure() const;

    // Every main button: download and install the package.
    Q_INVOKABLE void downloadAndInstall();
    // "稍后" of an optional update.
    Q_INVOKABLE void later();

Q_SIGNALS:
    void stateChanged();
    // Once: the dialog's one answer.
    void closeRequested(bool accepted);

private:
    void answer(bool accepted);

    bool m_answered = false;
    AppUpdateDecision m_decision;
    QPointer<AndroidAppUpdater> m_updater;
};

} // namespace vq
