#include "mock_interview_session_transport.h"

#include "api/api_client.h"
#include "utils/exceptions.h"
#include "utils/json_integer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QUrl>
#include <QUrlQuery>
#include <QWebSocket>

#include <cmath>
#include <limits>

namespace vq {

MockInterviewSessionConnection::~MockInterviewSessionConnection() = default;

MockInterviewSessionTransport::~MockInterviewSessionTransport() = default;

IoMockInterviewSessionConnection::IoMockInterviewSessionConnection(WebSocketChannel channel)
    : m_channel(std::move(channel))
{
    WebSocketConnection *socket = m_channel.get();
    QObject::connect(socket, &WebSocketConnection::textMessageReceived, this,
        [this](const QString &text) { Q_EMIT transportEvent(MockInterviewTransportTextEvent { text }); });
    QObject::connect(socket, &WebSocketConnection::binaryMessageReceived, this,
        [this](const QByteArray &bytes) { Q_EMIT transportEvent(MockInterviewTransportBinaryEvent { bytes }); });
    QObject::connect(socket, &WebSocketConnection::disconnected, this, [this] {
        if (m_ended) {
            return;
        }
        m_ended = true;
        m_closed = true;
        Q_EMIT transportEvent(MockInterviewTransportClosedEvent {});
    });
    if (QWebSocket *raw = socket->socket()) {
        QObject::connect(raw, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this] {
            if (!m_ended && m_started) {
                Q_EMIT transportEvent(MockInterviewTransportErrorEvent {});
            }
        });
    }
}

IoMockInterviewSessionConnection::~IoMockInterviewSessionConnection()
{
    if (!m_closed && m_channel) {
        m_channel->close(QWebSocketProtocol::CloseCodeNormal, QString());
    }
}

void IoMockInterviewSessionConnection::startEvents()
{
    if (!m_started) {
        m_started = true;
        m_channel->startReceiving();
    }
}

void IoMockInterviewSessionConnection::ensureOpen() const
{
    if (m_closed) {
        throw StateException(QStringLiteral("Mock interview WebSocket is closed."));
    }
}

void IoMockInterviewSessionConnection::sendText(const QString &text)
{
    ensureOpen();
    m_channel->sendTextMessage(text);
}

void IoMockInterviewSessionConnection::sendBinary(const QByteArray &bytes)
{
    ensureOpen();
    m_channel->sendBinaryMessage(bytes);
}

QCoro::Task<void> IoMockInterviewSessionConnection::close(int code, QString reason)
{
    if (m_closed) {
        co_return;
    }
    m_closed = true;
    m_channel->close(QWebSocketProtocol::CloseCode(code), reason);
    co_return;
}

IoMockInterviewSessionTransport::IoMockInterviewSessionTransport(BaseApiClient &api)
    : m_api(&api)
{ }

QCoro::Task<std::shared_ptr<MockInterviewSessionConnection>> IoMockInterviewSessionTransport::connect(QString url)
{
    // no object to guard: only the answer is read after it
    const Result<WebSocketChannel> result = co_await m_api->connectRawSameOriginWebSocket(std::move(url));
    if (result.isError()) {
        std::rethrow_exception(result.error());
    }
    co_return std::make_shared<IoMockInterviewSessionConnection>(result.value());
}

QString mockInterviewSocketPath(const QString &location, bool suggestedAnswersRequested)
{
    if (!suggestedAnswersRequested) {
        return location;
    }
    QUrl url(location);
    const QUrlQuery query(url);
    QList<std::pair<QString, QString>> items;
    bool placed = false;
    for (const auto &item : query.queryItems(QUrl::FullyDecoded)) {
        if (item.first == QLatin1String("suggested_answers")) {
            if (!placed) {
                items.append({ item.first, QStringLiteral("1") });
                placed = true;
            }
            continue;
        }
        items.append(item);
    }
    if (!placed) {
        items.append({ QStringLiteral("suggested_answers"), QStringLiteral("1") });
    }
    QUrlQuery rebuilt;
    rebuilt.setQueryItems(items);
    url.setQuery(rebuilt);
    return url.toString();
}

namespace {

// A non-empty text field, else none (a field of another kind counts as absent).
std::optional<QString> nonEmptyText(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString() || value.toString().isEmpty()) {
        return std::nullopt;
    }
    return value.toString();
}

QString textOrEmpty(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

// A finite number above 0 with an integral value, within 64 bits.
std::optional<qint64> positiveWholeMs(const QJsonObject &object, const char *key)
{
    return jsonIntegerInRange(object.value(QLatin1String(key)), JsonFraction::refuse, 1, std::numeric_limits<qint64>::max());
}

} // namespace

