#include "interview_server_frame_parser.h"

#include "interview/api/interview_json.h"
#include "utils/exceptions.h"
#include "utils/type_error.h"

#include <QJsonDocument>

#include <utility>

namespace vq {

namespace ij = interview_json;

namespace {

const QString kFailedToProcess = QStringLiteral("Failed to process data: ");

const QSet<QString> &nonTerminalErrorReasons()
{
    static const QSet<QString> reasons{
        QStringLiteral("invalid_audio_frame"),
        QStringLiteral("invalid_audio_payload"),
        QStringLiteral("invalid_audio_source"),
        QStringLiteral("invalid_message_type"),
    };
    return reasons;
}

std::optional<QString> reasonForCode(qint64 code)
{
    switch (code) {
    case 407010:
        return QStringLiteral("pause_grace_expired");
    case 407011:
        return QStringLiteral("client_audio_unavailable");
    case 407012:
        return QStringLiteral("asr_provider_timeout");
    case 407013:
        return QStringLiteral("asr_provider_failed");
    case 407014:
        return QStringLiteral("asr_recovery_failed");
    case 407015:
        return QStringLiteral("transport_unavailable");
    case 407016:
        return QStringLiteral("session_authorization_expired");
    default:
        return std::nullopt;
    }
}

bool isAbsent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

// Numeric equality with 1, as the protocol compares its version markers.
bool equalsOne(const QJsonValue &value)
{
    return value.isDouble() && value.toDouble() == 1.0;
}

// (text, translation) of a value that may itself be a JSON object {transcript, translation}.
std::pair<QString, QString> translatedText(const QJsonValue &value, const QJsonValue &translation)
{
    const QString v = ij::trimmedText(value);
    const QString t = ij::trimmedText(translation);
    if (!v.isEmpty() && v.startsWith(QLatin1Char('{')) && v.endsWith(QLatin1Char('}'))) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(v.toUtf8(), &error);
        if (error.error == QJsonParseError::NoError && doc.isObject()) {
            const QJsonObject object = doc.object();
            if (object.contains(QStringLiteral("transcript")) || object.contains(QStringLiteral("translation"))) {
                return {ij::trimmedText(object.value(QStringLiteral("transcript"))),
                        t.isEmpty() ? ij::trimmedText(object.value(QStringLiteral("translation"))) : t};
            }
        }
    }
    return {v, t};
}

InterviewSessionTransportEvent normalizeMessageData(const QJsonObject &data)
{
    const QString id = ij::trimmedText(data.value(QStringLiteral("id")));
    if (id.isEmpty()) {
        throw FormatException(QStringLiteral("Server response message id is missing"));
    }
    const auto [question, questionTranslation] =
        translatedText(data.value(QStringLiteral("question")), data.value(QStringLiteral("question_translation")));
    const auto [sound, soundTranslation] =
        translatedText(data.value(QStringLiteral("sound")), data.value(QStringLiteral("sound_translation")));
    const QString microphone = translatedText(data.value(QStringLiteral("microphone")), QJsonValue()).first;
    const QString answer = ij::trimmedText(data.value(QStringLiteral("answer")));
    if (question.isEmpty() && questionTranslation.isEmpty() && answer.isEmpty() && sound.isEmpty()
        && soundTranslation.isEmpty() && microphone.isEmpty()) {
        return InterviewSessionIgnoredEvent{};
    }
    return InterviewSessionMessageEvent{
        InterviewCopilotMessage{id, question, answer, sound, microphone, soundTranslation, questionTranslation}};
}

InterviewSessionTransportEvent envelopeEvent(const QJsonObject &json)
{
    const auto code = ij::truncatedNumber(json.value(QStringLiteral("code")));
    if (!code) {
        throw FormatException(QStringLiteral("Server response code is missing"));
    }
    if (*code == 407002) {
        return InterviewSessionTransportErrorEvent{QStringLiteral("Insufficient balance, please recharge"),
                                                   QStringLiteral("insufficient_points"), true};
    }
    const QJsonValue data = json.value(QStringLiteral("data"));
    if (*code != 0) {
        std::optional<QString> reason;
        const QJsonValue dataReason = data.toObject().value(QStringLiteral("reason"));
        if (data.isObject() && dataReason.isString()) {
            reason = dataReason.toString();
        } else {
            reason = reasonForCode(*code);
        }
        return InterviewSessionTransportErrorEvent{
            ij::text(json.value(QStringLiteral("msg"))) + QLatin1Char('(') + QString::number(*code) + QLatin1Char(')'),
            reason, true};
    }
    if (isAbsent(data)) {
        return InterviewSessionTransportErrorEvent{QStringLiteral("Failed to get data"), std::nullopt, false};
    }
    if (!data.isObject()) {
        throw FormatException(QStringLiteral("Server response data is not an object"));
    }
    return normalizeMessageData(data.toObject());
}

InterviewSessionTransportEvent errorFrameEvent(const QJsonObject &json)
{
    const QJsonValue reasonValue = json.value(QStringLiteral("error"));
    const std::optional<QString> reason = isAbsent(reasonValue) ? std::nullopt : std::optional(ij::text(reasonValue));
    QString message = ij::trimmedText(json.value(QStringLiteral("message")));
    if (message.isEmpty()) {
        message = reason.value_or(QString()).trimmed();
    }
    if (message.isEmpty()) {
        message = QStringLiteral("WebSocket error");
    }
    const bool terminal = !reason || !nonTerminalErrorReasons().contains(*reason);
    return InterviewSessionTransportErrorEvent{message, reason, terminal};
}

} // namespace

