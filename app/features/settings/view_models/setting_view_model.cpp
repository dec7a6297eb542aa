#include "setting_view_model.h"

#include "account/api/account_api.h"
#include "account/data/user_repository.h"
#include "auth/data/auth_repository.h"
#include "updates/data/app_update_repository.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"
#include "utils/helpers/display_format.h"

namespace vq {

SettingViewModel::SettingViewModel(AuthRepository &auth, UserRepository &users, AppUpdateRepository &updates,
                                   AccountApi &accounts, QObject *parent)
    : QObject(parent)
    , m_auth(auth)
    , m_users(users)
    , m_updates(updates)
    , m_accounts(accounts)
    , m_load(new Command0<void>([this] { return runLoad(); }, this))
    , m_logout(new Command0<void>([this] { return m_auth.logout(); }, this))
    , m_deleteAccount(new Command0<void>([this] { return runDeleteAccount(); }, this))
    , m_fetchUserProfile(new Command0<UserProfile>([this] { return runFetchUserProfile(); }, this))
    , m_redeemCode(new Command1<PromotionCode, QString>([this](QString code) { return m_users.redeemCode(std::move(code)); }, this))
    , m_checkAppUpdate(new Command0<AppUpdateDecision>([this] { return m_updates.checkForUpdate(true); }, this))
{
    startDetached(m_load->execute(), "settings load");
}

SettingViewModel::~SettingViewModel()
{
    markGone(this);
}

QString SettingViewModel::displayIdFor(const UserProfile &profile)
{
    if (!profile.phone.isEmpty()) {
        return maskAccountPhone(profile.phone);
    }
    return profile.email;
}

QCoro::Task<Result<UserProfile>> SettingViewModel::runFetchUserProfile()
{
    Result<UserProfile> profile = co_await guarded(this, m_users.getUserProfile());
    if (profile.isOk()) {
        m_displayId = displayIdFor(profile.value());
        m_points = QString::number(profile.value().point);
        Q_EMIT changed();
    }
    co_return profile;
}

QCoro::Task<Result<void>> SettingViewModel::runLoad()
{
    const Result<AppInfoSnapshot> info = co_await guarded(this, m_updates.getCurrentAppInfo());
    if (info.isOk()) {
        m_appVersion = info.value().version;
        Q_EMIT changed();
    }
    const Result<UserProfile> profile = co_await guarded(this, runFetchUserProfile());
    if (profile.isError()) {
        co_return Result<void>::error(profile.error());
    }
    co_return Result<void>::ok();
}

QCoro::Task<Result<void>> SettingViewModel::runDeleteAccount()
{
    // The account is gone once the server said so: the sign-out follows even when the page has
    // gone meanwhile, so this wait belongs to the sign-in it ends, not to the page.
    AuthRepository *auth = &m_auth;
    const Result<void> deleted = co_await guarded(auth, m_accounts.deleteAccount());
    if (deleted.isError()) {
        co_return deleted;
    }
    co_return co_await auth->logout();
}

} // namespace vq
