#include "interview_session_rig.h"
#include "suite_main.h"

#include "fake_cloud_user.h"
#include "log_capture.h"

#include "api/api_errors.h"
#include "interview/domain/interview_language_catalog.h"
#include "interview/domain/interview_message_reducer.h"
#include "utils/timeout_exception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QtEndian>

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;

namespace {

const QString sessionPath = QString::fromLatin1(FakeInterviewCloud::sessionPath);
const QString edgePreparePath = QStringLiteral("/api/interview/session/edge_prepare");

// The names of the request's query, sorted (their order carries no meaning).
QStringList queryNames(const RecordedRequest &request)
{
    QStringList names;
    for (const auto &[name, value] : request.query) {
        names.append(name);
    }
    names.sort();
    return names;
}

// The message of the result's error.
QString message(const Result<void> &result)
{
    const auto error = result.errorAs<Exception>();
    return error ? error->message() : QString();
}

// The fields of a framed-v1 header.
struct FrameHeader {
    QByteArray magic;
    int source = 0;
    quint32 sequence = 0;
    quint32 length = 0;
};

FrameHeader header(const QByteArray &frame)
{
    const auto *data = reinterpret_cast<const uchar *>(frame.constData());
    return FrameHeader { frame.left(4), data[6], qFromBigEndian<quint32>(data + 8), qFromBigEndian<quint32>(data + 12) };
}

QString readyFrame(qint64 sessionId)
{
    return QStringLiteral("{\"type\":\"edge_session_ready\",\"session_id\":%1,\"capabilities\":{\"session_lifecycle\":1}}")
        .arg(sessionId);
}

// Starts a single-stream session whose peer answers ready as session 7 and acknowledges every
// lifecycle message unless told not to; the peer once the initial snapshot reached it, null if
// the session did not start or the snapshot never came.
FakeInterviewSessionPeer *startLifecycleSession(SessionRig &rig, bool acknowledge = true)
{
    FakeInterviewSessionScript script;
    script.onOpen = { readyFrame(7) };
    script.sessionId = 7;
    script.acknowledgeLifecycle = acknowledge;
    rig.cloud().setSessionScript(script);
    if (rig.start(startRequest(InterviewCopilotSessionMode::singleStream)).outcome != InterviewSessionStartOutcome::started) {
        return nullptr;
    }
    FakeInterviewSessionPeer *peer = rig.peer();
    const bool snapshotSent = peer && QTest::qWaitFor([peer] { return peer->lifecycleMessages().size() == 1; });
    return snapshotSent ? peer : nullptr;
}

} // namespace

