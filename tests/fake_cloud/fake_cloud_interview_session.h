#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

#include <QWebSocket>

namespace vq::test {

// How the server side of a live-interview session socket (cloud or edge) behaves, set per test.
struct FakeInterviewSessionScript {
    // Text frames sent the moment the socket opens, in order (an edge node's ready frame).
    QStringList onOpen;
    // The server closes the connection right after the frames of `onOpen`, with no pause between.
    bool closeAfterOpen = false;
    // Each client lifecycle message is acknowledged with an "active" lifecycle frame that covers
    // its seq; false: the server never acknowledges.
    bool acknowledgeLifecycle = true;
    // The session id the acknowledgements name (the one the ready frame announced).
    qint64 sessionId = 1;
};

// The server side of one session socket: records every frame the client sends, in order, and
// plays the script. Tests send further frames, close or drop the connection through it.
class FakeInterviewSessionPeer : public QObject
{
    Q_OBJECT

public:
    struct Frame {
        bool binary = false;
        QString text;
        QByteArray bytes;
        // The text frame as a JSON object (empty when it is not one).
        [[nodiscard]] QJsonObject json() const;
    };

    FakeInterviewSessionPeer(QWebSocket *socket, FakeInterviewSessionScript script, QObject *parent = nullptr);

    [[nodiscard]] QWebSocket *socket() const { return m_socket; }
    [[nodiscard]] const QList<Frame> &frames() const { return m_frames; }
    [[nodiscard]] QList<QJsonObject> textFrames() const;
    [[nodiscard]] QList<QByteArray> binaryFrames() const;
    // The client's lifecycle payloads ("client_lifecycle"), in order.
    [[nodiscard]] QList<QJsonObject> lifecycleMessages() const;
    [[nodiscard]] bool isConnected() const;
    // The close code the client sent, once the connection has ended with a close frame.
    [[nodiscard]] std::optional<int> clientCloseCode() const { return m_clientCloseCode; }

    void sendText(const QString &text);
    void sendJson(const QJsonObject &json);
    // {"type": "edge_session_ready", "session_id": id, "capabilities": {"session_lifecycle": 1}}.
    void sendReady(qint64 sessionId, bool lifecycle);
    // A "session_lifecycle" frame of version 1.
    void sendLifecycle(qint64 ackSeq, qint64 stateVersion, const QString &state, const QString &reason,
                       qint64 recoveryGeneration = 0);
    // A message frame in the envelope {"code": 0, "data": {...}}.
    void sendMessage(const QString &id, const QString &question, const QString &answer);
    // An envelope with a business code: {"code": code, "msg": message}.
    void sendCode(qint64 code, const QString &message);
    // The session id later acknowledgements name.
    void setSessionId(qint64 sessionId) { m_script.sessionId = sessionId; }
    // Closes normally, or drops the connection without a close frame.
    void close();
    void drop();

Q_SIGNALS:
    void frameReceived();

private:
    void received(Frame frame);

    QPointer<QWebSocket> m_socket;
    FakeInterviewSessionScript m_script;
    QList<Frame> m_frames;
    qint64 m_stateVersion = 0;
    std::optional<int> m_clientCloseCode;
};

} // namespace vq::test
