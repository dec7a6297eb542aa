#include "pc_relay_connect.h"

#include "utils/clock.h"
#include "utils/signal_wait.h"
#include "utils/timeout_exception.h"

#include <QPointer>
#include <QUrl>
#include <QWebSocket>

namespace vq {

namespace {

constexpr std::chrono::milliseconds kPcRelayTryLimit{10'000};

enum class PcRelayTryEnd {
    connected,
    failed,
    cancelled,
    timedOut,
};

} // namespace

PcRelaySocketException::PcRelaySocketException(QAbstractSocket::SocketError error, QString message)
    : Exception(std::move(message))
    , m_error(error)
{
}

bool PcRelaySocketException::isConnectionError() const
{
    return m_error == QAbstractSocket::ConnectionRefusedError || m_error == QAbstractSocket::NetworkError
        || m_error == QAbstractSocket::HostNotFoundError;
}

QString PcRelaySocketException::toString() const
{
    return QStringLiteral("SocketException: ") + message();
}

QCoro::Task<Result<WebSocketChannel>> connectToPcRelay(Clock &clock, QString host, int port,
                                                       std::shared_ptr<OneShotCompletion> cancel,
                                                       std::chrono::milliseconds timeout)
{
    if (timeout <= std::chrono::milliseconds::zero()) {
        co_return Result<WebSocketChannel>::error(TimeoutException(QStringLiteral("PC relay connection timed out")));
    }
    timeout = std::min(timeout, kPcRelayTryLimit);
    const QString uri = QStringLiteral("ws://") + host + QLatin1Char(':') + QString::number(port) + QLatin1Char('/');

    auto socket = std::make_unique<QWebSocket>();
    QWebSocket *raw = socket.get();
    raw->setMaxAllowedIncomingFrameSize(quint64(pcRelayMaxIncomingMessageBytes));
    raw->setMaxAllowedIncomingMessageSize(quint64(pcRelayMaxIncomingMessageBytes));
    WebSocketChannel channel(new WebSocketConnection(std::move(socket)), [](WebSocketConnection *c) { c->deleteLater(); });

    auto race = std::make_shared<detail::SignalRace>();
    auto end = std::make_shared<PcRelayTryEnd>(PcRelayTryEnd::timedOut);
    auto socketError = std::make_shared<std::optional<QAbstractSocket::SocketError>>();
    auto settle = [race, end](PcRelayTryEnd how) {
        if (!race->done()) {
            *end = how;
            race->settle(true);
        }
    };
    QObject::connect(raw, &QWebSocket::connected, race.get(), [settle] { settle(PcRelayTryEnd::connected); });
    QObject::connect(raw, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), race.get(), [settle, socketError](QAbstractSocket::SocketError error) {
        *socketError = error;
        settle(PcRelayTryEnd::failed);
    });
    QObject::connect(raw, &QWebSocket::disconnected, race.get(), [settle] { settle(PcRelayTryEnd::failed); });
    if (cancel) {
        QObject::connect(cancel.get(), &OneShotCompletion::finished, race.get(), [settle] { settle(PcRelayTryEnd::cancelled); });
    }
    std::unique_ptr<AppTimer> timer = clock.createTimer();
    timer->setSingleShot(true);
    QObject::connect(timer.get(), &AppTimer::timeout, race.get(), [settle] { settle(PcRelayTryEnd::timedOut); });
    timer->start(timeout);

    if (cancel && cancel->isDone()) {
        settle(PcRelayTryEnd::cancelled);
    } else {
        raw->open(QUrl(uri));
    }
    if (!race->done()) {
        // no object to guard: only the race, the timer and the channel, which the task holds, are read after it
        co_await qCoro(race.get(), &detail::SignalRace::finished);
    }
    timer.reset();

    if (*end == PcRelayTryEnd::connected) {
        co_return Result<WebSocketChannel>::ok(channel);
    }
    const QString errorText = raw->errorString();
    raw->disconnect(race.get());
    raw->abort();
    switch (*end) {
    case PcRelayTryEnd::cancelled:
        co_return Result<WebSocketChannel>::error(Exception(QStringLiteral("PC relay connection cancelled")));
    case PcRelayTryEnd::timedOut:
        co_return Result<WebSocketChannel>::error(TimeoutException(QStringLiteral("PC relay connection timed out")));
    default:
        co_return Result<WebSocketChannel>::error(
            PcRelaySocketException(socketError->value_or(QAbstractSocket::UnknownSocketError), errorText));
    }
}

} // namespace vq
