#include "pc_relay_view_model.h"

#include "interview/audio/interview_audio_source.h"
#include "interview/relay/pc_relay_connect.h"

#include "platform/host_messenger.h"
#include "platform/platform_channel.h"
#include "platform/platform_exception.h"
#include "utils/clock.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"

#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace vq {

namespace {

// Texts are built outside the coroutines: GCC 12 cannot compile QStringLiteral inside one.
QString relayVmMultipleInterfacesText()
{
    return QStringLiteral("检测到多个网络接口，请选择与手机在同一局域网的网卡。");
}
QString relayVmNoIpv4Text()
{
    return QStringLiteral("未找到可用的 IPv4 地址，请连接 Wi-Fi 或有线网络后刷新。");
}
QString relayVmEnumerationText()
{
    return QStringLiteral("读取电脑网络接口失败，请检查网络后刷新。");
}
QString relayVmScreenPermissionStartText()
{
    return QStringLiteral("需要允许屏幕录制权限后才能启动笔试截图转发。");
}
QString relayVmScreenPermissionText()
{
    return QStringLiteral("需要允许屏幕录制权限，电脑才能把笔试截图发送到手机。");
}
QString relayVmScreenPermissionFailedText(const std::exception_ptr &error)
{
    return QStringLiteral("检查屏幕录制权限失败：") + exceptionText(error);
}
QString relayVmNoMicrophoneDeviceText()
{
    return QStringLiteral("未检测到麦克风设备，请连接麦克风后重新检测。");
}
QString relayVmRelayMicrophoneText()
{
    return QStringLiteral("需要允许麦克风权限后才能转发麦克风声音。");
}
QString relayVmRelaySystemText()
{
    return QStringLiteral("需要允许屏幕与系统音频权限后才能转发系统声音。");
}
QString relayVmCheckMicrophoneText()
{
    return QStringLiteral("需要允许麦克风权限后才能检测麦克风声音。");
}
QString relayVmCheckSystemText()
{
    return QStringLiteral("需要允许屏幕与系统音频权限后才能检测系统声音。");
}

QString relayVmSystemCodePart(const std::optional<int> &code)
{
    return code ? QStringLiteral("（系统错误 %1）").arg(*code) : QString();
}

// The start failure as the user reads it.
QString relayVmStartErrorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const InterviewAudioSourceException &e) {
        if (!e.message().isEmpty()) {
            return e.message();
        }
        return QStringLiteral("启动转发服务失败：") + e.toString();
    } catch (const PcRelayNetworkEnumerationException &) {
        return relayVmEnumerationText();
    } catch (const PcRelayBindException &e) {
        return QStringLiteral("无法在 ") + e.address() + QStringLiteral(" 上启动转发服务") + relayVmSystemCodePart(e.osErrorCode())
               + QStringLiteral("。请刷新网络接口或选择其他网卡后重试。");
    } catch (const PcRelaySocketException &) {
        return QStringLiteral("转发服务网络启动失败，请刷新网络接口后重试。");
    } catch (...) {
        return QStringLiteral("启动转发服务失败：") + exceptionText(error);
    }
}

// Stops the relay service for a start nobody is left to see; the service lives until it stopped.
QCoro::Task<void> stopUnseenRelay(std::shared_ptr<DesktopPcRelayService> service)
{
    co_return co_await service->stop();
}

// Starts the host's capture for the sound check and hands its client back once it captures: what
// a view model that went (or was disposed) meanwhile must stop again.
QCoro::Task<std::shared_ptr<DesktopAudioCaptureClient>> startedCapture(std::shared_ptr<DesktopAudioCaptureClient> capture)
{
    co_await capture->start(allDesktopAudioCaptureSources()); // no object to guard: the task holds the client it starts
    co_return capture;
}

