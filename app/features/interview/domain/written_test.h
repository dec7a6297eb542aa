#pragma once

#include "written_test_algo_programming_lang.h"

#include "utils/err.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace vq {

enum class WrittenTestQuestionImageFormat { png, jpeg, webp, gif };
// "WrittenTestQuestionImageFormat.png" …
QString toText(WrittenTestQuestionImageFormat format);

// The captured question.
struct WrittenTestQuestionImage {
    QByteArray bytes;
    WrittenTestQuestionImageFormat format = WrittenTestQuestionImageFormat::png;

    friend bool operator==(const WrittenTestQuestionImage &, const WrittenTestQuestionImage &) = default;
};

enum class WrittenTestRequestQuestionType { simple, algorithm };
// "WrittenTestRequestQuestionType.simple" …
QString toText(WrittenTestRequestQuestionType type);

// One captured question and its answer so far. A changed answer is a new value that replaces the
// old one.
struct WrittenQuestionAnswer {
    // The image exactly as it was received: a data URL or bare Base64 text.
    QString questionImg;
    // Markdown, possibly empty.
    QString answer;

    // "WrittenQuestionAnswer(questionImg: …, answer: …)".
    [[nodiscard]] QString toString() const;
    // {"question_img", "answer"}.
    [[nodiscard]] QJsonObject toJson() const;
    // Both keys required as texts (TypeError otherwise).
    [[nodiscard]] static WrittenQuestionAnswer fromJson(const QJsonObject &json);
    friend bool operator==(const WrittenQuestionAnswer &, const WrittenQuestionAnswer &) = default;
};

size_t qHash(const WrittenQuestionAnswer &answer, size_t seed = 0) noexcept;

// One written-test question to answer.
struct WrittenTestRequest {
    WrittenTestRequestQuestionType questionType = WrittenTestRequestQuestionType::simple;
    // The instruction text for simple questions.
    QString simpleQuestionInstruction;
    WrittenTestAlgoProgrammingLang programmingLang = WrittenTestAlgoProgrammingLang::python;
    QString requestId;
    WrittenTestQuestionImage image;
    // Always empty, empty and "zh-CN" as the app sends them.
    QString text;
    QStringList imageRefs;
    QString language = QStringLiteral("zh-CN");

    friend bool operator==(const WrittenTestRequest &, const WrittenTestRequest &) = default;
};

// One item of a streamed answer. `err` is present only when the server's item carried a `code`.
struct StreamMessage {
    std::optional<QString> content;
    std::optional<QString> process;
    std::optional<QString> reasoningContent;
    std::optional<QString> finishReason;
    std::optional<bool> refresh;
    std::optional<QString> function;
    std::optional<QString> error;
    std::optional<Err> err;
    std::optional<QString> audioTranscription;

    // Keys content, process, reasoning_content, finish_reason, refresh, function, error, err,
    // audio_transcription; absent fields are null.
    [[nodiscard]] QJsonObject toJson() const;
    // "StreamMessage(content: …, …)".
    [[nodiscard]] QString toString() const;
    friend bool operator==(const StreamMessage &, const StreamMessage &) = default;
};

size_t qHash(const StreamMessage &message, size_t seed = 0) noexcept;

} // namespace vq
