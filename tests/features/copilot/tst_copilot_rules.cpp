// The copilot's pure rules and its question and transcript lists on their own.
#include "copilot/domain/copilot_rules.h"
#include "copilot/view_models/copilot_session_messages.h"
#include "suite_main.h"

#include <QAbstractItemModelTester>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace vq;

namespace {
InterviewCopilotMessage message(const QString &id, const QString &question = {}, const QString &answer = {},
    const QString &sound = {}, const QString &microphone = {})
{
    InterviewCopilotMessage m;
    m.id = id;
    m.question = question;
    m.answer = answer;
    m.sound = sound;
    m.microphone = microphone;
    return m;
}

QStringList idsOf(const QAbstractItemModel &model, int role)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row) {
        out.append(model.index(row, 0).data(role).toString());
    }
    return out;
}
} // namespace

class TestCopilotRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void codePoints_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::newRow("ascii") << "abc" << 3;
        QTest::newRow("chinese") << "面试" << 2;
        QTest::newRow("surrogate pair") << QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x80") << 2;
        QTest::newRow("lone high surrogate") << QString(QChar(0xD83D)) << 1;
    }
    void codePoints()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QCOMPARE(codePointCount(text), count);
    }

    void hotwordNormalisation()
    {
        QCOMPARE(normalizeHotwordTexts({QStringLiteral("  Kafka "), QStringLiteral("kafka"), QString(), QStringLiteral("\t"),
                     QStringLiteral("KAFKA"), QStringLiteral("Redis")}),
            (QStringList{QStringLiteral("Kafka"), QStringLiteral("Redis")}));
    }

    void diagnosticsPayloadHasItsKeysInOrder()
    {
        InterviewSessionDiagnosticsSnapshot s;
        const QDateTime now(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC);
        s.clientSessionId = QStringLiteral("abc");
        s.audioChunkCount = 3;
        s.lastAudioChunkAt = now.addMSecs(-250);
        s.recorderOpen = true;
        s.microphoneHealthPhase = MobileMicrophoneCaptureHealthPhase::stalled;
        s.microphoneHealthReason = MobileMicrophoneCaptureHealthReason::callbackStalled;
        s.retiringCleanupCount = 2;
        CopilotDiagnosticsContext context{now, true, InterviewCaptureMode::automatic, false};
        const QByteArray json = buildCopilotDiagnosticsPayload(s, context).toJson();
        const QStringList expectedKeys{"client_session_id", "audio_chunk_count", "audio_chunk_bytes_total", "ws_send_count",
            "ws_send_bytes_total", "last_chunk_age_ms", "last_ws_send_age_ms", "is_recording", "timer_active", "subscription_active",
            "ws_state", "desktop_capture_mode", "desktop_expected_sources", "recorder_state", "microphone_permission",
            "microphone_health_phase", "microphone_rebuild_attempt_count", "last_microphone_packet_age_ms",
            "microphone_dropped_audio_bytes_total", "microphone_health_reason", "microphone_health_error",
            "last_microphone_health_event_age_ms", "retiring_cleanup_count"};
        qsizetype at = 0;
        for (const QString &key : expectedKeys) {
            const qsizetype found = json.indexOf(QByteArray("\"") + key.toUtf8() + "\":", at);
            QVERIFY2(found >= at, qPrintable(key));
            at = found;
        }
        const QJsonObject object = QJsonDocument::fromJson(json).object();
        QCOMPARE(object.size(), 23);
        QCOMPARE(object.value(QStringLiteral("last_chunk_age_ms")).toInt(), 250);
        QCOMPARE(object.value(QStringLiteral("last_ws_send_age_ms")).toInt(), -1);
        QCOMPARE(object.value(QStringLiteral("recorder_state")).toString(), QStringLiteral("ready"));
        QCOMPARE(object.value(QStringLiteral("ws_state")).toString(), QStringLiteral("closed"));
        QCOMPARE(object.value(QStringLiteral("desktop_capture_mode")).toString(), QStringLiteral("automatic"));
        QCOMPARE(object.value(QStringLiteral("desktop_expected_sources")).toString(), QStringLiteral("microphone"));
        QCOMPARE(object.value(QStringLiteral("microphone_permission")).toString(), QStringLiteral("not_granted"));
        QCOMPARE(object.value(QStringLiteral("microphone_health_phase")).toString(), QStringLiteral("stalled"));
        QCOMPARE(object.value(QStringLiteral("microphone_health_reason")).toString(), QStringLiteral("callbackStalled"));
        QCOMPARE(object.value(QStringLiteral("microphone_health_error")).toString(), QString());
        // Without desktop capture the capture keys are empty.
        context.desktopCaptureMode.reset();
        const QJsonObject phone = QJsonDocument::fromJson(buildCopilotDiagnosticsPayload(s, context).toJson()).object();
        QCOMPARE(phone.value(QStringLiteral("desktop_capture_mode")).toString(), QString());
        QCOMPARE(phone.value(QStringLiteral("desktop_expected_sources")).toString(), QString());
    }

    void secondsForAnalytics_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<double>("seconds");
        QTest::newRow("1250") << qint64(1250) << 1.3;
        QTest::newRow("1249") << qint64(1249) << 1.2;
        QTest::newRow("0") << qint64(0) << 0.0;
        QTest::newRow("60000") << qint64(60000) << 60.0;
    }
    void secondsForAnalytics()
    {
        QFETCH(qint64, ms);
        QFETCH(double, seconds);
        QCOMPARE(roundedSecondsForAnalytics(ms), seconds);
    }

    void questionsKeepArrivalOrderWhateverOrderTheyBecomeQuestions()
    {
        CopilotSessionMessages messages;
        QAbstractItemModelTester tester(&messages.questions(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QDateTime now(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC);
        messages.merge(message(QStringLiteral("a"), {}, {}, QStringLiteral("嗯")), now);
        messages.merge(message(QStringLiteral("b"), QStringLiteral("B")), now);
        messages.merge(message(QStringLiteral("c"), {}, {}, QStringLiteral("好")), now);
        messages.merge(message(QStringLiteral("d"), QStringLiteral("D")), now);
        QCOMPARE(messages.merge(message(QStringLiteral("c"), QStringLiteral("C")), now).insertedQuestionRow, 1);
        QCOMPARE(messages.merge(message(QStringLiteral("a"), {}, QStringLiteral("答")), now).insertedQuestionRow, 0);
        QCOMPARE(idsOf(messages.questions(), CopilotQuestionListModel::MessageIdRole),
            (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
        QCOMPARE(idsOf(messages.questions(), CopilotQuestionListModel::NumberRole),
            (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}));
        // The list matches the reducer's own view.
        QCOMPARE(messages.questions().messages(), messages.reducer().questionAnswerPairs());
        // An update of a known question changes only its row.
        QSignalSpy changed(&messages.questions(), &QAbstractItemModel::dataChanged);
        QCOMPARE(messages.merge(message(QStringLiteral("b"), {}, QStringLiteral("更长的答案")), now).insertedQuestionRow, -1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).value<QModelIndex>().row(), 1);
        QCOMPARE(messages.questions().at(1).answer, QStringLiteral("更长的答案"));
    }

    // The lists go with the messages, with or without a parent for them.
    void theListsGoWithTheirMessages()
    {
        QObject parent;
        QPointer<QAbstractItemModel> questions;
        QPointer<QAbstractItemModel> transcript;
        for (QObject *modelParent : {static_cast<QObject *>(nullptr), &parent}) {
            {
                CopilotSessionMessages messages(modelParent);
                questions = &messages.questions();
                transcript = &messages.transcript();
                QCOMPARE(questions->parent(), modelParent);
            }
            QVERIFY(questions.isNull());
            QVERIFY(transcript.isNull());
        }
        QVERIFY(parent.children().isEmpty());
    }

    void theTranscriptMatchesTheReducer()
    {
        CopilotSessionMessages messages;
        QAbstractItemModelTester tester(&messages.transcript(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QDateTime now(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC);
        messages.merge(message(QStringLiteral("a"), {}, {}, QStringLiteral("你好")), now);
        messages.merge(message(QStringLiteral("b"), {}, {}, {}, QStringLiteral("在")), now);
        messages.merge(message(QStringLiteral("a"), {}, {}, {}, QStringLiteral("您好")), now); // a gains the user's line
        messages.merge(message(QStringLiteral("b"), {}, {}, QStringLiteral("请讲")), now);
        QCOMPARE(messages.transcript().messages(), messages.reducer().speechToTextMessages());
        QCOMPARE(idsOf(messages.transcript(), CopilotTranscriptListModel::SpeakerRole),
            (QStringList{QStringLiteral("interviewer"), QStringLiteral("user"), QStringLiteral("interviewer"), QStringLiteral("user")}));
        QCOMPARE(idsOf(messages.transcript(), CopilotTranscriptListModel::TextRole),
            (QStringList{QStringLiteral("你好"), QStringLiteral("您好"), QStringLiteral("请讲"), QStringLiteral("在")}));
        messages.reset();
        QCOMPARE(messages.transcript().rowCount(), 0);
        QVERIFY(!messages.firstSeenAt(QStringLiteral("a")));
    }
};

VQ_TEST_GUILESS_MAIN(TestCopilotRules)
#include "tst_copilot_rules.moc"
