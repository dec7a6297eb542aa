#include "navigator.h"

namespace vq {

Navigator::~Navigator() = default;

} // namespace vq
