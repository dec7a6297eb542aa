#include "navigator.h"

namespace vq {

Navigator::~Navigator() = default;

void Navigator::back()
{
    if (canPop()) {
        pop();
    }
}

} // namespace vq
