#pragma once

#include "copilot/screens/copilot_session_presenter.h"
#include "mock_interview/data/mock_interview_session_coordinator.h"
#include "mock_interview/domain/mock_interview_turn.h"

#include <QList>
#include <QString>

#include <optional>

namespace vq {

// Whose turn it is, as the turn bar, the strip and the stage say it.
enum class MockTurn {
    connecting,
    reconnecting,
    asking,
    followingUp,
    yourTurn,
    listening,
    ending,
};

// The turn's one text, the same on every indicator ("正在连接面试官", …).
[[nodiscard]] QString mockTurnText(MockTurn turn);

// The pill on a question row.
enum class MockQuestionTag {
    // The interviewer asks something new while the newest card still shows the previous question
    // (never the card of the question being asked).
    previousQuestion,
    // The row carries a reference answer (being written, written or failed).
    liveAssist,
};

// "上一题" / "实时辅助".
[[nodiscard]] QString mockQuestionTagLabel(MockQuestionTag tag);

// The coordinator's state as the copilot views' rows and one turn. Immutable; made anew on every
// change of the coordinator.
struct MockSessionPresenter {
    QList<CopilotQuestionView> questions;
    QList<CopilotTranscriptLine> transcript;
    MockTurn turn = MockTurn::connecting;
    // The interviewer response being asked (playing, or announced by its caption and about to
    // play); none between responses. Its card is the current question, never the previous one.
    std::optional<QString> responseUnderWay;

    // Whether the newest card still shows the previous question while the interviewer asks the
    // next one: the interviewer follows up and that card is not the one being asked.
    [[nodiscard]] bool newestCardIsPrevious() const;
    // Whether the question list ends in a row for the question being asked: the interviewer asks
    // or follows up and that question has no card yet.
    [[nodiscard]] bool askingRowShown() const;

    [[nodiscard]] static MockSessionPresenter of(const MockInterviewSessionCoordinator &coordinator);
    [[nodiscard]] static MockSessionPresenter from(MockInterviewConnectionPhase phase, const MockInterviewTurnState &turnState,
        bool awaitingQuestionCard, const QList<MockInterviewQuestionCard> &cards);
};

[[nodiscard]] std::optional<MockQuestionTag> mockQuestionTag(const MockSessionPresenter &presenter, const CopilotQuestionView &question);

// The turn bars' level display: the microphone's RMS level scaled by 4 into [low, 1].
[[nodiscard]] double mockLevelFraction(double level, double low = 0.0);
// One volume bar's height in px: base × the scaled level (at least 0.15), kept within [3, base].
[[nodiscard]] double mockVolumeBarHeight(double base, double level);

} // namespace vq
