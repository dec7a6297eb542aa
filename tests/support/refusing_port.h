#pragma once

// A loopback port where nothing listens, for as long as this object lives: connections to it are
// refused. A socket is bound to the port and never listens, and shares the port with no one, so no
// other server (another test program running beside this one among them) can open there meanwhile.
// A server opened and closed again leaves its port free for any process to take: a request meant to
// be refused then reaches that other program's server, and fails both tests.
#include <QHostAddress>
#include <QString>
#include <QTcpSocket>

namespace vq::test {

class RefusingPort
{
public:
    RefusingPort() { m_bound = m_socket.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress); }

    RefusingPort(const RefusingPort &) = delete;
    RefusingPort &operator=(const RefusingPort &) = delete;

    // False when no port could be held.
    [[nodiscard]] bool isValid() const { return m_bound && m_socket.localPort() != 0; }
    [[nodiscard]] quint16 port() const { return m_socket.localPort(); }
    // "http://127.0.0.1:<port>", no path.
    [[nodiscard]] QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

private:
    QTcpSocket m_socket;
    bool m_bound = false;
};

} // namespace vq::test
