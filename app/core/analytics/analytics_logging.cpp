#include "analytics_logging.h"

// Finer and fine lines stay off unless QT_LOGGING_RULES turns them on.
Q_LOGGING_CATEGORY(lcAnalyticsIdentityService, "vq.AnalyticsIdentityService", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUmamiAppAnalyticsService, "vq.UmamiAppAnalyticsService", QtInfoMsg)
