#include "interview_local_logging.h"

// Finer and fine lines stay off unless QT_LOGGING_RULES turns them on.
Q_LOGGING_CATEGORY(lcInterviewSharedPreferencesRepository, "vq.InterviewSharedPreferencesRepository", QtInfoMsg)
Q_LOGGING_CATEGORY(lcInterviewDefaultJdStore, "vq.SharedPreferencesInterviewDefaultJdStore", QtInfoMsg)
