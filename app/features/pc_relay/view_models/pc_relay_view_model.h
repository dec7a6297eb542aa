#pragma once

#include "pc_relay/service/desktop_pc_relay_service.h"
#include "pc_relay/service/relay_network_choice.h"

#include "navigation/route_extras.h"
#include "platform/desktop_audio_capture_client.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace vq {

class Clock;

// The latest level of one captured source while an interview relay runs.
struct PcRelayLiveLevel {
    double level = 0.0; // 0 … 1
    bool signal = false; // whether the source carries sound
    friend bool operator==(const PcRelayLiveLevel &, const PcRelayLiveLevel &) = default;
};

// How a candidate's network is named to the user: "Wi-Fi", "有线网络", "局域网" or the interface's
// own name.
[[nodiscard]] QString relayNetworkDisplayName(const PcRelayBindCandidate &candidate);

// The meter level of a desktop level event: max(14 × rms, 4 × peak), clamped to 0 … 1, to the
// power 0.55; and whether the event carries sound at all.
[[nodiscard]] PcRelayLiveLevel relayVisualLevel(double rms, double peak);

// The text shown instead of a pairing URI: scheme, host and port, then "/…" (never the token).
[[nodiscard]] QString redactedPairingEndpoint(const QString &pairingText);

// The remaining time of a pairing: "短期有效" without expiry, "已过期" once reached, else mm:ss
// rounded up to whole seconds.
[[nodiscard]] QString pairingRemainingLabel(const std::optional<QDateTime> &expiresAt, const QDateTime &now);

// The state behind the relay page and Home's relay card: which network the relay binds on, the
// permissions it needs (sound for an interview, screen capture for a written test), starting and
// stopping the relay service, and what the screens show while it runs. Texts are Chinese only.
//
// Long operations carry generation counters (relay, screen permission, network): a result that
// comes back after a newer request, a stop or `dispose` changes nothing, and a service start that
// comes back too late is stopped again. After `dispose` nothing changes and nothing is notified.
class PcRelayViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the relay page's route or Home's relay controller")

    Q_PROPERTY(bool interview READ isInterview CONSTANT)
    Q_PROPERTY(ViewState state READ state NOTIFY changed)
    Q_PROPERTY(bool hasEndpoint READ hasEndpoint NOTIFY changed)
    Q_PROPERTY(QString address READ address NOTIFY changed)
    Q_PROPERTY(QString pairingAddress READ pairingAddress NOTIFY changed)
    Q_PROPERTY(QString redactedPairingAddress READ redactedPairingAddress NOTIFY changed)
    Q_PROPERTY(double expiresAtMs READ expiresAtMs NOTIFY changed)
    Q_PROPERTY(bool phoneConnected READ phoneConnected NOTIFY changed)
    Q_PROPERTY(QString phoneAddress READ phoneAddress NOTIFY changed)
    Q_PROPERTY(bool requiresSecurePairingRefresh READ requiresSecurePairingRefresh NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QStringList candidateLabels READ candidateLabels NOTIFY changed)
    Q_PROPERTY(QStringList candidateDisplayNames READ candidateDisplayNames NOTIFY changed)
    Q_PROPERTY(QStringList candidateInterfaceNames READ candidateInterfaceNames NOTIFY changed)
    Q_PROPERTY(QStringList candidateAddresses READ candidateAddresses NOTIFY changed)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY changed)
    Q_PROPERTY(bool candidatesLoaded READ candidatesLoaded NOTIFY changed)
    Q_PROPERTY(bool networkCheckRunning READ networkCheckRunning NOTIFY changed)
    Q_PROPERTY(QString networkErrorText READ networkErrorText NOTIFY changed)
    Q_PROPERTY(bool canStartRelay READ canStartRelay NOTIFY changed)
    Q_PROPERTY(bool canPreflightAudio READ canPreflightAudio NOTIFY changed)
    Q_PROPERTY(bool canPreflightScreenshot READ canPreflightScreenshot NOTIFY changed)
    Q_PROPERTY(bool audioPermissionChecked READ audioPermissionChecked NOTIFY changed)
    Q_PROPERTY(bool systemAudioGranted READ systemAudioGranted NOTIFY changed)
    Q_PROPERTY(bool microphoneGranted READ microphoneGranted NOTIFY changed)
    Q_PROPERTY(bool microphoneDevicePresent READ microphoneDevicePresent NOTIFY changed)
    Q_PROPERTY(bool audioCheckRunning READ audioCheckRunning NOTIFY changed)
    Q_PROPERTY(bool systemHeard READ systemHeard NOTIFY changed)
    Q_PROPERTY(bool microphoneHeard READ microphoneHeard NOTIFY changed)
    Q_PROPERTY(double systemLevel READ systemLevel NOTIFY changed)
    Q_PROPERTY(double microphoneLevel READ microphoneLevel NOTIFY changed)
    Q_PROPERTY(QString audioErrorText READ audioErrorText NOTIFY changed)
    Q_PROPERTY(bool screenshotPermissionChecked READ screenshotPermissionChecked NOTIFY changed)
    Q_PROPERTY(bool screenshotPermissionGranted READ screenshotPermissionGranted NOTIFY changed)
    Q_PROPERTY(bool screenshotCheckRunning READ screenshotCheckRunning NOTIFY changed)
    Q_PROPERTY(QString screenshotErrorText READ screenshotErrorText NOTIFY changed)

