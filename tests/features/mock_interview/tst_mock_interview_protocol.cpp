// The session socket's wire protocol: the parser of server frames, the socket location, the grace
// rule, and the transport over the fake cloud's session socket.
#include "mock_interview/data/mock_interview_session_transport.h"
#include "suite_main.h"

#include "api_test_rig.h"
#include "fake_cloud_mock_session.h"

#include <QSignalSpy>
#include <QTest>

using namespace vq;
using namespace vq::test;

Q_DECLARE_METATYPE(vq::MockInterviewServerEvent)

namespace {

MockInterviewServerEvent ignored()
{
    return MockInterviewIgnoredEvent {};
}

} // namespace

class TestMockInterviewProtocol : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parsesServerFrames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<MockInterviewServerEvent>("expected");
        QTest::newRow("rejection without type") << R"({"code":407002,"msg":"余额不足"})" << MockInterviewServerEvent(MockInterviewRejectedEvent { 407002 });
        QTest::newRow("rejection, fraction truncated") << R"({"code":412003.7})" << MockInterviewServerEvent(MockInterviewRejectedEvent { 412003 });
        QTest::newRow("code with a status type is a status")
            << R"({"type":"status","code":407002,"stage":"ready"})" << MockInterviewServerEvent(MockInterviewStatusEvent { QStringLiteral("ready") });
        QTest::newRow("code 0 alone") << R"({"code":0})" << ignored();
        QTest::newRow("code 0.5 is no rejection") << R"({"code":0.5})" << ignored();
        QTest::newRow("code -0.9 is no rejection") << R"({"code":-0.9})" << ignored();
        QTest::newRow("code 1e300 is no rejection") << R"({"code":1e300})" << ignored();
        QTest::newRow("rejection, negative fraction truncated") << R"({"code":-3.5})" << MockInterviewServerEvent(MockInterviewRejectedEvent { -3 });
        QTest::newRow("not JSON") << "hello" << ignored();
        QTest::newRow("array") << R"([{"type":"ended"}])" << ignored();
        QTest::newRow("empty text") << "" << ignored();
        QTest::newRow("unknown type") << R"({"type":"pong"})" << ignored();
        QTest::newRow("status, all fields")
            << R"({"type":"status","stage":"ready","resumed":true,"deadline_at_ms":1700000600000,"server_now_ms":1700000000000,"suggested_answers":false,"message":"x"})"
            << MockInterviewServerEvent(MockInterviewStatusEvent { QStringLiteral("ready"), true, 1700000600000, 1700000000000, false });
        QTest::newRow("status, deadline 1.5 dropped")
            << R"({"type":"status","stage":"ready","deadline_at_ms":1.5,"server_now_ms":5})"
            << MockInterviewServerEvent(MockInterviewStatusEvent { QStringLiteral("ready"), false, std::nullopt, 5, std::nullopt });
        QTest::newRow("status, deadline -3 dropped, resumed not a bool")
            << R"({"type":"status","deadline_at_ms":-3,"resumed":"yes","suggested_answers":1})"
            << MockInterviewServerEvent(MockInterviewStatusEvent { QString(), false, std::nullopt, std::nullopt, std::nullopt });
        QTest::newRow("status, 1 ms and 0 ms")
            << R"({"type":"status","deadline_at_ms":1,"server_now_ms":0})"
            << MockInterviewServerEvent(MockInterviewStatusEvent { QString(), false, 1, std::nullopt, std::nullopt });
        QTest::newRow("status, deadline beyond 64 bits dropped")
            << R"({"type":"status","stage":"ready","deadline_at_ms":1e19,"server_now_ms":9223372036854775807})"
            << MockInterviewServerEvent(MockInterviewStatusEvent { QStringLiteral("ready"), false, std::nullopt, 9223372036854775807LL, std::nullopt });
        QTest::newRow("speech started with key") << R"({"type":"speech_started","caption_key":"u1"})"
                                                 << MockInterviewServerEvent(MockInterviewSpeechStartedEvent { QStringLiteral("u1") });
        QTest::newRow("speech started, empty key") << R"({"type":"speech_started","caption_key":""})"
                                                   << MockInterviewServerEvent(MockInterviewSpeechStartedEvent {});
        QTest::newRow("segment start") << R"({"type":"audio_segment_start","response_id":"r1"})"
                                       << MockInterviewServerEvent(MockInterviewAudioSegmentStartEvent { QStringLiteral("r1") });
        QTest::newRow("segment start without id") << R"({"type":"audio_segment_start","response_id":""})" << ignored();
        QTest::newRow("segment end") << R"({"type":"audio_segment_end","response_id":"r1","audio_ms":1200})"
                                     << MockInterviewServerEvent(MockInterviewAudioSegmentEndEvent { QStringLiteral("r1") });
        QTest::newRow("segment end without audio_ms") << R"({"type":"audio_segment_end","response_id":"r1"})" << ignored();
        QTest::newRow("segment end with audio_ms 0") << R"({"type":"audio_segment_end","response_id":"r1","audio_ms":0})" << ignored();
        QTest::newRow("caption of the user")
            << R"({"type":"caption","key":"u1","text":"你好","speaker":"user","completed":true})"
            << MockInterviewServerEvent(MockInterviewCaptionEvent { QStringLiteral("u1"), MockInterviewSpeaker::user, QStringLiteral("你好"), true, std::nullopt });
        QTest::newRow("caption of blanks kept, other speaker is the interviewer")
            << R"({"type":"caption","key":"a1","text":"  ","speaker":"assistant","completed":"true","response_id":"r1"})"
            << MockInterviewServerEvent(MockInterviewCaptionEvent { QStringLiteral("a1"), MockInterviewSpeaker::ai, QStringLiteral("  "), false, QStringLiteral("r1") });
        QTest::newRow("caption with empty text") << R"({"type":"caption","key":"a1","text":""})" << ignored();
        QTest::newRow("interrupted transcript")
            << R"({"type":"interrupted_transcript","response_id":"r1","status":"ready","text":"  听到了 "})"
            << MockInterviewServerEvent(MockInterviewInterruptedTranscriptEvent { QStringLiteral("r1"), MockInterviewInterruptedTranscriptStatus::ready, QStringLiteral("听到了") });
        QTest::newRow("interrupted transcript, blank text")
            << R"({"type":"interrupted_transcript","response_id":"r1","status":"failed","text":" "})"
            << MockInterviewServerEvent(MockInterviewInterruptedTranscriptEvent { QStringLiteral("r1"), MockInterviewInterruptedTranscriptStatus::failed, std::nullopt });
        QTest::newRow("interrupted transcript, unknown status") << R"({"type":"interrupted_transcript","response_id":"r1","status":"lost"})" << ignored();
        QTest::newRow("question card")
            << R"({"type":"question_card","response_id":"r1","question":" 为什么？ ","answer":" 因为 ","answer_status":"writing"})"
            << MockInterviewServerEvent(MockInterviewQuestionCardEvent { { QStringLiteral("r1"), QStringLiteral("为什么？"), QStringLiteral(" 因为 "), MockInterviewAnswerStatus::writing } });
        QTest::newRow("question card, unknown answer status")
            << R"({"type":"question_card","response_id":"r1","question":"Q","answer":5,"answer_status":"typing"})"
            << MockInterviewServerEvent(MockInterviewQuestionCardEvent { { QStringLiteral("r1"), QStringLiteral("Q"), QString(), std::nullopt } });
        QTest::newRow("question card, blank question") << R"({"type":"question_card","response_id":"r1","question":"  "})" << ignored();
        QTest::newRow("ended") << R"({"type":"ended","reason":"timeout"})" << MockInterviewServerEvent(MockInterviewEndedEvent { QStringLiteral("timeout") });
        QTest::newRow("ended without reason") << R"({"type":"ended"})" << MockInterviewServerEvent(MockInterviewEndedEvent {});
        QTest::newRow("error") << R"({"type":"error","message":"boom"})" << MockInterviewServerEvent(MockInterviewRuntimeErrorEvent {});
    }
    void parsesServerFrames()
    {
        QFETCH(QString, text);
        QFETCH(MockInterviewServerEvent, expected);
        const MockInterviewServerEvent parsed = parseMockInterviewServerMessage(text);
        QCOMPARE(parsed.index(), expected.index());
        QVERIFY(parsed == expected);
    }

    void socketPath_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("requested");
        QTest::addColumn<QString>("expected");
        QTest::newRow("not requested: unchanged") << "/api/mock-interview/session?session_id=42&suggested_answers=0" << false
                                                  << "/api/mock-interview/session?session_id=42&suggested_answers=0";
        QTest::newRow("added") << "/api/mock-interview/session?session_id=42" << true
                               << "/api/mock-interview/session?session_id=42&suggested_answers=1";
        QTest::newRow("replaced, others kept") << "/api/mock-interview/session?suggested_answers=0&session_id=7&suggested_answers=2&tag=a&tag=b"
                                               << true << "/api/mock-interview/session?suggested_answers=1&session_id=7&tag=a&tag=b";
        QTest::newRow("full address") << "wss://api.example.com/api/mock-interview/session?session_id=3" << true
                                      << "wss://api.example.com/api/mock-interview/session?session_id=3&suggested_answers=1";
    }
    void socketPath()
    {
        QFETCH(QString, location);
        QFETCH(bool, requested);
        QFETCH(QString, expected);
        QCOMPARE(mockInterviewSocketPath(location, requested), expected);
    }

    void graceRule_data()
    {
        QTest::addColumn<int>("attempt");
        QTest::addColumn<int>("msLeft");
        QTest::addColumn<bool>("exhausted");
        QTest::newRow("attempt 0, 2 s left") << 0 << 2000 << false;
        QTest::newRow("attempt 0, 1.999 s left") << 0 << 1999 << true;
        QTest::newRow("attempt 1, 3 s left") << 1 << 3000 << false;
        QTest::newRow("attempt 1, 2.9 s left") << 1 << 2900 << true;
        QTest::newRow("attempt 5, 4 s left") << 5 << 4000 << false;
        QTest::newRow("attempt 5, 3.9 s left") << 5 << 3900 << true;
    }
    void graceRule()
    {
        QFETCH(int, attempt);
        QFETCH(int, msLeft);
        QFETCH(bool, exhausted);
        const QDateTime now(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
        QCOMPARE(mockInterviewGraceExhausted(attempt, now.addMSecs(msLeft), now), exhausted);
    }

    // Frames flow both ways in order; the end of the socket is the last event; a closed connection
    // refuses to send.
    void transportOverTheSessionSocket()
    {
        ApiRig rig;
        rig.signIn(QStringLiteral("tok-7"));
        auto &area = rig.cloud.area<FakeMockSessionCloud>();
        area.setOnOpen([](FakeMockSessionPeer &peer) {
            peer.sendReady();
            peer.sendBinary(QByteArray(4, '\1'));
        });
        IoMockInterviewSessionTransport transport(*rig.client);
        const auto connection = completed(transport.connect(QStringLiteral("/api/mock-interview/session?session_id=42&suggested_answers=1")));
        QList<MockInterviewTransportEvent> events;
        QObject::connect(connection.get(), &MockInterviewSessionConnection::transportEvent, connection.get(),
            [&events](const MockInterviewTransportEvent &event) { events.append(event); });
        QTRY_VERIFY(area.lastPeer());
        FakeMockSessionPeer *peer = area.lastPeer();
        QCOMPARE(peer->request().header("authorization"), QByteArray("Bearer tok-7"));
        QCOMPARE(peer->request().queryValue(QStringLiteral("suggested_answers")), QStringLiteral("1"));
        // The client has read both frames once it answers a ping sent after them.
        QVERIFY(peer->roundTrip());
        QVERIFY2(events.isEmpty(), "frames before startEvents must wait");
        connection->startEvents();
        QTRY_COMPARE(events.size(), 2);
        QCOMPARE(std::get<MockInterviewTransportTextEvent>(events[0]).text.contains(QStringLiteral("\"ready\"")), true);
        QCOMPARE(std::get<MockInterviewTransportBinaryEvent>(events[1]).bytes, QByteArray(4, '\1'));

        connection->sendText(QStringLiteral(R"({"type":"stop"})"));
        connection->sendBinary(QByteArray(6, '\2'));
        QTRY_COMPARE(peer->frames().size(), 2);
        QCOMPARE(peer->textFrames().first().value(QStringLiteral("type")).toString(), QStringLiteral("stop"));
        QCOMPARE(peer->binaryFrames().first(), QByteArray(6, '\2'));

        peer->close();
        QTRY_VERIFY(!events.isEmpty() && std::holds_alternative<MockInterviewTransportClosedEvent>(events.last()));
        QVERIFY_THROWS_EXCEPTION(StateException, connection->sendText(QStringLiteral("{}")));
        try {
            connection->sendBinary(QByteArray(2, 0));
            QFAIL("sent on a closed socket");
        } catch (const StateException &closed) {
            QCOMPARE(closed.message(), QStringLiteral("Mock interview WebSocket is closed."));
        }
    }

    void closeSendsTheCodeOnce()
    {
        ApiRig rig;
        rig.signIn();
        auto &area = rig.cloud.area<FakeMockSessionCloud>();
        IoMockInterviewSessionTransport transport(*rig.client);
        const auto connection = completed(transport.connect(QStringLiteral("/api/mock-interview/session?session_id=1")));
        connection->startEvents();
        QTRY_VERIFY(area.lastPeer());
        completed(connection->close(4001, QStringLiteral("reconnecting")));
        completed(connection->close(1000, QStringLiteral("again")));
        QTRY_COMPARE(area.lastPeer()->clientCloseCode(), std::optional(4001));
        QCOMPARE(area.lastPeer()->clientCloseReason(), QStringLiteral("reconnecting"));
    }

    // tools/devcloud's interviewer: ready with a deadline, then a spoken question with its caption
    // and card; a stop is answered by "ended".
    void theScriptedInterviewerAsksAndEndsOnStop()
    {
        ApiRig rig;
        rig.signIn();
        rig.cloud.area<FakeMockSessionCloud>().setScriptedInterviewer(true);
        IoMockInterviewSessionTransport transport(*rig.client);
        const auto connection = completed(transport.connect(QStringLiteral("/api/mock-interview/session?session_id=3&suggested_answers=1")));
        QList<MockInterviewServerEvent> events;
        int binaryFrames = 0;
        QObject::connect(connection.get(), &MockInterviewSessionConnection::transportEvent, connection.get(),
            [&](const MockInterviewTransportEvent &event) {
                if (const auto *text = std::get_if<MockInterviewTransportTextEvent>(&event)) {
                    events.append(parseMockInterviewServerMessage(text->text));
                } else if (std::holds_alternative<MockInterviewTransportBinaryEvent>(event)) {
                    ++binaryFrames;
                }
            });
        connection->startEvents();
        QTRY_VERIFY_WITH_TIMEOUT(events.size() >= 5, 30000);
        const auto status = std::get<MockInterviewStatusEvent>(events[0]);
        QCOMPARE(status.stage, QStringLiteral("ready"));
        QCOMPARE(status.suggestedAnswers, std::optional(true));
        QCOMPARE(*status.deadlineAtMs - *status.serverNowMs, 30 * 60 * 1000);
        QCOMPARE(std::get<MockInterviewCaptionEvent>(events[1]).responseId, std::optional(QStringLiteral("q1")));
        QCOMPARE(std::get<MockInterviewAudioSegmentStartEvent>(events[2]).responseId, QStringLiteral("q1"));
        QCOMPARE(std::get<MockInterviewAudioSegmentEndEvent>(events[3]).responseId, QStringLiteral("q1"));
        QCOMPARE(std::get<MockInterviewQuestionCardEvent>(events[4]).card.question, QStringLiteral("请简单介绍一下你自己。"));
        QVERIFY(binaryFrames > 0);
        connection->sendText(QStringLiteral(R"({"type":"stop"})"));
        QTRY_VERIFY(std::holds_alternative<MockInterviewEndedEvent>(events.last()));
    }

    void aRefusedUpgradeFailsTheConnect()
    {
        ApiRig rig;
        rig.signIn();
        rig.cloud.area<FakeMockSessionCloud>().refuseNextUpgrades(1, 503);
        IoMockInterviewSessionTransport transport(*rig.client);
        const auto outcome = complete(transport.connect(QStringLiteral("/api/mock-interview/session?session_id=1")), 20000);
        QVERIFY(outcome.done);
        QVERIFY(outcome.raised);
    }
};

VQ_TEST_GUILESS_MAIN(TestMockInterviewProtocol)
#include "tst_mock_interview_protocol.moc"
