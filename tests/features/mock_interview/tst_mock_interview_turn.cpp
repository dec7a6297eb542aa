// The turn reducer and the question cards: what the live screen shows of the conversation.
#include "mock_interview/domain/mock_interview_turn.h"
#include "suite_main.h"

#include <QTest>

using namespace vq;

namespace {

using Status = MockInterviewInterruptedTranscriptStatus;

MockInterviewCaption aiCaption(const QString &key, const QString &text, bool completed, const std::optional<QString> &responseId)
{
    return { key, MockInterviewSpeaker::ai, text, completed, responseId };
}

MockInterviewCaption userCaption(const QString &key, const QString &text, bool completed)
{
    return { key, MockInterviewSpeaker::user, text, completed, std::nullopt };
}

QStringList keysOf(const MockInterviewTurnState &state)
{
    QStringList keys;
    for (const auto &caption : state.captions) {
        keys.append(caption.key);
    }
    return keys;
}

QStringList linesOf(const MockInterviewTurnState &state)
{
    QStringList out;
    for (const auto &line : selectMockInterviewConversationLines(state)) {
        QString text = (line.speaker == MockInterviewSpeaker::ai ? QStringLiteral("ai:") : QStringLiteral("user:")) + line.key + QLatin1Char('=')
            + line.text;
        if (line.interruptedStatus) {
            text += QLatin1Char('[') + mockInterviewInterruptedTranscriptStatusName(*line.interruptedStatus) + QLatin1Char(']');
        }
        out.append(text);
    }
    return out;
}

// The interviewer's response r1 captioned, started and played to its end.
MockInterviewTurnState playedResponse(const QString &id, const QString &text)
{
    MockInterviewTurnState state;
    state = reduceMockInterviewCaption(state, aiCaption(QStringLiteral("ai-") + id, text, true, id));
    state = reduceMockInterviewPlaybackStarted(state, id);
    return reduceMockInterviewPlaybackCompleted(state, id);
}

} // namespace