QString interviewServerLifecycleStateWireName(InterviewServerLifecycleState state)
{
    switch (state) {
    case InterviewServerLifecycleState::active:
        return QStringLiteral("active");
    case InterviewServerLifecycleState::clientPaused:
        return QStringLiteral("client_paused");
    case InterviewServerLifecycleState::clientSilent:
        return QStringLiteral("client_silent");
    case InterviewServerLifecycleState::recovering:
        return QStringLiteral("recovering");
    case InterviewServerLifecycleState::ended:
        return QStringLiteral("ended");
    }
    return {};
}

std::optional<InterviewServerLifecycleState> interviewServerLifecycleStateFromWire(const QString &name)
{
    for (auto state : {InterviewServerLifecycleState::active, InterviewServerLifecycleState::clientPaused,
                       InterviewServerLifecycleState::clientSilent, InterviewServerLifecycleState::recovering,
                       InterviewServerLifecycleState::ended}) {
        if (interviewServerLifecycleStateWireName(state) == name) {
            return state;
        }
    }
    return std::nullopt;
}

QString toText(const InterviewSessionTransportEvent &event)
{
    return std::visit(
        [](const auto &e) -> QString {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, InterviewSessionReadyEvent>) {
                return QStringLiteral("InterviewSessionReadyEvent(sessionId: ")
                    + (e.sessionId ? QString::number(*e.sessionId) : QStringLiteral("null"))
                    + QStringLiteral(", supportsSessionLifecycle: ")
                    + (e.supportsSessionLifecycle ? QStringLiteral("true") : QStringLiteral("false")) + QLatin1Char(')');
            } else if constexpr (std::is_same_v<E, InterviewSessionLifecycleEvent>) {
                return QStringLiteral("InterviewSessionLifecycleEvent(sessionId: %1, ackSeq: %2, stateVersion: %3, "
                                      "recoveryGeneration: %4, state: %5, reason: %6)")
                    .arg(e.sessionId)
                    .arg(e.ackSeq)
                    .arg(e.stateVersion)
                    .arg(e.recoveryGeneration)
                    .arg(interviewServerLifecycleStateWireName(e.state), e.reason);
            } else if constexpr (std::is_same_v<E, InterviewSessionTransportErrorEvent>) {
                return QStringLiteral("InterviewSessionTransportErrorEvent(message: ") + e.message
                    + QStringLiteral(", reason: ") + e.reason.value_or(QStringLiteral("null"))
                    + QStringLiteral(", terminal: ") + (e.terminal ? QStringLiteral("true") : QStringLiteral("false"))
                    + (e.malformed ? QStringLiteral(", malformed: true") : QString()) + QLatin1Char(')');
            } else if constexpr (std::is_same_v<E, InterviewSessionMessageEvent>) {
                return QStringLiteral("InterviewSessionMessageEvent(") + e.message.toString() + QLatin1Char(')');
            } else {
                return QStringLiteral("InterviewSessionIgnoredEvent()");
            }
        },
        event);
}

InterviewSessionTransportEvent InterviewServerFrameParser::parseText(const QString &frame)
{
    return parseServerData(frame.toUtf8());
}

InterviewSessionTransportEvent InterviewServerFrameParser::parseBinary(const QByteArray & /*frame*/)
{
    return InterviewSessionTransportErrorEvent{
        kFailedToProcess + FormatException(QStringLiteral("Server response is not an object")).toString(),
        std::nullopt, false, true};
}

