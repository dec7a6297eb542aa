#include "routing_logging.h"

namespace vq {

Q_LOGGING_CATEGORY(lcAppRouter, "vq.AppRouter", QtInfoMsg)

} // namespace vq
