#include "interview_session_logging.h"

Q_LOGGING_CATEGORY(lcInterviewSessionTransport, "vq.InterviewSessionTransport", QtInfoMsg)
Q_LOGGING_CATEGORY(lcInterviewSessionCoordinator, "vq.InterviewSessionCoordinator", QtInfoMsg)