// Stops the sound check's capture of a view model that has gone or been disposed. The program's
// channels close after its view models are disposed: a channel already closed has taken the host's
// end with it, so nothing is left to stop.
QCoro::Task<void> stopUnwatchedCapture(std::shared_ptr<DesktopAudioCaptureClient> capture)
{
    try {
        co_await capture->stop(); // no object to guard: the task holds the client it stops
    } catch (const PlatformException &error) {
        if (error.code() != QLatin1String(channelClosedCode)) {
            throw;
        }
    }
}

// IPv4 text of an address that may arrive IPv4-mapped.
QString relayVmIpv4Text(const QHostAddress &address)
{
    bool ok = false;
    const quint32 ipv4 = address.toIPv4Address(&ok);
    return ok ? QHostAddress(ipv4).toString() : address.toString();
}

} // namespace

QString relayNetworkDisplayName(const PcRelayBindCandidate &candidate)
{
    switch (relayNetworkKind(candidate)) {
    case RelayNetworkKind::wifi:
        return QStringLiteral("Wi-Fi");
    case RelayNetworkKind::wired:
        return QStringLiteral("有线网络");
    case RelayNetworkKind::physical:
        return candidate.interfaceName.trimmed().toLower() == QLatin1String("en0") ? QStringLiteral("Wi-Fi")
                                                                                   : QStringLiteral("局域网");
    case RelayNetworkKind::virtual_:
    case RelayNetworkKind::other:
        break;
    }
    return candidate.interfaceName;
}

PcRelayLiveLevel relayVisualLevel(double rms, double peak)
{
    const double r = std::clamp(rms, 0.0, 1.0);
    const double p = std::clamp(peak, 0.0, 1.0);
    const double v = std::clamp(std::max(14.0 * r, 4.0 * p), 0.0, 1.0);
    return {std::pow(v, 0.55), rms > 0.002 || peak > 0.01};
}

QString redactedPairingEndpoint(const QString &pairingText)
{
    const QUrl url(pairingText, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        return QStringLiteral("配对地址已隐藏");
    }
    QString text = url.scheme() + QStringLiteral("://") + url.host();
    if (url.port() >= 0) {
        text += QLatin1Char(':') + QString::number(url.port());
    }
    return text + QStringLiteral("/…");
}

QString pairingRemainingLabel(const std::optional<QDateTime> &expiresAt, const QDateTime &now)
{
    if (!expiresAt) {
        return QStringLiteral("短期有效");
    }
    const qint64 remaining = now.msecsTo(*expiresAt);
    if (remaining <= 0) {
        return QStringLiteral("已过期");
    }
    const qint64 total = (remaining + 999) / 1000;
    return QStringLiteral("%1:%2").arg(total / 60, 2, 10, QLatin1Char('0')).arg(total % 60, 2, 10, QLatin1Char('0'));
}

PcRelayViewModel::PcRelayViewModel(std::shared_ptr<DesktopPcRelayService> service, PcRelayPurpose purpose,
                                   std::shared_ptr<DesktopAudioCaptureClient> captureClient, Clock &clock,
                                   bool preselectPreferredNetwork, QObject *parent)
    : QObject(parent)
    , m_service(std::move(service))
    , m_purpose(purpose)
    , m_capture(std::move(captureClient))
    , m_clock(clock)
    , m_preselect(preselectPreferredNetwork)
{
}

PcRelayViewModel::~PcRelayViewModel()
{
    markGone(this);
    dispose();
}

std::unique_ptr<PcRelayViewModel> PcRelayViewModel::createPlatformDefault(PcRelayPurpose purpose, Clock &clock,
                                                                          bool preselectPreferredNetwork)
{
    channels::BinaryMessenger *messenger = hostMessenger();
    if (!messenger) {
        return nullptr;
    }
    auto capture = std::make_shared<MethodChannelDesktopAudioCaptureClient>(*messenger, clock);
    DesktopPcRelayService *service = DesktopPcRelayService::platformDefault(clock, *messenger, *capture).release();
    // The service borrows the capture client: both go together, after the service's disposal.
    std::shared_ptr<DesktopPcRelayService> shared(service, [capture](DesktopPcRelayService *s) {
        // Deleted from the event loop, never inside the dispose that released it.
        QObject::connect(s, &QObject::destroyed, s, [capture] { });
        s->deleteLater();
    });
    return std::make_unique<PcRelayViewModel>(std::move(shared), purpose, capture, clock, preselectPreferredNetwork);
}

