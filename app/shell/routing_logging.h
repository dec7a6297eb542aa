#pragma once

#include <QLoggingCategory>

namespace vq {

Q_DECLARE_LOGGING_CATEGORY(lcAppRouter)

} // namespace vq
