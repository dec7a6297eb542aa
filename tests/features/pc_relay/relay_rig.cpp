#include "relay_rig.h"

#include "platform/platform_exception.h"

#include <algorithm>
#include "utils/signal_wait.h"

#include <QTest>

namespace vq::test {

namespace {

QCoro::Task<void> waitForRelayGate(std::shared_ptr<OneShotCompletion> gate)
{
    if (!gate->isDone()) {
        co_await waitForSignalOrDestroyed(gate.get(), &OneShotCompletion::finished);
    }
}

} // namespace

ScriptedCaptureChannels::ScriptedCaptureChannels(FakeClock &clock)
    : client(messenger.app(), clock)
    , probe(client.subscribe())
{
    host.grant(true, true);
    QObject::connect(probe.get(), &DesktopAudioCaptureSubscription::eventReceived, probe.get(), [this] { ++delivered; });
}

bool ScriptedCaptureChannels::send(const channels::EncodableValue &event)
{
    if (!QTest::qWaitFor([this] { return host.listening(); }, 5000)) {
        return false;
    }
    const int before = delivered;
    return host.send(event) && QTest::qWaitFor([this, before] { return delivered > before; }, 5000);
}

int ScriptedCaptureChannels::calls(const std::string &method) const
{
    return int(std::count_if(host.calls.begin(), host.calls.end(), [&method](const auto &call) { return call.method == method; }));
}

bool ScriptedCaptureChannels::sendLevel(DesktopAudioCaptureSource source, double rms, double peak)
{
    return send(ScriptedCaptureHost::level(source == DesktopAudioCaptureSource::system ? "system" : "microphone", rms, peak));
}

QCoro::Task<QList<PcRelayBindCandidate>> ScriptedRelayServer::listBindCandidates()
{
    if (failListing) {
        throw PcRelayNetworkEnumerationException();
    }
    const QList<PcRelayBindCandidate> listed = candidates;
    if (const std::shared_ptr<OneShotCompletion> gate = std::exchange(listGate, nullptr)) {
        co_await waitForRelayGate(gate);
    }
    co_return listed;
}

QCoro::Task<PcRelayServerEndpoint> ScriptedRelayServer::start(QHostAddress address, PcRelayWirePurpose purpose)
{
    ++starts;
    if (startGate) {
        co_await waitForRelayGate(startGate);
    }
    if (bindOsError) {
        throw PcRelayBindException(address.toString(), 0, QStringLiteral("address in use"), bindOsError);
    }
    co_return co_await PcRelayServer::start(address, purpose);
}

QCoro::Task<void> ScriptedRelayServer::stop()
{
    if (stopGate) {
        co_await waitForRelayGate(stopGate);
    }
    co_await PcRelayServer::stop();
}

QCoro::Task<std::optional<QString>> ScriptedScreenshotClient::capturePrimaryDisplay()
{
    co_return std::optional<QString>(image);
}

QCoro::Task<DesktopScreenshotPermissionStatus> ScriptedScreenshotClient::checkPermissions()
{
    co_return DesktopScreenshotPermissionStatus{granted};
}

QCoro::Task<DesktopScreenshotPermissionStatus> ScriptedScreenshotClient::requestPermissions()
{
    ++requests;
    co_return DesktopScreenshotPermissionStatus{granted};
}

RelayServiceParts::RelayServiceParts(FakeClock &clock)
    : capture(clock)
    , server(PcRelayServerDependencies{clock, systemRelayRandomBytes(), systemRelayInterfaces()})
    , audio(capture.client, clock)
    , service(server, audio, screenshots, clock)
{
}

PcRelayBindCandidate relayCandidate(const QString &interfaceName, const QString &address)
{
    return PcRelayBindCandidate{interfaceName, QHostAddress(address)};
}

RelayViewModelRig::RelayViewModelRig(PcRelayPurpose purpose, bool preselect)
{
    parts = std::make_shared<RelayServiceParts>(clock);
    vm = std::make_unique<PcRelayViewModel>(std::shared_ptr<DesktopPcRelayService>(parts, &parts->service), purpose,
                                            std::shared_ptr<DesktopAudioCaptureClient>(parts, &parts->capture.client), clock, preselect);
}

RelayViewModelRig::~RelayViewModelRig()
{
    vm.reset();
    // The service's disposal runs on: let it finish before the parts go.
    (void)QTest::qWaitFor([this] { return parts.use_count() == 1; }, 5000);
}

RigPcRelayViewModelFactory::RigPcRelayViewModelFactory(std::vector<std::unique_ptr<RelayViewModelRig>> &rigs,
                                                       QList<PcRelayBindCandidate> candidates)
    : m_rigs(rigs)
    , m_candidates(std::move(candidates))
{
}

std::unique_ptr<PcRelayViewModel> RigPcRelayViewModelFactory::create(PcRelayPurpose purpose, bool preselectPreferredNetwork)
{
    auto rig = std::make_unique<RelayViewModelRig>(purpose, preselectPreferredNetwork);
    // A pairing's expiry is on a whole second, as the wall clock's would be here.
    rig->clock.setNow(QDateTime::fromMSecsSinceEpoch(1'800'000'000'000LL, Qt::UTC));
    rig->parts->server.candidates = m_candidates;
    std::unique_ptr<PcRelayViewModel> made = rig->takeViewModel();
    m_rigs.push_back(std::move(rig));
    return made;
}

} // namespace vq::test
