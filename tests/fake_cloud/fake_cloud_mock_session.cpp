#include "fake_cloud_mock_session.h"

#include "fake_cloud_mock_prep.h"
#include "synthesized_speech.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QTest>
#include <QTimer>
#include <QWebSocket>

#include <cmath>
#include <memory>

namespace vq::test {

QJsonObject FakeMockSessionPeer::Frame::json() const
{
    return binary ? QJsonObject() : QJsonDocument::fromJson(text.toUtf8()).object();
}

FakeMockSessionPeer::FakeMockSessionPeer(QWebSocket *socket, RecordedRequest request, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_request(std::move(request))
{
    connect(socket, &QWebSocket::textMessageReceived, this, [this](const QString &text) {
        m_frames.append(Frame { false, text, {} });
        Q_EMIT frameReceived();
    });
    connect(socket, &QWebSocket::binaryMessageReceived, this, [this](const QByteArray &bytes) {
        m_frames.append(Frame { true, {}, bytes });
        Q_EMIT frameReceived();
    });
    connect(socket, &QWebSocket::pong, this, [this] { ++m_pongs; });
    connect(socket, &QWebSocket::disconnected, this, [this] {
        if (m_socket && m_socket->closeCode() != QWebSocketProtocol::CloseCodeAbnormalDisconnection) {
            m_clientCloseCode = int(m_socket->closeCode());
            m_clientCloseReason = m_socket->closeReason();
        }
        Q_EMIT disconnected();
    });
}

QList<QJsonObject> FakeMockSessionPeer::textFrames() const
{
    QList<QJsonObject> out;
    for (const Frame &frame : m_frames) {
        if (!frame.binary) {
            out.append(frame.json());
        }
    }
    return out;
}

QList<QJsonObject> FakeMockSessionPeer::messagesOfType(const QString &type) const
{
    QList<QJsonObject> out;
    for (const QJsonObject &json : textFrames()) {
        if (json.value(QStringLiteral("type")).toString() == type) {
            out.append(json);
        }
    }
    return out;
}

QList<QByteArray> FakeMockSessionPeer::binaryFrames() const
{
    QList<QByteArray> out;
    for (const Frame &frame : m_frames) {
        if (frame.binary) {
            out.append(frame.bytes);
        }
    }
    return out;
}

bool FakeMockSessionPeer::isConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void FakeMockSessionPeer::sendText(const QString &text)
{
    if (isConnected()) {
        m_socket->sendTextMessage(text);
    }
}

void FakeMockSessionPeer::sendJson(const QJsonObject &json)
{
    sendText(QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact)));
}

void FakeMockSessionPeer::sendBinary(const QByteArray &bytes)
{
    if (isConnected()) {
        m_socket->sendBinaryMessage(bytes);
    }
}

void FakeMockSessionPeer::sendStatus(
    const QString &stage, std::optional<qint64> deadlineAtMs, std::optional<qint64> serverNowMs, std::optional<bool> suggestedAnswers)
{
    QJsonObject status { { QStringLiteral("type"), QStringLiteral("status") }, { QStringLiteral("stage"), stage },
        { QStringLiteral("resumed"), false } };
    if (deadlineAtMs) {
        status.insert(QStringLiteral("deadline_at_ms"), *deadlineAtMs);
    }
    if (serverNowMs) {
        status.insert(QStringLiteral("server_now_ms"), *serverNowMs);
    }
    if (suggestedAnswers) {
        status.insert(QStringLiteral("suggested_answers"), *suggestedAnswers);
    }
    sendJson(status);
}

void FakeMockSessionPeer::sendPcm(const QByteArray &pcm, int frameBytes)
{
    for (qsizetype at = 0; at < pcm.size(); at += frameBytes) {
        sendBinary(pcm.mid(at, frameBytes));
    }
}

void FakeMockSessionPeer::sendSegment(const QString &responseId, const QByteArray &pcm, int frameBytes)
{
    sendJson({ { QStringLiteral("type"), QStringLiteral("audio_segment_start") }, { QStringLiteral("response_id"), responseId } });
    sendPcm(pcm, frameBytes);
    sendJson({ { QStringLiteral("type"), QStringLiteral("audio_segment_end") }, { QStringLiteral("response_id"), responseId },
        { QStringLiteral("audio_ms"), qint64(pcm.size() / 48) } });
}

void FakeMockSessionPeer::sendCaption(const QString &key, const QString &speaker, const QString &text, bool completed, const QString &responseId)
{
    QJsonObject caption { { QStringLiteral("type"), QStringLiteral("caption") }, { QStringLiteral("key"), key },
        { QStringLiteral("text"), text }, { QStringLiteral("speaker"), speaker }, { QStringLiteral("completed"), completed } };
    if (!responseId.isEmpty()) {
        caption.insert(QStringLiteral("response_id"), responseId);
    }
    sendJson(caption);
}

