#include "interview_repositories_logging.h"

Q_LOGGING_CATEGORY(lcInterviewLanguageCatalogRepository, "vq.InterviewLanguageCatalogRepository", QtInfoMsg)
