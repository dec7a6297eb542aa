#include "resumes_logging.h"

// Finer and fine lines stay off unless QT_LOGGING_RULES turns them on.
Q_LOGGING_CATEGORY(lcResumeViewModel, "vq.ResumeViewModel", QtInfoMsg)
Q_LOGGING_CATEGORY(lcResumeImportCoordinator, "vq.ResumeImportCoordinator", QtInfoMsg)
