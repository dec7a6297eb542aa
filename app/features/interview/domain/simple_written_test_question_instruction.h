#pragma once

#include <QHashFunctions>
#include <QJsonObject>
#include <QString>

namespace vq {

// A user-written instruction for simple written-test questions. Neither field is validated.
struct SimpleWrittenTestQuestionInstruction {
    QString name;
    QString description;

    [[nodiscard]] QString toString() const
    {
        return QStringLiteral("SimpleWrittenTestQuestionInstruction(name: ") + name + QStringLiteral(", description: ")
            + description + QLatin1Char(')');
    }
    // As it is stored: {"name", "description"}.
    [[nodiscard]] QJsonObject toJson() const
    {
        return { { QStringLiteral("name"), name }, { QStringLiteral("description"), description } };
    }
    friend bool operator==(const SimpleWrittenTestQuestionInstruction &,
                           const SimpleWrittenTestQuestionInstruction &) = default;
};

inline size_t qHash(const SimpleWrittenTestQuestionInstruction &instruction, size_t seed = 0) noexcept
{
    return qHashMulti(seed, instruction.name, instruction.description);
}

} // namespace vq
