#pragma once

#include "exceptions.h"

namespace vq {

// An operation did not complete within its time limit.
class TimeoutException : public Exception
{
public:
    using Exception::Exception;
    [[nodiscard]] QString toString() const override { return QStringLiteral("TimeoutException: ") + message(); }
};

} // namespace vq
