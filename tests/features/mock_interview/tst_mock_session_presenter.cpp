// What the live screen shows of a session's state: question rows with their answer status, the
// transcript with interrupted lines, whose turn it is, the question tags and the level bars.
#include "mock_interview/screens/mock_session_presenter.h"
#include "suite_main.h"

#include <QTest>

using namespace vq;
using Phase = MockInterviewConnectionPhase;
using TurnPhase = MockInterviewTurnPhase;

Q_DECLARE_METATYPE(vq::MockInterviewConnectionPhase)
Q_DECLARE_METATYPE(vq::MockInterviewTurnPhase)
Q_DECLARE_METATYPE(std::optional<vq::MockInterviewAnswerStatus>)
Q_DECLARE_METATYPE(vq::CopilotAnswerStatus)
Q_DECLARE_METATYPE(std::optional<vq::MockInterviewInterruptedTranscriptStatus>)

namespace {

MockInterviewQuestionCard card(const QString &id, const QString &question = QStringLiteral("介绍一下你自己"), const QString &answer = {},
    std::optional<MockInterviewAnswerStatus> status = std::nullopt)
{
    return { id, question, answer, status };
}

MockInterviewTurnState turnState(TurnPhase phase)
{
    MockInterviewTurnState state;
    state.phase = phase;
    return state;
}

} // namespace