class TestInterviewSessionCoordinator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // --- Start ---------------------------------------------------------------------------------

    // Advanced mode (double stream): the exact query, then diagnostics, the two settings messages
    // and framed audio whose sequence grows.
    void advancedModeOpensWithItsQueryAndSendsDiagnosticsSettingsThenFramedAudio()
    {
        SessionRig rig;
        auto request = startRequest(InterviewCopilotSessionMode::doubleStream);
        request->settings.speechLanguageCode = QStringLiteral("en-US");
        const auto result = rig.start(request);
        QCOMPARE(result.outcome, InterviewSessionStartOutcome::started);
        QCOMPARE(rig.coordinator.lifecycleState(), InterviewSessionLifecycleState::running);
        QCOMPARE(rig.started.count(), 1);
        QCOMPARE(rig.recording.count(), 1);
        QCOMPARE(rig.recording.first().first().toBool(), true);

        const auto sockets = rig.api.cloud.requestsTo("GET", sessionPath);
        QCOMPARE(sockets.size(), 1);
        QCOMPARE(queryNames(sockets.first()),
                 (QStringList { QStringLiteral("audio_protocol"), QStringLiteral("knowledgeBase"), QStringLiteral("mode"),
                     QStringLiteral("model_tier"), QStringLiteral("silenceTimeout"), QStringLiteral("token"),
                     QStringLiteral("type") }));
        QCOMPARE(sockets.first().queryValue(QStringLiteral("audio_protocol")), QStringLiteral("framed-v1"));
        QCOMPARE(sockets.first().queryValue(QStringLiteral("knowledgeBase")), QStringLiteral("true"));
        QCOMPARE(sockets.first().queryValue(QStringLiteral("mode")), QStringLiteral("doubleStream"));

        rig.desktop.emitPacket(QByteArray(640, '\x01'));
        rig.desktop.emitPacket(QByteArray(320, '\x02'), InterviewAudioPacketSource::microphone);
        FakeInterviewSessionPeer *peer = rig.peer();
        QVERIFY(peer);
        QTRY_COMPARE(peer->frames().size(), 5);
        const auto &frames = peer->frames();
        QVERIFY(!frames[0].binary);
        QVERIFY(frames[0].json().contains(QStringLiteral("diagnostics")));
        QCOMPARE(frames[1].text,
                 QStringLiteral("{\"question\":\"\",\"cut\":\"\",\"model_tier\":\"speed\",\"knowledge_base\":null,"
                                "\"answer_instruction\":\"\"}"));
        QCOMPARE(frames[2].text,
                 QStringLiteral("{\"question\":\"\",\"cut\":\"\",\"model_tier\":\"\",\"knowledge_base\":true,"
                                "\"answer_instruction\":\"\"}"));
        QVERIFY(frames[3].binary);
        QVERIFY(frames[4].binary);
        const FrameHeader first = header(frames[3].bytes);
        const FrameHeader second = header(frames[4].bytes);
        QCOMPARE(first.magic, QByteArray("IAF1"));
        QCOMPARE(first.sequence, 0u);
        QCOMPARE(first.length, 640u);
        QCOMPARE(first.source, 1);
        QCOMPARE(second.sequence, 1u);
        QCOMPARE(second.source, 2);
        QCOMPARE(frames[3].bytes.size(), 16 + 640);

        // The analytics of a start: clicked, then its success.
        QCOMPARE(rig.analytics.values(QStringLiteral("interview_action"), QStringLiteral("action")),
                 (QStringList { QStringLiteral("start_clicked"), QStringLiteral("start_result") }));
        QCOMPARE(rig.analytics.values(QStringLiteral("interview_action"), QStringLiteral("result")),
                 QStringList { QStringLiteral("success") });
        // The click names what was started.
        QCOMPARE(rig.analytics.values(QStringLiteral("interview_action"), QStringLiteral("has_resume")),
                 QStringList { QStringLiteral("false") });
        QCOMPARE(rig.analytics.values(QStringLiteral("interview_action"), QStringLiteral("speech_language")),
                 QStringList { QStringLiteral("en-US") });
        QCOMPARE(rig.analytics.values(QStringLiteral("interview_action"), QStringLiteral("model_tier")),
                 QStringList { QStringLiteral("speed") });
        QCOMPARE(rig.analytics.values(QStringLiteral("interview_action"), QStringLiteral("screen")).value(0),
                 QStringLiteral("interview_setup"));
    }

    // Single stream: no audio_protocol in the query, audio raw; an answer prompt adds its own
    // third settings message. A start with a resume says so in its click.
    void singleStreamSendsRawAudioAndTheAnswerPrompt()
    {
        SessionRig rig;
        auto request = startRequest(InterviewCopilotSessionMode::singleStream);
        request->answerInstruction = QStringLiteral("Answer briefly");
        request->settings.resume = Thread { QStringLiteral("12"), QStringLiteral("CV"), {}, {}, {} };
        QCOMPARE(rig.start(request).outcome, InterviewSessionStartOutcome::started);
        QCOMPARE(rig.analytics.values(QStringLiteral("interview_action"), QStringLiteral("has_resume")),
                 QStringList { QStringLiteral("true") });
        QVERIFY(!rig.api.cloud.requestsTo("GET", sessionPath).first().hasQuery(QStringLiteral("audio_protocol")));

        rig.desktop.emitPacket(QByteArray(640, '\x03'));
        FakeInterviewSessionPeer *peer = rig.peer();
        QTRY_COMPARE(peer->frames().size(), 5);
        QCOMPARE(peer->frames()[3].json().value(QStringLiteral("answer_instruction")).toString(),
                 QStringLiteral("Answer briefly"));
        QCOMPARE(peer->frames()[4].bytes, QByteArray(640, '\x03'));
    }

    void admissionOfASecondStart()
    {
        SessionRig rig;
        rig.api.cloud.script("GET", sessionPath, reply::hang());
        const auto request = startRequest(InterviewCopilotSessionMode::singleStream);
        auto first = launch(rig.coordinator.startSessionOperation(request));
        auto joined = launch(rig.coordinator.startSessionOperation(request));
        const auto other = *awaitTask(rig.coordinator.startSessionOperation(startRequest(InterviewCopilotSessionMode::singleStream)));
        QCOMPARE(other.outcome, InterviewSessionStartOutcome::rejected);
        QCOMPARE(message(other.result), QStringLiteral("A superseded interview session start is still cleaning up"));
        QTRY_VERIFY(!rig.api.cloud.unanswered().isEmpty());

        rig.clock.advance(19999ms);
        QVERIFY(!first->done);
        rig.clock.advance(1ms);
        QTRY_VERIFY(first->done && joined->done);
        QCOMPARE(first->value->outcome, InterviewSessionStartOutcome::failed);
        QCOMPARE(joined->value->outcome, InterviewSessionStartOutcome::joined);
        QCOMPARE(joined->value->result.errorText(), first->value->result.errorText());
        // The connection attempt itself ends on the API client's clock.
        rig.api.clock.advance(15000ms);
    }

    void startWithoutModelTierFailsAtOnce()
    {
        SessionRig rig;
        auto request = startRequest(InterviewCopilotSessionMode::singleStream);
        request->settings.modelTier.reset();
        const auto result = rig.start(request);
        QCOMPARE(result.outcome, InterviewSessionStartOutcome::failed);
        QCOMPARE(message(result.result), QStringLiteral("Interview model tier has not been loaded"));
        QCOMPARE(rig.desktop.startCount, 0);
        QVERIFY(rig.api.cloud.requestsTo("GET", sessionPath).isEmpty());
        QCOMPARE(rig.coordinator.lifecycleState(), InterviewSessionLifecycleState::idle);
    }

    void desktopSourceThatCannotStartFailsTheStart()
    {
        SessionRig rig;
        rig.desktop.failStart = true;
        const auto result = rig.start(startRequest(InterviewCopilotSessionMode::singleStream));
        QCOMPARE(result.outcome, InterviewSessionStartOutcome::failed);
        QCOMPARE(rig.errors.count(), 1);
        QCOMPARE(rig.errors.first().first().toString(), QStringLiteral("capture device is busy"));
        QCOMPARE(rig.desktop.stopCount, 1);
        QVERIFY(rig.api.cloud.requestsTo("GET", sessionPath).isEmpty());
        QCOMPARE(rig.coordinator.lifecycleState(), InterviewSessionLifecycleState::idle);
    }

    // A step of the start that throws while the start is still the current one: the error is
    // shown with its text, the caller hears "failed" with the same text, the failure is counted,
    // and the coordinator is idle again. (A phone's double stream, which needs the PC relay's
    // address, started without one.)
    void aCurrentStartThatThrowsFailsWithItsText()
    {
        SessionRig rig({}, nullptr, false);
        QSignalSpy changed(&rig.coordinator, &InterviewSessionCoordinator::onConnectionChanged);
        auto request = startRequest(InterviewCopilotSessionMode::doubleStream);
        request->useDesktopAudioCapture = false;
        const auto result = rig.start(request);
        const QString text = QStringLiteral("Failed to start interview copilot session: Exception: PC relay address is missing");
        QCOMPARE(result.outcome, InterviewSessionStartOutcome::failed);
        QCOMPARE(message(result.result), text);
        QCOMPARE(rig.errors.count(), 1);
        QCOMPARE(rig.errors.first().first().toString(), text);
        QCOMPARE(rig.coordinator.lifecycleState(), InterviewSessionLifecycleState::idle);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(rig.analytics.values(QStringLiteral("interview_action"), QStringLiteral("result")),
                 QStringList { QStringLiteral("failure") });
        QVERIFY(rig.api.cloud.requestsTo("GET", sessionPath).isEmpty());
        // Idle, not left "starting": the next start is admitted and runs.
        QCOMPARE(rig.start(request).outcome, InterviewSessionStartOutcome::failed);
        QCOMPARE(rig.errors.count(), 2);
    }

    // --- Edge path -----------------------------------------------------------------------------

    // Edge prepare, then the edge socket with the edge token; the node's ready frame, sent the
    // moment the socket opened, is not lost: the lifecycle's first message answers it.
    void edgePathUsesTheEdgeTokenAndKeepsTheEarlyReadyFrame()
    {
        SessionRig rig;
        FakeInterviewSessionScript script;
        script.onOpen = { readyFrame(1) };
        script.sessionId = 1;
        rig.cloud().setSessionScript(script);
        auto request = startRequest(InterviewCopilotSessionMode::doubleStream);
        request->settings.selectedEdgeNodeId = QStringLiteral("sh-1");
        QCOMPARE(rig.start(request).outcome, InterviewSessionStartOutcome::started);

        QCOMPARE(rig.api.cloud.requestsTo("POST", edgePreparePath).size(), 1);
        const auto edge = rig.api.cloud.requestsTo("GET", QString::fromLatin1(FakeInterviewCloud::edgeSessionPath));
        QCOMPARE(edge.size(), 1);
        QCOMPARE(edge.first().queryValue(QStringLiteral("token")), rig.cloud().edgeSessions().first().token);
        QVERIFY(!edge.first().rawQuery.contains(SessionRig::loginToken));

        FakeInterviewSessionPeer *peer = rig.peer();
        QTRY_COMPARE(peer->lifecycleMessages().size(), 1);
        QCOMPARE(peer->lifecycleMessages().first().value(QStringLiteral("reason")).toString(),
                 QStringLiteral("initial_snapshot"));
        QTRY_COMPARE(rig.coordinator.diagnosticsSnapshot().wsOpen, true);
    }

    void edgePrepareFailures_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("errorShown");
        QTest::newRow("insufficient points") << QByteArray(R"({"code":407002,"msg":"余额不足"})")
                                             << QStringLiteral("ApiError 407002") << false;
        // Every reason the service gives for refusing the session's languages.
        QTest::newRow("source language refused")
            << QByteArray(R"({"code":400101,"msg":"语言不可用","data":{"reason":"unsupported_source_language"}})")
            << QStringLiteral("unsupported_source_language") << true;
        QTest::newRow("translation target refused")
            << QByteArray(R"({"code":400101,"msg":"翻译语言不可用","data":{"reason":"unsupported_translation_target"}})")
            << QStringLiteral("unsupported_translation_target") << true;
        QTest::newRow("translation pair refused")
            << QByteArray(R"({"code":400101,"msg":"语言组合不可用","data":{"reason":"unsupported_translation_pair"}})")
            << QStringLiteral("unsupported_translation_pair") << true;
        QTest::newRow("language route unavailable")
            << QByteArray(R"({"code":400101,"msg":"线路不可用","data":{"reason":"language_route_unavailable"}})")
            << QStringLiteral("language_route_unavailable") << true;
    }

    // 407002 fails quietly (the owner shows its own notice); a refused language pair becomes a
    // language rejection. Neither opens a socket; the raw body never reaches the screen.
    void edgePrepareFailures()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        QFETCH(bool, errorShown);
        SessionRig rig;
        rig.api.cloud.script("POST", edgePreparePath, reply::status(200, body));
        auto request = startRequest(InterviewCopilotSessionMode::singleStream);
        request->settings.selectedEdgeNodeId = QStringLiteral("sh-1");
        const auto result = rig.start(request);
        QCOMPARE(result.outcome, InterviewSessionStartOutcome::failed);
        if (expected == QStringLiteral("ApiError 407002")) {
            const auto error = result.result.errorAs<ApiError>();
            QVERIFY(error);
            QCOMPARE(error->businessCode(), 407002);
        } else {
            const auto error = result.result.errorAs<InterviewLanguageRejectedException>();
            QVERIFY2(error, qPrintable(result.result.errorText()));
            QCOMPARE(error->reason(), expected);
            QCOMPARE(result.result.errorText(), QStringLiteral("面试语言或翻译组合已不可用，请确认语言设置。"));
        }
        QCOMPARE(rig.errors.count(), errorShown ? 1 : 0);
        for (const auto &error : std::as_const(rig.errors)) {
            QVERIFY(!error.first().toString().contains(QStringLiteral("\"code\"")));
        }
        QVERIFY(rig.cloud().sessionPeers().isEmpty());
        QCOMPARE(rig.desktop.stopCount, 1);
        QCOMPARE(rig.coordinator.lifecycleState(), InterviewSessionLifecycleState::idle);
    }

    // The service starts no session for an account whose points have run out: edge prepare
    // answers 407002, the cloud's socket sends 407002 and closes. Either way the owner hears that
    // the balance ran out (the live screen answers with its exhausted dialog), and no error text.
    void startWithoutPointsIsRefused_data()
    {
        QTest::addColumn<qint64>("points");
        QTest::addColumn<bool>("edge");
        QTest::newRow("no points, the cloud's socket") << qint64(0) << false;
        QTest::newRow("no points, an edge node") << qint64(0) << true;
        QTest::newRow("points, the cloud's socket") << qint64(30) << false;
        QTest::newRow("points, an edge node") << qint64(30) << true;
    }

    void startWithoutPointsIsRefused()
    {
        QFETCH(qint64, points);
        QFETCH(bool, edge);
        SessionRig rig;
        FakeUserCloud &users = rig.api.cloud.area<FakeUserCloud>();
        const QString userId = users.addAccount(QStringLiteral("+8613900000009"), QStringLiteral("pw-9"));
        users.addPoints(userId, points);
        rig.api.signIn(users.issueToken(userId));
        auto request = startRequest(InterviewCopilotSessionMode::singleStream);
        if (edge) {
            request->settings.selectedEdgeNodeId = QStringLiteral("sh-1");
        }
        const auto result = rig.start(request);
        if (points > 0) {
            QCOMPARE(result.outcome, InterviewSessionStartOutcome::started);
            QVERIFY(rig.coordinator.isConnected());
            QCOMPARE(rig.balanceExhausted.count(), 0);
        } else if (edge) {
            QCOMPARE(result.outcome, InterviewSessionStartOutcome::failed);
            const auto error = result.result.errorAs<ApiError>();
            QVERIFY2(error, qPrintable(result.result.errorText()));
            QCOMPARE(error->businessCode(), 407002);
            QVERIFY(rig.cloud().sessionPeers().isEmpty());
        } else {
            QTRY_COMPARE(rig.balanceExhausted.count(), 1);
            QTRY_VERIFY(!rig.coordinator.isConnected());
            QVERIFY(rig.cloud().sessionPeers().size() == 1);
            QTRY_VERIFY(!rig.peer()->isConnected());
        }
        QCOMPARE(rig.errors.count(), 0);
    }

    // A login the cloud no longer accepts refuses the start (the socket's handshake, or an edge
    // node's preparation, answered 401): the API client has signed the user out and told them so,
    // so the start fails without an error text of its own. Any other refusal is shown.
    void anExpiredLoginFailsTheStartWithoutAnErrorText_data()
    {
        QTest::addColumn<bool>("edge");
        QTest::addColumn<int>("refusal");
        QTest::newRow("the cloud's socket, login expired") << false << 401;
        QTest::newRow("an edge node, login expired") << true << 401;
        QTest::newRow("the cloud's socket, refused with 403") << false << 403;
    }
    void anExpiredLoginFailsTheStartWithoutAnErrorText()
    {
        QFETCH(bool, edge);
        QFETCH(int, refusal);
        SessionRig rig;
        int signOuts = 0;
        rig.api.client->setOnUnauthorized([&signOuts] { ++signOuts; });
        if (refusal == 401) {
            rig.api.cloud.removeValidToken(SessionRig::loginToken);
        } else {
            rig.api.cloud.script("GET", sessionPath, [](Exchange &exchange) { exchange.refuseWebSocket(403, R"({"code":403})"); });
        }
        auto request = startRequest(InterviewCopilotSessionMode::singleStream);
        if (edge) {
            request->settings.selectedEdgeNodeId = QStringLiteral("sh-1");
        }
        const auto result = rig.start(request);
        QCOMPARE(result.outcome, InterviewSessionStartOutcome::failed);
        QVERIFY(rig.cloud().sessionPeers().isEmpty());
        QCOMPARE(rig.coordinator.lifecycleState(), InterviewSessionLifecycleState::idle);
        QCOMPARE(rig.desktop.stopCount, 1);
        if (refusal == 401) {
            const auto error = result.result.errorAs<ApiError>();
            QVERIFY2(error, qPrintable(result.result.errorText()));
            QCOMPARE(error->httpStatusCode(), 401);
            QCOMPARE(signOuts, 1);
            QCOMPARE(rig.errors.count(), 0);
        } else {
            QCOMPARE(signOuts, 0);
            QCOMPARE(rig.errors.count(), 1);
            QVERIFY2(
                rig.errors.first().first().toString().contains(QStringLiteral("403")), qPrintable(rig.errors.first().first().toString()));
        }
    }

    void edgeAddressMustBeEncrypted_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("wss") << QStringLiteral("wss://edge.example/session") << true;
        QTest::newRow("ws to loopback") << QStringLiteral("ws://127.0.0.1:9/session") << true;
        QTest::newRow("ws to localhost") << QStringLiteral("ws://localhost:9/session") << true;
        QTest::newRow("ws elsewhere") << QStringLiteral("ws://edge.example/session") << false;
        QTest::newRow("https") << QStringLiteral("https://edge.example/session") << false;
        QTest::newRow("relative path") << QStringLiteral("/edge/session") << false;
        QTest::newRow("user info") << QStringLiteral("wss://user:pw@edge.example/session") << false;
    }

    void edgeAddressMustBeEncrypted()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        QCOMPARE(InterviewApiImpl::isAllowedEdgeWebSocketUrl(url), allowed);
    }

    // A plain ws address of another host named by the server: refused before any connection.
    void edgeAddressOverPlainWsIsRefused()
    {
        SessionRig rig;
        rig.api.cloud.script("POST", edgePreparePath,
                             reply::ok(QJsonObject { { QStringLiteral("edge_session_token"), QStringLiteral("edge-tok") },
                                 { QStringLiteral("edge_ws_url"), QStringLiteral("ws://edge.example/session") } }));
        auto request = startRequest(InterviewCopilotSessionMode::singleStream);
        request->settings.selectedEdgeNodeId = QStringLiteral("sh-1");
        const auto result = rig.start(request);
        QCOMPARE(result.outcome, InterviewSessionStartOutcome::failed);
        QVERIFY(result.result.errorAs<RawWebSocketSecurityException>());
        QVERIFY(rig.api.cloud.requestsTo("GET", QString::fromLatin1(FakeInterviewCloud::edgeSessionPath)).isEmpty());
    }

    // --- Lifecycle -----------------------------------------------------------------------------

    void readyWithLifecycleSendsTheInitialSnapshot()
    {
        SessionRig rig;
        FakeInterviewSessionPeer *peer = startLifecycleSession(rig);
        QVERIFY(peer);
        QString text;
        for (const auto &frame : peer->frames()) {
            if (frame.text.contains(QStringLiteral("client_lifecycle"))) {
                text = frame.text;
            }
        }
        const QString expected = QStringLiteral("{\"client_capabilities\":{\"session_lifecycle\":1},\"client_lifecycle\":"
                                                "{\"state\":\"resumed\",\"reason\":\"initial_snapshot\",\"seq\":1,"
                                                "\"client_ts_ms\":%1,\"app_lifecycle_state\":\"resumed\"}}")
                                     .arg(rig.clock.nowMs());
        QCOMPARE(text, expected);
        // The peer acknowledged at once; a message sent after it arrives after it.
        peer->sendMessage(QStringLiteral("m1"), QStringLiteral("Q"), QString());
        QTRY_COMPARE(rig.messages.count(), 1);
        // Acknowledged: no resend and the session stays.
        rig.clock.advance(6s);
        QCOMPARE(peer->lifecycleMessages().size(), 1);
        QVERIFY(rig.coordinator.isConnected());
        QCOMPARE(rig.coordinator.transcriptionStatus(), InterviewTranscriptionStatus::none);
    }

    // A second ready frame is ignored: no second snapshot, and the first session id still holds.
    void secondReadyIsIgnored()
    {
        SessionRig rig;
        FakeInterviewSessionPeer *peer = startLifecycleSession(rig);
        QVERIFY(peer);
        peer->sendReady(9, true);
        // Frames arrive in order: once the next one is handled, so was the second ready.
        peer->setSessionId(7);
        peer->sendLifecycle(1, 5, QStringLiteral("client_silent"), QStringLiteral("no_audio"));
        QTRY_COMPARE(rig.coordinator.transcriptionStatus(), InterviewTranscriptionStatus::interrupted);
        QCOMPARE(peer->lifecycleMessages().size(), 1);
    }

    // A server that does not announce the protocol gets no lifecycle message at all.
    void readyWithoutLifecycleSendsNothing()
    {
        SessionRig rig;
        FakeInterviewSessionScript script;
        script.onOpen = { QStringLiteral("{\"type\":\"edge_session_ready\",\"session_id\":7}") };
        rig.cloud().setSessionScript(script);
        QCOMPARE(rig.start(startRequest(InterviewCopilotSessionMode::singleStream)).outcome,
                 InterviewSessionStartOutcome::started);
        FakeInterviewSessionPeer *peer = rig.peer();
        peer->sendMessage(QStringLiteral("m1"), QStringLiteral("Q"), QString());
        QTRY_COMPARE(rig.messages.count(), 1);
        // A settings message sent now reaches the server after anything the ready caused.
        QVERIFY(rig.coordinator.sendSettings(InterviewCopilotInSessionSettings { QStringLiteral("typed"), {}, {}, std::nullopt, {} }));
        QTRY_VERIFY(!peer->frames().isEmpty() && peer->frames().last().text.contains(QStringLiteral("typed")));
        QVERIFY(peer->lifecycleMessages().isEmpty());
        // Lifecycle frames of such a server are not heeded either.
        peer->setSessionId(7);
        peer->sendLifecycle(0, 1, QStringLiteral("ended"), QStringLiteral("asr_recovery_failed"));
        peer->sendMessage(QStringLiteral("m2"), QStringLiteral("Q2"), QString());
        QTRY_COMPARE(rig.messages.count(), 2);
        QVERIFY(rig.coordinator.isConnected());
    }

    // Nobody acknowledges: the same message again at 2.5 s, the session closed at 5 s as
    // disconnected, with one close and nothing left running.
    void unacknowledgedLifecycleIsResentThenEndsTheSession()
    {
        SessionRig rig;
        FakeInterviewSessionPeer *peer = startLifecycleSession(rig, false);
        QVERIFY(peer);

        rig.clock.advance(2499ms);
        QCOMPARE(peer->lifecycleMessages().size(), 1);
        rig.clock.advance(1ms);
        QTRY_COMPARE(peer->lifecycleMessages().size(), 2);
        // The very same message, its capabilities included.
        QStringList sent;
        for (const auto &frame : peer->frames()) {
            if (frame.text.contains(QStringLiteral("client_lifecycle"))) {
                sent.append(frame.text);
            }
        }
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(1), sent.at(0));
        QVERIFY(sent.at(1).startsWith(QStringLiteral("{\"client_capabilities\":{\"session_lifecycle\":1},\"client_lifecycle\":")));
        QVERIFY(rig.coordinator.isConnected());

        rig.clock.advance(2500ms);
        QCOMPARE(rig.coordinator.transcriptionStatus(), InterviewTranscriptionStatus::disconnected);
        QTRY_COMPARE(rig.coordinator.lifecycleState(), InterviewSessionLifecycleState::idle);
        QCOMPARE(rig.ended.count(), 1);
        QCOMPARE(rig.ended.first().first().toBool(), false);
        QCOMPARE(rig.desktop.stopCount, 1);
        QTRY_VERIFY(!peer->isConnected());
        QCOMPARE(rig.clock.activeTimerCount(), 0);
        QCOMPARE(rig.coordinator.transcriptionStatus(), InterviewTranscriptionStatus::disconnected);
    }

    void terminalCodesGiveTheirStatusAndItStays_data()
    {
        QTest::addColumn<qint64>("code");
        QTest::addColumn<InterviewTranscriptionStatus>("status");
        QTest::newRow("407012 provider time-out") << qint64(407012) << InterviewTranscriptionStatus::providerTimeout;
        QTest::newRow("407010 pause expired") << qint64(407010) << InterviewTranscriptionStatus::pauseExpired;
        QTest::newRow("407016 authorization") << qint64(407016) << InterviewTranscriptionStatus::authorizationExpired;
        QTest::newRow("407011 client audio unavailable") << qint64(407011) << InterviewTranscriptionStatus::audioUnavailable;
        QTest::newRow("407013 provider failed") << qint64(407013) << InterviewTranscriptionStatus::providerFailed;
        QTest::newRow("407014 recovery failed") << qint64(407014) << InterviewTranscriptionStatus::recoveryFailed;
        QTest::newRow("407015 connection lost") << qint64(407015) << InterviewTranscriptionStatus::disconnected;
        QTest::newRow("unknown code") << qint64(409999) << InterviewTranscriptionStatus::none;
    }

    void terminalCodesGiveTheirStatusAndItStays()
    {
        QFETCH(qint64, code);
        QFETCH(InterviewTranscriptionStatus, status);
        SessionRig rig;
        QCOMPARE(rig.start(startRequest(InterviewCopilotSessionMode::singleStream)).outcome,
                 InterviewSessionStartOutcome::started);
        FakeInterviewSessionPeer *peer = rig.peer();
        peer->sendCode(code, QStringLiteral("识别服务异常"));
        QTRY_COMPARE(rig.errors.count(), 1);
        QCOMPARE(rig.coordinator.transcriptionStatus(), status);
        // The server ends the connection after a terminal code.
        peer->close();
        QTRY_COMPARE(rig.coordinator.lifecycleState(), InterviewSessionLifecycleState::idle);
        QCOMPARE(rig.coordinator.transcriptionStatus(), status);
        QCOMPARE(rig.ended.count(), 1);
        QCOMPARE(rig.ended.first().first().toBool(), false);
    }

    void endedStatesGiveTheStatusOfTheirReason_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<InterviewTranscriptionStatus>("status");
        QTest::newRow("pause_grace_expired") << "pause_grace_expired" << InterviewTranscriptionStatus::pauseExpired;
        QTest::newRow("client_audio_unavailable") << "client_audio_unavailable" << InterviewTranscriptionStatus::audioUnavailable;
        QTest::newRow("asr_provider_timeout") << "asr_provider_timeout" << InterviewTranscriptionStatus::providerTimeout;
        QTest::newRow("asr_provider_failed") << "asr_provider_failed" << InterviewTranscriptionStatus::providerFailed;
        QTest::newRow("asr_recovery_failed") << "asr_recovery_failed" << InterviewTranscriptionStatus::recoveryFailed;
        QTest::newRow("asr_cleanup_pending") << "asr_cleanup_pending" << InterviewTranscriptionStatus::recoveryFailed;
        QTest::newRow("session_ended") << "session_ended" << InterviewTranscriptionStatus::none;
        QTest::newRow("session_closed") << "session_closed" << InterviewTranscriptionStatus::none;
        QTest::newRow("session_authorization_expired") << "session_authorization_expired"
                                                       << InterviewTranscriptionStatus::authorizationExpired;
        QTest::newRow("transport_unavailable") << "transport_unavailable" << InterviewTranscriptionStatus::disconnected;
        QTest::newRow("a reason of no status") << "maintenance" << InterviewTranscriptionStatus::disconnected;
    }

    // The server ends the session with a reason: the status says why, and outlives the close.
    void endedStatesGiveTheStatusOfTheirReason()
    {
        QFETCH(QString, reason);
        QFETCH(InterviewTranscriptionStatus, status);
        SessionRig rig;
        FakeInterviewSessionPeer *peer = startLifecycleSession(rig, false);
        QVERIFY(peer);
        peer->sendLifecycle(1, 1, QStringLiteral("ended"), reason);
        QTRY_COMPARE(rig.coordinator.lifecycleState(), InterviewSessionLifecycleState::idle);
        QCOMPARE(rig.coordinator.transcriptionStatus(), status);
        QCOMPARE(rig.ended.count(), 1);
        QCOMPARE(rig.ended.first().first().toBool(), false);
        QCOMPARE(rig.errors.count(), 0);
    }

    void serverEventsBecomeSignals()
    {
        SessionRig rig;
        QCOMPARE(rig.start(startRequest(InterviewCopilotSessionMode::singleStream)).outcome,
                 InterviewSessionStartOutcome::started);
        FakeInterviewSessionPeer *peer = rig.peer();
        // A growing answer: one message per frame, in order.
        peer->sendMessage(QStringLiteral("q1"), QStringLiteral("Why Qt?"), QStringLiteral("Because"));
        peer->sendMessage(QStringLiteral("q1"), QStringLiteral("Why Qt?"), QStringLiteral("Because it is"));
        // An unreadable frame is skipped: no error, the session goes on.
        peer->sendText(QStringLiteral("{not json"));
        peer->sendJson({ { QStringLiteral("type"), QStringLiteral("error") },
            { QStringLiteral("error"), QStringLiteral("unsupported_translation_pair") },
            { QStringLiteral("message"), QStringLiteral("translation pair unavailable") } });
        peer->sendCode(407002, QStringLiteral("余额不足"));
        QTRY_COMPARE(rig.balanceExhausted.count(), 1);
        QCOMPARE(rig.messages.count(), 2);
        QCOMPARE(rig.messages.at(1).first().value<InterviewCopilotMessage>().answer, QStringLiteral("Because it is"));
        QCOMPARE(rig.languageRejected.count(), 1);
        QCOMPARE(rig.languageRejected.first().first().toString(), QStringLiteral("unsupported_translation_pair"));
        QCOMPARE(rig.errors.count(), 1);
        QCOMPARE(rig.errors.first().first().toString(), QStringLiteral("translation pair unavailable"));
        QVERIFY(rig.coordinator.isConnected());
    }

    // The interim transcripts of one question ("final": false) and its last one ("final": true)
    // reach the conversation as one message; the next question is a message of its own.
    void anUtteranceStaysOneMessageUntilItsFinalFrame()
    {
        SessionRig rig;
        QCOMPARE(rig.start(startRequest(InterviewCopilotSessionMode::singleStream)).outcome,
                 InterviewSessionStartOutcome::started);
        FakeInterviewSessionPeer *peer = rig.peer();
        auto transcript = [peer](const QString &text, bool final) {
            peer->sendJson({ { QStringLiteral("type"), QStringLiteral("asr_transcript") }, { QStringLiteral("session_id"), 7 },
                { QStringLiteral("channel"), QStringLiteral("system") }, { QStringLiteral("text"), text },
                { QStringLiteral("final"), final } });
        };
        transcript(QStringLiteral("你为什么"), false);
        transcript(QStringLiteral("你为什么离开"), false);
        transcript(QStringLiteral("你为什么离开上一家公司"), true);
        transcript(QStringLiteral("说说你的项目"), false);
        QTRY_COMPARE(rig.messages.count(), 4);
        InterviewMessageReducer conversation;
        for (const QList<QVariant> &emitted : std::as_const(rig.messages)) {
            conversation.upsert(emitted.first().value<InterviewCopilotMessage>());
        }
        const QList<InterviewCopilotMessage> shown = conversation.speechToTextMessages();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(0).sound, QStringLiteral("你为什么离开上一家公司"));
        QCOMPARE(shown.at(1).sound, QStringLiteral("说说你的项目"));
    }

    // A server that announces the session, refuses it for points and closes, all at once: the
    // ready's lifecycle reply fails on the closed socket, yet the refusal that arrived before the
    // close is still heard, and the session ends without being called disconnected.
    void readyThenInsufficientPointsThenCloseAtOnce()
    {
        SessionRig rig;
        FakeInterviewSessionScript script;
        script.onOpen = { readyFrame(7), QStringLiteral("{\"code\":407002,\"msg\":\"余额不足\"}") };
        script.closeAfterOpen = true;
        rig.cloud().setSessionScript(script);
        rig.start(startRequest(InterviewCopilotSessionMode::singleStream));
        QTRY_COMPARE(rig.coordinator.lifecycleState(), InterviewSessionLifecycleState::idle);
        QTRY_COMPARE(rig.balanceExhausted.count(), 1);
        QCOMPARE(rig.errors.count(), 0);
        QCOMPARE(rig.coordinator.transcriptionStatus(), InterviewTranscriptionStatus::none);
        QVERIFY(!rig.coordinator.isConnected());
    }

    // The app goes to the background and returns while the server's last frames are handed over,
    // its socket already closed: a lifecycle message that could not be sent shows neither
    // "paused" nor "recovering"; the user sees the lost connection alone.
    void lifecycleMessagesThatCannotBeSentShowOnlyTheLostConnection()
    {
        SessionRig rig({ true, nullptr });
        FakeInterviewSessionScript script;
        script.onOpen = { readyFrame(7), QStringLiteral("{\"code\":0,\"data\":{\"id\":\"m1\",\"question\":\"Q1\"}}"),
            QStringLiteral("{\"code\":0,\"data\":{\"id\":\"m2\",\"question\":\"Q2\"}}") };
        script.sessionId = 7;
        script.closeAfterOpen = true;
        rig.cloud().setSessionScript(script);
        QList<InterviewTranscriptionStatus> shown;
        QObject::connect(&rig.coordinator, &InterviewSessionCoordinator::onConnectionChanged, &rig.coordinator, [&rig, &shown] {
            const InterviewTranscriptionStatus now = rig.coordinator.transcriptionStatus();
            if (shown.isEmpty() || shown.last() != now) {
                shown.append(now);
            }
        });
        QObject::connect(&rig.coordinator, &InterviewSessionCoordinator::onMessage, &rig.coordinator,
                         [&rig](const InterviewCopilotMessage &message) {
                             rig.coordinator.updateAppLifecycle(message.id == QStringLiteral("m1") ? AppLifecycleState::hidden
                                                                                                 : AppLifecycleState::resumed);
                         });
        rig.start(startRequest(InterviewCopilotSessionMode::singleStream));
        QTRY_COMPARE(rig.coordinator.lifecycleState(), InterviewSessionLifecycleState::idle);
        QCOMPARE(rig.messages.count(), 2);
        QCOMPARE(shown, (QList<InterviewTranscriptionStatus> { InterviewTranscriptionStatus::none,
                            InterviewTranscriptionStatus::disconnected }));
        QCOMPARE(rig.coordinator.transcriptionStatus(), InterviewTranscriptionStatus::disconnected);
    }

    // --- Connect time-out, cancel, close during start ------------------------------------------

    void serverThatNeverAnswersTimesOut()
    {
        SessionRig rig;
        rig.api.cloud.script("GET", sessionPath, reply::hang());
        auto start = launch(rig.coordinator.startSessionOperation(startRequest(InterviewCopilotSessionMode::singleStream)));
        QTRY_VERIFY(!rig.api.cloud.unanswered().isEmpty());
        QSignalSpy changed(&rig.coordinator, &InterviewSessionCoordinator::onConnectionChanged);
        rig.clock.advance(19999ms);
        QVERIFY(!start->done);
        rig.clock.advance(1ms);
        QTRY_VERIFY(start->done);
        QCOMPARE(start->value->outcome, InterviewSessionStartOutcome::failed);
        QVERIFY(start->value->result.errorAs<TimeoutException>());
        QCOMPARE(rig.errors.count(), 1);
        QVERIFY(rig.errors.first().first().toString().contains(QStringLiteral("interview server connection timed out")));
        // Back to idle, and whoever follows the connection is told so.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(rig.desktop.stopCount, 1);
        QVERIFY(!rig.desktop.running);
        QCOMPARE(rig.coordinator.lifecycleState(), InterviewSessionLifecycleState::idle);
        QCOMPARE(rig.clock.activeTimerCount(), 0);
        QCOMPARE(rig.coordinator.diagnosticsSnapshot().retiringCleanupCount, 0);
        rig.api.clock.advance(15000ms);
    }

    // A close while the server has not answered: the wait ends at once, the start is superseded,
    // one close releases everything; a socket that opens afterwards is closed again.
    void closeWhileConnectingCancelsTheStart()
    {
        SessionRig rig;
        QList<Exchange *> held;
        rig.api.cloud.script("GET", sessionPath, [&held](Exchange &exchange) { held.append(&exchange); });
        auto start = launch(rig.coordinator.startSessionOperation(startRequest(InterviewCopilotSessionMode::singleStream)));
        QTRY_COMPARE(held.size(), 1);

        auto closing = launch(rig.coordinator.close(true));
        QTRY_VERIFY(start->done && closing->done);
        QCOMPARE(start->value->outcome, InterviewSessionStartOutcome::superseded);
        QCOMPARE(rig.desktop.stopCount, 1);
        QCOMPARE(rig.ended.count(), 0);
        QCOMPARE(rig.coordinator.lifecycleState(), InterviewSessionLifecycleState::idle);
        QCOMPARE(rig.clock.activeTimerCount(), 0);

        // The late socket is not kept.
        held.first()->acceptWebSocket();
        QTRY_COMPARE(rig.api.cloud.webSockets().size(), 1);
        QTRY_COMPARE(rig.api.cloud.webSockets().first()->state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(rig.coordinator.diagnosticsSnapshot().retiringCleanupCount, 0);
        QVERIFY(!rig.coordinator.isConnected());
    }

    // A close while the desktop source is still starting: the close waits at most 2 s for the
    // start, which then stops the source it started and backs out.
    void closeWhileTheSourceStarts()
    {
        SessionRig rig;
        rig.desktop.holdStart = true;
        auto start = launch(rig.coordinator.startSessionOperation(startRequest(InterviewCopilotSessionMode::singleStream)));
        QCOMPARE(rig.desktop.startCount, 1);
        auto closing = launch(rig.coordinator.close(true));
        QVERIFY(!closing->done);
        rig.clock.advance(1999ms);
        QVERIFY(!closing->done);
        rig.clock.advance(1ms);
        QTRY_VERIFY(closing->done);
        QVERIFY(!start->done);

        rig.desktop.releaseStart();
        QTRY_VERIFY(start->done);
        QCOMPARE(start->value->outcome, InterviewSessionStartOutcome::superseded);
        QCOMPARE(rig.desktop.stopCount, 1);
        QVERIFY(!rig.desktop.running);
        QVERIFY(rig.api.cloud.requestsTo("GET", sessionPath).isEmpty());
        QCOMPARE(rig.coordinator.lifecycleState(), InterviewSessionLifecycleState::idle);
        QCOMPARE(rig.clock.activeTimerCount(), 0);
    }

    // --- Close ---------------------------------------------------------------------------------

    void closeByTheUser()
    {
        SessionRig rig;
        QCOMPARE(rig.start(startRequest(InterviewCopilotSessionMode::singleStream)).outcome,
                 InterviewSessionStartOutcome::started);
        FakeInterviewSessionPeer *peer = rig.peer();
        auto first = launch(rig.coordinator.close(true));
        auto second = launch(rig.coordinator.close(true));
        QTRY_VERIFY(first->done && second->done);
        QCOMPARE(rig.ended.count(), 1);
        QCOMPARE(rig.ended.first().first().toBool(), true);
        QCOMPARE(rig.desktop.stopCount, 1);
        QCOMPARE(rig.desktop.lastStopFlushed, true);
        QCOMPARE(rig.recording.last().first().toBool(), false);
        QVERIFY(!rig.coordinator.isConnected());
        QTRY_VERIFY(!peer->isConnected());
        // Qt's WebSocket cannot leave the status code out of its close frame: it sends the
        // normal one.
        QTRY_COMPARE(peer->clientCloseCode(), std::optional<int>(1000));
        QCOMPARE(rig.clock.activeTimerCount(), 0);
    }

    // A close meant for an earlier transport (a late end of the old socket) leaves the session
    // that runs now alone; one for the current generation ends it.
    void closeForAnOlderTransportLeavesTheNewerOne()
    {
        SessionRig rig;
        QCOMPARE(rig.start(startRequest(InterviewCopilotSessionMode::singleStream)).outcome,
                 InterviewSessionStartOutcome::started);
        const int older = rig.coordinator.transportGeneration();
        QVERIFY(awaitTask(rig.coordinator.close(true)));
        QCOMPARE(rig.start(startRequest(InterviewCopilotSessionMode::singleStream)).outcome,
                 InterviewSessionStartOutcome::started);
        const int current = rig.coordinator.transportGeneration();
        QVERIFY(current != older);

        QVERIFY(awaitTask(rig.coordinator.close(false, nullptr, older)));
        QCOMPARE(rig.ended.count(), 1);
        QVERIFY(rig.coordinator.isConnected());
        QCOMPARE(rig.coordinator.lifecycleState(), InterviewSessionLifecycleState::running);
        QVERIFY(rig.peer()->isConnected());

        QVERIFY(awaitTask(rig.coordinator.close(false, nullptr, current)));
        QCOMPARE(rig.ended.count(), 2);
        QVERIFY(!rig.coordinator.isConnected());
    }

    // A desktop stop that never ends: the close completes 2 s later, and the next desktop start
    // is refused until that stop ends.
    void hangingDesktopStopBlocksTheNextDesktopStart()
    {
        SessionRig rig;
        QCOMPARE(rig.start(startRequest(InterviewCopilotSessionMode::singleStream)).outcome,
                 InterviewSessionStartOutcome::started);
        rig.desktop.holdStop = true;
        auto closing = launch(rig.coordinator.close(true));
        QTRY_VERIFY(!rig.peer()->isConnected());
        QVERIFY(!closing->done);
        rig.clock.advance(1999ms);
        QVERIFY(!closing->done);
        rig.clock.advance(1ms);
        QTRY_VERIFY(closing->done);
        QCOMPARE(rig.coordinator.lifecycleState(), InterviewSessionLifecycleState::idle);
        QCOMPARE(rig.coordinator.diagnosticsSnapshot().retiringCleanupCount, 1);

        const auto refused = rig.start(startRequest(InterviewCopilotSessionMode::singleStream));
        QCOMPARE(refused.outcome, InterviewSessionStartOutcome::rejected);
        QCOMPARE(message(refused.result), QStringLiteral("Desktop audio from the previous session is still shutting down"));

        rig.desktop.releaseStop();
        QTRY_COMPARE(rig.coordinator.diagnosticsSnapshot().retiringCleanupCount, 0);
        rig.desktop.holdStop = false;
        QCOMPARE(rig.start(startRequest(InterviewCopilotSessionMode::singleStream)).outcome,
                 InterviewSessionStartOutcome::started);
    }

    void disposeReleasesWithoutNotifying()
    {
        FakeSessionMicrophone health;
        SessionRig rig({ false, &health });
        QCOMPARE(rig.start(startRequest(InterviewCopilotSessionMode::singleStream)).outcome,
                 InterviewSessionStartOutcome::started);
        QSignalSpy changed(&rig.coordinator, &InterviewSessionCoordinator::onConnectionChanged);
        QVERIFY(awaitTask(rig.coordinator.dispose()));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(rig.desktop.stopCount, 1);
        QCOMPARE(health.disposals, 1);
        QVERIFY(!rig.coordinator.isConnected());
        const auto refused = rig.start(startRequest(InterviewCopilotSessionMode::singleStream));
        QCOMPARE(refused.outcome, InterviewSessionStartOutcome::rejected);
    }

    // --- Lost audio ----------------------------------------------------------------------------

    void sourceThatFailsOrEndsEndsTheSession_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("error");
        QTest::newRow("capture fails") << true << "device removed";
        QTest::newRow("capture ends") << false << "桌面音频采集已中断，请重新开始面试。";
    }

    // Without audio the session would only spend points: it ends with a status that says why.
    void sourceThatFailsOrEndsEndsTheSession()
    {
        QFETCH(bool, fails);
        QFETCH(QString, error);
        SessionRig rig;
        QCOMPARE(rig.start(startRequest(InterviewCopilotSessionMode::doubleStream)).outcome,
                 InterviewSessionStartOutcome::started);
        if (fails) {
            Q_EMIT rig.desktop.failed(QStringLiteral("device removed"));
        } else {
            Q_EMIT rig.desktop.ended();
        }
        QTRY_COMPARE(rig.coordinator.lifecycleState(), InterviewSessionLifecycleState::idle);
        QCOMPARE(rig.coordinator.transcriptionStatus(), InterviewTranscriptionStatus::audioUnavailable);
        QCOMPARE(rig.ended.count(), 1);
        QCOMPARE(rig.ended.first().first().toBool(), false);
        QCOMPARE(rig.errors.count(), 1);
        QCOMPARE(rig.errors.first().first().toString(), error);
        QTRY_VERIFY(!rig.peer()->isConnected());
    }

    // --- Microphone ----------------------------------------------------------------------------

    // A phone session on its own microphone: each packet (a whole WAV) goes out raw.
    void microphoneSessionSendsItsPacketsRaw()
    {
        FakeSessionMicrophone health;
        SessionRig rig({ false, &health });
        health.currentPhase = MobileMicrophoneCaptureHealthPhase::healthy;
        health.recording = true;
        auto request = startRequest(InterviewCopilotSessionMode::singleStream);
        request->useDesktopAudioCapture = false;
        request->startMicrophoneCapture = true;
        health.recording = false;
        QCOMPARE(rig.start(request).outcome, InterviewSessionStartOutcome::started);
        QCOMPARE(rig.microphone.startCount, 1);
        QCOMPARE(rig.desktop.startCount, 0);
        QCOMPARE(health.resets, 1);
        rig.microphone.emitPacket(QByteArray("RIFF-wav"), InterviewAudioPacketSource::microphone);
        QTRY_COMPARE(rig.peer()->binaryFrames(), QList<QByteArray> { QByteArray("RIFF-wav") });

        QVERIFY(awaitTask(rig.coordinator.close(true)));
        QCOMPARE(rig.microphone.stopCount, 1);
        QCOMPARE(rig.microphone.lastStopFlushed, true);
        QCOMPARE(health.closes, 1);
    }

    void microphoneStartFailures_data()
    {
        QTest::addColumn<bool>("startFails");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("failure");
        QTest::newRow("start refused") << true << QStringLiteral("麦克风启动失败，请检查麦克风权限后重试。")
                                       << QStringLiteral("Failed to start microphone capture");
        QTest::newRow("dead after connecting") << false << QStringLiteral("麦克风采集已中断，请重新开始面试。")
                                               << QStringLiteral("Microphone capture failed while starting session");
    }

    void microphoneStartFailures()
    {
        QFETCH(bool, startFails);
        QFETCH(QString, shown);
        QFETCH(QString, failure);
        FakeSessionMicrophone health;
        SessionRig rig({ false, &health });
        rig.microphone.failStart = startFails;
        health.currentPhase = MobileMicrophoneCaptureHealthPhase::failed;
        auto request = startRequest(InterviewCopilotSessionMode::singleStream);
        request->useDesktopAudioCapture = false;
        request->startMicrophoneCapture = true;
        QSignalSpy changed(&rig.coordinator, &InterviewSessionCoordinator::onConnectionChanged);
        const auto result = rig.start(request);
        // Back to idle, and the owner is told so.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(result.outcome, InterviewSessionStartOutcome::failed);
        QCOMPARE(message(result.result), failure);
        QCOMPARE(rig.errors.count(), 1);
        QCOMPARE(rig.errors.first().first().toString(), shown);
        QCOMPARE(rig.microphone.stopCount, 1);
        // What the microphone held back is dropped, never sent on a failed start.
        QVERIFY(!rig.microphone.lastStopFlushed);
        QCOMPARE(rig.coordinator.lifecycleState(), InterviewSessionLifecycleState::idle);
        QTRY_VERIFY(rig.cloud().sessionPeers().isEmpty() || !rig.peer()->isConnected());
    }

    // Stalled: one notice while it recovers; recovered: its notice; failed: the session ends.
    void microphoneHealthDuringASession()
    {
        FakeSessionMicrophone health;
        SessionRig rig({ false, &health });
        QSignalSpy notices(&rig.coordinator, &InterviewSessionCoordinator::onAudioNotice);
        health.currentPhase = MobileMicrophoneCaptureHealthPhase::healthy;
        auto request = startRequest(InterviewCopilotSessionMode::singleStream);
        request->useDesktopAudioCapture = false;
        request->startMicrophoneCapture = true;
        QCOMPARE(rig.start(request).outcome, InterviewSessionStartOutcome::started);
        health.recording = true;

        // A rebuild with no interruption shown before says nothing.
        health.report(MobileMicrophoneCaptureHealthPhase::healthy, MobileMicrophoneCaptureHealthReason::rebuildSucceeded);
        QCOMPARE(notices.count(), 0);
        health.report(MobileMicrophoneCaptureHealthPhase::stalled, MobileMicrophoneCaptureHealthReason::callbackStalled);
        health.report(MobileMicrophoneCaptureHealthPhase::stalled, MobileMicrophoneCaptureHealthReason::callbackStalled);
        health.report(MobileMicrophoneCaptureHealthPhase::healthy, MobileMicrophoneCaptureHealthReason::rebuildSucceeded);
        QCOMPARE(notices.count(), 2);
        QCOMPARE(notices.at(0).first().toString(), QStringLiteral("麦克风采集中断，正在自动恢复…"));
        QCOMPARE(notices.at(1).first().toString(), QStringLiteral("麦克风采集已恢复"));
        QCOMPARE(rig.coordinator.diagnosticsSnapshot().microphoneHealthReason,
                 std::optional(MobileMicrophoneCaptureHealthReason::rebuildSucceeded));

        // Stalled again, and this time the recovery fails.
        health.report(MobileMicrophoneCaptureHealthPhase::stalled, MobileMicrophoneCaptureHealthReason::callbackStalled);
        QCOMPARE(notices.count(), 3);
        health.report(MobileMicrophoneCaptureHealthPhase::failed, MobileMicrophoneCaptureHealthReason::rebuildExhausted);
        QCOMPARE(rig.errors.last().first().toString(), QStringLiteral("麦克风采集已中断，请重新开始面试。"));
        QTRY_COMPARE(rig.coordinator.lifecycleState(), InterviewSessionLifecycleState::idle);
        QCOMPARE(rig.ended.count(), 1);
        QCOMPARE(rig.ended.first().first().toBool(), false);
        QCOMPARE(rig.recording.last().first().toBool(), false);

        // The next session's first stall is news again.
        health.currentPhase = MobileMicrophoneCaptureHealthPhase::healthy;
        QCOMPARE(rig.start(request).outcome, InterviewSessionStartOutcome::started);
        health.report(MobileMicrophoneCaptureHealthPhase::stalled, MobileMicrophoneCaptureHealthReason::callbackStalled);
        QCOMPARE(notices.count(), 4);
        QCOMPARE(notices.at(3).first().toString(), QStringLiteral("麦克风采集中断，正在自动恢复…"));
    }

    // Without a health monitor, a microphone that reports a failure ends the session too.
    void plainMicrophoneFailureEndsTheSession()
    {
        SessionRig rig;
        auto request = startRequest(InterviewCopilotSessionMode::singleStream);
        request->useDesktopAudioCapture = false;
        request->startMicrophoneCapture = true;
        QCOMPARE(rig.start(request).outcome, InterviewSessionStartOutcome::started);
        Q_EMIT rig.microphone.failed(QStringLiteral("recorder lost"));
        QTRY_COMPARE(rig.coordinator.lifecycleState(), InterviewSessionLifecycleState::idle);
        QCOMPARE(rig.ended.count(), 1);
        QCOMPARE(rig.ended.first().first().toBool(), false);
    }

    // A microphone without a health monitor that fails while the cloud is still answering fails
    // the start: no session runs on a dead microphone.
    void aPlainMicrophoneLostWhileConnectingFailsTheStart()
    {
        SessionRig rig;
        QList<Exchange *> held;
        rig.api.cloud.script("GET", sessionPath, [&held](Exchange &exchange) { held.append(&exchange); });
        auto request = startRequest(InterviewCopilotSessionMode::singleStream);
        request->useDesktopAudioCapture = false;
        request->startMicrophoneCapture = true;
        auto start = launch(rig.coordinator.startSessionOperation(request));
        QTRY_COMPARE(held.size(), 1);
        Q_EMIT rig.microphone.failed(QStringLiteral("recorder lost"));
        held.first()->acceptWebSocket();
        QTRY_VERIFY(start->done);
        QCOMPARE(start->value->outcome, InterviewSessionStartOutcome::failed);
        QCOMPARE(message(start->value->result), QStringLiteral("Microphone capture failed while starting session"));
        QCOMPARE(rig.errors.last().first().toString(), QStringLiteral("麦克风采集已中断，请重新开始面试。"));
        QCOMPARE(rig.coordinator.lifecycleState(), InterviewSessionLifecycleState::idle);
        QCOMPARE(rig.microphone.stopCount, 1);
    }

    // --- App lifecycle -------------------------------------------------------------------------

    // Pausing with the app: the server is told, audio is held back, and the way back shows
    // recovering, then restored for 3 s.
    void backgroundPausesAndTheReturnIsRestored()
    {
        SessionRig rig({ true, nullptr });
        FakeInterviewSessionPeer *peer = startLifecycleSession(rig);
        QVERIFY(peer);

        rig.coordinator.updateAppLifecycle(AppLifecycleState::hidden);
        QCOMPARE(rig.coordinator.transcriptionStatus(), InterviewTranscriptionStatus::paused);
        QTRY_COMPARE(peer->lifecycleMessages().size(), 2);
        QCOMPARE(peer->lifecycleMessages().at(1).value(QStringLiteral("state")).toString(), QStringLiteral("paused"));
        QCOMPARE(peer->lifecycleMessages().at(1).value(QStringLiteral("reason")).toString(), QStringLiteral("app_background"));
        QCOMPARE(peer->lifecycleMessages().at(1).value(QStringLiteral("seq")).toInt(), 2);
        rig.desktop.emitPacket(QByteArray(640, '\x01'));
        QCOMPARE(rig.coordinator.diagnosticsSnapshot().wsSendCount, 0);

        rig.coordinator.updateAppLifecycle(AppLifecycleState::resumed);
        QCOMPARE(rig.coordinator.transcriptionStatus(), InterviewTranscriptionStatus::recovering);
        // The server acknowledges with "active": the audio is back.
        QTRY_COMPARE(rig.coordinator.transcriptionStatus(), InterviewTranscriptionStatus::restored);
        rig.desktop.emitPacket(QByteArray(640, '\x01'));
        QCOMPARE(rig.coordinator.diagnosticsSnapshot().wsSendCount, 1);
        rig.clock.advance(2999ms);
        QCOMPARE(rig.coordinator.transcriptionStatus(), InterviewTranscriptionStatus::restored);
        rig.clock.advance(1ms);
        QCOMPARE(rig.coordinator.transcriptionStatus(), InterviewTranscriptionStatus::none);
        QCOMPARE(rig.analytics.values(QStringLiteral("interview_asr_lifecycle"), QStringLiteral("action")),
                 (QStringList { QStringLiteral("paused"), QStringLiteral("recovering"), QStringLiteral("resumed") }));
    }

    // Each background state pauses the session, with the server told why; the return resumes it.
    void everyBackgroundStatePauses_data()
    {
        QTest::addColumn<AppLifecycleState>("state");
        QTest::addColumn<QString>("reason");
        QTest::newRow("hidden") << AppLifecycleState::hidden << QStringLiteral("app_background");
        QTest::newRow("paused") << AppLifecycleState::paused << QStringLiteral("app_background");
        QTest::newRow("detached") << AppLifecycleState::detached << QStringLiteral("view_detached");
    }
    void everyBackgroundStatePauses()
    {
        QFETCH(AppLifecycleState, state);
        QFETCH(QString, reason);
        SessionRig rig({ true, nullptr });
        FakeInterviewSessionPeer *peer = startLifecycleSession(rig);
        QVERIFY(peer);
        rig.coordinator.updateAppLifecycle(state);
        QCOMPARE(rig.coordinator.transcriptionStatus(), InterviewTranscriptionStatus::paused);
        QTRY_COMPARE(peer->lifecycleMessages().size(), 2);
        QCOMPARE(peer->lifecycleMessages().at(1).value(QStringLiteral("state")).toString(), QStringLiteral("paused"));
        QCOMPARE(peer->lifecycleMessages().at(1).value(QStringLiteral("reason")).toString(), reason);
        rig.coordinator.updateAppLifecycle(AppLifecycleState::resumed);
        QCOMPARE(rig.coordinator.transcriptionStatus(), InterviewTranscriptionStatus::recovering);
        QTRY_COMPARE(peer->lifecycleMessages().size(), 3);
        QCOMPARE(peer->lifecycleMessages().at(2).value(QStringLiteral("state")).toString(), QStringLiteral("resumed"));
    }

    // Once the server has ended the connection, going to the background and back tells it nothing
    // (there is no socket to tell) and shows neither "paused" nor "recovering": the status stays the
    // lost connection, while the session closes and after it has closed.
    void aLostConnectionOutlivesTheAppsComings()
    {
        SessionRig rig({ true, nullptr });
        FakeInterviewSessionPeer *peer = startLifecycleSession(rig);
        QVERIFY(peer);
        rig.desktop.holdStop = true;
        peer->close();
        QTRY_COMPARE(rig.coordinator.transcriptionStatus(), InterviewTranscriptionStatus::disconnected);
        QTRY_COMPARE(rig.desktop.stopCount, 1);
        QCOMPARE(rig.coordinator.lifecycleState(), InterviewSessionLifecycleState::stopping);
        const int sent = int(peer->lifecycleMessages().size());

        for (const AppLifecycleState state : { AppLifecycleState::hidden, AppLifecycleState::resumed }) {
            rig.coordinator.updateAppLifecycle(state);
            QCOMPARE(rig.coordinator.transcriptionStatus(), InterviewTranscriptionStatus::disconnected);
        }
        rig.desktop.releaseStop();
        QTRY_COMPARE(rig.coordinator.lifecycleState(), InterviewSessionLifecycleState::idle);
        QCOMPARE(rig.coordinator.transcriptionStatus(), InterviewTranscriptionStatus::disconnected);
        for (const AppLifecycleState state : { AppLifecycleState::paused, AppLifecycleState::resumed }) {
            rig.coordinator.updateAppLifecycle(state);
            QCOMPARE(rig.coordinator.transcriptionStatus(), InterviewTranscriptionStatus::disconnected);
        }
        QCOMPARE(int(peer->lifecycleMessages().size()), sent);
    }

    // Desktop audio, with the lifecycle protocol on and pausing with the app: going inactive
    // interrupts nothing (no microphone records); hidden pauses; a further background state
    // (paused) changes nothing and keeps "paused".
    void withoutARecordingMicrophoneOnlyTheBackgroundPauses()
    {
        SessionRig rig({ true, nullptr });
        FakeInterviewSessionPeer *peer = startLifecycleSession(rig);
        QVERIFY(peer);
        rig.coordinator.updateAppLifecycle(AppLifecycleState::inactive);
        QCOMPARE(rig.coordinator.transcriptionStatus(), InterviewTranscriptionStatus::none);
        rig.coordinator.updateAppLifecycle(AppLifecycleState::hidden);
        QCOMPARE(rig.coordinator.transcriptionStatus(), InterviewTranscriptionStatus::paused);
        rig.coordinator.updateAppLifecycle(AppLifecycleState::paused);
        QCOMPARE(rig.coordinator.transcriptionStatus(), InterviewTranscriptionStatus::paused);
        QTRY_COMPARE(peer->lifecycleMessages().size(), 2);
    }

    // "Restored" is shown once per recovery: after its 3 s, a later "active" from the server, or
    // a healthy microphone, leaves the status alone until the next interruption.
    void restoredIsShownOncePerRecovery()
    {
        FakeSessionMicrophone health;
        SessionRig rig({ false, &health });
        FakeInterviewSessionPeer *peer = startLifecycleSession(rig, false);
        QVERIFY(peer);
        peer->sendLifecycle(1, 1, QStringLiteral("client_silent"), QStringLiteral("no_audio"));
        QTRY_COMPARE(rig.coordinator.transcriptionStatus(), InterviewTranscriptionStatus::interrupted);
        peer->sendLifecycle(1, 2, QStringLiteral("active"), QStringLiteral("audio_back"));
        QTRY_COMPARE(rig.coordinator.transcriptionStatus(), InterviewTranscriptionStatus::restored);
        rig.clock.advance(2999ms);
        QCOMPARE(rig.coordinator.transcriptionStatus(), InterviewTranscriptionStatus::restored);
        rig.clock.advance(1ms);
        QCOMPARE(rig.coordinator.transcriptionStatus(), InterviewTranscriptionStatus::none);

        QSignalSpy changed(&rig.coordinator, &InterviewSessionCoordinator::onConnectionChanged);
        health.report(MobileMicrophoneCaptureHealthPhase::healthy, MobileMicrophoneCaptureHealthReason::rebuildSucceeded);
        peer->sendLifecycle(1, 3, QStringLiteral("active"), QStringLiteral("audio_back"));
        // The frame is in once the next one, which changes the status, is.
        peer->sendLifecycle(1, 4, QStringLiteral("client_silent"), QStringLiteral("no_audio"));
        QTRY_COMPARE(rig.coordinator.transcriptionStatus(), InterviewTranscriptionStatus::interrupted);
        QCOMPARE(changed.count(), 1);
    }

    // With the lifecycle protocol on, the phone's microphone recording: the app going inactive
    // (not yet in the background) shows "interrupted" without pausing; a microphone rebuild leaves
    // its word to the server's recovery, with no notice of its own.
    void inactiveWhileTheMicrophoneRecordsIsInterrupted()
    {
        FakeSessionMicrophone health;
        SessionRig rig({ true, &health });
        QSignalSpy notices(&rig.coordinator, &InterviewSessionCoordinator::onAudioNotice);
        health.currentPhase = MobileMicrophoneCaptureHealthPhase::healthy;
        FakeInterviewSessionPeer *peer = startLifecycleSession(rig);
        QVERIFY(peer);
        health.recording = true;
        rig.coordinator.updateAppLifecycle(AppLifecycleState::inactive);
        QCOMPARE(rig.coordinator.transcriptionStatus(), InterviewTranscriptionStatus::interrupted);
        QCOMPARE(peer->lifecycleMessages().size(), 1);

        health.report(MobileMicrophoneCaptureHealthPhase::stalled, MobileMicrophoneCaptureHealthReason::callbackStalled);
        health.report(MobileMicrophoneCaptureHealthPhase::healthy, MobileMicrophoneCaptureHealthReason::rebuildSucceeded);
        QCOMPARE(notices.count(), 1);
        QCOMPARE(notices.at(0).first().toString(), QStringLiteral("麦克风采集中断，正在自动恢复…"));
    }

    // The copilot keeps streaming in the background; each change sends diagnostics at once, and
    // the return re-arms the acknowledgement wait of a message still unanswered.
    void withoutPausingTheReturnRearmsTheAcknowledgementWait()
    {
        SessionRig rig;
        FakeInterviewSessionPeer *peer = startLifecycleSession(rig, false);
        QVERIFY(peer);
        auto diagnosticsCount = [peer] {
            int count = 0;
            for (const QJsonObject &json : peer->textFrames()) {
                count += json.contains(QStringLiteral("diagnostics")) ? 1 : 0;
            }
            return count;
        };
        const int before = diagnosticsCount();

        rig.clock.advance(2s);
        rig.coordinator.updateAppLifecycle(AppLifecycleState::inactive);
        // Not resumed: nothing counts down.
        rig.clock.advance(10s);
        QVERIFY(rig.coordinator.isConnected());
        rig.coordinator.updateAppLifecycle(AppLifecycleState::resumed);
        QTRY_COMPARE(diagnosticsCount(), before + 1 + 2);
        rig.clock.advance(4999ms);
        QVERIFY(rig.coordinator.isConnected());
        QTRY_COMPARE(peer->lifecycleMessages().size(), 2);
        rig.clock.advance(1ms);
        QTRY_COMPARE(rig.coordinator.lifecycleState(), InterviewSessionLifecycleState::idle);
        QCOMPARE(rig.coordinator.transcriptionStatus(), InterviewTranscriptionStatus::disconnected);
    }

    // Acknowledgements out of order are dropped; a server state "ended" ends the session.
    void lifecycleEventsInAndOutOfOrder()
    {
        SessionRig rig;
        FakeInterviewSessionPeer *peer = startLifecycleSession(rig, false);
        QVERIFY(peer);
        QSignalSpy changed(&rig.coordinator, &InterviewSessionCoordinator::onConnectionChanged);

        peer->sendLifecycle(3, 1, QStringLiteral("client_silent"), QStringLiteral("no_audio")); // ahead of seq 1
        peer->sendLifecycle(1, 1, QStringLiteral("client_silent"), QStringLiteral("no_audio"));
        QTRY_COMPARE(rig.coordinator.transcriptionStatus(), InterviewTranscriptionStatus::interrupted);
        peer->sendLifecycle(1, 1, QStringLiteral("active"), QStringLiteral("audio_back")); // same state version
        peer->sendLifecycle(1, 2, QStringLiteral("recovering"), QStringLiteral("asr_restarting"));
        QTRY_COMPARE(rig.coordinator.transcriptionStatus(), InterviewTranscriptionStatus::recovering);
        peer->sendLifecycle(1, 3, QStringLiteral("active"), QStringLiteral("audio_back"));
        QTRY_COMPARE(rig.coordinator.transcriptionStatus(), InterviewTranscriptionStatus::restored);
        peer->sendLifecycle(1, 4, QStringLiteral("ended"), QStringLiteral("asr_recovery_failed"));
        QTRY_COMPARE(rig.coordinator.lifecycleState(), InterviewSessionLifecycleState::idle);
        QCOMPARE(rig.coordinator.transcriptionStatus(), InterviewTranscriptionStatus::recoveryFailed);
        QCOMPARE(rig.ended.first().first().toBool(), false);
    }

    // The server telling the same state again (a newer version of it) is no news: no second
    // status event, no second notice to listeners.
    void aRepeatedServerStateIsNoNews()
    {
        SessionRig rig;
        FakeInterviewSessionPeer *peer = startLifecycleSession(rig, false);
        QVERIFY(peer);
        peer->sendLifecycle(1, 1, QStringLiteral("client_silent"), QStringLiteral("no_audio"));
        QTRY_COMPARE(rig.coordinator.transcriptionStatus(), InterviewTranscriptionStatus::interrupted);
        QSignalSpy changed(&rig.coordinator, &InterviewSessionCoordinator::onConnectionChanged);
        peer->sendLifecycle(1, 2, QStringLiteral("client_silent"), QStringLiteral("no_audio"));
        peer->sendLifecycle(1, 3, QStringLiteral("recovering"), QStringLiteral("asr_restarting"));
        QTRY_COMPARE(rig.coordinator.transcriptionStatus(), InterviewTranscriptionStatus::recovering);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(rig.analytics.values(QStringLiteral("interview_asr_lifecycle"), QStringLiteral("action")),
                 (QStringList { QStringLiteral("interrupted"), QStringLiteral("recovering") }));
    }

    // With nothing left unacknowledged, the app's return arms no acknowledgement timers: an idle
    // coordinator, and a session whose messages the server has answered, run none.
    void aReturnWithNothingUnacknowledgedArmsNoTimer()
    {
        SessionRig rig;
        rig.coordinator.updateAppLifecycle(AppLifecycleState::inactive);
        rig.coordinator.updateAppLifecycle(AppLifecycleState::resumed);
        QCOMPARE(rig.clock.activeTimerCount(), 0);

        FakeInterviewSessionPeer *peer = startLifecycleSession(rig);
        QVERIFY(peer);
        // The acknowledgement is in once a message sent after it is.
        peer->sendMessage(QStringLiteral("m1"), QStringLiteral("Q"), QString());
        QTRY_COMPARE(rig.messages.count(), 1);
        const int running = rig.clock.activeTimerCount(); // the diagnostics timer
        rig.coordinator.updateAppLifecycle(AppLifecycleState::inactive);
        rig.coordinator.updateAppLifecycle(AppLifecycleState::resumed);
        QCOMPARE(rig.clock.activeTimerCount(), running);
    }

    // A lifecycle frame of another server session, or of an older recovery, is dropped: here each
    // would end the session.
    void lifecycleOfAnotherSessionOrAnOlderRecoveryIsDropped()
    {
        SessionRig rig;
        FakeInterviewSessionPeer *peer = startLifecycleSession(rig, false);
        QVERIFY(peer);
        peer->setSessionId(8);
        peer->sendLifecycle(1, 1, QStringLiteral("ended"), QStringLiteral("asr_recovery_failed"));
        peer->setSessionId(7);
        peer->sendLifecycle(1, 2, QStringLiteral("client_silent"), QStringLiteral("no_audio"), 3);
        peer->sendLifecycle(1, 3, QStringLiteral("ended"), QStringLiteral("asr_recovery_failed"), 2);
        peer->sendLifecycle(1, 4, QStringLiteral("recovering"), QStringLiteral("asr_restarting"), 3);
        QTRY_COMPARE(rig.coordinator.transcriptionStatus(), InterviewTranscriptionStatus::recovering);
        QVERIFY(rig.coordinator.isConnected());
        QCOMPARE(rig.ended.count(), 0);
        QCOMPARE(rig.analytics.values(QStringLiteral("interview_asr_lifecycle"), QStringLiteral("action")),
                 (QStringList { QStringLiteral("interrupted"), QStringLiteral("recovering") }));
    }

    void passingStatusesEndWithTheClose_data()
    {
        QTest::addColumn<InterviewTranscriptionStatus>("status");
        QTest::newRow("paused") << InterviewTranscriptionStatus::paused;
        QTest::newRow("interrupted") << InterviewTranscriptionStatus::interrupted;
        QTest::newRow("recovering") << InterviewTranscriptionStatus::recovering;
        QTest::newRow("restored") << InterviewTranscriptionStatus::restored;
    }

    // A status that describes a running session does not outlive it; the close's connection
    // notice comes last, once the session is idle.
    void passingStatusesEndWithTheClose()
    {
        QFETCH(InterviewTranscriptionStatus, status);
        SessionRig rig({ true, nullptr });
        FakeInterviewSessionPeer *peer = startLifecycleSession(rig, false);
        QVERIFY(peer);
        switch (status) {
        case InterviewTranscriptionStatus::paused:
            rig.coordinator.updateAppLifecycle(AppLifecycleState::hidden);
            break;
        case InterviewTranscriptionStatus::restored:
            peer->sendLifecycle(1, 1, QStringLiteral("client_silent"), QStringLiteral("no_audio"));
            QTRY_COMPARE(rig.coordinator.transcriptionStatus(), InterviewTranscriptionStatus::interrupted);
            peer->sendLifecycle(1, 2, QStringLiteral("active"), QStringLiteral("audio_back"));
            break;
        case InterviewTranscriptionStatus::recovering:
            peer->sendLifecycle(1, 1, QStringLiteral("client_silent"), QStringLiteral("no_audio"));
            QTRY_COMPARE(rig.coordinator.transcriptionStatus(), InterviewTranscriptionStatus::interrupted);
            peer->sendLifecycle(1, 2, QStringLiteral("recovering"), QStringLiteral("asr_restarting"));
            break;
        default:
            peer->sendLifecycle(1, 1, QStringLiteral("client_silent"), QStringLiteral("no_audio"));
            break;
        }
        QTRY_COMPARE(rig.coordinator.transcriptionStatus(), status);

        QList<std::pair<InterviewSessionLifecycleState, InterviewTranscriptionStatus>> seen;
        QObject::connect(&rig.coordinator, &InterviewSessionCoordinator::onConnectionChanged, &rig.coordinator,
                         [&rig, &seen] { seen.append({ rig.coordinator.lifecycleState(), rig.coordinator.transcriptionStatus() }); });
        QVERIFY(awaitTask(rig.coordinator.close(true)));
        QCOMPARE(rig.coordinator.transcriptionStatus(), InterviewTranscriptionStatus::none);
        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen.first().second, InterviewTranscriptionStatus::none);
        QCOMPARE(seen.last().first, InterviewSessionLifecycleState::idle);
        QCOMPARE(rig.clock.activeTimerCount(), 0);
    }

    // Analytics that fails, even at once, never touches the session.
    void failingAnalyticsDoesNotStopASession()
    {
        class BrokenAnalytics final : public AppAnalyticsService
        {
        public:
            QCoro::Task<bool> track(QString, AnalyticsProperties) override
            {
                throw std::runtime_error("collector unreachable");
            }
        } broken;
        SessionRig rig({}, &broken);
        QCOMPARE(rig.start(startRequest(InterviewCopilotSessionMode::singleStream)).outcome,
                 InterviewSessionStartOutcome::started);
        rig.peer()->sendCode(407012, QStringLiteral("识别超时"));
        QTRY_COMPARE(rig.coordinator.transcriptionStatus(), InterviewTranscriptionStatus::providerTimeout);
        QVERIFY(rig.coordinator.isConnected());
    }

    // --- Diagnostics ---------------------------------------------------------------------------

    void diagnosticsSnapshotAndCadence()
    {
        SessionRig rig;
        QCOMPARE(rig.start(startRequest(InterviewCopilotSessionMode::doubleStream)).outcome,
                 InterviewSessionStartOutcome::started);
        FakeInterviewSessionPeer *peer = rig.peer();
        auto diagnostics = [peer] {
            QList<QJsonObject> out;
            for (const QJsonObject &json : peer->textFrames()) {
                if (json.contains(QStringLiteral("diagnostics"))) {
                    out.append(json.value(QStringLiteral("diagnostics")).toObject());
                }
            }
            return out;
        };
        QTRY_COMPARE(diagnostics().size(), 1);
        const QString sessionId = rig.coordinator.diagnosticsSnapshot().clientSessionId.value_or(QString());
        QVERIFY(!QUuid::fromString(sessionId).isNull());
        QCOMPARE(diagnostics().first().value(QStringLiteral("client_session_id")).toString(), sessionId);
        QCOMPARE(diagnostics().first().value(QStringLiteral("app_lifecycle_state")).toString(), QStringLiteral("resumed"));
        QCOMPARE(diagnostics().first().value(QStringLiteral("audio_route")).toString(), QStringLiteral("unknown"));

        rig.clock.advance(1s);
        rig.desktop.emitPacket(QByteArray(100, '\x01'));
        rig.desktop.emitPacket(QByteArray(60, '\x01'));
        InterviewSessionDiagnosticsSnapshot snapshot = rig.coordinator.diagnosticsSnapshot();
        QCOMPARE(snapshot.wsSendCount, 2);
        QCOMPARE(snapshot.wsSendBytesTotal, 100 + 60 + 2 * 16);
        QCOMPARE(snapshot.lastWsSendAt, std::optional(rig.clock.now()));
        QVERIFY(snapshot.wsOpen);
        QCOMPARE(snapshot.retiringCleanupCount, 0);

        rig.clock.advance(8999ms);
        QCOMPARE(diagnostics().size(), 1);
        rig.clock.advance(1ms);
        QTRY_COMPARE(diagnostics().size(), 2);
        QCOMPARE(diagnostics().last().value(QStringLiteral("ws_send_count")).toInteger(), 2);
        rig.clock.advance(10s);
        QTRY_COMPARE(diagnostics().size(), 3);
        // Settings, lifecycle and diagnostics messages are not audio.
        QCOMPARE(rig.coordinator.diagnosticsSnapshot().wsSendCount, 2);

        QVERIFY(awaitTask(rig.coordinator.close(true)));
        QCOMPARE(rig.clock.activeTimerCount(), 0);
        QVERIFY(!rig.coordinator.diagnosticsSnapshot().clientSessionId);

        // The next session: a new id and a frame sequence from 0.
        QCOMPARE(rig.start(startRequest(InterviewCopilotSessionMode::doubleStream)).outcome,
                 InterviewSessionStartOutcome::started);
        QVERIFY(rig.coordinator.diagnosticsSnapshot().clientSessionId != std::optional(sessionId));
        rig.desktop.emitPacket(QByteArray(10, '\x01'));
        FakeInterviewSessionPeer *next = rig.peer();
        QTRY_COMPARE(next->binaryFrames().size(), 1);
        QCOMPARE(header(next->binaryFrames().first()).sequence, 0u);
    }

    // --- The login token -----------------------------------------------------------------------

    // The token travels in the opening query only: no error text, log line, diagnostics message
    // or status names it, whatever goes wrong.
    void loginTokenStaysInTheOpeningQuery()
    {
        LogCapture logs;
        SessionRig rig;
        QStringList shown;
        QObject::connect(&rig.coordinator, &InterviewSessionCoordinator::onError,
                         [&shown](const QString &text) { shown.append(text); });

        // A refused handshake whose body echoes the address.
        rig.api.cloud.script("GET", sessionPath, [](Exchange &exchange) {
            exchange.refuseWebSocket(403, exchange.request().rawQuery.toUtf8());
        });
        const auto refused = rig.start(startRequest(InterviewCopilotSessionMode::singleStream));
        QCOMPARE(refused.outcome, InterviewSessionStartOutcome::failed);
        shown.append(refused.result.errorText());

        // A session that runs, fails and ends.
        QCOMPARE(rig.start(startRequest(InterviewCopilotSessionMode::doubleStream)).outcome,
                 InterviewSessionStartOutcome::started);
        QVERIFY(rig.api.cloud.requestsTo("GET", sessionPath).last().queryValue(QStringLiteral("token"))
                == SessionRig::loginToken);
        rig.desktop.emitPacket(QByteArray(32, '\x01'));
        FakeInterviewSessionPeer *peer = rig.peer();
        peer->sendCode(407013, QStringLiteral("provider failed"));
        peer->drop();
        QTRY_COMPARE(rig.coordinator.lifecycleState(), InterviewSessionLifecycleState::idle);
        shown.append(interviewTranscriptionStatusName(rig.coordinator.transcriptionStatus()));
        for (const auto &frame : peer->frames()) {
            QVERIFY(!frame.text.contains(SessionRig::loginToken));
        }
        for (const auto &snapshot : std::as_const(rig.snapshots)) {
            QVERIFY(!snapshot.toString().contains(SessionRig::loginToken));
        }
        for (const QString &text : std::as_const(shown)) {
            QVERIFY2(!text.contains(SessionRig::loginToken), qPrintable(text));
        }
        QVERIFY(!logs.mentions(SessionRig::loginToken));
    }
};

VQ_TEST_GUILESS_MAIN(TestInterviewSessionCoordinator)
#include "tst_interview_session_coordinator.moc"