class TestMockInterviewTurn : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void the81stCaptionDropsTheOldestAndReplacingKeepsThePosition()
    {
        MockInterviewTurnState state;
        for (int i = 1; i <= 80; ++i) {
            state = reduceMockInterviewCaption(state, userCaption(QStringLiteral("u%1").arg(i), QStringLiteral("t"), false));
        }
        QCOMPARE(state.captions.size(), 80);
        state = reduceMockInterviewCaption(state, userCaption(QStringLiteral("u40"), QStringLiteral("changed"), false));
        QCOMPARE(state.captions.size(), 80);
        QCOMPARE(state.captions[39].key, QStringLiteral("u40"));
        QCOMPARE(state.captions[39].text, QStringLiteral("changed"));
        state = reduceMockInterviewCaption(state, userCaption(QStringLiteral("u81"), QStringLiteral("t"), false));
        QCOMPARE(state.captions.size(), 80);
        QCOMPARE(state.captions.first().key, QStringLiteral("u2"));
        QCOMPARE(state.captions.last().key, QStringLiteral("u81"));
    }

    void aCompletedUserCaptionMovesThePhase_data()
    {
        QTest::addColumn<int>("phaseBefore");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<int>("phaseAfter");
        const int preparing = int(MockInterviewTurnPhase::interviewerPreparing);
        const int speaking = int(MockInterviewTurnPhase::interviewerSpeaking);
        const int candidate = int(MockInterviewTurnPhase::candidateSpeaking);
        const int ready = int(MockInterviewTurnPhase::candidateReady);
        QTest::newRow("while the candidate speaks") << candidate << true << preparing;
        QTest::newRow("after a response was heard") << ready << true << preparing;
        QTest::newRow("while the interviewer speaks: stays") << speaking << true << speaking;
        QTest::newRow("not completed: stays") << candidate << false << candidate;
    }
    void aCompletedUserCaptionMovesThePhase()
    {
        QFETCH(int, phaseBefore);
        QFETCH(bool, completed);
        QFETCH(int, phaseAfter);
        MockInterviewTurnState state;
        state.phase = MockInterviewTurnPhase(phaseBefore);
        state = reduceMockInterviewCaption(state, userCaption(QStringLiteral("u1"), QStringLiteral("我做过支付系统"), completed));
        QCOMPARE(int(state.phase), phaseAfter);
    }

    void aCaptionUpdateWithoutResponseIdKeepsTheEarlierOne()
    {
        MockInterviewTurnState state;
        state = reduceMockInterviewCaption(state, aiCaption(QStringLiteral("c1"), QStringLiteral("请介"), false, QStringLiteral("r1")));
        state = reduceMockInterviewCaption(state, aiCaption(QStringLiteral("c1"), QStringLiteral("请介绍一下"), true, std::nullopt));
        QCOMPARE(state.captions.size(), 1);
        QCOMPARE(state.captions[0].responseId, std::optional(QStringLiteral("r1")));
        QCOMPARE(state.captions[0].text, QStringLiteral("请介绍一下"));
    }

    void bargeIn_data()
    {
        QTest::addColumn<bool>("playing");
        QTest::addColumn<QString>("captionKey");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("pending");
        QTest::newRow("nothing plays, a key") << false << "u9" << QStringList { "u9" } << QStringList {};
        QTest::newRow("nothing plays, no key") << false << "" << QStringList {} << QStringList {};
        QTest::newRow("a response plays") << true << "u9" << QStringList { "ai-r1", "u9" } << QStringList { "r1" };
    }
    void bargeIn()
    {
        QFETCH(bool, playing);
        QFETCH(QString, captionKey);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, pending);
        MockInterviewTurnState state;
        if (playing) {
            state = reduceMockInterviewPlaybackStarted(state, QStringLiteral("r1"));
        }
        state = reduceMockInterviewCandidateSpeechStarted(
            state, captionKey.isEmpty() ? std::nullopt : std::optional(captionKey), std::nullopt);
        QCOMPARE(state.phase, MockInterviewTurnPhase::candidateSpeaking);
        QCOMPARE(state.activeResponseId, std::nullopt);
        QCOMPARE(keysOf(state), keys);
        QStringList marked = state.interruptedTranscripts.keys();
        marked.sort();
        QCOMPARE(marked, pending);
        for (const QString &id : pending) {
            QCOMPARE(state.interruptedTranscripts.value(id).status, Status::pending);
        }
    }

    // What a later transcript status does to the one stored for a response.
    void interruptedTranscriptUpdates_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<QString>("firstText");
        QTest::addColumn<int>("second");
        QTest::addColumn<QString>("secondText");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        const int pending = int(Status::pending);
        const int ready = int(Status::ready);
        const int failed = int(Status::failed);
        const int unavailable = int(Status::unavailable);
        QTest::newRow("ready then pending: kept") << ready << "我听到" << pending << "" << ready << "我听到";
        QTest::newRow("ready then failed: kept") << ready << "我听到" << failed << "" << ready << "我听到";
        QTest::newRow("ready then ready: replaced") << ready << "我听到" << ready << " 新的 " << ready << "新的";
        QTest::newRow("failed then pending: kept") << failed << "" << pending << "" << failed << "";
        QTest::newRow("pending then ready") << pending << "" << ready << "内容" << ready << "内容";
        QTest::newRow("pending then unavailable") << pending << "" << unavailable << "ignored" << unavailable << "";
        QTest::newRow("ready but blank: no text") << pending << "" << ready << "   " << ready << "";
    }
    void interruptedTranscriptUpdates()
    {
        QFETCH(int, first);
        QFETCH(QString, firstText);
        QFETCH(int, second);
        QFETCH(QString, secondText);
        QFETCH(int, status);
        QFETCH(QString, text);
        MockInterviewTurnState state;
        state = reduceMockInterviewInterruptedTranscript(state, QStringLiteral("r1"), Status(first), firstText);
        state = reduceMockInterviewInterruptedTranscript(state, QStringLiteral("r1"), Status(second), secondText);
        const MockInterviewInterruptedTranscript stored = state.interruptedTranscripts.value(QStringLiteral("r1"));
        QCOMPARE(int(stored.status), status);
        QCOMPARE(stored.text.value_or(QString()), text);
        QCOMPARE(stored.text.has_value(), !text.isEmpty());
        // One interviewer line for the response, with what was heard (empty unless ready).
        QCOMPARE(linesOf(state), QStringList { QStringLiteral("ai:ai-r1=") + text + QLatin1Char('[') + mockInterviewInterruptedTranscriptStatusName(Status(status)) + QLatin1Char(']') });
    }

    void anInterviewerCaptionShowsOnlyOnceItsResponsePlayedToItsEnd()
    {
        MockInterviewTurnState state;
        state = reduceMockInterviewCaption(state, aiCaption(QStringLiteral("ai-r1"), QStringLiteral("第一题"), true, QStringLiteral("r1")));
        state = reduceMockInterviewPlaybackStarted(state, QStringLiteral("r1"));
        QCOMPARE(linesOf(state), QStringList {});
        state = reduceMockInterviewPlaybackCompleted(state, QStringLiteral("r1"));
        QCOMPARE(state.phase, MockInterviewTurnPhase::candidateReady);
        QCOMPARE(linesOf(state), QStringList { QStringLiteral("ai:ai-r1=第一题") });
        // Completed before its caption was final: it settles when the final caption comes.
        state = reduceMockInterviewPlaybackStarted(state, QStringLiteral("r2"));
        state = reduceMockInterviewPlaybackCompleted(state, QStringLiteral("r2"));
        state = reduceMockInterviewCaption(state, aiCaption(QStringLiteral("ai-r2"), QStringLiteral("第二题"), true, QStringLiteral("r2")));
        QCOMPARE(linesOf(state), (QStringList { QStringLiteral("ai:ai-r1=第一题"), QStringLiteral("ai:ai-r2=第二题") }));
    }

    void playbackCompletedOfAnotherResponseReturnsTheSameState()
    {
        MockInterviewTurnState state = reduceMockInterviewPlaybackStarted({}, QStringLiteral("r1"));
        bool unchanged = false;
        const MockInterviewTurnState after = reduceMockInterviewPlaybackCompleted(state, QStringLiteral("r2"), &unchanged);
        QVERIFY(unchanged);
        QCOMPARE(after, state);
        (void)reduceMockInterviewPlaybackCompleted(state, QStringLiteral("r1"), &unchanged);
        QVERIFY(!unchanged);
    }

    void aConnectionResetKeepsWhatIsFinal()
    {
        MockInterviewTurnState state = playedResponse(QStringLiteral("r1"), QStringLiteral("第一题"));
        state = reduceMockInterviewCaption(state, userCaption(QStringLiteral("u1"), QStringLiteral("我的回答"), true));
        state = reduceMockInterviewCaption(state, userCaption(QStringLiteral("u2"), QStringLiteral("说到一半"), false));
        state = reduceMockInterviewCaption(state, aiCaption(QStringLiteral("ai-r2"), QStringLiteral("第二"), false, QStringLiteral("r2")));
        state = reduceMockInterviewPlaybackStarted(state, QStringLiteral("r3"));
        state = reduceMockInterviewCandidateSpeechStarted(state, QStringLiteral("u3"), std::nullopt);
        const MockInterviewTurnState reset = resetMockInterviewConnection(state);
        QCOMPARE(keysOf(reset), (QStringList { QStringLiteral("ai-r1"), QStringLiteral("u1"), QStringLiteral("ai-r3") }));
        QCOMPARE(reset.phase, MockInterviewTurnPhase::interviewerPreparing);
        QCOMPARE(reset.activeResponseId, std::nullopt);
        QVERIFY(reset.completedResponseIds.isEmpty());
        QCOMPARE(reset.settledAiCaptionKeys, state.settledAiCaptionKeys);
        QCOMPARE(reset.interruptedTranscripts, state.interruptedTranscripts);
    }

    void theEndMakesPendingTranscriptsUnavailable()
    {
        MockInterviewTurnState state = reduceMockInterviewPlaybackStarted({}, QStringLiteral("r1"));
        state = reduceMockInterviewCandidateSpeechStarted(state, std::nullopt, std::nullopt);
        state = reduceMockInterviewInterruptedTranscript(state, QStringLiteral("r0"), Status::ready, QStringLiteral("听到的"));
        const MockInterviewTurnState ended = reduceMockInterviewSessionEnded(state);
        QCOMPARE(ended.interruptedTranscripts.value(QStringLiteral("r1")), (MockInterviewInterruptedTranscript { Status::unavailable, std::nullopt }));
        QCOMPARE(ended.interruptedTranscripts.value(QStringLiteral("r0")).status, Status::ready);
        QCOMPARE(reduceMockInterviewSessionEnded(ended), ended);
    }

    void conversationLines()
    {
        MockInterviewTurnState state = playedResponse(QStringLiteral("r1"), QStringLiteral("第一题"));
        state = reduceMockInterviewCaption(state, userCaption(QStringLiteral("u1"), QStringLiteral("   "), true));
        state = reduceMockInterviewCaption(state, userCaption(QStringLiteral("u2"), QStringLiteral(" 回答 "), true));
        state = reduceMockInterviewCaption(state, userCaption(QStringLiteral("u3"), QStringLiteral("未完"), false));
        // Two captions of one interrupted response give one line.
        state = reduceMockInterviewCaption(state, aiCaption(QStringLiteral("a"), QStringLiteral("第二"), true, QStringLiteral("r2")));
        state = reduceMockInterviewCaption(state, aiCaption(QStringLiteral("b"), QStringLiteral("题"), true, QStringLiteral("r2")));
        state = reduceMockInterviewInterruptedTranscript(state, QStringLiteral("r2"), Status::pending, std::nullopt);
        QCOMPARE(linesOf(state),
            (QStringList { QStringLiteral("ai:ai-r1=第一题"), QStringLiteral("user:u2= 回答 "), QStringLiteral("ai:a=[pending]") }));
    }

    void questionCardsUpsertByResponse()
    {
        QList<MockInterviewQuestionCard> cards;
        cards = upsertMockInterviewQuestionCard(cards, { QStringLiteral("r1"), QStringLiteral("Q1"), QString(), MockInterviewAnswerStatus::writing });
        cards = upsertMockInterviewQuestionCard(cards, { QStringLiteral("r2"), QStringLiteral("Q2"), QString(), std::nullopt });
        cards = upsertMockInterviewQuestionCard(cards, { QStringLiteral("r1"), QStringLiteral("Q1"), QStringLiteral("答"), MockInterviewAnswerStatus::done });
        QCOMPARE(cards.size(), 2);
        QCOMPARE(cards[0].answer, QStringLiteral("答"));
        QCOMPARE(cards[0].answerStatus, std::optional(MockInterviewAnswerStatus::done));
        QCOMPARE(cards[1].responseId, QStringLiteral("r2"));
    }
};

VQ_TEST_GUILESS_MAIN(TestMockInterviewTurn)
#include "tst_mock_interview_turn.moc"