QString PcRelayViewModel::address() const
{
    return m_endpoint ? m_endpoint->address() : QString();
}

QString PcRelayViewModel::pairingAddress() const
{
    return m_endpoint ? m_endpoint->pairingAddress() : QString();
}

QString PcRelayViewModel::redactedPairingAddress() const
{
    return m_endpoint ? redactedPairingEndpoint(m_endpoint->pairingAddress()) : QString();
}

double PcRelayViewModel::expiresAtMs() const
{
    return m_endpoint && m_endpoint->expiresAt ? double(m_endpoint->expiresAt->toMSecsSinceEpoch()) : -1.0;
}

bool PcRelayViewModel::requiresSecurePairingRefresh() const
{
    return m_purpose == PcRelayPurpose::writtenTest && m_securePairingUsed && !m_phoneConnected;
}

QStringList PcRelayViewModel::candidateLabels() const
{
    QStringList labels;
    for (const PcRelayBindCandidate &candidate : m_candidates) {
        labels.append(candidate.label());
    }
    return labels;
}

QStringList PcRelayViewModel::candidateDisplayNames() const
{
    QStringList names;
    for (const PcRelayBindCandidate &candidate : m_candidates) {
        names.append(relayNetworkDisplayName(candidate));
    }
    return names;
}

QStringList PcRelayViewModel::candidateInterfaceNames() const
{
    QStringList names;
    for (const PcRelayBindCandidate &candidate : m_candidates) {
        names.append(candidate.interfaceName);
    }
    return names;
}

QStringList PcRelayViewModel::candidateAddresses() const
{
    QStringList addresses;
    for (const PcRelayBindCandidate &candidate : m_candidates) {
        addresses.append(candidate.address.toString());
    }
    return addresses;
}

int PcRelayViewModel::selectedIndex() const
{
    if (!m_selected) {
        return -1;
    }
    for (int i = 0; i < m_candidates.size(); ++i) {
        if (m_candidates.at(i).matches(*m_selected)) {
            return i;
        }
    }
    return -1;
}

bool PcRelayViewModel::isBusyForNetwork() const
{
    return m_state == ViewState::Starting || m_state == ViewState::Stopping || m_state == ViewState::Running
           || m_screenshotCheckRunning || m_networkCheckRunning;
}

bool PcRelayViewModel::canStartRelay() const
{
    return !isBusyForNetwork() && m_candidatesLoaded && m_selected.has_value();
}

bool PcRelayViewModel::canPreflightAudio() const
{
    return m_purpose == PcRelayPurpose::interview && (m_state == ViewState::Idle || m_state == ViewState::Failed);
}

bool PcRelayViewModel::canPreflightScreenshot() const
{
    return m_purpose == PcRelayPurpose::writtenTest && (m_state == ViewState::Idle || m_state == ViewState::Failed);
}

PcRelayLiveLevel PcRelayViewModel::liveAudioLevel(DesktopAudioCaptureSource source) const
{
    const auto found = m_liveLevels.constFind(int(source));
    if (found == m_liveLevels.cend() || m_clock.elapsedMs() - found->receivedMs > 400) {
        return {};
    }
    return found->level;
}

double PcRelayViewModel::liveLevel(int source) const
{
    return liveAudioLevel(source == 1 ? DesktopAudioCaptureSource::microphone : DesktopAudioCaptureSource::system).level;
}

bool PcRelayViewModel::liveSignal(int source) const
{
    return liveAudioLevel(source == 1 ? DesktopAudioCaptureSource::microphone : DesktopAudioCaptureSource::system).signal;
}

