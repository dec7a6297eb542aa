#pragma once

// The relay view model's doubles: the real relay server with scripted candidates, bind failures
// and a start the test can hold; a scripted screen permission; the app's real capture client, and
// the desktop audio source over it, on channels whose host side a test scripts; and a view model
// over them on a fake clock.
#include "channel_test_support.h"
#include "fake_clock.h"
#include "scripted_capture_host.h"

#include "interview/audio/mac_desktop_audio_source.h"
#include "pc_relay/pc_relay_services.h"
#include "pc_relay/view_models/pc_relay_view_model.h"
#include "utils/completion.h"

#include <memory>
#include <optional>
#include <vector>

namespace vq::test {

class ScriptedRelayServer final : public PcRelayServer
{
public:
    using PcRelayServer::PcRelayServer;
    QList<PcRelayBindCandidate> candidates;
    bool failListing = false;
    std::optional<int> bindOsError;
    std::shared_ptr<OneShotCompletion> startGate;
    // The next listing waits here (when set), then answers with the candidates of when it was asked.
    std::shared_ptr<OneShotCompletion> listGate;
    // A stop waits here (when set) before the listener goes.
    std::shared_ptr<OneShotCompletion> stopGate;
    int starts = 0;

    QCoro::Task<QList<PcRelayBindCandidate>> listBindCandidates() override;
    QCoro::Task<PcRelayServerEndpoint> start(QHostAddress address, PcRelayWirePurpose purpose) override;
    QCoro::Task<void> stop() override;
};

class ScriptedScreenshotClient final : public DesktopScreenshotClient
{
public:
    bool granted = true;
    int requests = 0;
    // What a capture answers (none: the host made no image).
    std::optional<QString> image;
    QCoro::Task<std::optional<QString>> capturePrimaryDisplay() override;
    QCoro::Task<DesktopScreenshotPermissionStatus> checkPermissions() override;
    QCoro::Task<DesktopScreenshotPermissionStatus> requestPermissions() override;
};

// The desktop audio capture channels: their host side scripted (every permission granted unless
// a test says otherwise), the app's real client on the other side. A listener of the client's own
// sees each event the host sends, so a test knows when the app has had it.
struct ScriptedCaptureChannels {
    explicit ScriptedCaptureChannels(FakeClock &clock);
    LoopMessenger messenger;
    ScriptedCaptureHost host{messenger.host()};
    MethodChannelDesktopAudioCaptureClient client;
    std::unique_ptr<DesktopAudioCaptureSubscription> probe;
    int delivered = 0;

    // How many calls of `method` the host has had.
    [[nodiscard]] int calls(const std::string &method) const;
    // Sends one event from the host and returns once the app's listeners have had it (false when
    // it never arrived).
    bool send(const channels::EncodableValue &event);
    // A level event of "system" or "microphone".
    bool sendLevel(DesktopAudioCaptureSource source, double rms, double peak);
};

// The parts of one relay service, kept alive as long as the view model holds the service.
struct RelayServiceParts {
    explicit RelayServiceParts(FakeClock &clock);
    ScriptedCaptureChannels capture;
    ScriptedRelayServer server;
    MacDesktopAudioSource audio;
    ScriptedScreenshotClient screenshots;
    DesktopPcRelayService service;
};

PcRelayBindCandidate relayCandidate(const QString &interfaceName, const QString &address);

// A view model over the parts; the rig waits at its end until the service's disposal finished.
struct RelayViewModelRig {
    explicit RelayViewModelRig(PcRelayPurpose purpose = PcRelayPurpose::interview, bool preselect = false);
    ~RelayViewModelRig();
    RelayViewModelRig(const RelayViewModelRig &) = delete;
    RelayViewModelRig &operator=(const RelayViewModelRig &) = delete;

    // Hands the view model over (to a screen state that owns it).
    std::unique_ptr<PcRelayViewModel> takeViewModel() { return std::move(vm); }

    // The host's side of the capture the view model and its service share.
    [[nodiscard]] ScriptedCaptureChannels &capture() { return parts->capture; }

    FakeClock clock;
    std::shared_ptr<RelayServiceParts> parts;
    std::unique_ptr<PcRelayViewModel> vm;
};

// Makes the view models of the relay page's route (and of Home's relay card) as the app's factory
// does, each over a rig of its own that lists `candidates`, its clock on a whole second. The rigs
// go to `rigs`, which must outlive every view model made here (the pages own those).
class RigPcRelayViewModelFactory final : public PcRelayViewModelFactory
{
public:
    RigPcRelayViewModelFactory(std::vector<std::unique_ptr<RelayViewModelRig>> &rigs, QList<PcRelayBindCandidate> candidates);
    std::unique_ptr<PcRelayViewModel> create(PcRelayPurpose purpose, bool preselectPreferredNetwork) override;

private:
    std::vector<std::unique_ptr<RelayViewModelRig>> &m_rigs;
    QList<PcRelayBindCandidate> m_candidates;
};

} // namespace vq::test
