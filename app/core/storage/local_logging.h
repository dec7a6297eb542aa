#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPreferencesStore)
Q_DECLARE_LOGGING_CATEGORY(lcSharedPreferencesService)
