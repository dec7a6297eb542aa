#include "interview_answer_instruction.h"

#include <QHashFunctions>
#include <QUuid>

namespace vq {

InterviewAnswerInstruction::InterviewAnswerInstruction(QString name, QString description, std::optional<QString> id)
    : m_name(std::move(name))
    , m_description(std::move(description))
{
    const QString trimmed = id ? id->trimmed() : QString();
    m_id = trimmed.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : trimmed;
}

InterviewAnswerInstruction InterviewAnswerInstruction::normalized() const
{
    return InterviewAnswerInstruction(m_name.trimmed(), m_description.trimmed(), m_id);
}

InterviewAnswerInstruction InterviewAnswerInstruction::copyWith(const std::optional<QString> &id, const std::optional<QString> &name,
                                                                const std::optional<QString> &description) const
{
    return InterviewAnswerInstruction(name.value_or(m_name), description.value_or(m_description), id.value_or(m_id));
}

QString InterviewAnswerInstruction::toString() const
{
    return QStringLiteral("InterviewAnswerInstruction(id: ") + m_id + QStringLiteral(", name: ") + m_name
        + QStringLiteral(", description: ") + m_description + QLatin1Char(')');
}

size_t qHash(const InterviewAnswerInstruction &instruction, size_t seed) noexcept
{
    return qHashMulti(seed, instruction.id(), instruction.name(), instruction.description());
}

QString interviewAnswerInstructionValidationFailureName(InterviewAnswerInstructionValidationFailure failure)
{
    switch (failure) {
    case InterviewAnswerInstructionValidationFailure::emptyName:
        return QStringLiteral("emptyName");
    case InterviewAnswerInstructionValidationFailure::nameTooLong:
        return QStringLiteral("nameTooLong");
    case InterviewAnswerInstructionValidationFailure::emptyDescription:
        return QStringLiteral("emptyDescription");
    case InterviewAnswerInstructionValidationFailure::descriptionTooLong:
        return QStringLiteral("descriptionTooLong");
    case InterviewAnswerInstructionValidationFailure::duplicateId:
        return QStringLiteral("duplicateId");
    }
    return {};
}

InterviewAnswerInstructionValidationException::InterviewAnswerInstructionValidationException(
    InterviewAnswerInstructionValidationFailure failure)
    : Exception(interviewAnswerInstructionValidationFailureName(failure))
    , m_failure(failure)
{
}

QString InterviewAnswerInstructionValidationException::toString() const
{
    return QStringLiteral("InterviewAnswerInstructionValidationException(")
        + interviewAnswerInstructionValidationFailureName(m_failure) + QLatin1Char(')');
}

} // namespace vq
