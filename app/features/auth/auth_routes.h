#pragma once

#include "navigation/route_definition.h"

#include <QVariant>

namespace vq {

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

} // namespace vq
