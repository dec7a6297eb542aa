#include "auth_logging.h"

// Finer and fine lines stay off unless QT_LOGGING_RULES turns them on.
Q_LOGGING_CATEGORY(lcAuthRepositoryImpl, "vq.AuthRepositoryImpl", QtInfoMsg)
Q_LOGGING_CATEGORY(lcCaptchaWindow, "vq.CaptchaWindow", QtInfoMsg)
