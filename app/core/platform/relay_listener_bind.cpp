#include "relay_listener_bind.h"

#ifdef Q_OS_WIN
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace vq {

namespace {

constexpr int kRelayBacklog = 16;

QString relaySocketErrorText(int code)
{
#ifdef Q_OS_WIN
    return QStringLiteral("SocketException: bind failed (OS Error: %1)").arg(code);
#else
    return QStringLiteral("SocketException: %1 (OS Error: %1, errno = %2)").arg(QString::fromLocal8Bit(std::strerror(code))).arg(code);
#endif
}

int lastRelaySocketError()
{
#ifdef Q_OS_WIN
    return WSAGetLastError();
#else
    return errno;
#endif
}

} // namespace

void closeRelayDescriptor(qintptr descriptor)
{
#ifdef Q_OS_WIN
    ::closesocket(SOCKET(descriptor));
#else
    ::close(int(descriptor));
#endif
}

NativeBindResult bindRelayListener(const QHostAddress &address, quint16 port)
{
    NativeBindResult result;
    if (address.protocol() != QAbstractSocket::IPv4Protocol) {
        result.cause = QStringLiteral("SocketException: the relay binds IPv4 addresses only");
        return result;
    }
#ifdef Q_OS_WIN
    const SOCKET fd = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (fd == INVALID_SOCKET) {
#else
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
#endif
        const int code = lastRelaySocketError();
        result.cause = relaySocketErrorText(code);
        result.osErrorCode = code;
        return result;
    }
    int one = 1;
#ifdef Q_OS_WIN
    // Nobody else may bind the same address and port while the relay listens.
    ::setsockopt(fd, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char *>(&one), sizeof one);
#else
    // Lets a restarted relay take its port back from connections still in TIME_WAIT; a listener
    // that holds the port still refuses the bind.
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
#endif
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_port = htons(port);
    socketAddress.sin_addr.s_addr = htonl(address.toIPv4Address());
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&socketAddress), sizeof socketAddress) != 0
        || ::listen(fd, kRelayBacklog) != 0) {
        const int code = lastRelaySocketError();
        closeRelayDescriptor(qintptr(fd));
        result.cause = relaySocketErrorText(code);
        result.osErrorCode = code;
        return result;
    }
    result.descriptor = qintptr(fd);
    return result;
}

} // namespace vq
