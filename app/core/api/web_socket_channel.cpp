#include "web_socket_channel.h"

#include <QPointer>

namespace vq {

WebSocketConnection::WebSocketConnection(std::unique_ptr<QWebSocket> socket, QObject *parent)
    : QObject(parent)
    , m_socket(std::move(socket))
{
    connect(m_socket.get(), &QWebSocket::textMessageReceived, this, [this](const QString &message) { arrive(message); });
    connect(m_socket.get(), &QWebSocket::binaryMessageReceived, this, [this](const QByteArray &data) { arrive(data); });
    connect(m_socket.get(), &QWebSocket::disconnected, this, [this] { arrive(Closed {}); });
    // Connected before any owner listens to the socket's errors: an owner that reacts to one by
    // closing finds the connection already marked failed.
    connect(m_socket.get(), qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this] { m_failed = true; });
}

WebSocketConnection::~WebSocketConnection()
{
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

void WebSocketConnection::startReceiving()
{
    if (m_receiving) {
        return;
    }
    m_receiving = true;
    QPointer<WebSocketConnection> self(this);
    while (self && !m_kept.isEmpty()) {
        deliver(m_kept.takeFirst());
    }
}

void WebSocketConnection::arrive(Frame frame)
{
    if (m_receiving) {
        deliver(frame);
    } else {
        m_kept.append(std::move(frame));
    }
}

void WebSocketConnection::deliver(const Frame &frame)
{
    if (const auto *text = std::get_if<QString>(&frame)) {
        Q_EMIT textMessageReceived(*text);
    } else if (const auto *data = std::get_if<QByteArray>(&frame)) {
        Q_EMIT binaryMessageReceived(*data);
    } else {
        Q_EMIT disconnected();
    }
}

qint64 WebSocketConnection::sendTextMessage(const QString &message)
{
    return m_failed ? -1 : m_socket->sendTextMessage(message);
}

qint64 WebSocketConnection::sendBinaryMessage(const QByteArray &data)
{
    return m_failed ? -1 : m_socket->sendBinaryMessage(data);
}

void WebSocketConnection::close(QWebSocketProtocol::CloseCode code, const QString &reason)
{
    if (m_failed) {
        m_socket->abort();
        return;
    }
    m_socket->close(code, reason);
}

bool WebSocketConnection::isOpen() const
{
    return !m_failed && m_socket->state() == QAbstractSocket::ConnectedState;
}

} // namespace vq
