#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcAuthRepositoryImpl)
Q_DECLARE_LOGGING_CATEGORY(lcCaptchaWindow)
