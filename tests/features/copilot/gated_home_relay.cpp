#include "gated_home_relay.h"

namespace vq::test {

QCoro::Task<void> GatedHomeRelay::stopRelay()
{
    ++stops;
    co_await stopping.pass();
    relaying = false;
}

} // namespace vq::test
