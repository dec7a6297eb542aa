#include "interview_copilot_message.h"

#include "utils/ordered_json.h"
#include "utils/type_error.h"

#include <QHashFunctions>

namespace vq {

namespace {
const QString kId = QStringLiteral("id");
const QString kQuestion = QStringLiteral("question");
const QString kAnswer = QStringLiteral("answer");
const QString kSound = QStringLiteral("sound");
const QString kMicrophone = QStringLiteral("microphone");
const QString kSoundTranslation = QStringLiteral("sound_translation");
const QString kQuestionTranslation = QStringLiteral("question_translation");

QString requiredText(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (!value.isString()) {
        throw TypeError(QStringLiteral("InterviewCopilotMessage: \"") + key + QStringLiteral("\" must be text"));
    }
    return value.toString();
}
} // namespace

InterviewCopilotMessage InterviewCopilotMessage::copyWith(const Changes &changes) const
{
    return InterviewCopilotMessage{
        changes.id.value_or(id),
        changes.question.value_or(question),
        changes.answer.value_or(answer),
        changes.sound.value_or(sound),
        changes.microphone.value_or(microphone),
        changes.soundTranslation.value_or(soundTranslation),
        changes.questionTranslation.value_or(questionTranslation),
    };
}

QByteArray InterviewCopilotMessage::toJson() const
{
    return OrderedJsonObject()
        .add(kId, id)
        .add(kQuestion, question)
        .add(kAnswer, answer)
        .add(kSound, sound)
        .add(kMicrophone, microphone)
        .add(kSoundTranslation, soundTranslation)
        .add(kQuestionTranslation, questionTranslation)
        .toJson();
}

InterviewCopilotMessage InterviewCopilotMessage::fromJson(const QJsonObject &json)
{
    return InterviewCopilotMessage{
        requiredText(json, kId),
        requiredText(json, kQuestion),
        requiredText(json, kAnswer),
        requiredText(json, kSound),
        requiredText(json, kMicrophone),
        requiredText(json, kSoundTranslation),
        requiredText(json, kQuestionTranslation),
    };
}

QString InterviewCopilotMessage::toString() const
{
    return QStringLiteral("InterviewCopilotMessage(id: ") + id + QStringLiteral(", question: ") + question
        + QStringLiteral(", answer: ") + answer + QStringLiteral(", sound: ") + sound
        + QStringLiteral(", microphone: ") + microphone + QStringLiteral(", soundTranslation: ") + soundTranslation
        + QStringLiteral(", questionTranslation: ") + questionTranslation + QLatin1Char(')');
}

size_t qHash(const InterviewCopilotMessage &m, size_t seed) noexcept
{
    return qHashMulti(seed, m.id, m.question, m.answer, m.sound, m.microphone, m.soundTranslation,
                      m.questionTranslation);
}

} // namespace vq
