#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace vq {

// Whose turn it is in the live conversation.
enum class MockInterviewTurnPhase {
    interviewerPreparing,
    interviewerSpeaking,
    candidateSpeaking,
    candidateReady,
};

enum class MockInterviewSpeaker {
    user,
    ai,
};

// One caption line of either speaker, upserted by `key`.
struct MockInterviewCaption {
    QString key;
    MockInterviewSpeaker speaker = MockInterviewSpeaker::ai;
    QString text;
    bool completed = false;
    std::optional<QString> responseId;

    [[nodiscard]] MockInterviewCaption withResponseId(const std::optional<QString> &id) const;
    friend bool operator==(const MockInterviewCaption &, const MockInterviewCaption &) = default;
};

// What the candidate heard of an interrupted interviewer response.
enum class MockInterviewInterruptedTranscriptStatus {
    pending,
    ready,
    failed,
    unavailable,
};

// "pending", "ready", "failed", "unavailable"; none for any other text.
[[nodiscard]] std::optional<MockInterviewInterruptedTranscriptStatus> mockInterviewInterruptedTranscriptStatusFrom(const QString &text);
[[nodiscard]] QString mockInterviewInterruptedTranscriptStatusName(MockInterviewInterruptedTranscriptStatus status);

struct MockInterviewInterruptedTranscript {
    MockInterviewInterruptedTranscriptStatus status = MockInterviewInterruptedTranscriptStatus::pending;
    // Only a ready transcript has text (none when what was heard is blank).
    std::optional<QString> text;
    friend bool operator==(const MockInterviewInterruptedTranscript &, const MockInterviewInterruptedTranscript &) = default;
};

// Captions beyond this many drop the oldest.
inline constexpr int mockInterviewCaptionLimit = 80;

// What the screen shows about the conversation: an immutable value, each reduction makes a new one.
struct MockInterviewTurnState {
    QList<MockInterviewCaption> captions;
    MockInterviewTurnPhase phase = MockInterviewTurnPhase::interviewerPreparing;
    // The interviewer response being played.
    std::optional<QString> activeResponseId;
    // Responses played to their end since the last connection reset.
    QSet<QString> completedResponseIds;
    QHash<QString, MockInterviewInterruptedTranscript> interruptedTranscripts;
    // Interviewer captions that are final: their response played to its end, uninterrupted.
    QSet<QString> settledAiCaptionKeys;

    friend bool operator==(const MockInterviewTurnState &, const MockInterviewTurnState &) = default;
};

// One line of the visible conversation.
struct MockInterviewConversationLine {
    QString key;
    MockInterviewSpeaker speaker = MockInterviewSpeaker::ai;
    QString text;
    std::optional<MockInterviewInterruptedTranscriptStatus> interruptedStatus;
    friend bool operator==(const MockInterviewConversationLine &, const MockInterviewConversationLine &) = default;
};

enum class MockInterviewAnswerStatus {
    writing,
    done,
    failed,
};

// "writing", "done", "failed"; none for any other text.
[[nodiscard]] std::optional<MockInterviewAnswerStatus> mockInterviewAnswerStatusFrom(const QString &text);

// The interviewer's question of one response and its reference answer.
struct MockInterviewQuestionCard {
    QString responseId;
    // Trimmed, never empty.
    QString question;
    QString answer;
    std::optional<MockInterviewAnswerStatus> answerStatus;
    friend bool operator==(const MockInterviewQuestionCard &, const MockInterviewQuestionCard &) = default;
};

// After every new connection and every reconnect: keeps completed user captions, settled
// interviewer captions and those of interrupted responses; the turn starts over.
[[nodiscard]] MockInterviewTurnState resetMockInterviewConnection(const MockInterviewTurnState &state);
// Pending interrupted transcripts become unavailable; the same state when none is pending.
[[nodiscard]] MockInterviewTurnState reduceMockInterviewSessionEnded(const MockInterviewTurnState &state);
[[nodiscard]] MockInterviewTurnState reduceMockInterviewCaption(const MockInterviewTurnState &state, const MockInterviewCaption &caption);
[[nodiscard]] MockInterviewTurnState reduceMockInterviewInterruptedTranscript(const MockInterviewTurnState &state, const QString &responseId,
    MockInterviewInterruptedTranscriptStatus status, const std::optional<QString> &text);
[[nodiscard]] MockInterviewTurnState reduceMockInterviewCandidateSpeechStarted(const MockInterviewTurnState &state,
    const std::optional<QString> &captionKey, const std::optional<QString> &interruptedResponseId);
[[nodiscard]] MockInterviewTurnState reduceMockInterviewPlaybackStarted(const MockInterviewTurnState &state, const QString &responseId);
// The same state (`unchanged` true) when `responseId` is not the active response.
[[nodiscard]] MockInterviewTurnState reduceMockInterviewPlaybackCompleted(
    const MockInterviewTurnState &state, const QString &responseId, bool *unchanged = nullptr);
[[nodiscard]] QList<MockInterviewConversationLine> selectMockInterviewConversationLines(const MockInterviewTurnState &state);
// Replaces the card of the same response in place, or appends it.
[[nodiscard]] QList<MockInterviewQuestionCard> upsertMockInterviewQuestionCard(
    const QList<MockInterviewQuestionCard> &cards, const MockInterviewQuestionCard &card);

} // namespace vq
