#pragma once

#include "api/web_socket_channel.h"
#include "utils/completion.h"
#include "utils/exceptions.h"
#include "utils/result.h"

#include <QAbstractSocket>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

namespace vq {

class Clock;

// The socket could not reach the relay at all (refused, unreachable): worth another try.
class PcRelaySocketException : public Exception
{
public:
    PcRelaySocketException(QAbstractSocket::SocketError error, QString message);
    [[nodiscard]] QAbstractSocket::SocketError error() const { return m_error; }
    // A refused or unreachable connection, as opposed to a failed handshake.
    [[nodiscard]] bool isConnectionError() const;
    [[nodiscard]] QString toString() const override;

private:
    QAbstractSocket::SocketError m_error;
};

// The most the phone takes in one frame or one message from a PC: a screenshot of a 3840 × 2160
// display where PNG compresses nothing (4 bytes a pixel, 33.2 MB), as Base64 (44.2 M characters)
// whose scrambled characters can each take 2 bytes of UTF-8 (88.5 MB), and room for the JSON
// around it. Beyond it the socket closes with 1009 before it buffers the frame: whoever answers at
// a scanned or typed address cannot make the phone hold more.
inline constexpr qint64 pcRelayMaxIncomingMessageBytes = 96LL * 1024 * 1024;

// One attempt to open ws://host:port/ on the PC relay. A try lasts at most 10 s (a time-out of zero
// or less fails at once with "PC relay connection timed out"); `cancel` abandons it ("PC relay
// connection cancelled"). No query, no token, no custom headers.
QCoro::Task<Result<WebSocketChannel>> connectToPcRelay(Clock &clock, QString host, int port,
                                                       std::shared_ptr<OneShotCompletion> cancel,
                                                       std::chrono::milliseconds timeout);

using PcRelayConnector = std::function<QCoro::Task<Result<WebSocketChannel>>(
    QString host, int port, std::shared_ptr<OneShotCompletion> cancel, std::chrono::milliseconds timeout)>;

} // namespace vq
