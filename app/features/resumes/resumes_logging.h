#pragma once

#include <QLoggingCategory>

// Lines name resume ids only: a resume's content holds names, phone numbers and e-mail addresses.
Q_DECLARE_LOGGING_CATEGORY(lcResumeViewModel)
