#pragma once

// A PC on the relay test network: its relay service over the real server and interface list, a
// scripted capture and a screen whose shots the test answers (or holds).

#include "interview_session_rig.h"
#include "relay_test_network.h"

#include "pc_relay/service/desktop_pc_relay_service.h"

namespace vq::test {

// Screenshots answered at once with `answer`, or never when `hang`.
class PcScreen final : public DesktopScreenshotClient
{
public:
    QString answer;
    bool hang = false;
    std::unique_ptr<detail::SignalRace> never = std::make_unique<detail::SignalRace>();

    QCoro::Task<std::optional<QString>> capturePrimaryDisplay() override
    {
        if (hang) {
            co_await waitForSignalOrDestroyed(never.get(), &detail::SignalRace::finished);
        }
        co_return std::optional<QString>(answer);
    }
    QCoro::Task<DesktopScreenshotPermissionStatus> checkPermissions() override { co_return DesktopScreenshotPermissionStatus{true}; }
    QCoro::Task<DesktopScreenshotPermissionStatus> requestPermissions() override { co_return DesktopScreenshotPermissionStatus{true}; }
};

struct RelayTestPc {
    FakeClock clock;
    PcRelayServer server{PcRelayServerDependencies{clock, systemRelayRandomBytes(), systemRelayInterfaces()}};
    ScriptedAudioSource capture;
    PcScreen screen;
    DesktopPcRelayService service{server, capture, screen, clock};

    ~RelayTestPc() { (void)complete(awaiting::asBool(service.dispose())); }

    // The candidate the PC would offer for 10.200.0.1, found by real enumeration.
    std::optional<PcRelayBindCandidate> candidate()
    {
        auto listed = complete(service.listBindCandidates());
        if (!listed.value) {
            return std::nullopt;
        }
        for (const PcRelayBindCandidate &c : *listed.value) {
            if (c.address == kRelayPcAddress) {
                return c;
            }
        }
        return std::nullopt;
    }
};

} // namespace vq::test
