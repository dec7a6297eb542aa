#pragma once

#include "account/domain/user_profile.h"
#include "updates/domain/app_update_decision.h"
#include "utils/command.h"
#include "utils/result.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace vq {

class AccountApi;
class AppUpdateRepository;
class AuthRepository;
class UserRepository;

// The Settings screen's account texts (display id, points balance, installed version) and its
// account actions as commands. Owns no timers or subscriptions; shows nothing itself.
class SettingViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the /settings route")
    Q_PROPERTY(QString displayId READ displayId NOTIFY changed)
    Q_PROPERTY(QString points READ points NOTIFY changed)
    Q_PROPERTY(QString appVersion READ appVersion NOTIFY changed)

public:
    // The text each field shows until its load succeeds.
    static constexpr auto notLoaded = "-";

    // Every service must outlive the view model. Construction starts `load` at once.
    SettingViewModel(AuthRepository &auth, UserRepository &users, AppUpdateRepository &updates, AccountApi &accounts,
                     QObject *parent = nullptr);
    ~SettingViewModel() override;

    [[nodiscard]] QString displayId() const { return m_displayId; }
    [[nodiscard]] QString points() const { return m_points; }
    [[nodiscard]] QString appVersion() const { return m_appVersion; }

    // The installed version, then the profile; the result is the profile's.
    Command0<void> &load() { return *m_load; }
    Command0<void> &logout() { return *m_logout; }
    // DELETE /api/user/account, then sign-out; a failure leaves the user signed in.
    Command0<void> &deleteAccount() { return *m_deleteAccount; }
    Command0<UserProfile> &fetchUserProfile() { return *m_fetchUserProfile; }
    // The caller trims the code.
    Command1<PromotionCode, QString> &redeemCode() { return *m_redeemCode; }
    // Always asks the server (a cached decision is never reused).
    Command0<AppUpdateDecision> &checkAppUpdate() { return *m_checkAppUpdate; }

    // The account as shown: the masked phone when there is one, else the e-mail address as held.
    static QString displayIdFor(const UserProfile &profile);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<Result<void>> runLoad();
    QCoro::Task<Result<UserProfile>> runFetchUserProfile();
    QCoro::Task<Result<void>> runDeleteAccount();

    AuthRepository &m_auth;
    UserRepository &m_users;
    AppUpdateRepository &m_updates;
    AccountApi &m_accounts;

    QString m_displayId = QString::fromLatin1(notLoaded);
    QString m_points = QString::fromLatin1(notLoaded);
    QString m_appVersion = QString::fromLatin1(notLoaded);

    Command0<void> *m_load;
    Command0<void> *m_logout;
    Command0<void> *m_deleteAccount;
    Command0<UserProfile> *m_fetchUserProfile;
    Command1<PromotionCode, QString> *m_redeemCode;
    Command0<AppUpdateDecision> *m_checkAppUpdate;
};

} // namespace vq
