#include "command.h"

namespace vq {

void Command::clearResult()
{
    resetResult();
    Q_EMIT changed();
}

} // namespace vq
