#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcAnalyticsIdentityService)
Q_DECLARE_LOGGING_CATEGORY(lcUmamiAppAnalyticsService)
