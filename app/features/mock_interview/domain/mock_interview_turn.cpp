#include "mock_interview_turn.h"

namespace vq {

MockInterviewCaption MockInterviewCaption::withResponseId(const std::optional<QString> &id) const
{
    MockInterviewCaption copy = *this;
    copy.responseId = id;
    return copy;
}

std::optional<MockInterviewInterruptedTranscriptStatus> mockInterviewInterruptedTranscriptStatusFrom(const QString &text)
{
    if (text == QLatin1String("pending")) {
        return MockInterviewInterruptedTranscriptStatus::pending;
    }
    if (text == QLatin1String("ready")) {
        return MockInterviewInterruptedTranscriptStatus::ready;
    }
    if (text == QLatin1String("failed")) {
        return MockInterviewInterruptedTranscriptStatus::failed;
    }
    if (text == QLatin1String("unavailable")) {
        return MockInterviewInterruptedTranscriptStatus::unavailable;
    }
    return std::nullopt;
}

QString mockInterviewInterruptedTranscriptStatusName(MockInterviewInterruptedTranscriptStatus status)
{
    switch (status) {
    case MockInterviewInterruptedTranscriptStatus::pending:
        return QStringLiteral("pending");
    case MockInterviewInterruptedTranscriptStatus::ready:
        return QStringLiteral("ready");
    case MockInterviewInterruptedTranscriptStatus::failed:
        return QStringLiteral("failed");
    case MockInterviewInterruptedTranscriptStatus::unavailable:
        return QStringLiteral("unavailable");
    }
    return {};
}

std::optional<MockInterviewAnswerStatus> mockInterviewAnswerStatusFrom(const QString &text)
{
    if (text == QLatin1String("writing")) {
        return MockInterviewAnswerStatus::writing;
    }
    if (text == QLatin1String("done")) {
        return MockInterviewAnswerStatus::done;
    }
    if (text == QLatin1String("failed")) {
        return MockInterviewAnswerStatus::failed;
    }
    return std::nullopt;
}

namespace {

QList<MockInterviewCaption> upsertTurnCaption(QList<MockInterviewCaption> captions, const MockInterviewCaption &caption)
{
    bool replaced = false;
    for (MockInterviewCaption &existing : captions) {
        if (existing.key == caption.key) {
            existing = caption;
            replaced = true;
            break;
        }
    }
    if (!replaced) {
        captions.append(caption);
    }
    if (captions.size() > mockInterviewCaptionLimit) {
        captions.remove(0, captions.size() - mockInterviewCaptionLimit);
    }
    return captions;
}

QList<MockInterviewCaption> ensureInterviewerCaption(const QList<MockInterviewCaption> &captions, const QString &responseId)
{
    for (const MockInterviewCaption &caption : captions) {
        if (caption.speaker == MockInterviewSpeaker::ai && caption.responseId == responseId) {
            return captions;
        }
    }
    return upsertTurnCaption(captions,
        MockInterviewCaption { QStringLiteral("ai-") + responseId, MockInterviewSpeaker::ai, QString(), false, responseId });
}

QList<MockInterviewCaption> ensureUserCaption(const QList<MockInterviewCaption> &captions, const QString &key)
{
    for (const MockInterviewCaption &caption : captions) {
        if (caption.key == key) {
            return captions;
        }
    }
    return upsertTurnCaption(captions, MockInterviewCaption { key, MockInterviewSpeaker::user, QString(), false, std::nullopt });
}

QSet<QString> settleInterviewerCaptions(
    const MockInterviewTurnState &state, const QList<MockInterviewCaption> &captions, const QSet<QString> &completedIds)
{
    QSet<QString> settled = state.settledAiCaptionKeys;
    for (const MockInterviewCaption &caption : captions) {
        if (caption.speaker == MockInterviewSpeaker::ai && caption.completed && caption.responseId
            && completedIds.contains(*caption.responseId) && !state.interruptedTranscripts.contains(*caption.responseId)) {
            settled.insert(caption.key);
        }
    }
    return settled;
}

QHash<QString, MockInterviewInterruptedTranscript> updateInterrupted(QHash<QString, MockInterviewInterruptedTranscript> map,
    const QString &responseId, MockInterviewInterruptedTranscriptStatus status, const std::optional<QString> &text)
{
    const auto existing = map.constFind(responseId);
    if (existing != map.constEnd()) {
        if (status == MockInterviewInterruptedTranscriptStatus::pending
            && existing->status != MockInterviewInterruptedTranscriptStatus::pending) {
            return map;
        }
        if (existing->status == MockInterviewInterruptedTranscriptStatus::ready && status != MockInterviewInterruptedTranscriptStatus::ready) {
            return map;
        }
    }
    std::optional<QString> kept;
    if (status == MockInterviewInterruptedTranscriptStatus::ready && text) {
        const QString trimmed = text->trimmed();
        if (!trimmed.isEmpty()) {
            kept = trimmed;
        }
    }
    map.insert(responseId, MockInterviewInterruptedTranscript { status, kept });
    return map;
}

} // namespace

MockInterviewTurnState resetMockInterviewConnection(const MockInterviewTurnState &state)
{
    MockInterviewTurnState next;
    for (const MockInterviewCaption &caption : state.captions) {
        const bool completedUser = caption.speaker == MockInterviewSpeaker::user && caption.completed;
        const bool settled = state.settledAiCaptionKeys.contains(caption.key);
        const bool interrupted = caption.responseId && state.interruptedTranscripts.contains(*caption.responseId);
        if (completedUser || settled || interrupted) {
            next.captions.append(caption);
        }
    }
    next.phase = MockInterviewTurnPhase::interviewerPreparing;
    next.interruptedTranscripts = state.interruptedTranscripts;
    next.settledAiCaptionKeys = state.settledAiCaptionKeys;
    return next;
}

MockInterviewTurnState reduceMockInterviewSessionEnded(const MockInterviewTurnState &state)
{
    bool anyPending = false;
    for (const MockInterviewInterruptedTranscript &transcript : state.interruptedTranscripts) {
        anyPending = anyPending || transcript.status == MockInterviewInterruptedTranscriptStatus::pending;
    }
    if (!anyPending) {
        return state;
    }
    MockInterviewTurnState next = state;
    for (auto it = next.interruptedTranscripts.begin(); it != next.interruptedTranscripts.end(); ++it) {
        if (it->status == MockInterviewInterruptedTranscriptStatus::pending) {
            *it = MockInterviewInterruptedTranscript { MockInterviewInterruptedTranscriptStatus::unavailable, std::nullopt };
        }
    }
    return next;
}

MockInterviewTurnState reduceMockInterviewCaption(const MockInterviewTurnState &state, const MockInterviewCaption &caption)
{
    MockInterviewCaption incoming = caption;
    for (const MockInterviewCaption &existing : state.captions) {
        if (existing.key == caption.key) {
            if (!incoming.responseId && existing.responseId) {
                incoming = incoming.withResponseId(existing.responseId);
            }
            break;
        }
    }
    MockInterviewTurnState next = state;
    next.captions = upsertTurnCaption(state.captions, incoming);
    next.settledAiCaptionKeys = settleInterviewerCaptions(state, next.captions, state.completedResponseIds);
    if (incoming.speaker == MockInterviewSpeaker::user && incoming.completed && state.phase != MockInterviewTurnPhase::interviewerSpeaking) {
        next.phase = MockInterviewTurnPhase::interviewerPreparing;
    }
    return next;
}

MockInterviewTurnState reduceMockInterviewInterruptedTranscript(const MockInterviewTurnState &state, const QString &responseId,
    MockInterviewInterruptedTranscriptStatus status, const std::optional<QString> &text)
{
    MockInterviewTurnState next = state;
    next.captions = ensureInterviewerCaption(state.captions, responseId);
    next.interruptedTranscripts = updateInterrupted(state.interruptedTranscripts, responseId, status, text);
    return next;
}

MockInterviewTurnState reduceMockInterviewCandidateSpeechStarted(
    const MockInterviewTurnState &state, const std::optional<QString> &captionKey, const std::optional<QString> &interruptedResponseId)
{
    MockInterviewTurnState next = state;
    const std::optional<QString> interrupted = interruptedResponseId ? interruptedResponseId : state.activeResponseId;
    if (interrupted) {
        next.interruptedTranscripts = updateInterrupted(
            next.interruptedTranscripts, *interrupted, MockInterviewInterruptedTranscriptStatus::pending, std::nullopt);
        next.captions = ensureInterviewerCaption(next.captions, *interrupted);
    }
    if (captionKey && !captionKey->isEmpty()) {
        next.captions = ensureUserCaption(next.captions, *captionKey);
    }
    next.phase = MockInterviewTurnPhase::candidateSpeaking;
    next.activeResponseId.reset();
    return next;
}

MockInterviewTurnState reduceMockInterviewPlaybackStarted(const MockInterviewTurnState &state, const QString &responseId)
{
    MockInterviewTurnState next = state;
    next.phase = MockInterviewTurnPhase::interviewerSpeaking;
    next.activeResponseId = responseId;
    return next;
}

MockInterviewTurnState reduceMockInterviewPlaybackCompleted(const MockInterviewTurnState &state, const QString &responseId, bool *unchanged)
{
    if (state.activeResponseId != responseId) {
        if (unchanged) {
            *unchanged = true;
        }
        return state;
    }
    if (unchanged) {
        *unchanged = false;
    }
    MockInterviewTurnState next = state;
    next.completedResponseIds.insert(responseId);
    next.settledAiCaptionKeys = settleInterviewerCaptions(state, state.captions, next.completedResponseIds);
    next.phase = MockInterviewTurnPhase::candidateReady;
    next.activeResponseId.reset();
    return next;
}

QList<MockInterviewConversationLine> selectMockInterviewConversationLines(const MockInterviewTurnState &state)
{
    QList<MockInterviewConversationLine> lines;
    QSet<QString> interruptedSeen;
    for (const MockInterviewCaption &caption : state.captions) {
        if (caption.speaker == MockInterviewSpeaker::ai) {
            const auto transcript
                = caption.responseId ? state.interruptedTranscripts.constFind(*caption.responseId) : state.interruptedTranscripts.constEnd();
            if (transcript != state.interruptedTranscripts.constEnd()) {
                if (interruptedSeen.contains(*caption.responseId)) {
                    continue;
                }
                interruptedSeen.insert(*caption.responseId);
                const QString text = transcript->status == MockInterviewInterruptedTranscriptStatus::ready ? transcript->text.value_or(QString())
                                                                                                          : QString();
                lines.append({ caption.key, MockInterviewSpeaker::ai, text, transcript->status });
            } else if (state.settledAiCaptionKeys.contains(caption.key)) {
                lines.append({ caption.key, MockInterviewSpeaker::ai, caption.text, std::nullopt });
            }
        } else if (caption.completed && !caption.text.trimmed().isEmpty()) {
            lines.append({ caption.key, MockInterviewSpeaker::user, caption.text, std::nullopt });
        }
    }
    return lines;
}

QList<MockInterviewQuestionCard> upsertMockInterviewQuestionCard(const QList<MockInterviewQuestionCard> &cards, const MockInterviewQuestionCard &card)
{
    QList<MockInterviewQuestionCard> next = cards;
    for (MockInterviewQuestionCard &existing : next) {
        if (existing.responseId == card.responseId) {
            existing = card;
            return next;
        }
    }
    next.append(card);
    return next;
}

} // namespace vq