void FakeMockSessionPeer::sendSpeechStarted(const QString &captionKey)
{
    QJsonObject message { { QStringLiteral("type"), QStringLiteral("speech_started") } };
    if (!captionKey.isEmpty()) {
        message.insert(QStringLiteral("caption_key"), captionKey);
    }
    sendJson(message);
}

void FakeMockSessionPeer::sendInterruptedTranscript(const QString &responseId, const QString &status, const QString &text)
{
    sendJson({ { QStringLiteral("type"), QStringLiteral("interrupted_transcript") }, { QStringLiteral("response_id"), responseId },
        { QStringLiteral("status"), status }, { QStringLiteral("text"), text } });
}

void FakeMockSessionPeer::sendQuestionCard(const QString &responseId, const QString &question, const QString &answer, const QString &answerStatus)
{
    sendJson({ { QStringLiteral("type"), QStringLiteral("question_card") }, { QStringLiteral("response_id"), responseId },
        { QStringLiteral("question"), question }, { QStringLiteral("answer"), answer }, { QStringLiteral("answer_status"), answerStatus } });
}

void FakeMockSessionPeer::sendEnded(const QString &reason)
{
    QJsonObject message { { QStringLiteral("type"), QStringLiteral("ended") } };
    if (!reason.isEmpty()) {
        message.insert(QStringLiteral("reason"), reason);
    }
    sendJson(message);
}

void FakeMockSessionPeer::sendError(const QString &message)
{
    sendJson({ { QStringLiteral("type"), QStringLiteral("error") }, { QStringLiteral("message"), message } });
}

void FakeMockSessionPeer::sendRejection(qint64 code, const QString &message)
{
    sendJson({ { QStringLiteral("code"), code }, { QStringLiteral("msg"), message } });
}

void FakeMockSessionPeer::close()
{
    if (m_socket) {
        m_socket->close();
    }
}

void FakeMockSessionPeer::drop()
{
    if (m_socket) {
        m_socket->abort();
    }
}

bool FakeMockSessionPeer::roundTrip()
{
    if (!m_socket) {
        return false;
    }
    const int answered = m_pongs;
    m_socket->ping();
    return QTest::qWaitFor([this, answered] { return m_pongs > answered; }, 5000);
}

QByteArray mockSessionTone(int ms, int hz)
{
    const int samples = ms * 24;
    QByteArray pcm(samples * 2, Qt::Uninitialized);
    for (int i = 0; i < samples; ++i) {
        const auto value = std::int16_t(std::lround(8000.0 * std::sin(2.0 * M_PI * hz * i / 24000.0)));
        pcm[2 * i] = char(std::uint16_t(value) & 0xFF);
        pcm[2 * i + 1] = char(std::uint16_t(value) >> 8);
    }
    return pcm;
}

namespace {

// The interviewer of tools/devcloud: three questions spoken at 24 kHz, each as an audio segment with
// its caption and question card; the next question follows a few seconds after the previous one
// was heard to its end; a stop is answered by "ended".
// The interviewer's questions as 24 kHz speech, synthesised once for the process: every socket asks
// the same three, and espeak-ng blocks the fake server while it runs.
QByteArray spokenQuestion(int index, const char *spoken)
{
    static QHash<int, QByteArray> synthesised;
    if (const auto found = synthesised.constFind(index); found != synthesised.constEnd()) {
        return *found;
    }
    const std::vector<std::int16_t> speech = synthesizeSpeech(QStringLiteral("en-us"), QString::fromUtf8(spoken), 24000);
    QByteArray pcm(reinterpret_cast<const char *>(speech.data()), qsizetype(speech.size() * 2));
    if (pcm.isEmpty()) {
        pcm = mockSessionTone(1500);
    }
    synthesised.insert(index, pcm);
    return pcm;
}

class ScriptedMockInterviewer : public QObject
{
public:
    ScriptedMockInterviewer(FakeMockSessionPeer &peer, bool suggestedAnswers)
        : QObject(&peer)
        , m_peer(&peer)
    {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        peer.sendStatus(QStringLiteral("ready"), now + 30 * 60 * 1000, now, suggestedAnswers);
        connect(&peer, &FakeMockSessionPeer::frameReceived, this, [this] { readLatest(); });
        QTimer::singleShot(1500, this, [this] { ask(); });
    }

private:
    struct Question {
        const char *spoken;
        const char *text;
        const char *answer;
    };
    static const Question *questions()
    {
        static const Question list[] = {
            { "Please introduce yourself briefly.", "请简单介绍一下你自己。", "先用一句话概括背景，再挑一段与岗位最相关的经历展开。" },
            { "Tell me about a project you are proud of.", "讲一个你最有成就感的项目。", "按背景、你的职责、关键决定和可量化的结果来讲。" },
            { "Why do you want this position?", "你为什么想要这个岗位？", "把岗位要求和你的经历对应起来，说明你能带来的价值。" },
        };
        return list;
    }

