#pragma once

#include "pc_relay_protocol.h"

#include <QString>

#include <optional>

namespace vq {

// Where and how a phone reaches the PC relay. Version 1 (interview): "host:port". Version 2
// (written test): the canonical URI ws://host:port/?v=2&purpose=written_test&token=… .
struct PcRelayPairingInfo {
    QString host;
    int port = 0;
    int protocolVersion = 1;
    PcRelayWirePurpose purpose = PcRelayWirePurpose::interview;
    std::optional<QString> token;

    // "ws://" + host + ":" + port + "/"
    [[nodiscard]] QString webSocketUri() const;
    // Version 2: the canonical pairing URI, token included; version 1: webSocketUri().
    [[nodiscard]] QString pairingUri() const;
    // Version 2: pairingUri(); version 1: host + ":" + port.
    [[nodiscard]] QString pairingAddress() const;
    // For logs and errors: never the token ("ws://host:port/…" for version 2).
    [[nodiscard]] QString toString() const;

    // Either pairing text, leniently. Raises FormatException with one of the protocol's texts.
    static PcRelayPairingInfo parse(const QString &text);
    // Only the exact canonical written-test URI. Raises FormatException.
    static PcRelayPairingInfo parseSecureWrittenTest(const QString &text);

    friend bool operator==(const PcRelayPairingInfo &, const PcRelayPairingInfo &) = default;
};

// Whether `token` has the shape of a pairing token: 43 URL-safe Base64 characters.
bool isPcRelayPairingTokenShape(const QString &token);

} // namespace vq
