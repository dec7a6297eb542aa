#pragma once

#include <QHostAddress>
#include <QString>

#include <optional>

namespace vq {

// A listening socket bound natively, so that a refusal keeps the system's error number (which the
// relay screen shows); QTcpServer then takes the descriptor.
struct NativeBindResult {
    std::optional<qintptr> descriptor;
    QString cause;
    std::optional<int> osErrorCode;
};

// Binds and listens on `address` (IPv4) and `port` (0: any free port).
NativeBindResult bindRelayListener(const QHostAddress &address, quint16 port);
void closeRelayDescriptor(qintptr descriptor);

} // namespace vq
