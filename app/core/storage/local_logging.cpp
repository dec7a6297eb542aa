#include "local_logging.h"

// Finer and fine lines stay off unless QT_LOGGING_RULES turns them on.
Q_LOGGING_CATEGORY(lcPreferencesStore, "vq.PreferencesStore", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSharedPreferencesService, "vq.SharedPreferencesService", QtInfoMsg)
