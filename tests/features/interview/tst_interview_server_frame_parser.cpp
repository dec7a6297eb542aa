#include "interview/session/interview_server_frame_parser.h"
#include "suite_main.h"

#include <QTest>

using namespace vq;


namespace {

using Event = InterviewSessionTransportEvent;

Event error(const QString &message, std::optional<QString> reason, bool terminal)
{
    return InterviewSessionTransportErrorEvent{message, std::move(reason), terminal};
}

// A frame that could not be read: marked malformed, so that the session logs and skips it.
Event failed(const QString &formatMessage)
{
    return InterviewSessionTransportErrorEvent{QStringLiteral("Failed to process data: FormatException: ") + formatMessage,
                                               std::nullopt, false, true};
}

Event message(const QString &id, const QString &question, const QString &answer, const QString &sound,
              const QString &microphone, const QString &soundTranslation, const QString &questionTranslation)
{
    return InterviewSessionMessageEvent{
        InterviewCopilotMessage{id, question, answer, sound, microphone, soundTranslation, questionTranslation}};
}

Event lifecycle(qint64 sessionId, qint64 ackSeq, qint64 stateVersion, qint64 recoveryGeneration,
                InterviewServerLifecycleState state, const QString &reason)
{
    return InterviewSessionLifecycleEvent{sessionId, ackSeq, stateVersion, recoveryGeneration, state, reason};
}

const Event ignored = InterviewSessionIgnoredEvent{};

QString lifecycleFrame(const QString &members)
{
    return QStringLiteral("{\"type\":\"session_lifecycle\",\"version\":1,\"session_id\":9,\"ack_seq\":3,\"state_version\":2,"
                          "\"recovery_generation\":0,\"state\":\"client_paused\",\"reason\":\"user_paused\"")
        + members + QLatin1Char('}');
}

} // namespace

