#include "fake_cloud_areas.h"

#include "fake_cloud.h"
#include "fake_cloud_analytics.h"

namespace vq::test {

void installFakeCloudAreas(FakeCloud &cloud)
{
    cloud.addArea<FakeAnalyticsCollector>();
}

} // namespace vq::test
