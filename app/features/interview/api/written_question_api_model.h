#pragma once

#include "interview/domain/written_test.h"
#include "utils/ordered_json.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace vq {

// The answer request of a written-test question.
struct WrittenTestRequestApiModel {
    // "simple" or "algo".
    QString questionType;
    QString text;
    QStringList imageRefs;
    QString language;
    QString simpleQuestionInstruction;
    QString algoProgrammingLang;
    QString requestId;

    [[nodiscard]] static WrittenTestRequestApiModel fromDomain(const WrittenTestRequest &request);
    [[nodiscard]] WrittenTestRequestApiModel copyWith(QString newRequestId, QStringList newImageRefs) const;
    // Keys question_type, text, image_refs, language, simple_question_instruction,
    // algo_programming_lang, request_id, in that order on the wire.
    [[nodiscard]] OrderedJsonObject toJson() const;
    // "WrittenTestRequestApiModel(questionType: …, text: …, imageRefs: [a, b], …, requestId: …)".
    [[nodiscard]] QString toString() const;
    friend bool operator==(const WrittenTestRequestApiModel &, const WrittenTestRequestApiModel &) = default;
};

size_t qHash(const WrittenTestRequestApiModel &model, size_t seed = 0) noexcept;

// The image of a question as it is announced and uploaded.
struct WrittenQuestionV3ImageUploadInput {
    QByteArray bytes;
    QString contentType;
    QString fileName;

    // "question.png" as "image/png", "question.jpg" as "image/jpeg", and so on.
    [[nodiscard]] static WrittenQuestionV3ImageUploadInput fromImage(const WrittenTestQuestionImage &image);
    friend bool operator==(const WrittenQuestionV3ImageUploadInput &, const WrittenQuestionV3ImageUploadInput &) = default;
};

struct WrittenQuestionV3ImageUploadFileApiModel {
    QString name;
    QString contentType;
    qint64 size = 0;

    [[nodiscard]] OrderedJsonObject toJson() const;
    // "WrittenQuestionV3ImageUploadFileApiModel(name: question.png, contentType: image/png, size: 512)".
    [[nodiscard]] QString toString() const;
    friend bool operator==(const WrittenQuestionV3ImageUploadFileApiModel &, const WrittenQuestionV3ImageUploadFileApiModel &) = default;
};

size_t qHash(const WrittenQuestionV3ImageUploadFileApiModel &model, size_t seed = 0) noexcept;

// {request_id, files: [{name, content_type, size}]}.
struct WrittenQuestionV3ImageUploadInitRequestApiModel {
    QString requestId;
    QList<WrittenQuestionV3ImageUploadFileApiModel> files;

    [[nodiscard]] OrderedJsonObject toJson() const;
    [[nodiscard]] QString toString() const;
    friend bool operator==(const WrittenQuestionV3ImageUploadInitRequestApiModel &,
                           const WrittenQuestionV3ImageUploadInitRequestApiModel &) = default;
};

size_t qHash(const WrittenQuestionV3ImageUploadInitRequestApiModel &model, size_t seed = 0) noexcept;

// One upload target, read strictly.
struct WrittenQuestionV3ImageUploadItemApiModel {
    QString imageRef;
    QString uploadUrl;
    QString method;
    // Absent means none.
    QMap<QString, QString> headers;
    qint64 maxBytes = 0;

    [[nodiscard]] static WrittenQuestionV3ImageUploadItemApiModel fromJson(const QJsonValue &json);
    // Keys image_ref, upload_url, method, headers (an object, {} when none), max_bytes.
    [[nodiscard]] OrderedJsonObject toJson() const;
    [[nodiscard]] QString toString() const;
    friend bool operator==(const WrittenQuestionV3ImageUploadItemApiModel &,
                           const WrittenQuestionV3ImageUploadItemApiModel &) = default;
};

size_t qHash(const WrittenQuestionV3ImageUploadItemApiModel &model, size_t seed = 0) noexcept;

// The upload-target reply, read strictly (TypeError for a missing or mistyped required value).
struct WrittenQuestionV3ImageUploadInitResponseApiModel {
    qint64 expiresAt = 0;
    qint64 imageRefExpiresAt = 0;
    QList<WrittenQuestionV3ImageUploadItemApiModel> uploads;

    [[nodiscard]] static WrittenQuestionV3ImageUploadInitResponseApiModel fromData(const QJsonValue &data);
    // Keys expires_at, image_ref_expires_at, uploads; the expiry times as they were read.
    [[nodiscard]] OrderedJsonObject toJson() const;
    [[nodiscard]] QString toString() const;
    friend bool operator==(const WrittenQuestionV3ImageUploadInitResponseApiModel &,
                           const WrittenQuestionV3ImageUploadInitResponseApiModel &) = default;
};

size_t qHash(const WrittenQuestionV3ImageUploadInitResponseApiModel &model, size_t seed = 0) noexcept;

// One item of the answer stream as the server sends it; every field optional, and a present
// value of another JSON type makes the item unreadable (TypeError). `code` is truncated.
struct StreamMessageApiModel {
    std::optional<QString> content;
    std::optional<QString> process;
    std::optional<QString> reasoningContent;
    std::optional<QString> finishReason;
    std::optional<bool> refresh;
    std::optional<QString> function;
    std::optional<QString> error;
    std::optional<QString> errorMsg;
    std::optional<qint64> errorCode;
    std::optional<QString> audioTranscription;

    [[nodiscard]] static StreamMessageApiModel fromJson(const QJsonValue &json);
    // The same ten keys; absent fields are left out.
    [[nodiscard]] QJsonObject toJson() const;
    // "StreamMessageApiModel(content: …, errorMsg: …, errorCode: …, …)".
    [[nodiscard]] QString toString() const;
    // `err` only when a `code` came; a `msg` without a code is dropped.
    [[nodiscard]] StreamMessage toDomain() const;
    friend bool operator==(const StreamMessageApiModel &, const StreamMessageApiModel &) = default;
};

size_t qHash(const StreamMessageApiModel &message, size_t seed = 0) noexcept;

} // namespace vq
