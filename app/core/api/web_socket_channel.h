#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QWebSocket>

#include <memory>
#include <variant>

namespace vq {

// An open WebSocket as the API client hands it over: a stream of incoming frames and a sink for
// sending and closing. Frames (and the end of the connection) that arrive before the owner calls
// startReceiving() are kept and delivered then, in order: a server that speaks right after the
// handshake loses nothing while its caller is still being resumed.
class WebSocketConnection : public QObject
{
    Q_OBJECT

public:
    // Takes `socket` before it is opened, so that no frame escapes the buffer.
    explicit WebSocketConnection(std::unique_ptr<QWebSocket> socket, QObject *parent = nullptr);
    ~WebSocketConnection() override;

    // Delivers the frames kept so far, then every later one, through the signals below.
    void startReceiving();

    // A connection that failed (reset by the peer, a network or protocol error) is never written to
    // again: its socket may still read as connected while Qt reports the failure, but its descriptor
    // is gone, and a write then would arm a notifier on it ("QSocketNotifier: Invalid socket
    // specified"). Sends refuse it (-1), close() drops it without a close frame, isOpen() is false.
    qint64 sendTextMessage(const QString &message);
    qint64 sendBinaryMessage(const QByteArray &data);
    void close(QWebSocketProtocol::CloseCode code = QWebSocketProtocol::CloseCodeNormal, const QString &reason = {});
    [[nodiscard]] bool isOpen() const;
    // The socket itself, for its state and close details; its frames arrive through this object.
    [[nodiscard]] QWebSocket *socket() const { return m_socket.get(); }

Q_SIGNALS:
    void textMessageReceived(const QString &message);
    void binaryMessageReceived(const QByteArray &message);
    // The connection has ended (after every frame that came before it).
    void disconnected();

private:
    struct Closed {
    };
    using Frame = std::variant<QString, QByteArray, Closed>;
    void arrive(Frame frame);
    void deliver(const Frame &frame);

    std::unique_ptr<QWebSocket> m_socket;
    QList<Frame> m_kept;
    bool m_receiving = false;
    bool m_failed = false;
};

// An open WebSocket, owned by whoever asked for it: close it when done. Dropping the last copy
// deletes the connection (later, on the event loop).
using WebSocketChannel = std::shared_ptr<WebSocketConnection>;

} // namespace vq
