#pragma once

#include "navigation/route_definition.h"

namespace vq {

// /settings (a tab of the shell, a new view model per build), /settings/account-security and
// /settings/font-size. Their pages read the account, sign-in, paywall, display-settings and
// update-check services from the registry; the account security page asks its captcha as the
// sign-in pages do (makeLoginPageServices).
RouteDefinitions settingsRoutes(RouteContext &context);

} // namespace vq
