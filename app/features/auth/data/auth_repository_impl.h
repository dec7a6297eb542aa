#pragma once

#include "auth_repository.h"
#include "auth/api/auth_api.h"

#include <QPointer>

#include <functional>
#include <optional>

namespace vq {

class AnalyticsIdentityService;
class AppAnalyticsService;
class BaseApiClient;
class SharedPreferencesService;

// The sign-in state and the login token, over the auth API and the protected token storage.
//
// Construction installs three hooks into the API client, replacing any there: the bearer value
// ("Bearer " + the token held in memory, nothing while none is held), the sign-out on a 401 and
// the way to the login screen after it. It reads no storage; the first isAuthenticated() does.
//
// A 401 signs the user out at once: the token and the flag are dropped before the client runs the
// go-to-login hook, so the redirect sees a signed-out user on /login, and later requests carry no
// rejected token. Then the stored token is removed, the anonymous analytics id is rotated and
// listeners are notified, as on any logout. Rejections that arrive after that, while nobody is
// signed in (several calls often fail together), change nothing: one sign-out, one toast, one
// navigation, one new anonymous id.
//
// An empty token is no token: it never counts as signed in and never becomes a bearer value.
// The token's value is never logged, put into an error text or sent with an analytics event.
class AuthRepositoryImpl final : public AuthRepository
{
    Q_OBJECT

public:
    // The toast after a 401; the same in both languages.
    static constexpr auto sessionExpiredText = "登录已过期，请重新登录";

    AuthRepositoryImpl(AuthApi &api, SharedPreferencesService &preferences, BaseApiClient &client, AnalyticsIdentityService &identity,
        AppAnalyticsService &analytics, QObject *parent = nullptr);
    ~AuthRepositoryImpl() override;

    // Filled by the root view after its first frame; until then a 401 signs the user out without a
    // toast and without navigating.
    void setSessionExpiredHooks(SessionExpiredHooks hooks) override { m_hooks = std::move(hooks); }

    QCoro::Task<bool> isAuthenticated() override;
    QCoro::Task<Result<void>> requestSmsCode(QString phone, CaptchaRequest captcha) override;
    QCoro::Task<Result<void>> smsLogin(QString phone, QString code) override;
    QCoro::Task<Result<void>> requestEmailCode(QString email, CaptchaRequest captcha) override;
    QCoro::Task<Result<void>> emailLogin(QString email, QString code) override;
    QCoro::Task<Result<void>> passwordLogin(QString phone, QString password) override;
    QCoro::Task<Result<void>> phoneAuthLogin(QString accessToken) override;
    QCoro::Task<Result<QString>> requestPasswordCode(CaptchaRequest captcha) override;
    QCoro::Task<Result<void>> setPassword(QString code, QString newPassword) override;
    QCoro::Task<Result<void>> logout() override;

private:
    // The `authorization` value for the API client.
    [[nodiscard]] std::optional<QString> authorizationValue() const;
    void handleLogoutFromApiClient();
    void handleNavigateToLogin();

    // Sends one `auth_action` event without waiting for it.
    void track(const QString &action, const std::optional<QString> &result = std::nullopt);
    QCoro::Task<Result<void>> requestCode(QCoro::Task<Result<void>> call, QString resultAction);
    QCoro::Task<Result<void>> completeLogin(QCoro::Task<Result<LoginResponse>> call, QString resultAction);

    AuthApi &m_api;
    SharedPreferencesService &m_preferences;
    AnalyticsIdentityService &m_identity;
    AppAnalyticsService &m_analytics;

    // None until the stored token has been read.
    std::optional<bool> m_signedIn;
    std::optional<QString> m_token;
    // Logins completed so far: a logout that began before one leaves its new token alone.
    quint64 m_completedLogins = 0;
    int m_logoutsRunning = 0;
    // A 401 signed the user out and the way to the login screen is still to be taken.
    bool m_navigationPending = false;

    SessionExpiredHooks m_hooks;
};

} // namespace vq
