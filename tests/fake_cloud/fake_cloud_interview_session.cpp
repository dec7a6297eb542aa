#include "fake_cloud_interview_session.h"

#include <QJsonDocument>
#include <QWebSocket>

namespace vq::test {

QJsonObject FakeInterviewSessionPeer::Frame::json() const
{
    return binary ? QJsonObject() : QJsonDocument::fromJson(text.toUtf8()).object();
}

FakeInterviewSessionPeer::FakeInterviewSessionPeer(QWebSocket *socket, FakeInterviewSessionScript script, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_script(std::move(script))
{
    connect(socket, &QWebSocket::textMessageReceived, this, [this](const QString &text) { received(Frame { false, text, {} }); });
    connect(socket, &QWebSocket::binaryMessageReceived, this,
        [this](const QByteArray &bytes) { received(Frame { true, {}, bytes }); });
    connect(socket, &QWebSocket::disconnected, this, [this] {
        if (m_socket && m_socket->closeCode() != QWebSocketProtocol::CloseCodeAbnormalDisconnection) {
            m_clientCloseCode = int(m_socket->closeCode());
        }
    });
    for (const QString &text : std::as_const(m_script.onOpen)) {
        socket->sendTextMessage(text);
    }
    if (m_script.closeAfterOpen) {
        socket->close();
    }
}

QList<QJsonObject> FakeInterviewSessionPeer::textFrames() const
{
    QList<QJsonObject> out;
    for (const Frame &frame : m_frames) {
        if (!frame.binary) {
            out.append(frame.json());
        }
    }
    return out;
}

QList<QByteArray> FakeInterviewSessionPeer::binaryFrames() const
{
    QList<QByteArray> out;
    for (const Frame &frame : m_frames) {
        if (frame.binary) {
            out.append(frame.bytes);
        }
    }
    return out;
}

QList<QJsonObject> FakeInterviewSessionPeer::lifecycleMessages() const
{
    QList<QJsonObject> out;
    for (const QJsonObject &json : textFrames()) {
        if (json.contains(QStringLiteral("client_lifecycle"))) {
            out.append(json.value(QStringLiteral("client_lifecycle")).toObject());
        }
    }
    return out;
}

bool FakeInterviewSessionPeer::isConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void FakeInterviewSessionPeer::received(Frame frame)
{
    const QJsonObject json = frame.json();
    m_frames.append(std::move(frame));
    if (m_script.acknowledgeLifecycle && json.contains(QStringLiteral("client_lifecycle"))) {
        const qint64 seq = json.value(QStringLiteral("client_lifecycle")).toObject().value(QStringLiteral("seq")).toInteger();
        sendLifecycle(seq, ++m_stateVersion, QStringLiteral("active"), QStringLiteral("client_resumed"));
    }
    Q_EMIT frameReceived();
}

void FakeInterviewSessionPeer::sendText(const QString &text)
{
    if (isConnected()) {
        m_socket->sendTextMessage(text);
    }
}

void FakeInterviewSessionPeer::sendJson(const QJsonObject &json)
{
    sendText(QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact)));
}

void FakeInterviewSessionPeer::sendReady(qint64 sessionId, bool lifecycle)
{
    QJsonObject ready { { QStringLiteral("type"), QStringLiteral("edge_session_ready") }, { QStringLiteral("session_id"), sessionId } };
    if (lifecycle) {
        ready.insert(QStringLiteral("capabilities"), QJsonObject { { QStringLiteral("session_lifecycle"), 1 } });
    }
    sendJson(ready);
}

void FakeInterviewSessionPeer::sendLifecycle(
    qint64 ackSeq, qint64 stateVersion, const QString &state, const QString &reason, qint64 recoveryGeneration)
{
    m_stateVersion = std::max(m_stateVersion, stateVersion);
    sendJson({ { QStringLiteral("type"), QStringLiteral("session_lifecycle") }, { QStringLiteral("version"), 1 },
        { QStringLiteral("session_id"), m_script.sessionId }, { QStringLiteral("ack_seq"), ackSeq },
        { QStringLiteral("state_version"), stateVersion }, { QStringLiteral("recovery_generation"), recoveryGeneration },
        { QStringLiteral("state"), state }, { QStringLiteral("reason"), reason } });
}

void FakeInterviewSessionPeer::sendMessage(const QString &id, const QString &question, const QString &answer)
{
    sendJson({ { QStringLiteral("code"), 0 },
        { QStringLiteral("data"),
            QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("question"), question }, { QStringLiteral("answer"), answer } } } });
}

void FakeInterviewSessionPeer::sendCode(qint64 code, const QString &message)
{
    sendJson({ { QStringLiteral("code"), code }, { QStringLiteral("msg"), message } });
}

void FakeInterviewSessionPeer::close()
{
    if (m_socket) {
        m_socket->close();
    }
}

void FakeInterviewSessionPeer::drop()
{
    if (m_socket) {
        m_socket->abort();
    }
}

} // namespace vq::test
