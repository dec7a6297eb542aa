#pragma once

#include "copilot_question_list_model.h"

#include "interview/domain/interview_message_reducer.h"

#include <QDateTime>
#include <QHash>

#include <memory>
#include <optional>

namespace vq {

struct CopilotMergeOutcome {
    InterviewCopilotMessage merged;
    bool isNewCompletedPair = false;
    int insertedQuestionRow = -1; // where a new question went, -1 when none was added
};

// The merged messages of one session and the two lists built from them. Merging one streamed
// update costs O(1) in the number of earlier messages (the question and transcript rows of a
// known message are found by hash).
class CopilotSessionMessages
{
public:
    explicit CopilotSessionMessages(QObject *modelParent = nullptr);
    ~CopilotSessionMessages();
    CopilotSessionMessages(const CopilotSessionMessages &) = delete;
    CopilotSessionMessages &operator=(const CopilotSessionMessages &) = delete;

    CopilotMergeOutcome merge(const InterviewCopilotMessage &message, const QDateTime &now);
    void reset();

    [[nodiscard]] std::optional<QDateTime> firstSeenAt(const QString &id) const;
    [[nodiscard]] int clampQuestionIndex(int index) const { return m_reducer.clampQuestionIndex(index); }

    [[nodiscard]] CopilotQuestionListModel &questions() { return *m_questions; }
    [[nodiscard]] const CopilotQuestionListModel &questions() const { return *m_questions; }
    [[nodiscard]] CopilotTranscriptListModel &transcript() { return *m_transcript; }
    [[nodiscard]] const CopilotTranscriptListModel &transcript() const { return *m_transcript; }
    [[nodiscard]] const InterviewMessageReducer &reducer() const { return m_reducer; }

private:
    struct Seen {
        QDateTime firstSeenAt;
        qint64 arrival = 0;
    };
    InterviewMessageReducer m_reducer;
    QHash<QString, Seen> m_seen;
    qint64 m_nextArrival = 0;
    // Owned here, with or without a parent: the parent (the view model, for QML) is what keeps
    // QML from taking them; the lists go with these messages.
    std::unique_ptr<CopilotQuestionListModel> m_questions;
    std::unique_ptr<CopilotTranscriptListModel> m_transcript;
};

} // namespace vq
