#include "pc_relay_client.h"

#include "utils/guarded.h"
#include "utils/signal_wait.h"

#include <QPointer>
#include <QTimer>

namespace vq {

PcRelayClient::PcRelayClient(WebSocketChannel channel, std::optional<PcRelayPairingInfo> pairing, QObject *parent)
    : QObject(parent)
    , m_channel(std::move(channel))
    , m_pairing(std::move(pairing))
{
    qRegisterMetaType<vq::PcRelayEvent>();
    if (!m_channel) {
        m_ended = true;
        return;
    }
    connect(m_channel.get(), &WebSocketConnection::textMessageReceived, this, &PcRelayClient::handleText);
    connect(m_channel.get(), &WebSocketConnection::disconnected, this, &PcRelayClient::handleEnd);
    // Kept frames are delivered once the owner has had the chance to listen.
    QTimer::singleShot(0, this, [this] {
        if (m_channel) {
            m_channel->startReceiving();
        }
    });
}

PcRelayClient::~PcRelayClient()
{
    markGone(this);
    if (m_channel) {
        m_channel->disconnect(this);
        if (m_channel->isOpen()) {
            m_channel->close();
        }
    }
}

bool PcRelayClient::sendText(const QByteArray &utf8Json)
{
    if (m_ended || !m_channel || !m_channel->isOpen()) {
        return false;
    }
    m_channel->sendTextMessage(QString::fromUtf8(utf8Json));
    return true;
}

QCoro::Task<void> PcRelayClient::close()
{
    if (m_ended || !m_channel) {
        co_return;
    }
    const GuardedPointer<PcRelayClient> self(this);
    if (m_channel->socket()->state() == QAbstractSocket::UnconnectedState) {
        handleEnd();
        co_return;
    }
    m_channel->close();
    // The socket may report its end from inside close().
    if (self && !m_ended) {
        co_await waitForSignalOrDestroyed(this, &PcRelayClient::ended); // no object to guard: nothing follows
    }
}

void PcRelayClient::handleText(const QString &text)
{
    if (m_ended) {
        return;
    }
    std::optional<PcRelayEvent> event;
    try {
        event = PcRelayCodec::parseEvent(text);
    } catch (const std::exception &) {
        Q_EMIT eventFailed(exceptionText(std::current_exception()));
        return;
    }
    if (event) {
        Q_EMIT eventReceived(*event);
    }
}

void PcRelayClient::handleEnd()
{
    if (m_ended) {
        return;
    }
    m_ended = true;
    Q_EMIT ended();
}

} // namespace vq
