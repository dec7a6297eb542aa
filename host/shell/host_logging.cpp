#include "shell/host_logging.h"

Q_LOGGING_CATEGORY(lcHost, "vq.Host", QtInfoMsg)
