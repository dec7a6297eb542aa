#include "copilot_session_messages.h"

namespace vq {

CopilotSessionMessages::CopilotSessionMessages(QObject *modelParent)
    : m_questions(std::make_unique<CopilotQuestionListModel>(modelParent))
    , m_transcript(std::make_unique<CopilotTranscriptListModel>(modelParent))
{
}

CopilotSessionMessages::~CopilotSessionMessages() = default;

CopilotMergeOutcome CopilotSessionMessages::merge(const InterviewCopilotMessage &message, const QDateTime &now)
{
    auto seen = m_seen.find(message.id);
    if (seen == m_seen.end()) {
        seen = m_seen.insert(message.id, Seen{now, m_nextArrival++});
    }
    const qint64 arrival = seen->arrival;
    const InterviewMessageReducerResult result = m_reducer.upsert(message);
    CopilotMergeOutcome outcome{result.message, result.isNewCompletedPair, -1};
    outcome.insertedQuestionRow = m_questions->apply(result.message, arrival);
    m_transcript->apply(result.message, arrival);
    return outcome;
}

void CopilotSessionMessages::reset()
{
    m_reducer.reset();
    m_seen.clear();
    m_nextArrival = 0;
    m_questions->clear();
    m_transcript->clear();
}

std::optional<QDateTime> CopilotSessionMessages::firstSeenAt(const QString &id) const
{
    const auto found = m_seen.constFind(id);
    if (found == m_seen.constEnd()) {
        return std::nullopt;
    }
    return found->firstSeenAt;
}

} // namespace vq