class TestInterviewServerFrameParser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textFrames_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<Event>("expected");

        // Frames that are not JSON objects.
        QTest::newRow("not json") << "hello" << failed("Server response is not an object");
        QTest::newRow("json array") << "[1,2]" << failed("Server response is not an object");
        QTest::newRow("json string") << "\"x\"" << failed("Server response is not an object");
        QTest::newRow("empty") << "" << failed("Server response is not an object");

        // Edge ready.
        QTest::newRow("ready with lifecycle")
            << "{\"type\":\"edge_session_ready\",\"session_id\":42,\"capabilities\":{\"session_lifecycle\":1}}"
            << Event(InterviewSessionReadyEvent{42, true});
        QTest::newRow("ready, session id as text, no capabilities")
            << "{\"type\":\"edge_session_ready\",\"session_id\":\"17\"}" << Event(InterviewSessionReadyEvent{17, false});
        QTest::newRow("ready, unreadable session id, capability 2")
            << "{\"type\":\"edge_session_ready\",\"session_id\":\"x\",\"capabilities\":{\"session_lifecycle\":2}}"
            << Event(InterviewSessionReadyEvent{std::nullopt, false});

        // Lifecycle.
        QTest::newRow("lifecycle v1")
            << lifecycleFrame(QString())
            << lifecycle(9, 3, 2, 0, InterviewServerLifecycleState::clientPaused, QStringLiteral("user_paused"));
        QTest::newRow("lifecycle v1 with grace")
            << lifecycleFrame(QStringLiteral(",\"grace_remaining_ms\":1500"))
            << lifecycle(9, 3, 2, 0, InterviewServerLifecycleState::clientPaused, QStringLiteral("user_paused"));
        QTest::newRow("lifecycle v2 is ignored")
            << "{\"type\":\"session_lifecycle\",\"version\":2,\"state\":\"nonsense\"}" << ignored;
        QTest::newRow("lifecycle, unknown state")
            << "{\"type\":\"session_lifecycle\",\"version\":1,\"session_id\":9,\"ack_seq\":3,\"state_version\":2,\"recovery_generation\":0,\"state\":\"paused\",\"reason\":\"\"}"
            << failed("Invalid session lifecycle state or reason");
        QTest::newRow("lifecycle, reason not text")
            << "{\"type\":\"session_lifecycle\",\"version\":1,\"session_id\":9,\"state\":\"active\",\"reason\":5}"
            << failed("Invalid session lifecycle state or reason");
        QTest::newRow("lifecycle, session id 0")
            << "{\"type\":\"session_lifecycle\",\"version\":1,\"session_id\":0,\"ack_seq\":0,\"state_version\":0,\"recovery_generation\":0,\"state\":\"active\",\"reason\":\"\"}"
            << failed("Invalid session lifecycle session_id");
        QTest::newRow("lifecycle, session id as text")
            << "{\"type\":\"session_lifecycle\",\"version\":1,\"session_id\":\"9\",\"ack_seq\":0,\"state_version\":0,\"recovery_generation\":0,\"state\":\"active\",\"reason\":\"\"}"
            << failed("Invalid session lifecycle session_id");
        QTest::newRow("lifecycle, ack_seq with a fraction")
            << "{\"type\":\"session_lifecycle\",\"version\":1,\"session_id\":9,\"ack_seq\":3.0,\"state_version\":0,\"recovery_generation\":0,\"state\":\"active\",\"reason\":\"\"}"
            << failed("Invalid session lifecycle ack_seq");
        QTest::newRow("lifecycle, negative state_version")
            << "{\"type\":\"session_lifecycle\",\"version\":1,\"session_id\":9,\"ack_seq\":3,\"state_version\":-1,\"recovery_generation\":0,\"state\":\"active\",\"reason\":\"\"}"
            << failed("Invalid session lifecycle state_version");
        QTest::newRow("lifecycle, recovery_generation missing")
            << "{\"type\":\"session_lifecycle\",\"version\":1,\"session_id\":9,\"ack_seq\":3,\"state_version\":1,\"state\":\"ended\",\"reason\":\"\"}"
            << failed("Invalid session lifecycle recovery_generation");
        QTest::newRow("lifecycle, negative grace")
            << lifecycleFrame(QStringLiteral(",\"grace_remaining_ms\":-5"))
            << failed("Invalid session lifecycle grace_remaining_ms");
        QTest::newRow("lifecycle, null grace is absent")
            << lifecycleFrame(QStringLiteral(",\"grace_remaining_ms\":null"))
            << lifecycle(9, 3, 2, 0, InterviewServerLifecycleState::clientPaused, QStringLiteral("user_paused"));

        // Server error frames.
        QTest::newRow("error with message and reason")
            << "{\"type\":\"error\",\"error\":\"asr_failed\",\"message\":\"  Recognition failed  \"}"
            << error(QStringLiteral("Recognition failed"), QStringLiteral("asr_failed"), true);
        QTest::newRow("recoverable audio error without message")
            << "{\"type\":\"error\",\"error\":\"invalid_audio_frame\"}"
            << error(QStringLiteral("invalid_audio_frame"), QStringLiteral("invalid_audio_frame"), false);
        QTest::newRow("invalid message type is recoverable")
            << "{\"type\":\"error\",\"error\":\"invalid_message_type\",\"message\":\"bad\"}"
            << error(QStringLiteral("bad"), QStringLiteral("invalid_message_type"), false);
        QTest::newRow("invalid audio payload is recoverable")
            << "{\"type\":\"error\",\"error\":\"invalid_audio_payload\"}"
            << error(QStringLiteral("invalid_audio_payload"), QStringLiteral("invalid_audio_payload"), false);
        QTest::newRow("invalid audio source is recoverable")
            << "{\"type\":\"error\",\"error\":\"invalid_audio_source\",\"message\":\"unknown stream\"}"
            << error(QStringLiteral("unknown stream"), QStringLiteral("invalid_audio_source"), false);
        QTest::newRow("error with reason only, spaces around it")
            << "{\"type\":\"error\",\"error\":\" asr_failed \",\"message\":\"  \"}"
            << error(QStringLiteral("asr_failed"), QStringLiteral(" asr_failed "), true);
        QTest::newRow("error without anything")
            << "{\"type\":\"error\"}" << error(QStringLiteral("WebSocket error"), std::nullopt, true);

        // Envelopes.
        QTest::newRow("insufficient points, whatever msg says")
            << "{\"code\":407002,\"msg\":\"whatever\"}"
            << error(QStringLiteral("Insufficient balance, please recharge"), QStringLiteral("insufficient_points"), true);
        QTest::newRow("code with a reason by table")
            << "{\"code\":407013,\"msg\":\"ASR down\"}"
            << error(QStringLiteral("ASR down(407013)"), QStringLiteral("asr_provider_failed"), true);
        QTest::newRow("code with data.reason")
            << "{\"code\":407013,\"msg\":\"ASR down\",\"data\":{\"reason\":\"provider_quota\"}}"
            << error(QStringLiteral("ASR down(407013)"), QStringLiteral("provider_quota"), true);
        QTest::newRow("code without table reason nor msg")
            << "{\"code\":500123}" << error(QStringLiteral("(500123)"), std::nullopt, true);
        QTest::newRow("407010 pause grace expired")
            << "{\"code\":407010,\"msg\":\"grace\"}"
            << error(QStringLiteral("grace(407010)"), QStringLiteral("pause_grace_expired"), true);
        QTest::newRow("407011 client audio unavailable")
            << "{\"code\":407011,\"msg\":\"no audio\"}"
            << error(QStringLiteral("no audio(407011)"), QStringLiteral("client_audio_unavailable"), true);
        QTest::newRow("407012 provider time-out")
            << "{\"code\":407012,\"msg\":\"slow\"}"
            << error(QStringLiteral("slow(407012)"), QStringLiteral("asr_provider_timeout"), true);
        QTest::newRow("407014 recovery failed")
            << "{\"code\":407014,\"msg\":\"no recovery\"}"
            << error(QStringLiteral("no recovery(407014)"), QStringLiteral("asr_recovery_failed"), true);
        QTest::newRow("407015 transport unavailable")
            << "{\"code\":407015,\"msg\":\"lost\"}"
            << error(QStringLiteral("lost(407015)"), QStringLiteral("transport_unavailable"), true);
        QTest::newRow("407017 has no reason")
            << "{\"code\":407017,\"msg\":\"other\"}" << error(QStringLiteral("other(407017)"), std::nullopt, true);
        QTest::newRow("data.reason that is not text: the table's")
            << "{\"code\":407011,\"msg\":\"no audio\",\"data\":{\"reason\":5}}"
            << error(QStringLiteral("no audio(407011)"), QStringLiteral("client_audio_unavailable"), true);
        QTest::newRow("code 0 with null data")
            << "{\"code\":0,\"data\":null}" << error(QStringLiteral("Failed to get data"), std::nullopt, false);
        QTest::newRow("authorization expired")
            << "{\"code\":407016,\"msg\":\"expired\"}"
            << error(QStringLiteral("expired(407016)"), QStringLiteral("session_authorization_expired"), true);
        QTest::newRow("code as a fraction is truncated")
            << "{\"code\":407010.7,\"msg\":\"grace\"}"
            << error(QStringLiteral("grace(407010)"), QStringLiteral("pause_grace_expired"), true);
        QTest::newRow("unknown type without code") << "{\"type\":\"pong\"}" << failed("Server response code is missing");
        QTest::newRow("code as text") << "{\"code\":\"0\",\"data\":{\"id\":\"1\",\"answer\":\"a\"}}"
                                      << failed("Server response code is missing");
        QTest::newRow("code 0 without data")
            << "{\"code\":0}" << error(QStringLiteral("Failed to get data"), std::nullopt, false);
        QTest::newRow("code 0 with list data") << "{\"code\":0,\"data\":[1]}"
                                               << failed("Server response data is not an object");

        // Messages.
        QTest::newRow("message with trimmed texts")
            << "{\"code\":0,\"data\":{\"id\":\" 7 \",\"question\":\"\",\"answer\":\"  word  \"}}"
            << message("7", "", "word", "", "", "", "");
        QTest::newRow("message with nothing to show")
            << "{\"code\":0,\"data\":{\"id\":\" 7 \",\"question\":\"\",\"answer\":\"\"}}" << ignored;
        QTest::newRow("message id missing")
            << "{\"code\":0,\"data\":{\"answer\":\"a\"}}" << failed("Server response message id is missing");
        QTest::newRow("numeric id")
            << "{\"code\":0,\"data\":{\"id\":12,\"sound\":\"hi\",\"sound_translation\":\"你好\"}}"
            << message("12", "", "", "hi", "", "你好", "");
        QTest::newRow("sound as an object with transcript and translation")
            << "{\"code\":0,\"data\":{\"id\":\"1\",\"sound\":{\"transcript\":\" hello \",\"translation\":\"你好\"}}}"
            << message("1", "", "", "hello", "", "你好", "");
        QTest::newRow("sound as JSON text; the explicit translation wins")
            << "{\"code\":0,\"data\":{\"id\":\"1\",\"sound\":\"{\\\"transcript\\\":\\\"hello\\\",\\\"translation\\\":\\\"x\\\"}\",\"sound_translation\":\"y\"}}"
            << message("1", "", "", "hello", "", "y", "");
        QTest::newRow("braced text that is not a transcript object stays as it is")
            << "{\"code\":0,\"data\":{\"id\":\"1\",\"question\":\"{set}\"}}" << message("1", "{set}", "", "", "", "", "");
        QTest::newRow("question with translation object")
            << "{\"code\":0,\"data\":{\"id\":\"1\",\"question\":{\"transcript\":\"Why?\",\"translation\":\"为什么？\"}}}"
            << message("1", "Why?", "", "", "", "", "为什么？");
        QTest::newRow("microphone keeps only the transcript")
            << "{\"code\":0,\"data\":{\"id\":\"1\",\"microphone\":{\"transcript\":\"me\",\"translation\":\"我\"}}}"
            << message("1", "", "", "", "me", "", "");
        QTest::newRow("a translation alone is a message")
            << "{\"code\":0,\"data\":{\"id\":\"1\",\"question_translation\":\"译\"}}" << message("1", "", "", "", "", "", "译");
        QTest::newRow("explicit message type uses the envelope")
            << "{\"type\":\"message\",\"code\":0,\"data\":{\"id\":\"1\",\"answer\":\"a\"}}" << message("1", "", "a", "", "", "", "");
    }

    void textFrames()
    {
        QFETCH(QString, frame);
        QFETCH(Event, expected);
        InterviewServerFrameParser parser;
        const Event actual = parser.parseText(frame);
        if (actual != expected) {
            qWarning().noquote() << "actual:  " << toText(actual) << "\nexpected:" << toText(expected);
        }
        QVERIFY(actual == expected);
    }

    void binaryFrameIsNotAnObject()
    {
        InterviewServerFrameParser parser;
        QVERIFY(parser.parseBinary(QByteArray("\x01\x02", 2)) == failed("Server response is not an object"));
    }

    // Partial transcripts of one utterance share an id; "final" closes it and the counter (shared
    // by all channels) grows for the next one.
    void edgeTranscriptIds()
    {
        InterviewServerFrameParser parser;
        auto frame = [](const QString &members) {
            return QStringLiteral("{\"type\":\"asr_transcript\",\"session_id\":55,") + members + QLatin1Char('}');
        };
        QVERIFY(parser.parseText(frame("\"channel\":\"system\",\"text\":\"hel\""))
                == message("edge-asr-55-system-1", "", "", "hel", "", "", ""));
        QVERIFY(parser.parseText(frame("\"channel\":\"System\",\"text\":\"hello\",\"translation\":\"你好\""))
                == message("edge-asr-55-system-1", "", "", "hello", "", "你好", ""));
        QVERIFY(parser.parseText(frame("\"channel\":\"microphone\",\"text\":\"me too\""))
                == message("edge-asr-55-microphone-2", "", "", "", "me too", "", ""));
        QVERIFY(parser.parseText(frame("\"channel\":\"system\",\"text\":\"hello there\",\"final\":true"))
                == message("edge-asr-55-system-1", "", "", "hello there", "", "", ""));
        // The next utterance on that channel gets a new id, one higher.
        QVERIFY(parser.parseText(frame("\"channel\":\"\",\"text\":\"next\""))
                == message("edge-asr-55-system-3", "", "", "next", "", "", ""));
        // "final" must be the JSON value true.
        QVERIFY(parser.parseText(frame("\"channel\":\"system\",\"text\":\"more\",\"final\":\"true\""))
                == message("edge-asr-55-system-3", "", "", "more", "", "", ""));
    }

    // Only the JSON value true ends an utterance: any other "final" (false above all, as the
    // interim frames of a question carry it) keeps the id open, so the question stays one message.
    void onlyFinalTrueEndsTheUtterance_data()
    {
        QTest::addColumn<QString>("final");
        QTest::addColumn<bool>("ends");
        QTest::newRow("false") << "false" << false;
        QTest::newRow("\"true\" as text") << "\"true\"" << false;
        QTest::newRow("1") << "1" << false;
        QTest::newRow("null") << "null" << false;
        QTest::newRow("true") << "true" << true;
    }
    void onlyFinalTrueEndsTheUtterance()
    {
        QFETCH(QString, final);
        QFETCH(bool, ends);
        InterviewServerFrameParser parser;
        auto frame = [](const QString &text, const QString &finalValue) {
            return QStringLiteral("{\"type\":\"asr_transcript\",\"session_id\":55,\"channel\":\"system\",\"text\":\"")
                + text + QStringLiteral("\",\"final\":") + finalValue + QLatin1Char('}');
        };
        QVERIFY(parser.parseText(frame(QStringLiteral("你"), final)) == message("edge-asr-55-system-1", "", "", "你", "", "", ""));
        const QString secondId = ends ? QStringLiteral("edge-asr-55-system-2") : QStringLiteral("edge-asr-55-system-1");
        QVERIFY(parser.parseText(frame(QStringLiteral("你为什么"), final)) == message(secondId, "", "", "你为什么", "", "", ""));
    }

    void emptyFinalFrameStillClosesItsUtterance()
    {
        InterviewServerFrameParser parser;
        QVERIFY(parser.parseText("{\"type\":\"asr_transcript\",\"channel\":\"system\",\"text\":\"a\"}")
                == message("edge-asr-session-system-1", "", "", "a", "", "", ""));
        QVERIFY(parser.parseText("{\"type\":\"asr_transcript\",\"channel\":\"system\",\"text\":\"  \",\"final\":true}") == ignored);
        QVERIFY(parser.parseText("{\"type\":\"asr_transcript\",\"channel\":\"system\",\"text\":\"b\"}")
                == message("edge-asr-session-system-2", "", "", "b", "", "", ""));
    }
};

VQ_TEST_GUILESS_MAIN(TestInterviewServerFrameParser)
#include "tst_interview_server_frame_parser.moc"
