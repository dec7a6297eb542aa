#include "interview_message_reducer.h"

namespace vq {

namespace {
QString merged(const QString &incoming, const QString &stored)
{
    return incoming.isEmpty() ? stored : incoming;
}

bool isPair(const InterviewCopilotMessage &message)
{
    return !message.question.isEmpty() || !message.answer.isEmpty();
}
} // namespace

InterviewMessageReducerResult InterviewMessageReducer::upsert(const InterviewCopilotMessage &incoming)
{
    Entry *entry = nullptr;
    const auto found = m_indexById.constFind(incoming.id);
    if (found == m_indexById.constEnd()) {
        m_indexById.insert(incoming.id, static_cast<qsizetype>(m_messages.size()));
        m_messages.push_back(Entry{incoming, false});
        entry = &m_messages.back();
        if (isPair(incoming)) {
            ++m_pairCount;
        }
    } else {
        entry = &m_messages[static_cast<size_t>(*found)];
        InterviewCopilotMessage &stored = entry->message;
        const bool wasPair = isPair(stored);
        stored.question = merged(incoming.question, stored.question);
        stored.answer = merged(incoming.answer, stored.answer);
        stored.sound = merged(incoming.sound, stored.sound);
        stored.microphone = merged(incoming.microphone, stored.microphone);
        stored.soundTranslation = merged(incoming.soundTranslation, stored.soundTranslation);
        stored.questionTranslation = merged(incoming.questionTranslation, stored.questionTranslation);
        if (!wasPair && isPair(stored)) {
            ++m_pairCount;
        }
    }

    const InterviewCopilotMessage &message = entry->message;
    const bool newPair = !entry->reportedComplete && !message.question.isEmpty() && !message.answer.isEmpty();
    if (newPair) {
        entry->reportedComplete = true;
    }
    return InterviewMessageReducerResult{message, newPair};
}

QList<InterviewCopilotMessage> InterviewMessageReducer::speechToTextMessages() const
{
    QList<InterviewCopilotMessage> out;
    for (const Entry &entry : m_messages) {
        if (!entry.message.sound.isEmpty()) {
            out.append(entry.message);
        }
        if (!entry.message.microphone.isEmpty()) {
            out.append(entry.message);
        }
    }
    return out;
}

QList<InterviewCopilotMessage> InterviewMessageReducer::questionAnswerPairs() const
{
    QList<InterviewCopilotMessage> out;
    out.reserve(m_pairCount);
    for (const Entry &entry : m_messages) {
        if (isPair(entry.message)) {
            out.append(entry.message);
        }
    }
    return out;
}

int InterviewMessageReducer::clampQuestionIndex(int index) const
{
    if (m_pairCount == 0) {
        return -1;
    }
    if (index < 0 || index >= m_pairCount) {
        return 0;
    }
    return index;
}

void InterviewMessageReducer::reset()
{
    m_messages.clear();
    m_indexById.clear();
    m_pairCount = 0;
}

} // namespace vq
