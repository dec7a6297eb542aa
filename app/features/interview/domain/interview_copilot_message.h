#pragma once

#include "utils/type_name.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace vq {

// One streamed update of a live-interview message, and also the merged state of that message.
// Every field is a text; the empty text means "not part of this update".
struct InterviewCopilotMessage {
    QString id;
    QString question;            // the recognised interview question
    QString answer;              // the suggested answer, as far as it has been generated
    QString sound;               // transcript of the system audio (the interviewer)
    QString microphone;          // transcript of the microphone (the user)
    QString soundTranslation;    // translation of `sound`
    QString questionTranslation; // translation of `question`

    struct Changes {
        std::optional<QString> id;
        std::optional<QString> question;
        std::optional<QString> answer;
        std::optional<QString> sound;
        std::optional<QString> microphone;
        std::optional<QString> soundTranslation;
        std::optional<QString> questionTranslation;
    };
    [[nodiscard]] InterviewCopilotMessage copyWith(const Changes &changes) const;

    // Compact JSON text of all seven keys, in field order.
    [[nodiscard]] QByteArray toJson() const;
    // Every key must be present as text; anything else raises TypeError.
    [[nodiscard]] static InterviewCopilotMessage fromJson(const QJsonObject &json);
    [[nodiscard]] QString toString() const;

    friend bool operator==(const InterviewCopilotMessage &, const InterviewCopilotMessage &) = default;
};

size_t qHash(const InterviewCopilotMessage &message, size_t seed = 0) noexcept;

template<> struct TypeName<InterviewCopilotMessage> {
    static QString name() { return QStringLiteral("InterviewCopilotMessage"); }
};

} // namespace vq