void PcRelayViewModel::notify()
{
    if (!m_disposed) {
        Q_EMIT changed();
    }
}

void PcRelayViewModel::setState(ViewState state)
{
    if (m_disposed) {
        return;
    }
    m_state = state;
}

QCoro::Task<bool> PcRelayViewModel::loadCandidates()
{
    const int generation = ++m_networkGeneration;
    m_networkCheckRunning = true;
    m_networkErrorText.reset();
    notify();
    const std::shared_ptr<DesktopPcRelayService> service = m_service;
    std::optional<QList<PcRelayBindCandidate>> listed;
    std::exception_ptr failure;
    try {
        listed = co_await guarded(this, service->listBindCandidates());
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (m_disposed || generation != m_networkGeneration) {
        co_return false;
    }
    bool found = false;
    if (listed) {
        const QList<PcRelayBindCandidate> &list = *listed;
        std::optional<PcRelayBindCandidate> kept;
        if (m_selected) {
            for (const PcRelayBindCandidate &candidate : list) {
                if (candidate.matches(*m_selected)) {
                    kept = candidate;
                    break;
                }
            }
        }
        if (list.size() == 1) {
            kept = list.first();
        } else if (!kept && m_preselect) {
            kept = preferredRelayBindCandidate(list);
        }
        m_selected = kept;
        m_candidates = list;
        m_candidatesLoaded = true;
        if (list.isEmpty()) {
            m_networkErrorText = relayVmNoIpv4Text();
        }
        found = !list.isEmpty();
    } else {
        Q_UNUSED(failure);
        m_candidates.clear();
        m_selected.reset();
        m_candidatesLoaded = true;
        m_networkErrorText = relayVmEnumerationText();
    }
    if (m_state != ViewState::Starting) {
        m_errorText.clear();
    }
    m_networkCheckRunning = false;
    notify();
    co_return found;
}

QCoro::Task<void> PcRelayViewModel::refreshNetworkCandidates()
{
    if (m_disposed || m_state == ViewState::Starting || m_state == ViewState::Running || m_state == ViewState::Stopping) {
        co_return;
    }
    (void)co_await guarded(this, loadCandidates());
}

void PcRelayViewModel::selectNetworkCandidate(const PcRelayBindCandidate &candidate)
{
    if (m_disposed || isBusyForNetwork()) {
        return;
    }
    for (const PcRelayBindCandidate &listed : std::as_const(m_candidates)) {
        if (listed.matches(candidate)) {
            m_selected = listed;
            m_errorText.clear();
            notify();
            return;
        }
    }
}

QCoro::Task<void> PcRelayViewModel::start()
{
    if ((m_state != ViewState::Idle && m_state != ViewState::Failed) || m_screenshotCheckRunning || m_disposed) {
        co_return;
    }
    const int generation = ++m_relayGeneration;
    setState(ViewState::Starting);
    notify();

    const bool found = co_await guarded(this, loadCandidates());
    if (m_disposed || generation != m_relayGeneration) {
        co_return;
    }
    if (!found) {
        // The network text says why.
        m_errorText.clear();
        setState(ViewState::Failed);
        notify();
        co_return;
    }
    if (!m_selected) {
        m_errorText = relayVmMultipleInterfacesText();
        setState(ViewState::Failed);
        notify();
        co_return;
    }
    co_await guarded(this, stopAudioCheck());
    if (m_disposed || generation != m_relayGeneration) {
        co_return;
    }
    m_errorText.clear();
    if (m_purpose == PcRelayPurpose::writtenTest) {
        const std::optional<QString> refused = co_await guarded(this, requestScreenshotPermissions());
        if (m_disposed || generation != m_relayGeneration) {
            co_return;
        }
        if (refused) {
            m_errorText = m_screenshotErrorText.value_or(relayVmScreenPermissionStartText());
            setState(ViewState::Failed);
            notify();
            co_return;
        }
    }

    const std::shared_ptr<DesktopPcRelayService> service = m_service;
    const QHostAddress bindAddress = m_selected->address;
    std::optional<PcRelayServerEndpoint> endpoint;
    std::exception_ptr failure;
    // Started for a view model that went meanwhile: the relay must not stay up unseen. (Named, not
    // a temporary of the co_await expression: g++ 12 may destroy one twice.)
    const auto stopForNobody = [service](const PcRelayServerEndpoint &) {
        startDetached(stopUnseenRelay(service), "relay stop after an overtaken start");
    };
    try {
        endpoint = co_await guarded(this, service->start(bindAddress, m_purpose == PcRelayPurpose::interview), stopForNobody);
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (m_disposed || generation != m_relayGeneration) {
        if (endpoint) {
            // Started for a request that no longer holds: the relay must not stay up unseen.
            startDetached(stopUnseenRelay(service), "relay stop after an overtaken start");
        }
        co_return;
    }
    if (failure) {
        m_endpoint.reset();
        m_phoneConnected = false;
        m_errorText = relayVmStartErrorText(failure);
        setState(ViewState::Failed);
        notify();
        co_return;
    }
    m_securePairingUsed = false;
    subscribeRelay();
    m_endpoint = endpoint;
    setState(ViewState::Running);
    notify();
}

void PcRelayViewModel::subscribeRelay()
{
    cancelRelaySubscriptions();
    m_relayConnections.append(connect(m_service.get(), &DesktopPcRelayService::clientConnectedChanged, this, [this](bool connected) {
        m_phoneConnected = connected;
        if (connected) {
            m_phoneAddress = relayVmIpv4Text(m_service->server().clientAddress());
            if (m_purpose == PcRelayPurpose::writtenTest) {
                m_securePairingUsed = true;
            }
        }
        notify();
    }));
    m_relayConnections.append(connect(m_service.get(), &DesktopPcRelayService::screenshotSent, this, [this] {
        m_errorText.clear();
        notify();
    }));
    m_relayConnections.append(connect(m_service.get(), &DesktopPcRelayService::screenshotFailed, this, [this](const QString &message) {
        m_errorText = message;
        notify();
    }));
    resetRelayLevels();
    if (m_purpose == PcRelayPurpose::interview) {
        m_relayConnections.append(
            connect(m_service.get(), &DesktopPcRelayService::audioLevels, this, &PcRelayViewModel::recordLiveLevel));
    }
}

void PcRelayViewModel::cancelRelaySubscriptions()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_relayConnections)) {
        disconnect(connection);
    }
    m_relayConnections.clear();
}

