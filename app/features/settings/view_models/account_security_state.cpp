#include "account_security_state.h"

#include "account/data/user_repository.h"
#include "auth/data/auth_repository.h"
#include "auth/view_models/resend_countdown.h"

#include "l10n/app_localizations.h"
#include "navigation/navigator.h"
#include "qml/notifications/notification_manager.h"
#include "storage/app_settings_provider.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"
#include "utils/helpers/display_format.h"

namespace vq {

namespace {

constexpr qsizetype minPasswordCodePoints = 8;
constexpr qsizetype maxPasswordCodePoints = 128;
constexpr qsizetype maxPasswordBytes = 512;

} // namespace

bool isValidNewPassword(const QString &password)
{
    const qsizetype codePoints = password.toUcs4().size();
    return codePoints >= minPasswordCodePoints && codePoints <= maxPasswordCodePoints
        && password.toUtf8().size() <= maxPasswordBytes;
}

AccountSecurityState::AccountSecurityState(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_captcha(new CaptchaPrompt(m_services.captchaSeam, this))
    , m_countdown(new ResendCountdown(m_services.clock, 0, this))
{
    connect(m_countdown, &ResendCountdown::changed, this, &AccountSecurityState::changed);
    startDetached(loadProfile(), "account security profile");
}

AccountSecurityState::~AccountSecurityState()
{
    markGone(this);
    m_countdown->stop();
}

QString AccountSecurityState::text(const char *zh, const char *en) const
{
    return AppLocalizations::resolve(m_services.settings.languageCode()).pick(QString::fromUtf8(zh), QString::fromUtf8(en));
}

void AccountSecurityState::setCode(const QString &code)
{
    if (m_code != code) {
        m_code = code;
        Q_EMIT changed();
    }
}

void AccountSecurityState::setNewPassword(const QString &password)
{
    if (m_newPassword != password) {
        m_newPassword = password;
        Q_EMIT changed();
    }
}

void AccountSecurityState::setConfirmation(const QString &confirmation)
{
    if (m_confirmation != confirmation) {
        m_confirmation = confirmation;
        Q_EMIT changed();
    }
}

void AccountSecurityState::setShowPasswords(bool show)
{
    if (m_showPasswords != show) {
        m_showPasswords = show;
        Q_EMIT changed();
    }
}

int AccountSecurityState::countdown() const
{
    return m_countdown->seconds();
}

void AccountSecurityState::dispose()
{
    m_disposed = true;
    m_countdown->stop();
}

void AccountSecurityState::back()
{
    if (m_services.navigator.canPop()) {
        m_services.navigator.pop();
    } else {
        m_services.navigator.go(QStringLiteral("/settings"));
    }
}

QCoro::Task<void> AccountSecurityState::loadProfile()
{
    const Result<UserProfile> profile = co_await guarded(this, m_services.users.getUserProfile());
    if (m_disposed) {
        co_return;
    }
    m_loading = false;
    if (profile.isOk()) {
        m_profile = profile.value();
        m_maskedPhone = maskAccountPhone(m_profile->phone);
    } else {
        // The account could not be read: say so (this is no sign-in).
        m_services.notifications.showErrorToast(text("加载账号信息失败，请稍后再试", "Failed to load your account. Please try again later."));
    }
    Q_EMIT changed();
}

void AccountSecurityState::requestCode()
{
    startDetached(runRequestCode(), "account security code request");
}

QCoro::Task<void> AccountSecurityState::runRequestCode()
{
    if (m_disposed || m_requesting || countdown() > 0 || !hasPhone()) {
        co_return;
    }
    const CaptchaOutcome captcha = co_await guarded(this, m_captcha->ask());
    if (m_disposed || !captcha.request || captcha.request->ticket.isEmpty() || captcha.request->randstr.isEmpty()) {
        co_return;
    }
    if (m_requesting) {
        co_return;
    }
    m_requesting = true;
    Q_EMIT changed();
    const Result<QString> sent = co_await guarded(this, m_services.auth.requestPasswordCode(*captcha.request));
    if (m_disposed) {
        co_return;
    }
    m_requesting = false;
    if (sent.isOk()) {
        m_maskedPhone = sent.value();
        m_countdown->start(true);
        Q_EMIT changed();
        m_services.notifications.showInfoToast(text("验证码已发送", "Code sent"));
    } else {
        Q_EMIT changed();
        m_services.notifications.showErrorToast(text("发送短信验证码失败", "Failed to send verification code"));
    }
}

void AccountSecurityState::save()
{
    startDetached(runSave(), "account security save");
}

QCoro::Task<void> AccountSecurityState::runSave()
{
    if (m_disposed || m_saving) {
        co_return;
    }
    if (!isValidNewPassword(m_newPassword)) {
        m_services.notifications.showErrorToast(
            text("密码需为 8–128 个字符，且不超过 512 字节", "Use 8–128 characters and no more than 512 bytes"));
        co_return;
    }
    if (m_confirmation != m_newPassword) {
        m_services.notifications.showErrorToast(text("两次输入的密码不一致", "Passwords do not match"));
        co_return;
    }
    if (m_code.size() != codeLength) {
        co_return;
    }
    m_saving = true;
    Q_EMIT changed();
    const Result<void> saved = co_await guarded(this, m_services.auth.setPassword(m_code, m_newPassword));
    if (m_disposed) {
        co_return;
    }
    m_saving = false;
    if (saved.isError()) {
        Q_EMIT changed();
        m_services.notifications.showErrorToast(
            text("设置密码失败，请检查验证码后重试", "Could not save password. Check the code and try again."));
        co_return;
    }
    m_code.clear();
    m_newPassword.clear();
    m_confirmation.clear();
    Q_EMIT changed();
    co_await guarded(this, loadProfile());
    if (m_disposed) {
        co_return;
    }
    m_services.notifications.showInfoToast(
        text("密码已设置，可以使用手机号和密码登录", "Password saved. You can now log in with your phone and password."));
}

} // namespace vq
