#include "fake_latency_probe.h"

#include "interview/data/interview_edge_latency_probe.h"
#include "utils/exceptions.h"

namespace vq::test {

namespace {
class FakeLatencyProbe final : public InterviewEdgeLatencyProbe
{
public:
    explicit FakeLatencyProbe(std::shared_ptr<FakeLatencyProbeControl> control)
        : m_control(std::move(control))
    {
    }

    QCoro::Task<std::optional<InterviewEdgeLatencySample>> measure(QUrl url) override
    {
        std::shared_ptr<FakeLatencyProbeControl> control = m_control;
        control->measuredUrls.append(url.toString());
        const QString host = url.host();
        // What this call answers is fixed when it is made; its gate decides when.
        const std::optional<qint64> ms = control->latencyMsByHost.value(host, std::optional<qint64>(50));
        const bool fails = control->failingHosts.contains(host);
        if (Gate *gate = control->gateByHost.value(host)) {
            co_await gate->pass();
        }
        if (fails) {
            throw StateException(QStringLiteral("probe failed"));
        }
        if (!ms) {
            co_return std::nullopt;
        }
        co_return InterviewEdgeLatencySample(*ms);
    }

    void close() override { m_control->closed = true; }

private:
    std::shared_ptr<FakeLatencyProbeControl> m_control;
};
} // namespace

std::shared_ptr<InterviewEdgeLatencyProbe> makeFakeLatencyProbe(std::shared_ptr<FakeLatencyProbeControl> control)
{
    ++control->created;
    return std::make_shared<FakeLatencyProbe>(std::move(control));
}

} // namespace vq::test
