#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>

class QWebSocket;

namespace vq {

class Clock;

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

Q_SIGNALS:
    void textReceived(const QString &message);
    void binaryReceived(const QByteArray &message);
    // The connection failed; `closed` follows when the socket ends.
    void errorOccurred(const QString &message);
    void closed();
};

// The session socket over an open QWebSocket. It keeps the socket alive as long as it lives and
// aborts it when destroyed. A close waits at most `closeTimeout` on `clock` for the peer's answer
// (a half-open connection never gives one), then aborts the connection.
class QWebSocketInterviewSessionSocket final : public InterviewSessionSocket
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds closeTimeout{5'000};

    QWebSocketInterviewSessionSocket(std::shared_ptr<QWebSocket> socket, Clock &clock, QObject *parent = nullptr);
    ~QWebSocketInterviewSessionSocket() override;

    bool sendText(const QString &message) override;
    bool sendBinary(const QByteArray &message) override;
    QCoro::Task<void> close() override;

private:
    std::shared_ptr<QWebSocket> m_socket;
    Clock &m_clock;
};

} // namespace vq
