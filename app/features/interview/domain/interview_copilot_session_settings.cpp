#include "interview_copilot_session_settings.h"

#include <QHashFunctions>

namespace vq {

namespace {
template<typename T>
QString optionalText(const std::optional<T> &value)
{
    return value ? valueText(*value) : QStringLiteral("null");
}
} // namespace

QString interviewCopilotSessionModeName(InterviewCopilotSessionMode mode)
{
    return mode == InterviewCopilotSessionMode::singleStream ? QStringLiteral("singleStream")
                                                             : QStringLiteral("doubleStream");
}

QString toText(InterviewCopilotSessionMode mode)
{
    return QStringLiteral("InterviewCopilotSessionMode.") + interviewCopilotSessionModeName(mode);
}

QString toText(InterviewCaptureMode mode)
{
    return mode == InterviewCaptureMode::automatic ? QStringLiteral("InterviewCaptureMode.automatic")
                                                   : QStringLiteral("InterviewCaptureMode.advanced");
}

InterviewCopilotSessionSettings InterviewCopilotSessionSettings::copyWith(const Changes &changes) const
{
    InterviewCopilotSessionSettings copy = *this;
    copy.resume = changes.resume.applyTo(resume);
    copy.jdAttachment = changes.jdAttachment.applyTo(jdAttachment);
    copy.mode = changes.mode.value_or(mode);
    copy.speechLanguageCode = changes.speechLanguageCode.value_or(speechLanguageCode);
    copy.modelTier = changes.modelTier.applyTo(modelTier ? std::optional(modelTier) : std::nullopt).value_or(nullptr);
    copy.knowledgeBaseEnabled = changes.knowledgeBaseEnabled.value_or(knowledgeBaseEnabled);
    copy.silenceTimeout = changes.silenceTimeout.value_or(silenceTimeout);
    copy.translateToCode = changes.translateToCode.applyTo(translateToCode);
    copy.currentInterviewAnswerInstruction =
        changes.currentInterviewAnswerInstruction.applyTo(currentInterviewAnswerInstruction);
    copy.selectedEdgeNodeId = changes.selectedEdgeNodeId.applyTo(selectedEdgeNodeId);
    copy.selectedEdgeRegion = changes.selectedEdgeRegion.applyTo(selectedEdgeRegion);
    return copy;
}

QString InterviewCopilotSessionSettings::toString() const
{
    const QString tier = modelTier ? QStringLiteral("InterviewModelTier(id: ") + modelTier->id + QLatin1Char(')')
                                   : QStringLiteral("null");
    return QStringLiteral("InterviewCopilotSessionSettings(resume: ") + optionalText(resume)
        + QStringLiteral(", jdAttachment: ") + optionalText(jdAttachment) + QStringLiteral(", mode: ")
        + vq::toText(mode) + QStringLiteral(", speechLanguageCode: ") + speechLanguageCode
        + QStringLiteral(", modelTier: ") + tier + QStringLiteral(", knowledgeBaseEnabled: ")
        + (knowledgeBaseEnabled ? QStringLiteral("true") : QStringLiteral("false"))
        + QStringLiteral(", silenceTimeout: ") + QString::number(silenceTimeout)
        + QStringLiteral(", translateToCode: ") + optionalText(translateToCode)
        + QStringLiteral(", currentInterviewAnswerInstruction: ") + optionalText(currentInterviewAnswerInstruction)
        + QStringLiteral(", selectedEdgeNodeId: ") + optionalText(selectedEdgeNodeId)
        + QStringLiteral(", selectedEdgeRegion: ") + optionalText(selectedEdgeRegion) + QLatin1Char(')');
}

size_t qHash(const InterviewCopilotSessionSettings &s, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, s.resume ? qHash(*s.resume) : 0);
    seed = combine(seed, s.jdAttachment ? qHash(*s.jdAttachment) : 0);
    seed = combine(seed, static_cast<int>(s.mode));
    seed = combine(seed, s.speechLanguageCode);
    seed = combine(seed, reinterpret_cast<quintptr>(s.modelTier.get()));
    seed = combine(seed, s.knowledgeBaseEnabled);
    seed = combine(seed, s.silenceTimeout);
    seed = combine(seed, s.translateToCode.value_or(QString()));
    seed = combine(seed, s.currentInterviewAnswerInstruction ? qHash(*s.currentInterviewAnswerInstruction) : 0);
    seed = combine(seed, s.selectedEdgeNodeId.value_or(QString()));
    seed = combine(seed, s.selectedEdgeRegion.value_or(QString()));
    return seed;
}

} // namespace vq
