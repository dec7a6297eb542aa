#pragma once

#include "app_platform.h"
#include "app_router.h"
#include "ui/auth/view_models/login_page_services.h"

#include <QVariant>

#include <optional>

namespace vq {

class AuthRepository;
class Clock;
class CountryCodeRepository;
class HtmlLoader;
class NotificationManager;
class PhoneAuthClient;
class WebPageOpener;

// What the sign-in pages need; all must outlive the route table.
struct LoginRouteServices {
    AuthRepository &auth;
    PhoneAuthClient &phoneAuth;
    const CountryCodeRepository &countryCodes;
    HtmlLoader &htmlLoader;
    NotificationManager &notifications;
    // Drives the resend countdowns.
    Clock &clock;
    // Tests answer the captcha here instead of the dialog.
    CaptchaSeam captchaSeam = {};
};

// What the route builders need from the application.
struct AppRouteServices {
    WebPageOpener &webPages;
    AppPlatform platform = buildPlatform();
    // Without them the sign-in routes show a placeholder page.
    std::optional<LoginRouteServices> login = std::nullopt;
};

// The application's route table: the entry routes, the shell with its six pages and the pages
// that cover the shell. Features that this build does not have yet show a placeholder page.
RouteTable appRouteTable(AppRouteServices services);

// /login: the agreement box starts ticked unless the extra is a map holding "agreementAccepted"
// with a value other than true.
bool loginAgreementAcceptedFromExtra(const QVariant &extra);
// /login/code: a map with exactly one of "phoneNumber" and "email" (texts) and the login screen's
// "smsLoginViewModel".
bool isLoginCodeRouteExtra(const QVariant &extra);
// The resume editors: a map with text keys.
bool isEditorRouteExtra(const QVariant &extra);
// Whether the extra is an object of the class named `className` (or derives from it).
bool isRouteExtraObject(const QVariant &extra, const char *className);

// Whether this platform offers the desktop relay page, and its written-test purpose.
bool pcRelayOffered(AppPlatform platform);
bool pcRelayWrittenTestAllowed(AppPlatform platform);

} // namespace vq
