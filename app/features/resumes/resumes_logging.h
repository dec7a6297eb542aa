#pragma once

#include <QLoggingCategory>

// Lines name resume ids only: a resume's content holds names, phone numbers and e-mail addresses.
Q_DECLARE_LOGGING_CATEGORY(lcResumeViewModel)
// Import lines carry a message and a failure category only: never a file name, body, URL or token.
Q_DECLARE_LOGGING_CATEGORY(lcResumeImportCoordinator)
