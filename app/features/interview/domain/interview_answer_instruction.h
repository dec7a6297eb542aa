#pragma once

#include "utils/exceptions.h"
#include "utils/type_name.h"

#include <QString>

#include <optional>

namespace vq {

// One of the user's answer prompts: a name and the prompt text (`description`).
class InterviewAnswerInstruction
{
public:
    // An id that is missing or blank after trimming becomes a new random UUID (version 4); any
    // other id is trimmed. Name and description are kept unchanged.
    InterviewAnswerInstruction(QString name, QString description, std::optional<QString> id = std::nullopt);

    [[nodiscard]] const QString &id() const { return m_id; }
    [[nodiscard]] const QString &name() const { return m_name; }
    [[nodiscard]] const QString &description() const { return m_description; }

    // A copy with name and description trimmed.
    [[nodiscard]] InterviewAnswerInstruction normalized() const;
    // Built through the constructor again, so the id rules apply to a new id.
    [[nodiscard]] InterviewAnswerInstruction copyWith(const std::optional<QString> &id = std::nullopt,
                                                      const std::optional<QString> &name = std::nullopt,
                                                      const std::optional<QString> &description = std::nullopt) const;

    [[nodiscard]] QString toString() const;
    friend bool operator==(const InterviewAnswerInstruction &, const InterviewAnswerInstruction &) = default;

private:
    QString m_id;
    QString m_name;
    QString m_description;
};

size_t qHash(const InterviewAnswerInstruction &instruction, size_t seed = 0) noexcept;

enum class InterviewAnswerInstructionValidationFailure {
    emptyName,
    nameTooLong,
    emptyDescription,
    descriptionTooLong,
    duplicateId,
};

QString interviewAnswerInstructionValidationFailureName(InterviewAnswerInstructionValidationFailure failure);

class InterviewAnswerInstructionValidationException : public Exception
{
public:
    explicit InterviewAnswerInstructionValidationException(InterviewAnswerInstructionValidationFailure failure);
    [[nodiscard]] InterviewAnswerInstructionValidationFailure failure() const { return m_failure; }
    [[nodiscard]] QString toString() const override;

private:
    InterviewAnswerInstructionValidationFailure m_failure;
};

template<> struct TypeName<InterviewAnswerInstruction> {
    static QString name() { return QStringLiteral("InterviewAnswerInstruction"); }
};

} // namespace vq
