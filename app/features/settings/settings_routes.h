#pragma once

#include "navigation/route_definition.h"

namespace vq {

// /settings (a tab of the shell, a new view model per build), /settings/account-security and
// /settings/font-size. Their pages read the account, sign-in, paywall, display-settings and
// update-check services from the registry; a registered `CaptchaSeam` answers the captcha in place
// of the dialog (tests).
RouteDefinitions settingsRoutes(RouteContext &context);

} // namespace vq