MockInterviewServerEvent parseMockInterviewServerMessage(const QString &text)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(text.isEmpty() ? QByteArray("{}") : text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return MockInterviewIgnoredEvent {};
    }
    const QJsonObject object = document.object();
    const QString type = textOrEmpty(object, "type");
    if (type.isEmpty()) {
        // Truncated before the test for 0: {"code":0.5} is no rejection, as {"code":0} is none.
        const std::optional<qint64> code = jsonInteger<qint64>(object.value(QLatin1String("code")), JsonFraction::truncate);
        if (code && *code != 0) {
            return MockInterviewRejectedEvent { *code };
        }
    }
    if (type == QLatin1String("status")) {
        MockInterviewStatusEvent status;
        status.stage = textOrEmpty(object, "stage");
        status.resumed = object.value(QLatin1String("resumed")).toBool(false) && object.value(QLatin1String("resumed")).isBool();
        status.deadlineAtMs = positiveWholeMs(object, "deadline_at_ms");
        status.serverNowMs = positiveWholeMs(object, "server_now_ms");
        const QJsonValue suggested = object.value(QLatin1String("suggested_answers"));
        if (suggested.isBool()) {
            status.suggestedAnswers = suggested.toBool();
        }
        return status;
    }
    if (type == QLatin1String("speech_started")) {
        return MockInterviewSpeechStartedEvent { nonEmptyText(object, "caption_key") };
    }
    if (type == QLatin1String("audio_segment_start")) {
        const auto responseId = nonEmptyText(object, "response_id");
        if (!responseId) {
            return MockInterviewIgnoredEvent {};
        }
        return MockInterviewAudioSegmentStartEvent { *responseId };
    }
    if (type == QLatin1String("audio_segment_end")) {
        const auto responseId = nonEmptyText(object, "response_id");
        const QJsonValue audioMs = object.value(QLatin1String("audio_ms"));
        if (!responseId || !audioMs.isDouble() || !std::isfinite(audioMs.toDouble()) || audioMs.toDouble() <= 0) {
            return MockInterviewIgnoredEvent {};
        }
        return MockInterviewAudioSegmentEndEvent { *responseId };
    }
    if (type == QLatin1String("caption")) {
        const auto key = nonEmptyText(object, "key");
        const auto captionText = nonEmptyText(object, "text");
        if (!key || !captionText) {
            return MockInterviewIgnoredEvent {};
        }
        const QJsonValue completed = object.value(QLatin1String("completed"));
        return MockInterviewCaptionEvent { *key,
            textOrEmpty(object, "speaker") == QLatin1String("user") ? MockInterviewSpeaker::user : MockInterviewSpeaker::ai, *captionText,
            completed.isBool() && completed.toBool(), nonEmptyText(object, "response_id") };
    }
    if (type == QLatin1String("interrupted_transcript")) {
        const auto responseId = nonEmptyText(object, "response_id");
        const auto status = mockInterviewInterruptedTranscriptStatusFrom(textOrEmpty(object, "status"));
        if (!responseId || !status) {
            return MockInterviewIgnoredEvent {};
        }
        const QString heard = textOrEmpty(object, "text").trimmed();
        return MockInterviewInterruptedTranscriptEvent { *responseId, *status, heard.isEmpty() ? std::nullopt : std::optional(heard) };
    }
    if (type == QLatin1String("question_card")) {
        const auto responseId = nonEmptyText(object, "response_id");
        const QString question = textOrEmpty(object, "question").trimmed();
        if (!responseId || question.isEmpty()) {
            return MockInterviewIgnoredEvent {};
        }
        return MockInterviewQuestionCardEvent { MockInterviewQuestionCard {
            *responseId, question, textOrEmpty(object, "answer"), mockInterviewAnswerStatusFrom(textOrEmpty(object, "answer_status")) } };
    }
    if (type == QLatin1String("ended")) {
        return MockInterviewEndedEvent { textOrEmpty(object, "reason") };
    }
    if (type == QLatin1String("error")) {
        return MockInterviewRuntimeErrorEvent {};
    }
    return MockInterviewIgnoredEvent {};
}

std::chrono::milliseconds mockInterviewReconnectBackoff(int attempt)
{
    if (attempt <= 0) {
        return std::chrono::milliseconds(2000);
    }
    if (attempt == 1) {
        return std::chrono::milliseconds(3000);
    }
    return std::chrono::milliseconds(4000);
}

bool mockInterviewGraceExhausted(int attempt, const QDateTime &graceDeadline, const QDateTime &now)
{
    return now.addMSecs(mockInterviewReconnectBackoff(attempt).count()) > graceDeadline;
}

} // namespace vq
