#include "mock_session_presenter.h"

#include <algorithm>
#include <cmath>

namespace vq {

QString mockTurnText(MockTurn turn)
{
    switch (turn) {
    case MockTurn::connecting:
        return QStringLiteral("正在连接面试官");
    case MockTurn::reconnecting:
        return QStringLiteral("网络中断，正在重新连接");
    case MockTurn::asking:
        return QStringLiteral("面试官正在提问");
    case MockTurn::followingUp:
        return QStringLiteral("面试官正在追问");
    case MockTurn::yourTurn:
        return QStringLiteral("轮到你回答");
    case MockTurn::listening:
        return QStringLiteral("正在聆听你的回答");
    case MockTurn::ending:
        return QStringLiteral("正在结束面试");
    }
    return {};
}

QString mockQuestionTagLabel(MockQuestionTag tag)
{
    return tag == MockQuestionTag::previousQuestion ? QStringLiteral("上一题") : QStringLiteral("实时辅助");
}

namespace {

std::optional<CopilotAnswerStatus> answerStatusOf(const MockInterviewQuestionCard &card)
{
    if (!card.answerStatus) {
        return CopilotAnswerStatus::none;
    }
    const bool hasAnswer = !card.answer.trimmed().isEmpty();
    switch (*card.answerStatus) {
    case MockInterviewAnswerStatus::writing:
        return hasAnswer ? CopilotAnswerStatus::written : CopilotAnswerStatus::writing;
    case MockInterviewAnswerStatus::done:
        return hasAnswer ? CopilotAnswerStatus::written : CopilotAnswerStatus::failed;
    case MockInterviewAnswerStatus::failed:
        return CopilotAnswerStatus::failed;
    }
    return CopilotAnswerStatus::none;
}

QString lineText(const MockInterviewConversationLine &line)
{
    if (line.interruptedStatus) {
        switch (*line.interruptedStatus) {
        case MockInterviewInterruptedTranscriptStatus::pending:
            return QStringLiteral("正在确认打断前听到的内容…");
        case MockInterviewInterruptedTranscriptStatus::failed:
        case MockInterviewInterruptedTranscriptStatus::unavailable:
            return QStringLiteral("（发言被打断）");
        case MockInterviewInterruptedTranscriptStatus::ready:
            break;
        }
    }
    return line.text.trimmed();
}

// The interviewer response under way: the one playing; else, while the screen waits for the card
// of a response that has just played, the response of the newest interviewer caption; else, while
// the interviewer prepares, that response unless it has played to its end (also before a
// reconnection: its caption is settled) or was interrupted. None between responses.
std::optional<QString> responseUnderWayOf(const MockInterviewTurnState &state, bool awaitingQuestionCard)
{
    if (state.activeResponseId) {
        return state.activeResponseId;
    }
    const auto newest = std::find_if(state.captions.crbegin(), state.captions.crend(),
        [](const MockInterviewCaption &caption) { return caption.speaker == MockInterviewSpeaker::ai; });
    if (newest == state.captions.crend() || !newest->responseId || state.interruptedTranscripts.contains(*newest->responseId)) {
        return std::nullopt;
    }
    if (awaitingQuestionCard) {
        return newest->responseId;
    }
    if (state.phase != MockInterviewTurnPhase::interviewerPreparing || state.settledAiCaptionKeys.contains(newest->key)
        || state.completedResponseIds.contains(*newest->responseId)) {
        return std::nullopt;
    }
    return newest->responseId;
}

// Whether a card shows a question asked before the response under way: the card of the question
// being asked is not a follow-up of itself.
bool hasEarlierCard(const QList<MockInterviewQuestionCard> &cards, const std::optional<QString> &underWay)
{
    return std::any_of(cards.cbegin(), cards.cend(), [&underWay](const MockInterviewQuestionCard &card) { return card.responseId != underWay; });
}

MockTurn turnOf(MockInterviewConnectionPhase phase, MockInterviewTurnPhase turnPhase, bool awaitingCard, bool hasCards)
{
    using Phase = MockInterviewConnectionPhase;
    switch (phase) {
    case Phase::idle:
    case Phase::preparingAudio:
    case Phase::connecting:
        return MockTurn::connecting;
    case Phase::reconnecting:
        return MockTurn::reconnecting;
    case Phase::stopping:
    case Phase::ended:
    case Phase::error:
    case Phase::detached:
        return MockTurn::ending;
    case Phase::live:
        break;
    }
    if (awaitingCard || turnPhase == MockInterviewTurnPhase::interviewerPreparing || turnPhase == MockInterviewTurnPhase::interviewerSpeaking) {
        return hasCards ? MockTurn::followingUp : MockTurn::asking;
    }
    return turnPhase == MockInterviewTurnPhase::candidateSpeaking ? MockTurn::listening : MockTurn::yourTurn;
}

} // namespace

MockSessionPresenter MockSessionPresenter::of(const MockInterviewSessionCoordinator &coordinator)
{
    return from(coordinator.phase(), coordinator.turnState(), coordinator.isAwaitingQuestionCard(), coordinator.questionCards());
}

MockSessionPresenter MockSessionPresenter::from(MockInterviewConnectionPhase phase, const MockInterviewTurnState &turnState,
    bool awaitingQuestionCard, const QList<MockInterviewQuestionCard> &cards)
{
    MockSessionPresenter presenter;
    presenter.questions.reserve(cards.size());
    for (qsizetype i = 0; i < cards.size(); ++i) {
        const MockInterviewQuestionCard &card = cards.at(i);
        CopilotQuestionView view;
        view.id = card.responseId;
        view.number = int(i + 1);
        view.question = card.question;
        view.answer = card.answer;
        view.status = answerStatusOf(card);
        presenter.questions.append(view);
    }
    for (const MockInterviewConversationLine &line : selectMockInterviewConversationLines(turnState)) {
        const QString text = lineText(line);
        if (text.isEmpty()) {
            continue;
        }
        CopilotTranscriptLine row;
        row.id = line.key;
        row.text = text;
        row.speaker = line.speaker == MockInterviewSpeaker::ai ? CopilotSpeaker::interviewer : CopilotSpeaker::you;
        presenter.transcript.append(row);
    }
    presenter.responseUnderWay = responseUnderWayOf(turnState, awaitingQuestionCard);
    presenter.turn = turnOf(phase, turnState.phase, awaitingQuestionCard, hasEarlierCard(cards, presenter.responseUnderWay));
    return presenter;
}

bool MockSessionPresenter::newestCardIsPrevious() const
{
    return turn == MockTurn::followingUp && !questions.isEmpty() && questions.last().id != responseUnderWay;
}

bool MockSessionPresenter::askingRowShown() const
{
    if (turn != MockTurn::asking && turn != MockTurn::followingUp) {
        return false;
    }
    return !responseUnderWay
           || std::none_of(questions.cbegin(), questions.cend(), [this](const CopilotQuestionView &question) { return question.id == *responseUnderWay; });
}

std::optional<MockQuestionTag> mockQuestionTag(const MockSessionPresenter &presenter, const CopilotQuestionView &question)
{
    if (presenter.newestCardIsPrevious() && question.id == presenter.questions.last().id) {
        return MockQuestionTag::previousQuestion;
    }
    if (question.answerStatus() != CopilotAnswerStatus::none) {
        return MockQuestionTag::liveAssist;
    }
    return std::nullopt;
}

double mockLevelFraction(double level, double low)
{
    // A level the host could not measure draws as silence.
    return std::clamp(std::isfinite(level) ? level * 4.0 : 0.0, low, 1.0);
}

double mockVolumeBarHeight(double base, double level)
{
    return std::clamp(base * mockLevelFraction(level, 0.15), 3.0, base);
}

} // namespace vq
