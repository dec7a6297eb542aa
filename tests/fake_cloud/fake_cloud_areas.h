#pragma once

namespace vq::test {

class FakeCloud;

// Installs every API area of the fake cloud. Each area lives in its own file
// (fake_cloud_<area>.cpp) as a FakeCloudArea and is added here with one line.
void installFakeCloudAreas(FakeCloud &cloud);

} // namespace vq::test
