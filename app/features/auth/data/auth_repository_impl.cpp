#include "auth_repository_impl.h"

#include "auth_logging.h"

#include "analytics/analytics_identity_service.h"
#include "analytics/app_analytics_service.h"
#include "api/api_client.h"
#include "storage/shared_preferences_service.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"

namespace vq {

namespace {

const QString kSuccess = QStringLiteral("success");
const QString kFailure = QStringLiteral("failure");

} // namespace

AuthRepositoryImpl::AuthRepositoryImpl(AuthApi &api, SharedPreferencesService &preferences, BaseApiClient &client,
    AnalyticsIdentityService &identity, AppAnalyticsService &analytics, QObject *parent)
    : AuthRepository(parent)
    , m_api(api)
    , m_preferences(preferences)
    , m_identity(identity)
    , m_analytics(analytics)
{
    // The client may outlive this repository: the hooks do nothing once it is gone.
    const QPointer<AuthRepositoryImpl> self(this);
    client.setAuthHeaderProvider([self]() -> std::optional<QString> { return self ? self->authorizationValue() : std::nullopt; });
    client.setOnUnauthorized([self] {
        if (self) {
            self->handleLogoutFromApiClient();
        }
    });
    client.setOnLoginRequired([self] {
        if (self) {
            self->handleNavigateToLogin();
        }
    });
}

AuthRepositoryImpl::~AuthRepositoryImpl()
{
    markGone(this);
}

std::optional<QString> AuthRepositoryImpl::authorizationValue() const
{
    if (!m_token || m_token->isEmpty()) {
        return std::nullopt;
    }
    return QStringLiteral("Bearer ") + *m_token;
}

void AuthRepositoryImpl::track(const QString &action, const std::optional<QString> &result)
{
    // Fire and forget: the task finishes on its own.
    startDetached(m_analytics.trackAuthAction(action, result), "auth analytics");
}

QCoro::Task<bool> AuthRepositoryImpl::isAuthenticated()
{
    if (m_signedIn) {
        co_return *m_signedIn;
    }
    const GuardedPointer<AuthRepositoryImpl> self(this);
    // no object to guard: `self` is looked at before the repository is read
    const SharedPreferencesService::TextResult stored = co_await m_preferences.fetchToken();
    if (!self) {
        co_return false;
    }
    // A login, logout or 401 that finished meanwhile has the last word.
    if (!m_signedIn) {
        if (stored.isOk()) {
            const std::optional<QString> &token = stored.value();
            if (token && !token->isEmpty()) {
                m_token = *token;
                m_signedIn = true;
            } else {
                m_token.reset();
                m_signedIn = false;
            }
        } else {
            // Left unread: the next query tries again.
            qCCritical(lcAuthRepositoryImpl).noquote() << "Failed to read stored auth token:" << stored.errorText();
        }
    }
    co_return m_signedIn.value_or(false);
}

QCoro::Task<Result<void>> AuthRepositoryImpl::requestCode(QCoro::Task<Result<void>> call, QString resultAction)
{
    const GuardedPointer<AuthRepositoryImpl> self(this);
    // no object to guard: `self` is looked at before the repository is read
    Result<void> outcome = co_await std::move(call);
    if (self) {
        track(resultAction, outcome.isOk() ? kSuccess : kFailure);
    }
    co_return outcome;
}

QCoro::Task<Result<void>> AuthRepositoryImpl::requestSmsCode(QString phone, CaptchaRequest captcha)
{
    track(QStringLiteral("request_sms_code_submitted"));
    return requestCode(
        m_api.requestSmsCode(std::move(phone), CaptchaRequestApiModel::fromDomain(captcha)), QStringLiteral("request_sms_code_result"));
}

QCoro::Task<Result<void>> AuthRepositoryImpl::requestEmailCode(QString email, CaptchaRequest captcha)
{
    track(QStringLiteral("request_email_code_submitted"));
    return requestCode(
        m_api.requestEmailCode(std::move(email), CaptchaRequestApiModel::fromDomain(captcha)), QStringLiteral("request_email_code_result"));
}

QCoro::Task<Result<void>> AuthRepositoryImpl::completeLogin(QCoro::Task<Result<LoginResponse>> call, QString resultAction)
{
    const GuardedPointer<AuthRepositoryImpl> self(this);
    // no object to guard: `self` is looked at before the repository is read
    const Result<LoginResponse> outcome = co_await std::move(call);
    if (!self) {
        co_return outcome.isOk() ? Result<void>::ok() : Result<void>::error(outcome.error());
    }
    if (outcome.isError()) {
        track(resultAction, kFailure);
        co_return Result<void>::error(outcome.error());
    }
    const LoginResponse &response = outcome.value();
    // no object to guard: `self` is looked at before the repository is read
    const Result<void> saved = co_await m_preferences.saveToken(response.token);
    if (!self) {
        co_return Result<void>::ok();
    }
    if (saved.isError()) {
        // The user stays signed in for this run; after a restart the storage decides.
        qCCritical(lcAuthRepositoryImpl).noquote() << "Failed to store token:" << saved.errorText();
    }
    ++m_completedLogins;
    m_token = response.token;
    m_signedIn = true;
    m_identity.setAnalyticsDistinctId(response.analyticsDistinctId);
    Q_EMIT changed();
    if (self) {
        track(resultAction, kSuccess);
    }
    co_return Result<void>::ok();
}

QCoro::Task<Result<void>> AuthRepositoryImpl::smsLogin(QString phone, QString code)
{
    track(QStringLiteral("sms_login_submitted"));
    return completeLogin(m_api.smsLogin(std::move(phone), std::move(code)), QStringLiteral("sms_login_result"));
}

QCoro::Task<Result<void>> AuthRepositoryImpl::emailLogin(QString email, QString code)
{
    track(QStringLiteral("email_login_submitted"));
    return completeLogin(m_api.emailLogin(std::move(email), std::move(code)), QStringLiteral("email_login_result"));
}

QCoro::Task<Result<void>> AuthRepositoryImpl::passwordLogin(QString phone, QString password)
{
    track(QStringLiteral("password_login_submitted"));
    return completeLogin(m_api.passwordLogin(std::move(phone), std::move(password)), QStringLiteral("password_login_result"));
}

QCoro::Task<Result<void>> AuthRepositoryImpl::phoneAuthLogin(QString accessToken)
{
    track(QStringLiteral("phone_auth_login_submitted"));
    return completeLogin(m_api.phoneAuthLogin(std::move(accessToken)), QStringLiteral("phone_auth_login_result"));
}

QCoro::Task<Result<QString>> AuthRepositoryImpl::requestPasswordCode(CaptchaRequest captcha)
{
    return m_api.requestPasswordCode(CaptchaRequestApiModel::fromDomain(captcha));
}

QCoro::Task<Result<void>> AuthRepositoryImpl::setPassword(QString code, QString newPassword)
{
    const GuardedPointer<AuthRepositoryImpl> self(this);
    // no object to guard: `self` is looked at before the repository is read
    const Result<QString> outcome = co_await m_api.setPassword(std::move(code), std::move(newPassword));
    if (outcome.isError()) {
        co_return Result<void>::error(outcome.error());
    }
    // Signed out while the change was on its way (a logout or a 401): the replacement token would
    // sign the user back in behind the screens' back, so it is not kept.
    if (!self || m_signedIn != true) {
        co_return Result<void>::ok();
    }
    const QString &token = outcome.value();
    // At once, so that later requests carry it; the flag stays and nobody is notified.
    m_token = token;
    // no object to guard: `self` is looked at before the repository is read
    const Result<void> saved = co_await m_preferences.saveToken(token);
    if (self && saved.isError()) {
        qCCritical(lcAuthRepositoryImpl).noquote() << "Failed to store replacement token:" << saved.errorText();
    }
    co_return Result<void>::ok();
}

QCoro::Task<Result<void>> AuthRepositoryImpl::logout()
{
    qCInfo(lcAuthRepositoryImpl) << "User logged out";
    const GuardedPointer<AuthRepositoryImpl> self(this);
    const quint64 loginsBefore = m_completedLogins;
    ++m_logoutsRunning;
    std::optional<Result<void>> cleared;
    try {
        // no object to guard: `self` is looked at before the repository is read
        cleared.emplace(co_await m_preferences.saveToken(std::nullopt));
        if (!self) {
            co_return *std::move(cleared);
        }
        if (cleared->isError()) {
            qCCritical(lcAuthRepositoryImpl).noquote() << "Failed to clear stored auth token:" << cleared->errorText();
        }
        m_identity.resetForLogout();
    } catch (...) { // no object to guard: it reads the repository only through `self`, and rethrows
        // Listeners hear of the attempt all the same; the exception is the caller's.
        if (self) {
            --m_logoutsRunning;
            Q_EMIT changed();
        }
        throw;
    }
    --m_logoutsRunning;
    // A login that completed meanwhile stands.
    if (m_completedLogins == loginsBefore) {
        m_token.reset();
        m_signedIn = false;
    }
    Q_EMIT changed();
    co_return *std::move(cleared);
}

void AuthRepositoryImpl::handleLogoutFromApiClient()
{
    // Nobody is signed in any more (an earlier 401 of the same burst), nobody was ever known to
    // be (the stored token could not be read, so the call carried none: a token that is still
    // stored stays for the next read), or a logout is already on its way: nothing to add.
    if (m_signedIn != true || m_logoutsRunning > 0) {
        return;
    }
    qCInfo(lcAuthRepositoryImpl) << "The server rejected the login; signing out";
    // At once, before the client runs the go-to-login hook.
    m_token.reset();
    m_signedIn = false;
    m_navigationPending = true;
    const QPointer<AuthRepositoryImpl> self(this);
    // Not awaited: removes the stored token, rotates the anonymous id and notifies.
    startDetached(logout(), "logout after 401");
    if (!self) {
        return;
    }
    if (m_hooks.showErrorToast) {
        m_hooks.showErrorToast(QString::fromUtf8(sessionExpiredText));
    }
}

void AuthRepositoryImpl::handleNavigateToLogin()
{
    // Only for the 401 that signed the user out.
    if (!m_navigationPending) {
        return;
    }
    m_navigationPending = false;
    if (m_hooks.navigateToLogin) {
        m_hooks.navigateToLogin();
    }
}

} // namespace vq
