#pragma once

#include "api/web_socket_channel.h"
#include "utils/exceptions.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>

class QWebSocket;

namespace vq {

class Clock;

// The session's connection failed after it was open (reset, unreachable, a protocol error). The
// text is the socket's own description of the failure; it never holds the address, whose query
// carries a token.
class InterviewSessionSocketException : public Exception
{
public:
    explicit InterviewSessionSocketException(QAbstractSocket::SocketError error = QAbstractSocket::UnknownSocketError,
                                             QString message = {});
    [[nodiscard]] QAbstractSocket::SocketError socketError() const { return m_error; }
    [[nodiscard]] QString toString() const override;

private:
    QAbstractSocket::SocketError m_error;
};

// The WebSocket of one live-interview session, as the transport needs it: send text and binary
// messages, close, and hear frames, the end and failures. Tests drive the transport through a fake.
class InterviewSessionSocket : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~InterviewSessionSocket() override;

    // False when the socket refuses the message (not open, or the write failed).
    virtual bool sendText(const QString &message) = 0;
    virtual bool sendBinary(const QByteArray &message) = 0;
    // Closes the sending side normally; completes once the socket is closed.
    virtual QCoro::Task<void> close() = 0;
    // Frames (and the end) are delivered from now on; a socket that keeps what arrived before
    // delivers that first, in order.
    virtual void startReceiving() { }

Q_SIGNALS:
    void textReceived(const QString &message);
    void binaryReceived(const QByteArray &message);
    // The connection failed; `closed` follows when the socket ends.
    void errorOccurred(const vq::InterviewSessionSocketException &error);
    void closed();
};

// The session socket over the open WebSocket the API client hands over. The connection stays the
// client's: this adapter shares it, takes its frames (those kept since the handshake first, in
// order) and closes it. A close sends the normal close code: Qt's WebSocket cannot send a close
// frame without a status code. A close waits at most `closeTimeout` on `clock` for the peer's
// answer, then aborts the connection.
class WebSocketChannelInterviewSessionSocket final : public InterviewSessionSocket
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds closeTimeout{5'000};

    WebSocketChannelInterviewSessionSocket(WebSocketChannel channel, Clock &clock, QObject *parent = nullptr);
    ~WebSocketChannelInterviewSessionSocket() override;

    bool sendText(const QString &message) override;
    bool sendBinary(const QByteArray &message) override;
    QCoro::Task<void> close() override;
    void startReceiving() override;

private:
    WebSocketChannel m_channel;
    Clock &m_clock;
};

} // namespace vq

Q_DECLARE_METATYPE(vq::InterviewSessionSocketException)
