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

// One attempt to open ws://host:port/ on the PC relay. A try lasts at most 10 s (a time-out of zero
// or less fails at once with "PC relay connection timed out"); `cancel` abandons it ("PC relay
// connection cancelled"). No query, no token, no custom headers.
QCoro::Task<Result<WebSocketChannel>> connectToPcRelay(Clock &clock, QString host, int port,
                                                       std::shared_ptr<OneShotCompletion> cancel,
                                                       std::chrono::milliseconds timeout);

using PcRelayConnector = std::function<QCoro::Task<Result<WebSocketChannel>>(
    QString host, int port, std::shared_ptr<OneShotCompletion> cancel, std::chrono::milliseconds timeout)>;

} // namespace vq