void PcRelayViewModel::resetRelayLevels()
{
    m_liveLevels.clear();
    m_systemHeard = false;
    m_microphoneHeard = false;
    m_systemLevel = 0.0;
    m_microphoneLevel = 0.0;
}

void PcRelayViewModel::recordLiveLevel(const DesktopAudioLevelEvent &event)
{
    if (m_disposed) {
        return;
    }
    const PcRelayLiveLevel level = relayVisualLevel(event.rms, event.peak);
    m_liveLevels.insert(int(event.source), TimedLevel{m_clock.elapsedMs(), level});
    if (!level.signal) {
        return;
    }
    bool &heard = event.source == DesktopAudioCaptureSource::microphone ? m_microphoneHeard : m_systemHeard;
    if (!heard) {
        heard = true;
        notify();
    }
}

QCoro::Task<void> PcRelayViewModel::stop()
{
    if (m_disposed || (m_state != ViewState::Running && m_state != ViewState::Failed) || m_screenshotCheckRunning
        || m_networkCheckRunning) {
        co_return;
    }
    ++m_relayGeneration;
    setState(ViewState::Stopping);
    notify();
    cancelRelaySubscriptions();
    const std::shared_ptr<DesktopPcRelayService> service = m_service;
    try {
        co_await guarded(this, service->stop());
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        // The relay is down whatever the stop said.
    }
    if (m_disposed) {
        co_return;
    }
    resetRelayLevels();
    m_endpoint.reset();
    m_phoneConnected = false;
    m_phoneAddress.clear();
    m_securePairingUsed = false;
    m_errorText.clear();
    setState(ViewState::Idle);
    notify();
}

