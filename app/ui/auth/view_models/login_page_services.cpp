#include "login_page_services.h"

#include "captcha_view_model.h"
#include "country_code_view_model.h"
#include "routing/app_router.h"
#include "ui/core/notifications/notification_manager.h"
#include "ui/core/web/web_pages.h"

#include <QQmlEngine>

namespace vq {

LoginPageServices::LoginPageServices(Services services, AppRouter &router, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_router(&router)
{
}

void LoginPageServices::showErrorToast(const QString &text)
{
    m_services.notifications.showErrorToast(text);
}

void LoginPageServices::showInfoToast(const QString &text)
{
    m_services.notifications.showInfoToast(text);
}

QVariantMap LoginPageServices::seamCaptcha() const
{
    if (!m_services.captchaSeam) {
        return {};
    }
    const CaptchaOutcome outcome = m_services.captchaSeam();
    if (outcome.failed) {
        return {{QStringLiteral("failed"), true}};
    }
    if (!outcome.request) {
        return {};
    }
    return {{QStringLiteral("ticket"), outcome.request->ticket}, {QStringLiteral("randstr"), outcome.request->randstr}};
}

CaptchaViewModel *LoginPageServices::createCaptchaViewModel(const QString &languageCode)
{
    auto *viewModel = new CaptchaViewModel(m_services.htmlLoader, languageCode);
    QQmlEngine::setObjectOwnership(viewModel, QQmlEngine::JavaScriptOwnership);
    return viewModel;
}

CountryCodeViewModel *LoginPageServices::createCountryCodeViewModel()
{
    auto *viewModel = new CountryCodeViewModel(m_services.countryCodes);
    QQmlEngine::setObjectOwnership(viewModel, QQmlEngine::JavaScriptOwnership);
    return viewModel;
}

void LoginPageServices::openCodeScreen(QObject *smsLoginViewModel, const QString &phoneNumber, const QString &email,
                                       bool passwordResetAfterSms)
{
    if (!m_router) {
        return;
    }
    QVariantMap extra{{QStringLiteral("smsLoginViewModel"), QVariant::fromValue(smsLoginViewModel)}};
    if (phoneNumber.isEmpty()) {
        extra.insert(QStringLiteral("email"), email);
    } else {
        extra.insert(QStringLiteral("phoneNumber"), phoneNumber);
        extra.insert(QStringLiteral("passwordResetAfterSms"), passwordResetAfterSms);
    }
    m_router->push(QStringLiteral("/login/code"), extra);
}

void LoginPageServices::openTerms(const QString &title)
{
    openPage(title, QStringLiteral("/agreement"));
}

void LoginPageServices::openPrivacy(const QString &title)
{
    openPage(title, QStringLiteral("/agreement_privacy"));
}

void LoginPageServices::openPage(const QString &title, const QString &path)
{
    if (m_router) {
        m_services.webPages.openWebPage(*m_router, title, productWebPage(path));
    }
}

} // namespace vq
