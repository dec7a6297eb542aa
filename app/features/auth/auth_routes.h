#pragma once

#include "navigation/route_definition.h"

#include <QVariant>

namespace vq {

class LoginPageServices;
class Navigator;
class ServiceRegistry;

// /login and /login/code. Their pages read the sign-in services, the notifications, the clock
// (resend countdowns) and the web pages from the registry; a registered `CaptchaSeam` answers
// every captcha in place of the dialog (tests).
RouteDefinitions authRoutes(RouteContext &context);

// /login: the agreement box starts ticked unless the extra is a map holding "agreementAccepted"
// with a value other than true.
bool loginAgreementAcceptedFromExtra(const QVariant &extra);
// /login/code: a map with exactly one of "phoneNumber" and "email" (texts) and the login screen's
// "smsLoginViewModel".
bool isLoginCodeRouteExtra(const QVariant &extra);

// The services of one page that asks for a captcha (the sign-in pages, the account security page),
// every one of them from the registry: the captcha's own program when the start names one, the
// `CaptchaSeam` when a test registers one. Without a parent: the page takes it.
LoginPageServices *makeLoginPageServices(ServiceRegistry &registry, Navigator &navigator);

} // namespace vq
