#pragma once

#include "interview/relay/pc_relay_pairing_info.h"
#include "interview/relay/pc_relay_protocol.h"
#include "utils/exceptions.h"

#include <QByteArray>
#include <QDateTime>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTcpServer;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

namespace vq {

class AppTimer;
class Clock;

// What `PcRelayServer::start` bound: the phone's pairing comes from it.
struct PcRelayServerEndpoint {
    QString host; // the bound address's text form
    int port = 0; // the port actually bound
    int protocolVersion = 1;
    PcRelayWirePurpose purpose = PcRelayWirePurpose::interview;
    std::optional<QString> pairingToken;
    std::optional<QDateTime> expiresAt;

    // host + ":" + port
    [[nodiscard]] QString address() const;
    [[nodiscard]] PcRelayPairingInfo pairingInfo() const;
    [[nodiscard]] QString pairingAddress() const;
    // Never the token.
    [[nodiscard]] QString toString() const;
    friend bool operator==(const PcRelayServerEndpoint &, const PcRelayServerEndpoint &) = default;
};

// One accepted command of a written-test phone.
struct PcRelayCommand {
    QString action; // "screenshot" or "recognize"
    std::optional<QString> requestId;
    friend bool operator==(const PcRelayCommand &, const PcRelayCommand &) = default;
};

// An address the relay could be bound on.
struct PcRelayBindCandidate {
    QString interfaceName;
    QHostAddress address;

