#pragma once

#include "pc_relay/server/pc_relay_server.h"

#include "platform/desktop_audio_capture_client.h"
#include "platform/desktop_screenshot_client.h"

#include <QList>
#include <QMetaObject>
#include <QObject>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <vector>

namespace channels {
class BinaryMessenger;
}

namespace vq {

class Clock;
class InterviewAudioSource;
class OneShotCompletion;

// The PC side of the relay: for an interview it starts the desktop audio capture and sends every
// packet to the phone; for a written test it answers each phone command with a screenshot of the
// primary display, or with an error frame that says why there is none.
class DesktopPcRelayService : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds screenshotTimeout{7'000};

    // Every reference must outlive the service.
    DesktopPcRelayService(PcRelayServer &server, InterviewAudioSource &audioSource,
                          DesktopScreenshotClient &screenshots, Clock &clock, QObject *parent = nullptr);
    ~DesktopPcRelayService() override;

    // The service of this platform: a new relay server, the desktop audio source of both sources
    // over `captureClient`, and the screenshot client on the host's channel. The service owns them;
    // `clock`, `messenger` and `captureClient` must outlive it.
    static std::unique_ptr<DesktopPcRelayService> platformDefault(Clock &clock, channels::BinaryMessenger &messenger,
                                                                  DesktopAudioCaptureClient &captureClient);

    // Starts the interview relay (`isInterview`) or the written-test relay on `address`; joins a
    // start in flight; the running endpoint when started. Raises what the server or the audio
    // source raised (after stopping the server), or a StateException.
    QCoro::Task<PcRelayServerEndpoint> start(QHostAddress address, bool isInterview);
    QCoro::Task<void> stop();
    // Once only; a later start fails with "Desktop PC relay service is disposed".
    QCoro::Task<void> dispose();

    QCoro::Task<QList<PcRelayBindCandidate>> listBindCandidates();
    QCoro::Task<DesktopScreenshotPermissionStatus> checkScreenshotPermissions();
    QCoro::Task<DesktopScreenshotPermissionStatus> requestScreenshotPermissions();

    [[nodiscard]] bool isRunning() const { return m_running; }
    [[nodiscard]] PcRelayServer &server() const { return m_server; }

Q_SIGNALS:
    void clientConnectedChanged(bool connected);
    void screenshotSent();
    void screenshotFailed(const QString &message);
    // The desktop audio source's level events (none from a source that has no levels).
    void audioLevels(const vq::DesktopAudioLevelEvent &level);

private:
    struct PendingStart;
    QCoro::Task<void> runStart(std::shared_ptr<PendingStart> pending, QHostAddress address, bool isInterview,
                               int generation);
    QCoro::Task<PcRelayServerEndpoint> relayStart(QHostAddress address, bool isInterview, int generation);
    QCoro::Task<void> startAudioRelay();
    void cancelAudioSubscription();
    void handleCommand(const PcRelayCommand &command);
    QCoro::Task<void> takeScreenshot(PcRelayCommand command, int generation);
    void reportFailure(const QString &code, const PcRelayCommand &command, int generation, const QString &message);

    PcRelayServer &m_server;
    InterviewAudioSource &m_audioSource;
    DesktopScreenshotClient &m_screenshots;
    Clock &m_clock;
    // What platformDefault made for the service, released after it.
    std::vector<std::unique_ptr<QObject>> m_ownedParts;
    std::unique_ptr<DesktopScreenshotClient> m_ownedScreenshots;
    QMetaObject::Connection m_commandSubscription;
    QList<QMetaObject::Connection> m_packetSubscription;
    std::shared_ptr<PendingStart> m_pendingStart;
    bool m_running = false;
    bool m_disposed = false;
    bool m_capturing = false;
    int m_generation = 0;
};

} // namespace vq
