#include "console/console.h"

namespace vq::host {

void attachConsole() { }

} // namespace vq::host