class TestMockSessionPresenter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answerStatusOfEachCard_data()
    {
        QTest::addColumn<std::optional<MockInterviewAnswerStatus>>("status");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<CopilotAnswerStatus>("shown");
        QTest::addColumn<QString>("tag");
        QTest::newRow("no status: no answer, no tag") << std::optional<MockInterviewAnswerStatus>() << QStringLiteral("答案") << CopilotAnswerStatus::none << QString();
        QTest::newRow("writing, empty") << std::optional(MockInterviewAnswerStatus::writing) << QStringLiteral("  ") << CopilotAnswerStatus::writing << QStringLiteral("实时辅助");
        QTest::newRow("writing, some text") << std::optional(MockInterviewAnswerStatus::writing) << QStringLiteral("先说") << CopilotAnswerStatus::written << QStringLiteral("实时辅助");
        QTest::newRow("done, empty: failed") << std::optional(MockInterviewAnswerStatus::done) << QStringLiteral(" \n") << CopilotAnswerStatus::failed << QStringLiteral("实时辅助");
        QTest::newRow("done with text") << std::optional(MockInterviewAnswerStatus::done) << QStringLiteral("完整答案") << CopilotAnswerStatus::written << QStringLiteral("实时辅助");
        QTest::newRow("failed with text") << std::optional(MockInterviewAnswerStatus::failed) << QStringLiteral("半截") << CopilotAnswerStatus::failed << QStringLiteral("实时辅助");
    }
    void answerStatusOfEachCard()
    {
        QFETCH(std::optional<MockInterviewAnswerStatus>, status);
        QFETCH(QString, answer);
        QFETCH(CopilotAnswerStatus, shown);
        QFETCH(QString, tag);
        const auto presenter = MockSessionPresenter::from(Phase::live, turnState(TurnPhase::candidateReady), false,
            { card(QStringLiteral("r0")), card(QStringLiteral("r1"), QStringLiteral("为什么离职"), answer, status) });
        QCOMPARE(presenter.questions.size(), 2);
        const CopilotQuestionView &row = presenter.questions.at(1);
        QCOMPARE(row.id, QStringLiteral("r1"));
        QCOMPARE(row.number, 2);
        QCOMPARE(row.question, QStringLiteral("为什么离职"));
        QCOMPARE(row.answer, answer);
        QCOMPARE(row.answerStatus(), shown);
        QCOMPARE(row.secondaryText, std::nullopt);
        QCOMPARE(row.firstSeenAt, std::nullopt);
        const auto label = mockQuestionTag(presenter, row);
        QCOMPARE(label ? mockQuestionTagLabel(*label) : QString(), tag);
    }

    void turnFromPhaseAndTurnState_data()
    {
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<TurnPhase>("turnPhase");
        QTest::addColumn<bool>("awaitingCard");
        QTest::addColumn<bool>("hasCards");
        QTest::addColumn<QString>("text");
        const auto ready = TurnPhase::candidateReady;
        QTest::newRow("idle") << Phase::idle << ready << false << false << QStringLiteral("正在连接面试官");
        QTest::newRow("preparing audio") << Phase::preparingAudio << ready << false << true << QStringLiteral("正在连接面试官");
        QTest::newRow("connecting") << Phase::connecting << ready << false << false << QStringLiteral("正在连接面试官");
        QTest::newRow("reconnecting") << Phase::reconnecting << TurnPhase::candidateSpeaking << false << true << QStringLiteral("网络中断，正在重新连接");
        QTest::newRow("stopping") << Phase::stopping << ready << false << false << QStringLiteral("正在结束面试");
        QTest::newRow("ended") << Phase::ended << ready << false << false << QStringLiteral("正在结束面试");
        QTest::newRow("error") << Phase::error << ready << false << false << QStringLiteral("正在结束面试");
        QTest::newRow("detached") << Phase::detached << ready << false << false << QStringLiteral("正在结束面试");
        QTest::newRow("preparing, no card yet") << Phase::live << TurnPhase::interviewerPreparing << false << false << QStringLiteral("面试官正在提问");
        QTest::newRow("speaking, no card yet") << Phase::live << TurnPhase::interviewerSpeaking << false << false << QStringLiteral("面试官正在提问");
        QTest::newRow("speaking after a card") << Phase::live << TurnPhase::interviewerSpeaking << false << true << QStringLiteral("面试官正在追问");
        QTest::newRow("card wait, none yet") << Phase::live << ready << true << false << QStringLiteral("面试官正在提问");
        QTest::newRow("card wait after a card") << Phase::live << ready << true << true << QStringLiteral("面试官正在追问");
        QTest::newRow("card wait while speaking") << Phase::live << TurnPhase::candidateSpeaking << true << true << QStringLiteral("面试官正在追问");
        QTest::newRow("your turn") << Phase::live << ready << false << true << QStringLiteral("轮到你回答");
        QTest::newRow("listening") << Phase::live << TurnPhase::candidateSpeaking << false << false << QStringLiteral("正在聆听你的回答");
    }
    void turnFromPhaseAndTurnState()
    {
        QFETCH(Phase, phase);
        QFETCH(TurnPhase, turnPhase);
        QFETCH(bool, awaitingCard);
        QFETCH(bool, hasCards);
        QFETCH(QString, text);
        QList<MockInterviewQuestionCard> cards;
        if (hasCards) {
            cards.append(card(QStringLiteral("r1")));
        }
        const auto presenter = MockSessionPresenter::from(phase, turnState(turnPhase), awaitingCard, cards);
        QCOMPARE(mockTurnText(presenter.turn), text);
        // Only while the interviewer asks does the question list end in the asking row.
        QCOMPARE(presenter.askingRowShown(), text == QStringLiteral("面试官正在提问") || text == QStringLiteral("面试官正在追问"));
    }

    // While the interviewer follows up, the newest card still shows the previous question.
    void newestCardIsThePreviousQuestionDuringAFollowUp()
    {
        const QList<MockInterviewQuestionCard> cards { card(QStringLiteral("r1"), QStringLiteral("问题一"), QStringLiteral("答"),
                                                           MockInterviewAnswerStatus::done),
            card(QStringLiteral("r2"), QStringLiteral("问题二")) };
        const auto following = MockSessionPresenter::from(Phase::live, turnState(TurnPhase::interviewerSpeaking), false, cards);
        QCOMPARE(following.turn, MockTurn::followingUp);
        QCOMPARE(mockQuestionTagLabel(*mockQuestionTag(following, following.questions.at(1))), QStringLiteral("上一题"));
        QCOMPARE(mockQuestionTagLabel(*mockQuestionTag(following, following.questions.at(0))), QStringLiteral("实时辅助"));
        const auto answering = MockSessionPresenter::from(Phase::live, turnState(TurnPhase::candidateSpeaking), false, cards);
        QCOMPARE(mockQuestionTag(answering, answering.questions.at(1)), std::nullopt);
    }

    // The question being asked is not a follow-up of itself: its card, come while it is asked (or
    // in the wait for it after it played), leaves the turn "asking" (on the first question),
    // carries no "上一题" and is not drawn as waiting, and the question list adds no asking row for
    // it. A card of an earlier question makes it a follow-up, and the newest card the previous
    // question.
    void questionBeingAskedIsNotAFollowUpOfItself_data()
    {
        QTest::addColumn<TurnPhase>("turnPhase");
        QTest::addColumn<QString>("playing");
        // The newest interviewer caption's response, and how it ended ("played"; "settled": it
        // played before a reconnection; "interrupted").
        QTest::addColumn<QString>("captioned");
        QTest::addColumn<QString>("captionEnd");
        // Whether the screen waits for the card of the response that has just played.
        QTest::addColumn<bool>("awaitingCard");
        QTest::addColumn<QStringList>("cards");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("newestTag");
        QTest::addColumn<bool>("newestIsPrevious");
        QTest::addColumn<bool>("askingRow");
        const auto speaking = TurnPhase::interviewerSpeaking;
        const auto preparing = TurnPhase::interviewerPreparing;
        const auto ready = TurnPhase::candidateReady;
        QTest::newRow("first question playing, its card here")
            << speaking << "r1" << "r1" << "" << false << QStringList { "r1" } << "面试官正在提问" << "实时辅助" << false << false;
        QTest::newRow("first question captioned, not yet playing, its card here")
            << preparing << "" << "r1" << "" << false << QStringList { "r1" } << "面试官正在提问" << "实时辅助" << false << false;
        QTest::newRow("first question played, its card here during the card wait")
            << ready << "" << "r1" << "played" << true << QStringList { "r1" } << "面试官正在提问" << "实时辅助" << false << false;
        QTest::newRow("first question playing, no card yet")
            << speaking << "r1" << "r1" << "" << false << QStringList {} << "面试官正在提问" << "" << false << true;
        QTest::newRow("second question playing, only the first card")
            << speaking << "r2" << "r2" << "" << false << QStringList { "r1" } << "面试官正在追问" << "上一题" << true << true;
        QTest::newRow("second question played, waiting for its card")
            << ready << "" << "r2" << "played" << true << QStringList { "r1" } << "面试官正在追问" << "上一题" << true << true;
        QTest::newRow("second question playing, its card here")
            << speaking << "r2" << "r2" << "" << false << QStringList { "r1", "r2" } << "面试官正在追问" << "实时辅助" << false << false;
        QTest::newRow("second question captioned, its card here")
            << preparing << "" << "r2" << "" << false << QStringList { "r1", "r2" } << "面试官正在追问" << "实时辅助" << false << false;
        QTest::newRow("preparing after the first question played")
            << preparing << "" << "r1" << "played" << false << QStringList { "r1" } << "面试官正在追问" << "上一题" << true << true;
        QTest::newRow("preparing after the first question was interrupted")
            << preparing << "" << "r1" << "interrupted" << false << QStringList { "r1" } << "面试官正在追问" << "上一题" << true << true;
        QTest::newRow("preparing after a reconnection, the first question played")
            << preparing << "" << "r1" << "settled" << false << QStringList { "r1" } << "面试官正在追问" << "上一题" << true << true;
    }
    void questionBeingAskedIsNotAFollowUpOfItself()
    {
        QFETCH(TurnPhase, turnPhase);
        QFETCH(QString, playing);
        QFETCH(QString, captioned);
        QFETCH(QString, captionEnd);
        QFETCH(bool, awaitingCard);
        QFETCH(QStringList, cards);
        QFETCH(QString, text);
        QFETCH(QString, newestTag);
        QFETCH(bool, newestIsPrevious);
        QFETCH(bool, askingRow);
        MockInterviewTurnState state = turnState(turnPhase);
        if (!playing.isEmpty()) {
            state.activeResponseId = playing;
        }
        state.captions.append({ QStringLiteral("u0"), MockInterviewSpeaker::user, QStringLiteral("你好"), true, std::nullopt });
        state.captions.append({ QStringLiteral("a-") + captioned, MockInterviewSpeaker::ai, QStringLiteral("请说说"), true, captioned });
        if (captionEnd == QLatin1String("played")) {
            state.completedResponseIds.insert(captioned);
        } else if (captionEnd == QLatin1String("settled")) {
            state.settledAiCaptionKeys.insert(QStringLiteral("a-") + captioned);
        } else if (captionEnd == QLatin1String("interrupted")) {
            state.interruptedTranscripts.insert(captioned, { MockInterviewInterruptedTranscriptStatus::ready, QStringLiteral("请说") });
        }
        QList<MockInterviewQuestionCard> questionCards;
        for (const QString &id : cards) {
            questionCards.append(card(id, QStringLiteral("问题 ") + id, QStringLiteral("答"), MockInterviewAnswerStatus::done));
        }
        const auto presenter = MockSessionPresenter::from(Phase::live, state, awaitingCard, questionCards);
        QCOMPARE(mockTurnText(presenter.turn), text);
        QString tag;
        if (!presenter.questions.isEmpty()) {
            const auto shown = mockQuestionTag(presenter, presenter.questions.last());
            tag = shown ? mockQuestionTagLabel(*shown) : QString();
        }
        QCOMPARE(tag, newestTag);
        QCOMPARE(presenter.newestCardIsPrevious(), newestIsPrevious);
        QCOMPARE(presenter.askingRowShown(), askingRow);
    }

    void transcriptLines_data()
    {
        QTest::addColumn<std::optional<MockInterviewInterruptedTranscriptStatus>>("status");
        QTest::addColumn<QString>("heard");
        QTest::addColumn<QString>("shown");
        using S = MockInterviewInterruptedTranscriptStatus;
        QTest::newRow("pending") << std::optional(S::pending) << QString() << QStringLiteral("正在确认打断前听到的内容…");
        QTest::newRow("ready") << std::optional(S::ready) << QStringLiteral(" 请先介绍 ") << QStringLiteral("请先介绍");
        QTest::newRow("ready but blank: left out") << std::optional(S::ready) << QString() << QString();
        QTest::newRow("failed") << std::optional(S::failed) << QString() << QStringLiteral("（发言被打断）");
        QTest::newRow("unavailable") << std::optional(S::unavailable) << QString() << QStringLiteral("（发言被打断）");
    }
    void transcriptLines()
    {
        QFETCH(std::optional<MockInterviewInterruptedTranscriptStatus>, status);
        QFETCH(QString, heard);
        QFETCH(QString, shown);
        MockInterviewTurnState state;
        state = reduceMockInterviewCaption(state, { QStringLiteral("a1"), MockInterviewSpeaker::ai, QStringLiteral("请先介绍一下你最近的项目"), false, QStringLiteral("r1") });
        state = reduceMockInterviewPlaybackStarted(state, QStringLiteral("r1"));
        state = reduceMockInterviewCandidateSpeechStarted(state, QStringLiteral("u1"), QStringLiteral("r1"));
        state = reduceMockInterviewCaption(state, { QStringLiteral("u1"), MockInterviewSpeaker::user, QStringLiteral("  好的 "), true, std::nullopt });
        if (*status != MockInterviewInterruptedTranscriptStatus::pending) {
            state = reduceMockInterviewInterruptedTranscript(state, QStringLiteral("r1"), *status,
                heard.isEmpty() ? std::nullopt : std::optional(heard.trimmed()));
        }
        const auto lines = selectMockInterviewConversationLines(state);
        QVERIFY(!lines.isEmpty());
        const auto presenter = MockSessionPresenter::from(Phase::live, state, false, {});
        QStringList texts;
        for (const auto &line : presenter.transcript) {
            texts.append(line.text);
        }
        QStringList expected;
        if (!shown.isEmpty()) {
            expected.append(shown);
        }
        expected.append(QStringLiteral("好的"));
        QCOMPARE(texts, expected);
        QCOMPARE(presenter.transcript.last().speaker, std::optional(CopilotSpeaker::you));
        QCOMPARE(presenter.transcript.last().id, QStringLiteral("u1"));
        if (!shown.isEmpty()) {
            QCOMPARE(presenter.transcript.first().speaker, std::optional(CopilotSpeaker::interviewer));
        }
    }

    void volumeBarsStayWithinThreePixelsAndTheirBase_data()
    {
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("level");
        QTest::addColumn<double>("height");
        QTest::newRow("silence: 15 % of the base") << 22.0 << 0.0 << 3.3;
        QTest::newRow("silence on the shortest bar: 3 px") << 8.0 << 0.0 << 3.0;
        QTest::newRow("a quarter fills it") << 18.0 << 0.25 << 18.0;
        QTest::newRow("loud: never past the base") << 12.0 << 0.9 << 12.0;
        QTest::newRow("a tenth") << 10.0 << 0.1 << 4.0;
        QTest::newRow("negative") << 10.0 << -1.0 << 3.0;
    }
    void volumeBarsStayWithinThreePixelsAndTheirBase()
    {
        QFETCH(double, base);
        QFETCH(double, level);
        QFETCH(double, height);
        QVERIFY2(qAbs(mockVolumeBarHeight(base, level) - height) < 1e-9, qPrintable(QString::number(mockVolumeBarHeight(base, level))));
    }
};

VQ_TEST_GUILESS_MAIN(TestMockSessionPresenter)
#include "tst_mock_session_presenter.moc"
