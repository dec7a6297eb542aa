#pragma once

#include "captcha_prompt.h"
#include "captcha_window.h"
#include "auth/domain/country_code.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vq {

class Navigator;
class CaptchaViewModel;
class CaptchaWindow;
class CountryCodeRepository;
class CountryCodeViewModel;
class HtmlLoader;
class SmsLoginViewModel;
class NotificationManager;
class WebPageOpener;

// The app-wide services the sign-in screens reach: toasts, navigation, the captcha and country
// code view models they create per opening, and the agreement pages.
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
        // The captcha's own program; none: the captcha dialog in this process, where the process
        // has set up the web engine (and no captcha at all where it has not).
        std::optional<CaptchaWindowProgram> captchaWindow;
    };

    LoginPageServices(Services services, Navigator &router, QObject *parent = nullptr);

    Q_INVOKABLE void showErrorToast(const QString &text);
    Q_INVOKABLE void showInfoToast(const QString &text);

    // Set in tests only: answers every captcha in place of the dialog.
    [[nodiscard]] const CaptchaSeam &captchaSeam() const { return m_services.captchaSeam; }
    // The list entry of a region code, if there is one.
    [[nodiscard]] std::optional<CountryCode> countryCode(const QString &regionCode) const;

    // Whether this process can show the captcha dialog itself: only one that set the web engine
    // up before its application object (the application's own start leaves it out, and a web view
    // made without it ends the process). Says why not in the log.
    Q_INVOKABLE bool canShowCaptchaDialog() const;
    // A fresh view model for one opening; the caller (QML) owns it.
    Q_INVOKABLE vq::CaptchaViewModel *createCaptchaViewModel(const QString &languageCode);
    Q_INVOKABLE vq::CountryCodeViewModel *createCountryCodeViewModel();
    // The captcha in its own program's window, owned by `owner`; null when this process shows the
    // captcha dialog itself. Not yet open: connect first.
    Q_INVOKABLE vq::CaptchaWindow *createCaptchaWindow(QObject *owner, const QString &languageCode, bool compact);

    // Pushes /login/code for a code sent to `phoneNumber` or, when that is empty, to `email`.
    void openCodeScreen(SmsLoginViewModel &smsLoginViewModel, const QString &phoneNumber, const QString &email,
                        bool passwordResetAfterSms);

    // Replaces the whole navigation stack with `location`.
    void go(const QString &location);
    // Back to the page below, or to `fallback` when there is none.
    void popOr(const QString &fallback);

    Q_INVOKABLE void openTerms(const QString &title);
    Q_INVOKABLE void openPrivacy(const QString &title);

private:
    void openPage(const QString &title, const QString &path);

    Services m_services;
    QPointer<Navigator> m_router;
};

} // namespace vq
