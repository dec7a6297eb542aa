#pragma once

#include "account/domain/user_profile.h"
#include "auth/view_models/captcha_prompt.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

namespace vq {

class AppSettingsProvider;
class AuthRepository;
class Clock;
class Navigator;
class NotificationManager;
class ResendCountdown;
class UserRepository;

// The new password's rule: 8 to 128 Unicode code points (not UTF-16 units) and at most 512 bytes
// in UTF-8.
bool isValidNewPassword(const QString &password);

// The account security page (/settings/account-security): the masked phone, whether a password
// is set, and the form that sets or changes it with a code sent by SMS after a captcha. It keeps
// its own state (the page has no view model) and, after every wait, does nothing more once the
// page has gone (dispose()).
class AccountSecurityState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the /settings/account-security route")
    Q_PROPERTY(vq::CaptchaPrompt *captcha READ captcha CONSTANT)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY changed)
    Q_PROPERTY(QString newPassword READ newPassword WRITE setNewPassword NOTIFY changed)
    Q_PROPERTY(QString confirmation READ confirmation WRITE setConfirmation NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool requesting READ requesting NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool showPasswords READ showPasswords WRITE setShowPasswords NOTIFY changed)
    Q_PROPERTY(int countdown READ countdown NOTIFY changed)
    Q_PROPERTY(bool profileLoaded READ profileLoaded NOTIFY changed)
    Q_PROPERTY(bool hasPhone READ hasPhone NOTIFY changed)
    Q_PROPERTY(bool hasPassword READ hasPassword NOTIFY changed)
    Q_PROPERTY(QString maskedPhone READ maskedPhone NOTIFY changed)
    Q_PROPERTY(bool formVisible READ formVisible NOTIFY changed)
    Q_PROPERTY(bool codeButtonEnabled READ codeButtonEnabled NOTIFY changed)
    Q_PROPERTY(bool submitEnabled READ submitEnabled NOTIFY changed)

public:
    struct Services {
        UserRepository &users;
        AuthRepository &auth;
        NotificationManager &notifications;
        AppSettingsProvider &settings;
        Navigator &navigator;
        Clock &clock;
        // Answers the captcha without the dialog (tests); empty in the application.
        CaptchaSeam captchaSeam;
    };

    static constexpr int codeLength = 6;

    // The services must outlive the state. Construction starts the profile load.
    explicit AccountSecurityState(Services services, QObject *parent = nullptr);
    ~AccountSecurityState() override;

    [[nodiscard]] CaptchaPrompt *captcha() const { return m_captcha; }
    [[nodiscard]] QString code() const { return m_code; }
    void setCode(const QString &code);
    [[nodiscard]] QString newPassword() const { return m_newPassword; }
    void setNewPassword(const QString &password);
    [[nodiscard]] QString confirmation() const { return m_confirmation; }
    void setConfirmation(const QString &confirmation);
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool requesting() const { return m_requesting; }
    [[nodiscard]] bool saving() const { return m_saving; }
    [[nodiscard]] bool showPasswords() const { return m_showPasswords; }
    void setShowPasswords(bool show);
    // Seconds until a new code may be asked for; 0 when it may.
    [[nodiscard]] int countdown() const;
    [[nodiscard]] bool profileLoaded() const { return m_profile.has_value(); }
    [[nodiscard]] bool hasPhone() const { return m_profile && !m_profile->phone.isEmpty(); }
    [[nodiscard]] bool hasPassword() const { return m_profile && m_profile->hasPassword; }
    // The phone as shown: masked here after each profile load, or as the server masked it after
    // a code request.
    [[nodiscard]] QString maskedPhone() const { return m_maskedPhone.value_or(QString()); }
    [[nodiscard]] bool formVisible() const { return hasPhone(); }
    [[nodiscard]] bool codeButtonEnabled() const { return !m_requesting && countdown() == 0; }
    [[nodiscard]] bool submitEnabled() const
    {
        return !m_saving && m_code.size() == codeLength && !m_newPassword.isEmpty() && !m_confirmation.isEmpty();
    }

    // The code button: a captcha, then a code to the account's phone.
    Q_INVOKABLE void requestCode();
    // The submit button.
    Q_INVOKABLE void save();
    // The back arrow: the page beneath, else Settings.
    Q_INVOKABLE void back();
    // The page has gone: the countdown stops and nothing is shown afterwards.
    Q_INVOKABLE void dispose();

    // The steps, awaitable (tests).
    QCoro::Task<void> loadProfile();
    QCoro::Task<void> runRequestCode();
    QCoro::Task<void> runSave();

Q_SIGNALS:
    void changed();

private:
    [[nodiscard]] QString text(const char *zh, const char *en) const;

    Services m_services;
    CaptchaPrompt *m_captcha;
    ResendCountdown *m_countdown;
    QString m_code;
    QString m_newPassword;
    QString m_confirmation;
    std::optional<UserProfile> m_profile;
    std::optional<QString> m_maskedPhone;
    bool m_loading = true;
    bool m_requesting = false;
    bool m_saving = false;
    bool m_showPasswords = false;
    bool m_disposed = false;
};

} // namespace vq
