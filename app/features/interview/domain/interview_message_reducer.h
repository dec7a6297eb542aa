#pragma once

#include "interview_copilot_message.h"

#include <QHash>
#include <QList>
#include <QString>

#include <vector>

namespace vq {

struct InterviewMessageReducerResult {
    InterviewCopilotMessage message; // the merged message
    bool isNewCompletedPair = false; // first time this id has both a question and an answer
};

// Merges the streamed updates of a live interview per message id and gives the two views of the
// session: the transcript and the question-answer list.
//
// Merging one update costs O(1) in the number of messages: the messages live in arrival order in
// a vector, and a hash from id to position finds the stored one. The views walk the vector.
class InterviewMessageReducer
{
public:
    // Non-empty incoming fields replace the stored ones; empty ones keep them. A new id is added at
    // the end; a known id keeps its place.
    InterviewMessageReducerResult upsert(const InterviewCopilotMessage &incoming);

    // The transcript: every message with interviewer text, and (again) every message with
    // microphone text, in arrival order; a message with both appears twice in a row.
    [[nodiscard]] QList<InterviewCopilotMessage> speechToTextMessages() const;
    // The messages with a question or an answer, in arrival order.
    [[nodiscard]] QList<InterviewCopilotMessage> questionAnswerPairs() const;
    // -1 with no pairs; 0 for an index outside the pairs; the index otherwise.
    [[nodiscard]] int clampQuestionIndex(int index) const;

    [[nodiscard]] int messageCount() const { return static_cast<int>(m_messages.size()); }

    void reset();

private:
    struct Entry {
        InterviewCopilotMessage message;
        bool reportedComplete = false;
    };

    std::vector<Entry> m_messages;
    QHash<QString, qsizetype> m_indexById;
    int m_pairCount = 0; // messages with a question or an answer
};

} // namespace vq
