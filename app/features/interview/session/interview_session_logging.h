#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcInterviewSessionTransport)
Q_DECLARE_LOGGING_CATEGORY(lcInterviewSessionCoordinator)