InterviewSessionTransportEvent InterviewServerFrameParser::parseServerData(const QByteArray &utf8)
{
    QString failure;
    try {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(utf8, &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject()) {
            throw FormatException(QStringLiteral("Server response is not an object"));
        }
        const QJsonObject json = doc.object();
        const QJsonValue typeValue = json.value(QStringLiteral("type"));
        const QString type = ij::text(typeValue);
        if (!typeValue.isUndefined()) {
            if (type == QStringLiteral("edge_session_ready")) {
                const QJsonValue capabilities = json.value(QStringLiteral("capabilities"));
                return InterviewSessionReadyEvent{
                    ij::optionalInt(json.value(QStringLiteral("session_id"))),
                    capabilities.isObject()
                        && equalsOne(capabilities.toObject().value(QStringLiteral("session_lifecycle")))};
            }
            if (type == QStringLiteral("session_lifecycle")) {
                if (!equalsOne(json.value(QStringLiteral("version")))) {
                    return InterviewSessionIgnoredEvent{};
                }
                return lifecycleFromJson(json, ij::nonIntegerNumberMembers(utf8));
            }
            if (type == QStringLiteral("error")) {
                return errorFrameEvent(json);
            }
            if (type == QStringLiteral("asr_transcript")) {
                return normalizeEdgeTranscript(json);
            }
        }
        return envelopeEvent(json);
    } catch (const TypeError &e) {
        failure = e.toString();
    } catch (const std::exception &) {
        failure = exceptionText(std::current_exception());
    }
    return InterviewSessionTransportErrorEvent{kFailedToProcess + failure, std::nullopt, false, true};
}

InterviewSessionLifecycleEvent InterviewServerFrameParser::lifecycleFromJson(const QJsonObject &json,
                                                                            const QSet<QString> &nonIntegerKeys)
{
    const QJsonValue stateValue = json.value(QStringLiteral("state"));
    const QJsonValue reasonValue = json.value(QStringLiteral("reason"));
    const auto state =
        stateValue.isString() ? interviewServerLifecycleStateFromWire(stateValue.toString()) : std::nullopt;
    if (!state || !reasonValue.isString()) {
        throw FormatException(QStringLiteral("Invalid session lifecycle state or reason"));
    }
    // A JSON integer (no fraction part) of at least `minimum`.
    auto integer = [&](const QString &key, qint64 minimum) {
        const QJsonValue value = json.value(key);
        if (!ij::isInteger(value) || nonIntegerKeys.contains(key) || value.toInteger() < minimum) {
            throw FormatException(QStringLiteral("Invalid session lifecycle ") + key);
        }
        return value.toInteger();
    };
    InterviewSessionLifecycleEvent event;
    event.state = *state;
    event.reason = reasonValue.toString();
    event.sessionId = integer(QStringLiteral("session_id"), 1);
    event.ackSeq = integer(QStringLiteral("ack_seq"), 0);
    event.stateVersion = integer(QStringLiteral("state_version"), 0);
    event.recoveryGeneration = integer(QStringLiteral("recovery_generation"), 0);
    if (!isAbsent(json.value(QStringLiteral("grace_remaining_ms")))) {
        (void)integer(QStringLiteral("grace_remaining_ms"), 0);
    }
    return event;
}

InterviewSessionTransportEvent InterviewServerFrameParser::normalizeEdgeTranscript(const QJsonObject &json)
{
    const QString channel = ij::trimmedText(json.value(QStringLiteral("channel"))).toLower();
    const auto [text, translation] =
        translatedText(json.value(QStringLiteral("text")), json.value(QStringLiteral("translation")));
    // Worked out first, so an empty final frame still closes its utterance.
    const QString id = edgeTranscriptId(json, channel);
    if (text.isEmpty()) {
        return InterviewSessionIgnoredEvent{};
    }
    InterviewCopilotMessage message;
    message.id = id;
    if (channel == QStringLiteral("microphone")) {
        message.microphone = text;
    } else {
        message.sound = text;
        message.soundTranslation = translation;
    }
    return InterviewSessionMessageEvent{message};
}

QString InterviewServerFrameParser::edgeTranscriptId(const QJsonObject &json, const QString &channel)
{
    const QString key = channel.isEmpty() ? QStringLiteral("system") : channel;
    auto it = m_edgeTranscriptIds.find(key);
    if (it == m_edgeTranscriptIds.end()) {
        ++m_edgeTranscriptCounter;
        const auto sessionId = ij::optionalInt(json.value(QStringLiteral("session_id")));
        const QString id = QStringLiteral("edge-asr-")
            + (sessionId ? QString::number(*sessionId) : QStringLiteral("session")) + QLatin1Char('-') + key
            + QLatin1Char('-') + QString::number(m_edgeTranscriptCounter);
        it = m_edgeTranscriptIds.insert(key, id);
    }
    QString id = *it;
    const QJsonValue final = json.value(QStringLiteral("final"));
    if (final.isBool() && final.toBool()) {
        m_edgeTranscriptIds.erase(it);
    }
    return id;
}

} // namespace vq
