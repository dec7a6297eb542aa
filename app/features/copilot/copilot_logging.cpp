#include "copilot_logging.h"

// Finer and fine lines stay off unless QT_LOGGING_RULES turns them on.
Q_LOGGING_CATEGORY(lcCopilot, "vq.CopilotViewModel", QtInfoMsg)
