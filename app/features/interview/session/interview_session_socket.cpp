#include "interview_session_socket.h"

#include "utils/signal_wait.h"

#include <QCoro/QCoroSignal>
#include <QWebSocket>

namespace vq {

InterviewSessionSocketException::InterviewSessionSocketException(QAbstractSocket::SocketError error, QString message)
    : Exception(std::move(message))
    , m_error(error)
{
}

QString InterviewSessionSocketException::toString() const
{
    return QStringLiteral("InterviewSessionSocketException: ") + message();
}

InterviewSessionSocket::~InterviewSessionSocket() = default;

WebSocketChannelInterviewSessionSocket::WebSocketChannelInterviewSessionSocket(WebSocketChannel channel, Clock &clock,
                                                                               QObject *parent)
    : InterviewSessionSocket(parent)
    , m_channel(std::move(channel))
    , m_clock(clock)
{
    WebSocketConnection *connection = m_channel.get();
    QWebSocket *raw = connection->socket();
    connect(connection, &WebSocketConnection::textMessageReceived, this, &InterviewSessionSocket::textReceived);
    connect(connection, &WebSocketConnection::binaryMessageReceived, this, &InterviewSessionSocket::binaryReceived);
    connect(connection, &WebSocketConnection::disconnected, this, &InterviewSessionSocket::closed);
    connect(raw, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [this, raw](QAbstractSocket::SocketError error) {
                Q_EMIT errorOccurred(InterviewSessionSocketException(error, raw->errorString()));
            });
}

void WebSocketChannelInterviewSessionSocket::startReceiving()
{
    if (m_channel) {
        m_channel->startReceiving();
    }
}

WebSocketChannelInterviewSessionSocket::~WebSocketChannelInterviewSessionSocket()
{
    if (m_channel) {
        m_channel->disconnect(this);
        m_channel->socket()->disconnect(this);
        m_channel->socket()->abort();
    }
}

bool WebSocketChannelInterviewSessionSocket::sendText(const QString &message)
{
    if (!m_channel || !m_channel->isOpen()) {
        return false;
    }
    return m_channel->sendTextMessage(message) == message.toUtf8().size();
}

bool WebSocketChannelInterviewSessionSocket::sendBinary(const QByteArray &message)
{
    if (!m_channel || !m_channel->isOpen()) {
        return false;
    }
    return m_channel->sendBinaryMessage(message) == message.size();
}

QCoro::Task<void> WebSocketChannelInterviewSessionSocket::close()
{
    if (!m_channel || m_channel->socket()->state() == QAbstractSocket::UnconnectedState) {
        co_return;
    }
    // Keeps the connection alive until it has closed, even when this adapter goes first.
    const WebSocketChannel channel = m_channel;
    Clock &clock = m_clock;
    channel->close();
    QWebSocket *socket = channel->socket();
    if (socket->state() != QAbstractSocket::UnconnectedState) {
        // no object to guard: only the socket, which the task's channel holds, is read after it
        const bool closed = co_await waitForSignal(clock, socket, &QWebSocket::disconnected, closeTimeout);
        if (!closed) {
            // The peer never answered the close: drop the connection.
            socket->abort();
        }
    }
}

} // namespace vq
