#include "updates_logging.h"

Q_LOGGING_CATEGORY(lcWindowsAppUpdater, "vq.WindowsAppUpdater", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUserRatingService, "vq.UserRatingService", QtDebugMsg)
Q_LOGGING_CATEGORY(lcStoreReviewPrompter, "vq.StoreReviewPrompter", QtInfoMsg)