    void readLatest()
    {
        const QList<FakeMockSessionPeer::Frame> &frames = m_peer->frames();
        if (frames.isEmpty() || frames.last().binary) {
            return;
        }
        const QJsonObject message = frames.last().json();
        const QString type = message.value(QStringLiteral("type")).toString();
        const QString responseId = message.value(QStringLiteral("response_id")).toString();
        if (type == QLatin1String("stop")) {
            m_peer->sendEnded(QStringLiteral("completed"));
            m_peer->close();
        } else if (type == QLatin1String("playback_completed") && responseId == currentId()) {
            QTimer::singleShot(5000, this, [this] { ask(); });
        } else if (type == QLatin1String("playback_interrupted") && responseId == currentId()) {
            m_peer->sendInterruptedTranscript(responseId, QStringLiteral("ready"), QString::fromUtf8(questions()[m_asked - 1].text).left(6));
            QTimer::singleShot(5000, this, [this] { ask(); });
        }
    }

    [[nodiscard]] QString currentId() const { return QStringLiteral("q%1").arg(m_asked); }

    void ask()
    {
        if (m_asked >= 3 || !m_peer->isConnected()) {
            return;
        }
        const Question &question = questions()[m_asked];
        ++m_asked;
        const QString id = currentId();
        QByteArray pcm = spokenQuestion(m_asked - 1, question.spoken);
        m_peer->sendCaption(QStringLiteral("ai-") + id, QStringLiteral("ai"), QString::fromUtf8(question.text), true, id);
        m_peer->sendSegment(id, pcm);
        m_peer->sendQuestionCard(id, QString::fromUtf8(question.text), QString::fromUtf8(question.answer));
    }

    FakeMockSessionPeer *m_peer;
    int m_asked = 0;
};

} // namespace

FakeMockSessionCloud::FakeMockSessionCloud() = default;
FakeMockSessionCloud::~FakeMockSessionCloud() = default;

void FakeMockSessionCloud::install(FakeCloud &cloud)
{
    Route route;
    route.path = QString::fromLatin1(sessionPath);
    route.webSocket = true;
    route.auth = Auth::Bearer;
    route.query = { QStringLiteral("session_id"), QStringLiteral("suggested_answers") };
    route.requiredQuery = { QStringLiteral("session_id") };
    route.check = [](const RecordedRequest &request) {
        QStringList problems;
        bool ok = false;
        if (request.queryValue(QStringLiteral("session_id")).toLongLong(&ok) < 1 || !ok) {
            problems.append(request.describe() + QStringLiteral(": session_id is not a positive integer"));
        }
        if (request.hasQuery(QStringLiteral("suggested_answers")) && request.queryValue(QStringLiteral("suggested_answers")) != QLatin1String("1")) {
            problems.append(request.describe() + QStringLiteral(": suggested_answers is not 1"));
        }
        return problems;
    };
    cloud.route(route, [this, &cloud](Exchange &exchange) {
        if (m_refuse > 0) {
            --m_refuse;
            exchange.refuseWebSocket(m_refuseStatus);
            return;
        }
        const RecordedRequest request = exchange.request();
        exchange.acceptWebSocket([this, request, &cloud](QWebSocket *socket) {
            m_peers.push_back(std::make_unique<FakeMockSessionPeer>(socket, request));
            FakeMockSessionPeer *peer = m_peers.back().get();
            if (m_scripted) {
                new ScriptedMockInterviewer(*peer, request.queryValue(QStringLiteral("suggested_answers")) == QLatin1String("1"));
                // By hand (tools/devcloud) the session's record ends with its socket, so a trial
                // interview of the first-run flow counts once it is over.
                const qint64 sessionId = request.queryValue(QStringLiteral("session_id")).toLongLong();
                QObject::connect(socket, &QWebSocket::disconnected, &cloud, [&cloud, sessionId] {
                    FakeMockPrepCloud &plans = cloud.area<FakeMockPrepCloud>();
                    for (const FakeMockPrepCloud::Plan &plan : plans.plans()) {
                        if (plan.sessionId == sessionId) {
                            QString &status = plans.session(sessionId).status;
                            if (status == QLatin1String("created") || status == QLatin1String("running")) {
                                status = QStringLiteral("ended");
                            }
                        }
                    }
                });
            }
            if (m_onOpen) {
                m_onOpen(*peer);
            }
        });
    });
}

void FakeMockSessionCloud::seedDemo(FakeCloud &cloud)
{
    Q_UNUSED(cloud);
    m_scripted = true;
}

QList<FakeMockSessionPeer *> FakeMockSessionCloud::peers() const
{
    QList<FakeMockSessionPeer *> out;
    for (const auto &peer : m_peers) {
        out.append(peer.get());
    }
    return out;
}

FakeMockSessionPeer *FakeMockSessionCloud::lastPeer() const
{
    const QList<FakeMockSessionPeer *> all = peers();
    return all.isEmpty() ? nullptr : all.last();
}

} // namespace vq::test