public:
    enum class ViewState { Idle, Starting, Running, Stopping, Failed };
    Q_ENUM(ViewState)

    // `service` and `captureClient` are owned with the view model (the service lives on until its
    // disposal has finished); `clock` must outlive it. `captureClient` serves the sound check
    // before a relay starts.
    PcRelayViewModel(std::shared_ptr<DesktopPcRelayService> service, PcRelayPurpose purpose,
                     std::shared_ptr<DesktopAudioCaptureClient> captureClient, Clock &clock,
                     bool preselectPreferredNetwork = false, QObject *parent = nullptr);
    ~PcRelayViewModel() override;

    // The view model of this platform: the desktop relay service over the host's channels.
    static std::unique_ptr<PcRelayViewModel> createPlatformDefault(PcRelayPurpose purpose, Clock &clock,
                                                                   bool preselectPreferredNetwork = false);

    [[nodiscard]] PcRelayPurpose purpose() const { return m_purpose; }
    [[nodiscard]] bool isInterview() const { return m_purpose == PcRelayPurpose::interview; }
    [[nodiscard]] ViewState state() const { return m_state; }
    [[nodiscard]] const std::optional<PcRelayServerEndpoint> &endpoint() const { return m_endpoint; }
    [[nodiscard]] bool hasEndpoint() const { return m_endpoint.has_value(); }
    [[nodiscard]] QString address() const;
    [[nodiscard]] QString pairingAddress() const;
    [[nodiscard]] QString redactedPairingAddress() const;
    [[nodiscard]] double expiresAtMs() const;
    [[nodiscard]] bool phoneConnected() const { return m_phoneConnected; }
    // The connected phone's IPv4 address: an interview relay has no credential, so the user sees
    // which device receives the PC's sound.
    [[nodiscard]] QString phoneAddress() const { return m_phoneConnected ? m_phoneAddress : QString(); }
    [[nodiscard]] bool securePairingUsed() const { return m_securePairingUsed; }
    [[nodiscard]] bool requiresSecurePairingRefresh() const;
    [[nodiscard]] QString errorText() const { return m_errorText; }
    [[nodiscard]] const QList<PcRelayBindCandidate> &candidates() const { return m_candidates; }
    [[nodiscard]] const std::optional<PcRelayBindCandidate> &selectedCandidate() const { return m_selected; }
    [[nodiscard]] QStringList candidateLabels() const;
    [[nodiscard]] QStringList candidateDisplayNames() const;
    [[nodiscard]] QStringList candidateInterfaceNames() const;
    [[nodiscard]] QStringList candidateAddresses() const;
    [[nodiscard]] int selectedIndex() const;
    [[nodiscard]] bool candidatesLoaded() const { return m_candidatesLoaded; }
    [[nodiscard]] bool networkCheckRunning() const { return m_networkCheckRunning; }
    [[nodiscard]] QString networkErrorText() const { return m_networkErrorText.value_or(QString()); }
    [[nodiscard]] bool canStartRelay() const;
    [[nodiscard]] bool canPreflightAudio() const;
    [[nodiscard]] bool canPreflightScreenshot() const;
    [[nodiscard]] bool audioPermissionChecked() const { return m_audioPermissionChecked; }
    [[nodiscard]] bool systemAudioGranted() const { return m_systemAudioGranted; }
    [[nodiscard]] bool microphoneGranted() const { return m_microphoneGranted; }
    [[nodiscard]] bool microphoneDevicePresent() const { return m_microphoneDevicePresent; }
    [[nodiscard]] bool audioCheckRunning() const { return m_audioCheckRunning; }
    [[nodiscard]] bool systemHeard() const { return m_systemHeard; }
    [[nodiscard]] bool microphoneHeard() const { return m_microphoneHeard; }
    [[nodiscard]] double systemLevel() const { return m_systemLevel; }
    [[nodiscard]] double microphoneLevel() const { return m_microphoneLevel; }
    [[nodiscard]] QString audioErrorText() const { return m_audioErrorText.value_or(QString()); }
    [[nodiscard]] bool screenshotPermissionChecked() const { return m_screenshotChecked; }
    [[nodiscard]] bool screenshotPermissionGranted() const { return m_screenshotGranted; }
    [[nodiscard]] bool screenshotCheckRunning() const { return m_screenshotCheckRunning; }
    [[nodiscard]] QString screenshotErrorText() const { return m_screenshotErrorText.value_or(QString()); }
    [[nodiscard]] bool isDisposed() const { return m_disposed; }
    [[nodiscard]] Clock &clock() const { return m_clock; }

    // The relay's latest level of `source` when it is at most 400 ms old, else level 0 without signal.
    [[nodiscard]] PcRelayLiveLevel liveAudioLevel(DesktopAudioCaptureSource source) const;

    QCoro::Task<void> start();
    QCoro::Task<void> stop();
    QCoro::Task<void> refreshNetworkCandidates();
    void selectNetworkCandidate(const PcRelayBindCandidate &candidate);
    // Each yields the failure's text, or none on success.
    QCoro::Task<std::optional<QString>> checkAudioPermissions();
    QCoro::Task<std::optional<QString>> requestAudioPermissions();
    QCoro::Task<std::optional<QString>> startAudioCheck();
    QCoro::Task<void> stopAudioCheck(bool notify = true);
    QCoro::Task<std::optional<QString>> checkScreenshotPermissions();
    QCoro::Task<std::optional<QString>> requestScreenshotPermissions();
    QCoro::Task<void> refreshSecurePairing();
    // Once only: drops every operation in flight, stops the sound check and disposes the service.
    void dispose();

    // The screens' actions (they start the operations above for nobody to await).
    Q_INVOKABLE void startRelay();
    Q_INVOKABLE void stopRelay();
    Q_INVOKABLE void refreshNetwork();
    Q_INVOKABLE void selectNetworkAt(int index);
    Q_INVOKABLE void requestAudio();
    Q_INVOKABLE void checkAudio();
    Q_INVOKABLE void checkScreenshots();
    Q_INVOKABLE void requestScreenshots();
    Q_INVOKABLE void refreshPairing();
    // 0: system, 1: microphone.
    Q_INVOKABLE double liveLevel(int source) const;
    Q_INVOKABLE bool liveSignal(int source) const;

