#pragma once

#include "pc_relay_pairing_info.h"
#include "pc_relay_protocol.h"

#include "api/web_socket_channel.h"

#include <QObject>

#include <QCoro/QCoroTask>

#include <optional>

namespace vq {

// The phone's end of a relay connection: every incoming text frame becomes a PcRelayEvent. A frame
// that is none of the protocol's is skipped; one that does not decode (malformed JSON, undecodable
// audio) is reported through `eventFailed` and the stream goes on. `ended` closes the stream.
class PcRelayClient : public QObject
{
    Q_OBJECT

public:
    // Takes the open connection; frames are read from the first event-loop turn after this.
    explicit PcRelayClient(WebSocketChannel channel, std::optional<PcRelayPairingInfo> pairing = std::nullopt,
                           QObject *parent = nullptr);
    ~PcRelayClient() override;

    [[nodiscard]] const std::optional<PcRelayPairingInfo> &pairing() const { return m_pairing; }
    [[nodiscard]] bool isClosed() const { return m_ended; }
    // Sends one text frame (the phone's hello and commands); false when the connection has ended.
    bool sendText(const QByteArray &utf8Json);
    // Closes the connection without a close code; completes once it has ended.
    QCoro::Task<void> close();

Q_SIGNALS:
    void eventReceived(const vq::PcRelayEvent &event);
    void eventFailed(const QString &error);
    void ended();

private:
    void handleText(const QString &text);
    void handleEnd();

    WebSocketChannel m_channel;
    std::optional<PcRelayPairingInfo> m_pairing;
    bool m_ended = false;
};

} // namespace vq
