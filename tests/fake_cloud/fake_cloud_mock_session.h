#pragma once

#include "fake_cloud.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;
class QWebSocket;

namespace vq::test {

// The server side of one mock-interview session socket: records every frame the client sends, in
// order, and sends what the test scripts (status, segments of 24 kHz PCM, captions, interrupted
// transcripts, cards, ended, error, rejections by code), or closes or drops the connection.
class FakeMockSessionPeer : public QObject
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

    FakeMockSessionPeer(QWebSocket *socket, RecordedRequest request, QObject *parent = nullptr);

    // The upgrade request (path, query, headers).
    [[nodiscard]] const RecordedRequest &request() const { return m_request; }
    [[nodiscard]] const QList<Frame> &frames() const { return m_frames; }
    [[nodiscard]] QList<QJsonObject> textFrames() const;
    // The text frames of one "type", in order.
    [[nodiscard]] QList<QJsonObject> messagesOfType(const QString &type) const;
    [[nodiscard]] QList<QByteArray> binaryFrames() const;
    [[nodiscard]] bool isConnected() const;
    // The close code and reason the client sent, once it closed the connection with a close frame.
    [[nodiscard]] std::optional<int> clientCloseCode() const { return m_clientCloseCode; }
    [[nodiscard]] QString clientCloseReason() const { return m_clientCloseReason; }

    void sendText(const QString &text);
    void sendJson(const QJsonObject &json);
    void sendBinary(const QByteArray &bytes);
    // {"type": "status", "stage": stage, "resumed": false, …} with the deadline fields when given.
    void sendStatus(const QString &stage, std::optional<qint64> deadlineAtMs = std::nullopt, std::optional<qint64> serverNowMs = std::nullopt,
        std::optional<bool> suggestedAnswers = std::nullopt);
    void sendReady(std::optional<bool> suggestedAnswers = std::nullopt) { sendStatus(QStringLiteral("ready"), std::nullopt, std::nullopt, suggestedAnswers); }
    // "audio_segment_start", the PCM in binary frames of at most `frameBytes`, "audio_segment_end".
    void sendSegment(const QString &responseId, const QByteArray &pcm, int frameBytes = 4800);
    // The PCM alone in frames of at most `frameBytes` (legacy mode: no segment messages).
    void sendPcm(const QByteArray &pcm, int frameBytes = 4800);
    void sendCaption(const QString &key, const QString &speaker, const QString &text, bool completed, const QString &responseId = {});
    void sendSpeechStarted(const QString &captionKey = {});
    void sendInterruptedTranscript(const QString &responseId, const QString &status, const QString &text = {});
    void sendQuestionCard(const QString &responseId, const QString &question, const QString &answer, const QString &answerStatus = QStringLiteral("done"));
    void sendEnded(const QString &reason = {});
    void sendError(const QString &message = QStringLiteral("internal error"));
    // A rejection: {"code": code, "msg": message} without a type.
    void sendRejection(qint64 code, const QString &message = QStringLiteral("rejected"));
    // Closes normally, or drops the connection without a close frame.
    void close();
    void drop();
    // Pings the client and waits for its pong. The client answers a ping only once it has read every
    // frame sent before it, so afterwards those frames have reached the client's handlers: a test
    // can then check that they changed nothing. False when no pong came within five seconds.
    [[nodiscard]] bool roundTrip();

Q_SIGNALS:
    void frameReceived();
    // The connection has ended, whoever ended it.
    void disconnected();

private:
    QPointer<QWebSocket> m_socket;
    RecordedRequest m_request;
    QList<Frame> m_frames;
    std::optional<int> m_clientCloseCode;
    QString m_clientCloseReason;
    int m_pongs = 0;
};

// Silence-free test tone: `ms` milliseconds of 24 kHz mono s16le.
[[nodiscard]] QByteArray mockSessionTone(int ms, int hz = 440);

// "/api/mock-interview/session": a bearer-authorised WebSocket with `session_id` and optionally
// `suggested_answers`. Each accepted socket becomes a peer that the test scripts; by default
// (tools/devcloud) a scripted interviewer speaks to it instead.
class FakeMockSessionCloud final : public FakeCloudArea
{
public:
    static constexpr const char *sessionPath = "/api/mock-interview/session";

    FakeMockSessionCloud();
    ~FakeMockSessionCloud() override;
    void install(FakeCloud &cloud) override;
    void seedDemo(FakeCloud &cloud) override;

    // Every peer so far, in the order the sockets opened.
    [[nodiscard]] QList<FakeMockSessionPeer *> peers() const;
    [[nodiscard]] FakeMockSessionPeer *lastPeer() const;
    // Called for each new peer, before any frame of the client is read.
    void setOnOpen(std::function<void(FakeMockSessionPeer &)> onOpen) { m_onOpen = std::move(onOpen); }
    // The next upgrades are refused with HTTP.
    void refuseNextUpgrades(int count, int status = 503)
    {
        m_refuse = count;
        m_refuseStatus = status;
    }
    // Answers every socket with the scripted interviewer (three spoken questions).
    void setScriptedInterviewer(bool on) { m_scripted = on; }

private:
    std::vector<std::unique_ptr<FakeMockSessionPeer>> m_peers;
    std::function<void(FakeMockSessionPeer &)> m_onOpen;
    int m_refuse = 0;
    int m_refuseStatus = 503;
    bool m_scripted = false;
};

} // namespace vq::test
