#include "interview_session_logging.h"

Q_LOGGING_CATEGORY(lcInterviewSessionTransport, "vq.InterviewSessionTransport", QtInfoMsg)