void PcRelayViewModel::applyAudioStatus(const DesktopAudioCapturePermissionStatus &status)
{
    m_audioPermissionChecked = true;
    m_systemAudioGranted = status.screenCaptureGranted;
    m_microphoneGranted = status.microphoneGranted;
    m_microphoneDevicePresent = status.microphoneDevicePresent;
}

QCoro::Task<std::optional<QString>> PcRelayViewModel::checkAudioPermissions()
{
    const std::shared_ptr<DesktopAudioCaptureClient> capture = m_capture;
    std::optional<DesktopAudioCapturePermissionStatus> status;
    std::exception_ptr failure;
    try {
        status = co_await guarded(this, capture->checkPermissions());
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!status) {
        m_audioErrorText = platformMessageOrText(failure);
        notify();
        co_return std::optional<QString>(m_audioErrorText);
    }
    applyAudioStatus(*status);
    m_audioErrorText.reset();
    notify();
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> PcRelayViewModel::requestAudioPermissions()
{
    if (m_purpose != PcRelayPurpose::interview || (m_state != ViewState::Idle && m_state != ViewState::Failed)) {
        co_return std::nullopt;
    }
    const std::shared_ptr<DesktopAudioCaptureClient> capture = m_capture;
    std::optional<DesktopAudioCapturePermissionStatus> status;
    std::exception_ptr failure;
    try {
        status = co_await guarded(this, capture->requestPermissions(allDesktopAudioCaptureSources()));
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!status) {
        m_audioErrorText = platformMessageOrText(failure);
        notify();
        co_return std::optional<QString>(m_audioErrorText);
    }
    applyAudioStatus(*status);
    if (m_systemAudioGranted && m_microphoneGranted) {
        m_audioErrorText.reset();
        notify();
        co_return co_await startAudioCheck();
    }
    if (m_systemAudioGranted) {
        m_audioErrorText = m_microphoneDevicePresent ? relayVmRelayMicrophoneText() : relayVmNoMicrophoneDeviceText();
    } else {
        m_audioErrorText = relayVmRelaySystemText();
    }
    notify();
    co_return std::optional<QString>(m_audioErrorText);
}

QCoro::Task<std::optional<QString>> PcRelayViewModel::startAudioCheck()
{
    if (m_purpose != PcRelayPurpose::interview || (m_state != ViewState::Idle && m_state != ViewState::Failed)
        || m_audioCheckRunning) {
        co_return std::nullopt;
    }
    const std::optional<QString> checkFailure = co_await guarded(this, checkAudioPermissions());
    if (checkFailure) {
        co_return checkFailure;
    }
    if (!m_systemAudioGranted || !m_microphoneGranted) {
        if (!m_systemAudioGranted) {
            m_audioErrorText = relayVmCheckSystemText();
        } else if (m_microphoneDevicePresent) {
            m_audioErrorText = relayVmCheckMicrophoneText();
        } else {
            m_audioErrorText = relayVmNoMicrophoneDeviceText();
        }
        notify();
        co_return std::optional<QString>(m_audioErrorText);
    }
    if (m_checkSubscription) {
        std::unique_ptr<DesktopAudioCaptureSubscription> previous = std::move(m_checkSubscription);
        co_await guarded(this, previous->cancel());
    }
    m_systemHeard = false;
    m_microphoneHeard = false;
    m_systemLevel = 0.0;
    m_microphoneLevel = 0.0;
    m_audioErrorText.reset();
    const std::shared_ptr<DesktopAudioCaptureClient> capture = m_capture;
    m_checkSubscription = capture->subscribe();
    connect(m_checkSubscription.get(), &DesktopAudioCaptureSubscription::eventReceived, this, &PcRelayViewModel::handleCheckEvent);
    connect(m_checkSubscription.get(), &DesktopAudioCaptureSubscription::streamError, this, [this](const QString &text) {
        m_audioCheckRunning = false;
        m_audioErrorText = text;
        notify();
    });
    // A capture started for a view model that went meanwhile has nobody left to stop it.
    const auto stopForNobody = [](std::shared_ptr<DesktopAudioCaptureClient> unwatched) {
        startDetached(stopUnwatchedCapture(std::move(unwatched)), "relay sound check stop after its page went");
    };
    std::exception_ptr failure;
    try {
        (void)co_await guarded(this, startedCapture(capture), stopForNobody);
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (m_checkSubscription) {
            std::unique_ptr<DesktopAudioCaptureSubscription> subscription = std::move(m_checkSubscription);
            startDetached(subscription->cancel(), "relay sound check cancel");
            subscription.release()->deleteLater();
        }
        m_audioCheckRunning = false;
        m_audioErrorText = platformMessageOrText(failure);
        notify();
        co_return std::optional<QString>(m_audioErrorText);
    }
    if (m_disposed) {
        // Disposed while the capture started: the disposal found no capture to stop.
        startDetached(stopUnwatchedCapture(capture), "relay sound check stop after its page went");
        co_return std::nullopt;
    }
    m_audioCheckRunning = true;
    notify();
    co_return std::nullopt;
}

void PcRelayViewModel::handleCheckEvent(const DesktopAudioCaptureEvent &event)
{
    if (const auto *level = std::get_if<DesktopAudioLevelEvent>(&event)) {
        const PcRelayLiveLevel visual = relayVisualLevel(level->rms, level->peak);
        if (level->source == DesktopAudioCaptureSource::microphone) {
            m_microphoneHeard = m_microphoneHeard || visual.signal;
            m_microphoneLevel = visual.level;
        } else {
            m_systemHeard = m_systemHeard || visual.signal;
            m_systemLevel = visual.level;
        }
        notify();
    } else if (const auto *error = std::get_if<DesktopAudioCaptureErrorEvent>(&event)) {
        m_audioCheckRunning = false;
        m_audioErrorText = error->message;
        notify();
    }
}

QCoro::Task<void> PcRelayViewModel::stopAudioCheck(bool notifyListeners)
{
    const std::shared_ptr<DesktopAudioCaptureClient> capture = m_capture;
    if (m_checkSubscription) {
        std::unique_ptr<DesktopAudioCaptureSubscription> subscription = std::move(m_checkSubscription);
        co_await guarded(this, subscription->cancel());
    }
    if (m_audioCheckRunning) {
        m_audioCheckRunning = false;
        std::exception_ptr failure;
        try {
            co_await guarded(this, capture->stop());
        } catch (const OwnerGone &) {
            throw;
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            m_audioErrorText = platformMessageOrText(failure);
        }
    }
    m_audioCheckRunning = false;
    if (notifyListeners) {
        notify();
    }
}

QCoro::Task<std::optional<QString>> PcRelayViewModel::updateScreenshotPermission(bool request)
{
    if (m_purpose != PcRelayPurpose::writtenTest || m_disposed) {
        co_return std::nullopt;
    }
    const int generation = ++m_screenshotGeneration;
    m_screenshotCheckRunning = true;
    notify();
    const std::shared_ptr<DesktopPcRelayService> service = m_service;
    std::optional<DesktopScreenshotPermissionStatus> status;
    std::exception_ptr failure;
    try {
        if (request) {
            status = co_await guarded(this, service->requestScreenshotPermissions());
        } else {
            status = co_await guarded(this, service->checkScreenshotPermissions());
        }
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (m_disposed || generation != m_screenshotGeneration) {
        co_return std::nullopt;
    }
    m_screenshotChecked = true;
    m_screenshotCheckRunning = false;
    if (!status) {
        m_screenshotGranted = false;
        m_screenshotErrorText = relayVmScreenPermissionFailedText(failure);
    } else {
        m_screenshotGranted = status->screenCaptureGranted;
        if (m_screenshotGranted) {
            m_screenshotErrorText.reset();
        } else {
            m_screenshotErrorText = relayVmScreenPermissionText();
        }
    }
    notify();
    if (m_screenshotGranted) {
        co_return std::nullopt;
    }
    co_return std::optional<QString>(m_screenshotErrorText);
}

QCoro::Task<std::optional<QString>> PcRelayViewModel::checkScreenshotPermissions()
{
    co_return co_await updateScreenshotPermission(false);
}

QCoro::Task<std::optional<QString>> PcRelayViewModel::requestScreenshotPermissions()
{
    co_return co_await updateScreenshotPermission(true);
}

QCoro::Task<void> PcRelayViewModel::refreshSecurePairing()
{
    if (m_purpose != PcRelayPurpose::writtenTest || m_disposed || m_state != ViewState::Running || m_screenshotCheckRunning
        || m_networkCheckRunning) {
        co_return;
    }
    co_await guarded(this, stop());
    if (m_disposed) {
        co_return;
    }
    co_await guarded(this, start());
}

void PcRelayViewModel::dispose()
{
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    ++m_relayGeneration;
    ++m_screenshotGeneration;
    ++m_networkGeneration;
    cancelRelaySubscriptions();
    // The sound check ends without a word; the capture client lives on with the task.
    if (m_checkSubscription || m_audioCheckRunning) {
        std::shared_ptr<DesktopAudioCaptureClient> capture = m_capture;
        std::shared_ptr<DesktopAudioCaptureSubscription> subscription(std::move(m_checkSubscription));
        const bool running = m_audioCheckRunning;
        m_audioCheckRunning = false;
        startDetached(
            [](std::shared_ptr<DesktopAudioCaptureClient> client, std::shared_ptr<DesktopAudioCaptureSubscription> listener,
               bool wasRunning) -> QCoro::Task<void> {
                if (listener) {
                    co_await listener->cancel(); // no object to guard: the task holds the listener it ends
                }
                if (wasRunning) {
                    co_await stopUnwatchedCapture(client); // no object to guard: the task holds the client it stops
                }
            }(capture, subscription, running),
            "relay sound check stop on dispose");
    }
    // The service lives until its own disposal has finished.
    std::shared_ptr<DesktopPcRelayService> service = m_service;
    startDetached([](std::shared_ptr<DesktopPcRelayService> held) -> QCoro::Task<void> { co_return co_await held->dispose(); }(service),
                  "relay service dispose");
}

void PcRelayViewModel::startRelay()
{
    startDetached(start(), "relay start");
}

void PcRelayViewModel::stopRelay()
{
    startDetached(stop(), "relay stop");
}

void PcRelayViewModel::refreshNetwork()
{
    startDetached(refreshNetworkCandidates(), "relay network refresh");
}

void PcRelayViewModel::selectNetworkAt(int index)
{
    if (index >= 0 && index < m_candidates.size()) {
        selectNetworkCandidate(m_candidates.at(index));
    }
}

void PcRelayViewModel::requestAudio()
{
    startDetached(requestAudioPermissions(), "relay audio permission request");
}

void PcRelayViewModel::checkAudio()
{
    startDetached(startAudioCheck(), "relay sound check");
}

void PcRelayViewModel::checkScreenshots()
{
    startDetached(checkScreenshotPermissions(), "relay screen permission check");
}

void PcRelayViewModel::requestScreenshots()
{
    startDetached(requestScreenshotPermissions(), "relay screen permission request");
}

void PcRelayViewModel::refreshPairing()
{
    startDetached(refreshSecurePairing(), "relay pairing refresh");
}

} // namespace vq