    // Same interface name and same address text.
    [[nodiscard]] bool matches(const PcRelayBindCandidate &other) const;
    // address text + " · " + interface name
    [[nodiscard]] QString label() const;
    friend bool operator==(const PcRelayBindCandidate &a, const PcRelayBindCandidate &b) { return a.matches(b); }
};

// Binding failed twice (port 1212, then any port). `osErrorCode` is the system's error number.
class PcRelayBindException : public Exception
{
public:
    PcRelayBindException(QString address, int port, QString cause, std::optional<int> osErrorCode);
    [[nodiscard]] const QString &address() const { return m_address; }
    [[nodiscard]] int port() const { return m_port; }
    [[nodiscard]] const std::optional<int> &osErrorCode() const { return m_osErrorCode; }
    // "PcRelayBindException(" + address + ":" + port + "): " + cause
    [[nodiscard]] QString toString() const override;

private:
    QString m_address;
    int m_port;
    std::optional<int> m_osErrorCode;
};

class PcRelayNetworkEnumerationException : public Exception
{
public:
    PcRelayNetworkEnumerationException();
    [[nodiscard]] QString toString() const override;
};

// One network interface as the relay sees it: its human-readable name and its addresses.
struct RelayNetworkInterface {
    QString name;
    QList<QHostAddress> addresses;
};

struct PcRelayServerDependencies {
    Clock &clock;
    // `count` cryptographically secure random bytes.
    std::function<QByteArray(int count)> randomBytes;
    // The machine's interfaces in the system's order; raises on failure.
    std::function<QList<RelayNetworkInterface>()> listInterfaces;
};

// The system's secure random source and interface list.
std::function<QByteArray(int)> systemRelayRandomBytes();
std::function<QList<RelayNetworkInterface>()> systemRelayInterfaces();

// The PC end of the relay: an HTTP listener on one address that upgrades WebSocket requests only
// and serves one phone at a time.
//
// Interview relay (version 1): a phone is ready on connection and receives audio frames; its
// commands are ignored (it proved nothing). While a ready phone's socket is open, a phone from
// another address is refused; one from the same address replaces it. Audio frames are dropped
// while more than 256 KiB wait unsent.
//
// Written-test relay (version 2): a phone must say hello with the one-time pairing token within
// 5 s; the first valid hello uses the token up. Until then several phones may wait (at most 16): a
// connection that never says hello cannot keep the phone that holds the token out, and once a phone
// has paired every other is refused. The paired phone asks for screenshots one at a time. A phone
// that answers no ping and sends nothing for 30 s is dropped.
//
// Both: requests with an Origin header (a web page) and plain HTTP get 403, and a connection whose
// request is not complete within 5 s is dropped; messages over 64 KiB close the socket; the server
// pings every 5 s. Refusals are logged as one line, then as one count per 10 s while they go on.
class PcRelayServer : public QObject
{
    Q_OBJECT

public:
    static constexpr int preferredPort = 1212;
    static constexpr std::chrono::milliseconds handshakeTimeout{5'000};
    static constexpr std::chrono::milliseconds pingInterval{5'000};
    static constexpr std::chrono::milliseconds writtenTestSilenceLimit{30'000};
    static constexpr std::chrono::seconds pairingLifetime{300};
    static constexpr qint64 maxIncomingMessageBytes = 64 * 1024;
    static constexpr qint64 maxQueuedAudioBytes = 256 * 1024;
    static constexpr int maxWaitingPhones = 16;
    static constexpr std::chrono::milliseconds refusalLogInterval{10'000};

    explicit PcRelayServer(PcRelayServerDependencies dependencies, QObject *parent = nullptr);
    ~PcRelayServer() override;

    // Binds `address` (port 1212, else any free port) for `purpose`; when started already, the
    // existing endpoint. Raises PcRelayBindException.
    virtual QCoro::Task<PcRelayServerEndpoint> start(QHostAddress address, PcRelayWirePurpose purpose);
    // Ends the phone's connection and the listener; a stopped server can start again.
    virtual QCoro::Task<void> stop();
    // Stops, then the server sends nothing more.
    virtual QCoro::Task<void> dispose();
    // IPv4 addresses other than loopback and link-local, per interface in the system's order.
    // Raises PcRelayNetworkEnumerationException.
    virtual QCoro::Task<QList<PcRelayBindCandidate>> listBindCandidates();

    [[nodiscard]] const std::optional<PcRelayServerEndpoint> &endpoint() const { return m_endpoint; }
    [[nodiscard]] bool hasBoundServer() const;
    // The ready phone's address, or a null address.
    [[nodiscard]] QHostAddress clientAddress() const;

    // Each reports whether the frame was written (a ready phone with an open socket).
    virtual bool sendSystemAudio(const QByteArray &pcm);
    virtual bool sendMicrophoneAudio(const QByteArray &pcm);
    virtual bool sendAck(const QString &action, const QString &requestId);
    virtual bool sendScreenshot(const QString &pngBase64, const std::optional<QString> &requestId, const QString &type);
    virtual bool sendError(const QString &code, const QString &message, const std::optional<QString> &requestId);

Q_SIGNALS:
    void commandReceived(const vq::PcRelayCommand &command);
    void clientConnectedChanged(bool connected);

private:
    void acceptTcpConnections();
    void inspectRequest(QTcpSocket *socket);
    static void answerForbidden(QTcpSocket *socket);
    void acceptWebSockets();
    void acceptLegacy(QWebSocket *socket);
    void acceptSecure(QWebSocket *socket);
    [[nodiscard]] bool isWaiting(const QWebSocket *socket) const;
    // Takes `socket` off the waiting list (its hello timer with it), if it is on it.
    void stopWaiting(const QWebSocket *socket);
    // Room for a phone from `address` in a full waiting list: the oldest waiting phone of the
    // address that holds the most places goes (the newcomer counted, and preferred on a tie), so a
    // flood from one address pushes out only its own. False when that is the newcomer itself.
    bool makeRoomFor(const QHostAddress &address);
    void pair(QWebSocket *socket);
    void logRefusal();
    void makeCurrent(QWebSocket *socket, bool ready);
    void handleText(QWebSocket *socket, const QString &text);
    void handleBinary(QWebSocket *socket);
    void handleObject(QWebSocket *socket, const QJsonObject &object);
    void handleHello(QWebSocket *socket, const QJsonObject &hello);
    void handleInvalid(QWebSocket *socket, const QString &message);
    void rejectClient(QWebSocket *socket, const QString &code, const QString &message);
    static void refuse(QWebSocket *socket, const QString &code, const QString &message, const QString &reason);
    void clearClient(QWebSocket *socket);
    void onPingTick();
    bool sendFrame(const QByteArray &json, bool audio);
    [[nodiscard]] bool canSend() const;
    void releaseListener();

    Clock &m_clock;
    std::function<QByteArray(int)> m_randomBytes;
    std::function<QList<RelayNetworkInterface>()> m_listInterfaces;

    std::unique_ptr<QTcpServer> m_http;
    std::unique_ptr<QWebSocketServer> m_webSockets;
    std::optional<PcRelayServerEndpoint> m_endpoint;
    PcRelayWirePurpose m_purpose = PcRelayWirePurpose::interview;
    int m_protocolVersion = 1;
    std::optional<QString> m_token;
    std::optional<QDateTime> m_expiresAt;
    bool m_tokenUsed = false;

    QPointer<QWebSocket> m_socket;
    bool m_ready = false;
    std::optional<QString> m_inFlightRequestId;
    QHostAddress m_clientAddress;
    qint64 m_lastHeardMs = 0;
    qint64 m_queuedBytes = 0;
    // Written test: phones that have connected and not yet said hello, oldest first.
    struct WaitingPhone {
        QPointer<QWebSocket> socket;
        QHostAddress address;
        std::unique_ptr<AppTimer> helloTimer;
    };
    std::vector<WaitingPhone> m_waiting;
    std::unique_ptr<AppTimer> m_pingTimer;
    std::unique_ptr<AppTimer> m_refusalLogTimer;
    int m_unloggedRefusals = 0;
};

} // namespace vq

Q_DECLARE_METATYPE(vq::PcRelayCommand)
