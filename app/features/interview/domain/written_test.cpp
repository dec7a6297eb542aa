#include "written_test.h"

#include "utils/type_error.h"

#include <QJsonValue>

namespace vq {

namespace {

QJsonValue orNull(const std::optional<QString> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QString nullableText(const std::optional<QString> &value)
{
    return value.value_or(QStringLiteral("null"));
}

} // namespace

QString toText(WrittenTestQuestionImageFormat format)
{
    switch (format) {
    case WrittenTestQuestionImageFormat::png:
        return QStringLiteral("WrittenTestQuestionImageFormat.png");
    case WrittenTestQuestionImageFormat::jpeg:
        return QStringLiteral("WrittenTestQuestionImageFormat.jpeg");
    case WrittenTestQuestionImageFormat::webp:
        return QStringLiteral("WrittenTestQuestionImageFormat.webp");
    case WrittenTestQuestionImageFormat::gif:
        return QStringLiteral("WrittenTestQuestionImageFormat.gif");
    }
    return {};
}

QString toText(WrittenTestRequestQuestionType type)
{
    return type == WrittenTestRequestQuestionType::algorithm ? QStringLiteral("WrittenTestRequestQuestionType.algorithm")
                                                             : QStringLiteral("WrittenTestRequestQuestionType.simple");
}

QString WrittenQuestionAnswer::toString() const
{
    return QStringLiteral("WrittenQuestionAnswer(questionImg: ") + questionImg + QStringLiteral(", answer: ") + answer
        + QLatin1Char(')');
}

QJsonObject WrittenQuestionAnswer::toJson() const
{
    return { { QStringLiteral("question_img"), questionImg }, { QStringLiteral("answer"), answer } };
}

WrittenQuestionAnswer WrittenQuestionAnswer::fromJson(const QJsonObject &json)
{
    const QJsonValue image = json.value(QStringLiteral("question_img"));
    const QJsonValue answer = json.value(QStringLiteral("answer"));
    if (!image.isString() || !answer.isString()) {
        throw TypeError(QStringLiteral("WrittenQuestionAnswer: \"question_img\" and \"answer\" must be texts"));
    }
    return { image.toString(), answer.toString() };
}

size_t qHash(const WrittenQuestionAnswer &answer, size_t seed) noexcept
{
    return qHashMulti(seed, answer.questionImg, answer.answer);
}

QJsonObject StreamMessage::toJson() const
{
    return {
        { QStringLiteral("content"), orNull(content) },
        { QStringLiteral("process"), orNull(process) },
        { QStringLiteral("reasoning_content"), orNull(reasoningContent) },
        { QStringLiteral("finish_reason"), orNull(finishReason) },
        { QStringLiteral("refresh"), refresh ? QJsonValue(*refresh) : QJsonValue(QJsonValue::Null) },
        { QStringLiteral("function"), orNull(function) },
        { QStringLiteral("error"), orNull(error) },
        { QStringLiteral("err"), err ? QJsonValue(err->toJson()) : QJsonValue(QJsonValue::Null) },
        { QStringLiteral("audio_transcription"), orNull(audioTranscription) },
    };
}

QString StreamMessage::toString() const
{
    return QStringLiteral("StreamMessage(content: %1, process: %2, reasoningContent: %3, finishReason: %4, refresh: %5, "
                          "function: %6, error: %7, err: %8, audioTranscription: %9)")
        .arg(nullableText(content), nullableText(process), nullableText(reasoningContent), nullableText(finishReason),
             refresh ? (*refresh ? QStringLiteral("true") : QStringLiteral("false")) : QStringLiteral("null"), nullableText(function),
             nullableText(error), err ? err->toString() : QStringLiteral("null"), nullableText(audioTranscription));
}

size_t qHash(const StreamMessage &message, size_t seed) noexcept
{
    seed = qHashMulti(seed, QLatin1StringView("StreamMessage"), message.content.value_or(QString()), message.process.value_or(QString()),
        message.reasoningContent.value_or(QString()), message.finishReason.value_or(QString()), message.refresh.value_or(false),
        message.refresh.has_value());
    seed = qHashMulti(seed, message.function.value_or(QString()), message.error.value_or(QString()), message.err.has_value(),
        message.audioTranscription.value_or(QString()));
    return message.err ? qHash(*message.err, seed) : seed;
}

} // namespace vq
