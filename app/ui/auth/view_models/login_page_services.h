#pragma once

#include "domain/models/account/captcha_request.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace vq {

class AppRouter;
class CaptchaViewModel;
class CountryCodeRepository;
class CountryCodeViewModel;
class HtmlLoader;
class NotificationManager;
class WebPageOpener;

// What a captcha step ended with: a proof, a failure, or neither (closed without an answer).
struct CaptchaOutcome {
    std::optional<CaptchaRequest> request;
    bool failed = false;
};

// Stands in for the captcha dialog (tests drive the sign-in without a web engine).
using CaptchaSeam = std::function<CaptchaOutcome()>;

// The app-wide services the sign-in screens reach: toasts, the captcha and country code view
// models they create per opening, and the agreement pages.
class LoginPageServices : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the sign-in routes")

public:
    struct Services {
        NotificationManager &notifications;
        HtmlLoader &htmlLoader;
        const CountryCodeRepository &countryCodes;
        WebPageOpener &webPages;
        CaptchaSeam captchaSeam;
    };

    LoginPageServices(Services services, AppRouter &router, QObject *parent = nullptr);

    Q_INVOKABLE void showErrorToast(const QString &text);
    Q_INVOKABLE void showInfoToast(const QString &text);

    // Whether the captcha is answered by the seam instead of the dialog.
    Q_INVOKABLE bool hasCaptchaSeam() const { return bool(m_services.captchaSeam); }
    // {"ticket", "randstr"} for a proof, {"failed": true} for a failure, empty when closed.
    Q_INVOKABLE QVariantMap seamCaptcha() const;

    // A fresh view model for one opening; the caller (QML) owns it.
    Q_INVOKABLE vq::CaptchaViewModel *createCaptchaViewModel(const QString &languageCode);
    Q_INVOKABLE vq::CountryCodeViewModel *createCountryCodeViewModel();

    // Pushes /login/code for a code sent to `phoneNumber` or, when that is empty, to `email`.
    Q_INVOKABLE void openCodeScreen(QObject *smsLoginViewModel, const QString &phoneNumber, const QString &email,
                                    bool passwordResetAfterSms);

    Q_INVOKABLE void openTerms(const QString &title);
    Q_INVOKABLE void openPrivacy(const QString &title);

private:
    void openPage(const QString &title, const QString &path);

    Services m_services;
    QPointer<AppRouter> m_router;
};

} // namespace vq