Q_SIGNALS:
    void changed();

private:
    struct Subscription;
    QCoro::Task<bool> loadCandidates();
    QCoro::Task<std::optional<QString>> updateScreenshotPermission(bool request);
    void setState(ViewState state);
    void notify();
    void cancelRelaySubscriptions();
    void subscribeRelay();
    void resetRelayLevels();
    void recordLiveLevel(const DesktopAudioLevelEvent &event);
    void handleCheckEvent(const DesktopAudioCaptureEvent &event);
    void applyAudioStatus(const DesktopAudioCapturePermissionStatus &status);
    [[nodiscard]] bool isBusyForNetwork() const;

    std::shared_ptr<DesktopPcRelayService> m_service;
    PcRelayPurpose m_purpose;
    std::shared_ptr<DesktopAudioCaptureClient> m_capture;
    Clock &m_clock;
    bool m_preselect;

    ViewState m_state = ViewState::Idle;
    std::optional<PcRelayServerEndpoint> m_endpoint;
    bool m_phoneConnected = false;
    QString m_phoneAddress;
    bool m_securePairingUsed = false;
    QString m_errorText;

    bool m_audioPermissionChecked = false;
    bool m_systemAudioGranted = false;
    bool m_microphoneGranted = false;
    bool m_microphoneDevicePresent = true;
    bool m_audioCheckRunning = false;
    bool m_systemHeard = false;
    bool m_microphoneHeard = false;
    double m_systemLevel = 0.0;
    double m_microphoneLevel = 0.0;
    std::optional<QString> m_audioErrorText;
    std::unique_ptr<DesktopAudioCaptureSubscription> m_checkSubscription;

    struct TimedLevel {
        qint64 receivedMs = 0;
        PcRelayLiveLevel level;
    };
    QHash<int, TimedLevel> m_liveLevels;

    bool m_screenshotChecked = false;
    bool m_screenshotGranted = false;
    bool m_screenshotCheckRunning = false;
    std::optional<QString> m_screenshotErrorText;

    QList<PcRelayBindCandidate> m_candidates;
    std::optional<PcRelayBindCandidate> m_selected;
    bool m_candidatesLoaded = false;
    bool m_networkCheckRunning = false;
    std::optional<QString> m_networkErrorText;

    bool m_disposed = false;
    int m_relayGeneration = 0;
    int m_screenshotGeneration = 0;
    int m_networkGeneration = 0;
    QList<QMetaObject::Connection> m_relayConnections;
};

} // namespace vq
