#pragma once

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTest>
#include <QtEndian>

#include <optional>

namespace vq::test {

// A phone written from the socket up: it can bind its own local address (to be "another phone"),
// send any request head (an Origin, plain HTTP), stay silent to pings, and it records every frame
// and the close code the relay sends.
class RawRelayPhone : public QObject
{
    Q_OBJECT

public:
    explicit RawRelayPhone(QObject *parent = nullptr)
        : QObject(parent)
    {
        connect(&m_socket, &QTcpSocket::readyRead, this, &RawRelayPhone::read);
        connect(&m_socket, &QTcpSocket::disconnected, this, [this] {
            m_disconnected = true;
            Q_EMIT changed();
        });
    }

    // Answer pings (a live phone) or not (a vanished one).
    bool autoPong = true;

    // Connects from `local` (none: any) and sends the request head; `extraHeaders` end in "\r\n".
    bool open(const QHostAddress &server, quint16 port, std::optional<QHostAddress> local = std::nullopt,
              const QByteArray &extraHeaders = {}, bool upgrade = true)
    {
        if (local && !m_socket.bind(*local, 0)) {
            return false;
        }
        m_socket.connectToHost(server, port);
        if (!m_socket.waitForConnected(5000)) {
            return false;
        }
        QByteArray head = "GET / HTTP/1.1\r\nHost: " + server.toString().toLatin1() + ":" + QByteArray::number(port) + "\r\n";
        if (upgrade) {
            head += "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                    "Sec-WebSocket-Version: 13\r\n";
        }
        head += extraHeaders + "\r\n";
        m_socket.write(head);
        return true;
    }

    // Waits for the answer's status line; 101 when upgraded.
    int waitForStatus(int timeoutMs = 5000)
    {
        (void)QTest::qWaitFor([this] { return m_status != 0 || m_disconnected; }, timeoutMs);
        return m_status;
    }

    void sendText(const QByteArray &payload) { sendFrame(0x1, payload); }
    // One text message in frames of at most `fragment` bytes (a text frame, then continuations).
    void sendTextInFragments(const QByteArray &payload, qsizetype fragment)
    {
        for (qsizetype at = 0; at < payload.size(); at += fragment) {
            const bool last = at + fragment >= payload.size();
            sendFrame(at == 0 ? 0x1 : 0x0, payload.mid(at, fragment), last);
        }
    }
    void sendBinary(const QByteArray &payload) { sendFrame(0x2, payload); }

    // Frames received so far (text payloads in order).
    [[nodiscard]] const QList<QByteArray> &texts() const { return m_texts; }
    [[nodiscard]] std::optional<int> closeCode() const { return m_closeCode; }
    [[nodiscard]] const QByteArray &closeReason() const { return m_closeReason; }
    [[nodiscard]] bool disconnected() const { return m_disconnected; }
    [[nodiscard]] int pingsSeen() const { return m_pings; }
    [[nodiscard]] QHostAddress localAddress() const { return m_socket.localAddress(); }

    bool waitForTexts(int count, int timeoutMs = 5000)
    {
        return QTest::qWaitFor([&] { return m_texts.size() >= count; }, timeoutMs);
    }
    bool waitForClose(int timeoutMs = 5000)
    {
        return QTest::qWaitFor([&] { return m_closeCode.has_value() || m_disconnected; }, timeoutMs);
    }

Q_SIGNALS:
    void changed();

private:
    void sendFrame(quint8 opcode, const QByteArray &payload, bool fin = true)
    {
        QByteArray frame;
        frame.append(char((fin ? 0x80 : 0x00) | opcode));
        const qint64 n = payload.size();
        if (n < 126) {
            frame.append(char(0x80 | n));
        } else if (n < 65536) {
            frame.append(char(0x80 | 126));
            frame.append(char((n >> 8) & 0xFF)).append(char(n & 0xFF));
        } else {
            frame.append(char(0x80 | 127));
            for (int shift = 56; shift >= 0; shift -= 8) {
                frame.append(char((n >> shift) & 0xFF));
            }
        }
        const quint32 key = QRandomGenerator::global()->generate();
        const char mask[4] = {char(key >> 24), char(key >> 16), char(key >> 8), char(key)};
        frame.append(mask, 4);
        QByteArray masked = payload;
        for (qint64 i = 0; i < n; ++i) {
            masked[i] = char(masked[i] ^ mask[i % 4]);
        }
        frame.append(masked);
        m_socket.write(frame);
    }

    void read()
    {
        m_buffer.append(m_socket.readAll());
        if (m_status == 0) {
            const qsizetype end = m_buffer.indexOf("\r\n\r\n");
            if (end < 0) {
                return;
            }
            const QByteArray statusLine = m_buffer.left(m_buffer.indexOf("\r\n"));
            m_status = statusLine.split(' ').value(1).toInt();
            m_buffer.remove(0, end + 4);
        }
        while (parseOneFrame()) {
        }
        Q_EMIT changed();
    }

    bool parseOneFrame()
    {
        if (m_buffer.size() < 2) {
            return false;
        }
        const auto *b = reinterpret_cast<const uchar *>(m_buffer.constData());
        const bool fin = b[0] & 0x80;
        const int opcode = b[0] & 0x0F;
        qint64 length = b[1] & 0x7F;
        qsizetype offset = 2;
        if (length == 126) {
            if (m_buffer.size() < 4) {
                return false;
            }
            length = qFromBigEndian<quint16>(b + 2);
            offset = 4;
        } else if (length == 127) {
            if (m_buffer.size() < 10) {
                return false;
            }
            length = qint64(qFromBigEndian<quint64>(b + 2));
            offset = 10;
        }
        if (m_buffer.size() < offset + length) {
            return false;
        }
        const QByteArray payload = m_buffer.mid(offset, length);
        m_buffer.remove(0, offset + length);
        if (opcode == 0x9) {
            ++m_pings;
            if (autoPong) {
                sendFrame(0xA, payload);
            }
        } else if (opcode == 0x8) {
            if (payload.size() >= 2) {
                m_closeCode = qFromBigEndian<quint16>(payload.constData());
                m_closeReason = payload.mid(2);
            } else {
                m_closeCode = 1005;
            }
        } else if (opcode == 0x1 || opcode == 0x0) {
            m_partial.append(payload);
            if (fin) {
                m_texts.append(m_partial);
                m_partial.clear();
            }
        }
        return true;
    }

    QTcpSocket m_socket;
    QByteArray m_buffer;
    QByteArray m_partial;
    int m_status = 0;
    QList<QByteArray> m_texts;
    std::optional<int> m_closeCode;
    QByteArray m_closeReason;
    bool m_disconnected = false;
    int m_pings = 0;
};

} // namespace vq::test
