#include "login_page_services.h"

#include "captcha_view_model.h"
#include "auth/data/auth_logging.h"
#include "auth/data/country_code_repository.h"
#include "country_code_view_model.h"
#include "navigation/navigator.h"
#include "sms_login_view_model.h"
#include "qml/notifications/notification_manager.h"
#include "qml/web/web_pages.h"
#include "utils/detached_task.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace vq {

LoginPageServices::LoginPageServices(Services services, Navigator &router, QObject *parent)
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

std::optional<CountryCode> LoginPageServices::countryCode(const QString &regionCode) const
{
    for (const CountryCode &entry : m_services.countryCodes.getCountryCodes()) {
        if (entry.regionCode == regionCode) {
            return entry;
        }
    }
    return std::nullopt;
}

bool LoginPageServices::canShowCaptchaDialog() const
{
    // The web engine's set-up, before the application object, has the application share one
    // OpenGL context; the engine reads it when it makes its first view.
    if (QOpenGLContext::globalShareContext()) {
        return true;
    }
    qCWarning(lcCaptchaWindow) << "No captcha program, and no web engine in this process: the captcha cannot be shown";
    return false;
}

CaptchaViewModel *LoginPageServices::createCaptchaViewModel(const QString &languageCode)
{
    auto *viewModel = new CaptchaViewModel(m_services.htmlLoader, languageCode);
    QQmlEngine::setObjectOwnership(viewModel, QQmlEngine::JavaScriptOwnership);
    return viewModel;
}

CaptchaWindow *LoginPageServices::createCaptchaWindow(QObject *owner, const QString &languageCode, bool compact)
{
    if (!m_services.captchaWindow) {
        return nullptr;
    }
    CaptchaWindowProgram program = *m_services.captchaWindow;
    // Where windows of other programs can be stacked over ours, the captcha stays above the window
    // that asked for it.
    const auto *item = qobject_cast<const QQuickItem *>(owner);
    const QString platform = QGuiApplication::platformName();
    if (item && item->window() && (platform == QLatin1String("xcb") || platform == QLatin1String("windows"))) {
        program.arguments << QStringLiteral("--parent-window") << QString::number(quintptr(item->window()->winId()));
    }
    auto *window = new CaptchaWindow(std::move(program), languageCode, compact, owner);
    QQmlEngine::setObjectOwnership(window, QQmlEngine::CppOwnership);
    // Gone with its program; the owner ends a program still running when it goes itself.
    connect(window, &CaptchaWindow::ended, window, &QObject::deleteLater);
    return window;
}

CountryCodeViewModel *LoginPageServices::createCountryCodeViewModel()
{
    auto *viewModel = new CountryCodeViewModel(m_services.countryCodes);
    QQmlEngine::setObjectOwnership(viewModel, QQmlEngine::JavaScriptOwnership);
    return viewModel;
}

void LoginPageServices::openCodeScreen(SmsLoginViewModel &smsLoginViewModel, const QString &phoneNumber,
                                       const QString &email, bool passwordResetAfterSms)
{
    if (!m_router) {
        return;
    }
    QVariantMap extra{{QStringLiteral("smsLoginViewModel"), QVariant::fromValue(static_cast<QObject *>(&smsLoginViewModel))}};
    if (phoneNumber.isEmpty()) {
        extra.insert(QStringLiteral("email"), email);
    } else {
        extra.insert(QStringLiteral("phoneNumber"), phoneNumber);
        extra.insert(QStringLiteral("passwordResetAfterSms"), passwordResetAfterSms);
    }
    m_router->push(QStringLiteral("/login/code"), extra);
}

void LoginPageServices::go(const QString &location)
{
    if (m_router) {
        m_router->go(location);
    }
}

void LoginPageServices::popOr(const QString &fallback)
{
    if (!m_router) {
        return;
    }
    if (m_router->canPop()) {
        m_router->pop();
    } else {
        m_router->go(fallback);
    }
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
        startDetached(m_services.webPages.openWebPage(*m_router, title, productWebPage(path)), "open web page");
    }
}

} // namespace vq
