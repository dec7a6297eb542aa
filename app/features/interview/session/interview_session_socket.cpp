#include "interview_session_socket.h"

#include "utils/signal_wait.h"

#include <QCoro/QCoroSignal>
#include <QWebSocket>

namespace vq {

InterviewSessionSocket::~InterviewSessionSocket() = default;

QWebSocketInterviewSessionSocket::QWebSocketInterviewSessionSocket(std::shared_ptr<QWebSocket> socket, Clock &clock,
                                                                   QObject *parent)
    : InterviewSessionSocket(parent)
    , m_socket(std::move(socket))
    , m_clock(clock)
{
    QWebSocket *raw = m_socket.get();
    connect(raw, &QWebSocket::textMessageReceived, this, &InterviewSessionSocket::textReceived);
    connect(raw, &QWebSocket::binaryMessageReceived, this, &InterviewSessionSocket::binaryReceived);
    connect(raw, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [this, raw](QAbstractSocket::SocketError) { Q_EMIT errorOccurred(raw->errorString()); });
    connect(raw, &QWebSocket::disconnected, this, &InterviewSessionSocket::closed);
}

QWebSocketInterviewSessionSocket::~QWebSocketInterviewSessionSocket()
{
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

bool QWebSocketInterviewSessionSocket::sendText(const QString &message)
{
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState) {
        return false;
    }
    return m_socket->sendTextMessage(message) == message.toUtf8().size();
}

bool QWebSocketInterviewSessionSocket::sendBinary(const QByteArray &message)
{
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState) {
        return false;
    }
    return m_socket->sendBinaryMessage(message) == message.size();
}

QCoro::Task<void> QWebSocketInterviewSessionSocket::close()
{
    if (!m_socket || m_socket->state() == QAbstractSocket::UnconnectedState) {
        co_return;
    }
    // Keeps the socket alive until it has closed, even when this adapter goes first.
    const std::shared_ptr<QWebSocket> socket = m_socket;
    Clock &clock = m_clock;
    socket->close();
    if (socket->state() != QAbstractSocket::UnconnectedState) {
        const bool closed = co_await waitForSignal(clock, socket.get(), &QWebSocket::disconnected, closeTimeout);
        if (!closed) {
            // The peer never answered the close: drop the connection.
            socket->abort();
        }
    }
}

} // namespace vq
