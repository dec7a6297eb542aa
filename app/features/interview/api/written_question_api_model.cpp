#include "written_question_api_model.h"

#include "interview_json.h"
#include "utils/type_error.h"

#include <QJsonArray>

namespace vq {

namespace ij = interview_json;

namespace {

constexpr const char *kStreamRecord = "StreamMessageApiModel";

std::optional<QString> optionalText(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull()) {
        return std::nullopt;
    }
    if (!value.isString()) {
        throw TypeError(QStringLiteral("%1: \"%2\" must be a text").arg(QLatin1StringView(kStreamRecord), key));
    }
    return value.toString();
}

QString textOf(const std::optional<QString> &value)
{
    return value.value_or(QStringLiteral("null"));
}

QString listText(const QStringList &items)
{
    return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString mapText(const QMap<QString, QString> &map)
{
    QStringList items;
    for (auto it = map.begin(); it != map.end(); ++it) {
        items.append(it.key() + QStringLiteral(": ") + it.value());
    }
    return QLatin1Char('{') + items.join(QStringLiteral(", ")) + QLatin1Char('}');
}

template<typename T> QString recordsText(const QList<T> &records)
{
    QStringList items;
    for (const T &record : records) {
        items.append(record.toString());
    }
    return listText(items);
}

template<typename T> QByteArray recordsJson(const QList<T> &records)
{
    QList<QByteArray> encoded;
    for (const T &record : records) {
        encoded.append(record.toJson().toJson());
    }
    return encodeRawJsonArray(encoded);
}

} // namespace

WrittenTestRequestApiModel WrittenTestRequestApiModel::fromDomain(const WrittenTestRequest &request)
{
    WrittenTestRequestApiModel out;
    out.questionType = request.questionType == WrittenTestRequestQuestionType::algorithm ? QStringLiteral("algo") : QStringLiteral("simple");
    out.text = request.text;
    out.imageRefs = request.imageRefs;
    out.language = request.language;
    out.simpleQuestionInstruction = request.simpleQuestionInstruction;
    out.algoProgrammingLang = writtenTestAlgoProgrammingLangName(request.programmingLang);
    out.requestId = request.requestId;
    return out;
}

WrittenTestRequestApiModel WrittenTestRequestApiModel::copyWith(QString newRequestId, QStringList newImageRefs) const
{
    WrittenTestRequestApiModel out = *this;
    out.requestId = std::move(newRequestId);
    out.imageRefs = std::move(newImageRefs);
    return out;
}

OrderedJsonObject WrittenTestRequestApiModel::toJson() const
{
    OrderedJsonObject json;
    json.add(QStringLiteral("question_type"), questionType)
        .add(QStringLiteral("text"), text)
        .add(QStringLiteral("image_refs"), QJsonArray::fromStringList(imageRefs))
        .add(QStringLiteral("language"), language)
        .add(QStringLiteral("simple_question_instruction"), simpleQuestionInstruction)
        .add(QStringLiteral("algo_programming_lang"), algoProgrammingLang)
        .add(QStringLiteral("request_id"), requestId);
    return json;
}

QString WrittenTestRequestApiModel::toString() const
{
    return QStringLiteral("WrittenTestRequestApiModel(questionType: ") + questionType + QStringLiteral(", text: ") + text
        + QStringLiteral(", imageRefs: ") + listText(imageRefs) + QStringLiteral(", language: ") + language
        + QStringLiteral(", simpleQuestionInstruction: ") + simpleQuestionInstruction + QStringLiteral(", algoProgrammingLang: ")
        + algoProgrammingLang + QStringLiteral(", requestId: ") + requestId + QLatin1Char(')');
}

size_t qHash(const WrittenTestRequestApiModel &model, size_t seed) noexcept
{
    return qHashMulti(seed, model.questionType, model.text, model.imageRefs, model.language, model.simpleQuestionInstruction,
                      model.algoProgrammingLang, model.requestId);
}

WrittenQuestionV3ImageUploadInput WrittenQuestionV3ImageUploadInput::fromImage(const WrittenTestQuestionImage &image)
{
    switch (image.format) {
    case WrittenTestQuestionImageFormat::png:
        return { image.bytes, QStringLiteral("image/png"), QStringLiteral("question.png") };
    case WrittenTestQuestionImageFormat::jpeg:
        return { image.bytes, QStringLiteral("image/jpeg"), QStringLiteral("question.jpg") };
    case WrittenTestQuestionImageFormat::webp:
        return { image.bytes, QStringLiteral("image/webp"), QStringLiteral("question.webp") };
    case WrittenTestQuestionImageFormat::gif:
        return { image.bytes, QStringLiteral("image/gif"), QStringLiteral("question.gif") };
    }
    return { image.bytes, QStringLiteral("image/png"), QStringLiteral("question.png") };
}

OrderedJsonObject WrittenQuestionV3ImageUploadFileApiModel::toJson() const
{
    OrderedJsonObject json;
    json.add(QStringLiteral("name"), name).add(QStringLiteral("content_type"), contentType).add(QStringLiteral("size"), size);
    return json;
}

QString WrittenQuestionV3ImageUploadFileApiModel::toString() const
{
    return QStringLiteral("WrittenQuestionV3ImageUploadFileApiModel(name: ") + name + QStringLiteral(", contentType: ")
        + contentType + QStringLiteral(", size: ") + QString::number(size) + QLatin1Char(')');
}

size_t qHash(const WrittenQuestionV3ImageUploadFileApiModel &model, size_t seed) noexcept
{
    return qHashMulti(seed, model.name, model.contentType, model.size);
}

OrderedJsonObject WrittenQuestionV3ImageUploadInitRequestApiModel::toJson() const
{
    OrderedJsonObject json;
    json.add(QStringLiteral("request_id"), requestId).addRaw(QStringLiteral("files"), recordsJson(files));
    return json;
}

QString WrittenQuestionV3ImageUploadInitRequestApiModel::toString() const
{
    return QStringLiteral("WrittenQuestionV3ImageUploadInitRequestApiModel(requestId: ") + requestId + QStringLiteral(", files: ")
        + recordsText(files) + QLatin1Char(')');
}

size_t qHash(const WrittenQuestionV3ImageUploadInitRequestApiModel &model, size_t seed) noexcept
{
    seed = qHash(model.requestId, seed);
    for (const auto &file : model.files) {
        seed = qHash(file, seed);
    }
    return seed;
}

WrittenQuestionV3ImageUploadItemApiModel WrittenQuestionV3ImageUploadItemApiModel::fromJson(const QJsonValue &json)
{
    constexpr const char *record = "WrittenQuestionV3ImageUploadItemApiModel";
    const QJsonObject object = ij::requireObject(json, record);
    WrittenQuestionV3ImageUploadItemApiModel out;
    out.imageRef = ij::requireString(object, QStringLiteral("image_ref"), record);
    out.uploadUrl = ij::requireString(object, QStringLiteral("upload_url"), record);
    out.method = ij::requireString(object, QStringLiteral("method"), record);
    const QJsonValue headers = object.value(QStringLiteral("headers"));
    if (!headers.isUndefined() && !headers.isNull()) {
        if (!headers.isObject()) {
            throw TypeError(QStringLiteral("%1: \"headers\" must be an object of texts").arg(QLatin1StringView(record)));
        }
        const QJsonObject map = headers.toObject();
        for (auto it = map.begin(); it != map.end(); ++it) {
            if (!it.value().isString()) {
                throw TypeError(QStringLiteral("%1: header values must be texts").arg(QLatin1StringView(record)));
            }
            out.headers.insert(it.key(), it.value().toString());
        }
    }
    out.maxBytes = ij::requireTruncatedNumber(object, QStringLiteral("max_bytes"), record);
    return out;
}

OrderedJsonObject WrittenQuestionV3ImageUploadItemApiModel::toJson() const
{
    QJsonObject headerObject;
    for (auto it = headers.begin(); it != headers.end(); ++it) {
        headerObject.insert(it.key(), it.value());
    }
    OrderedJsonObject json;
    json.add(QStringLiteral("image_ref"), imageRef)
        .add(QStringLiteral("upload_url"), uploadUrl)
        .add(QStringLiteral("method"), method)
        .add(QStringLiteral("headers"), headerObject)
        .add(QStringLiteral("max_bytes"), maxBytes);
    return json;
}

QString WrittenQuestionV3ImageUploadItemApiModel::toString() const
{
    return QStringLiteral("WrittenQuestionV3ImageUploadItemApiModel(imageRef: ") + imageRef + QStringLiteral(", uploadUrl: ")
        + uploadUrl + QStringLiteral(", method: ") + method + QStringLiteral(", headers: ") + mapText(headers)
        + QStringLiteral(", maxBytes: ") + QString::number(maxBytes) + QLatin1Char(')');
}

size_t qHash(const WrittenQuestionV3ImageUploadItemApiModel &model, size_t seed) noexcept
{
    seed = qHashMulti(seed, model.imageRef, model.uploadUrl, model.method, model.maxBytes);
    for (auto it = model.headers.begin(); it != model.headers.end(); ++it) {
        seed = qHashMulti(seed, it.key(), it.value());
    }
    return seed;
}

OrderedJsonObject WrittenQuestionV3ImageUploadInitResponseApiModel::toJson() const
{
    OrderedJsonObject json;
    json.add(QStringLiteral("expires_at"), expiresAt)
        .add(QStringLiteral("image_ref_expires_at"), imageRefExpiresAt)
        .addRaw(QStringLiteral("uploads"), recordsJson(uploads));
    return json;
}

QString WrittenQuestionV3ImageUploadInitResponseApiModel::toString() const
{
    return QStringLiteral("WrittenQuestionV3ImageUploadInitResponseApiModel(expiresAt: ") + QString::number(expiresAt)
        + QStringLiteral(", imageRefExpiresAt: ") + QString::number(imageRefExpiresAt) + QStringLiteral(", uploads: ")
        + recordsText(uploads) + QLatin1Char(')');
}

size_t qHash(const WrittenQuestionV3ImageUploadInitResponseApiModel &model, size_t seed) noexcept
{
    seed = qHashMulti(seed, model.expiresAt, model.imageRefExpiresAt);
    for (const auto &upload : model.uploads) {
        seed = qHash(upload, seed);
    }
    return seed;
}

WrittenQuestionV3ImageUploadInitResponseApiModel WrittenQuestionV3ImageUploadInitResponseApiModel::fromData(const QJsonValue &data)
{
    constexpr const char *record = "WrittenQuestionV3ImageUploadInitResponseApiModel";
    const QJsonObject json = ij::requireObject(data, record);
    WrittenQuestionV3ImageUploadInitResponseApiModel out;
    out.expiresAt = ij::requireTruncatedNumber(json, QStringLiteral("expires_at"), record);
    out.imageRefExpiresAt = ij::requireTruncatedNumber(json, QStringLiteral("image_ref_expires_at"), record);
    const QJsonArray uploads = ij::requireArray(json, QStringLiteral("uploads"), record);
    for (const QJsonValue &upload : uploads) {
        out.uploads.append(WrittenQuestionV3ImageUploadItemApiModel::fromJson(upload));
    }
    return out;
}

StreamMessageApiModel StreamMessageApiModel::fromJson(const QJsonValue &json)
{
    const QJsonObject object = ij::requireObject(json, kStreamRecord);
    StreamMessageApiModel out;
    out.content = optionalText(object, QStringLiteral("content"));
    out.process = optionalText(object, QStringLiteral("process"));
    out.reasoningContent = optionalText(object, QStringLiteral("reasoning_content"));
    out.finishReason = optionalText(object, QStringLiteral("finish_reason"));
    const QJsonValue refresh = object.value(QStringLiteral("refresh"));
    if (!refresh.isUndefined() && !refresh.isNull()) {
        if (!refresh.isBool()) {
            throw TypeError(QStringLiteral("StreamMessageApiModel: \"refresh\" must be a boolean"));
        }
        out.refresh = refresh.toBool();
    }
    out.function = optionalText(object, QStringLiteral("function"));
    out.error = optionalText(object, QStringLiteral("error"));
    out.errorMsg = optionalText(object, QStringLiteral("msg"));
    out.errorCode = ij::optionalTruncatedNumber(object, QStringLiteral("code"), kStreamRecord);
    out.audioTranscription = optionalText(object, QStringLiteral("audio_transcription"));
    return out;
}

QJsonObject StreamMessageApiModel::toJson() const
{
    QJsonObject json;
    auto put = [&json](const char *key, const std::optional<QString> &value) {
        if (value) {
            json.insert(QString::fromLatin1(key), *value);
        }
    };
    put("content", content);
    put("process", process);
    put("reasoning_content", reasoningContent);
    put("finish_reason", finishReason);
    if (refresh) {
        json.insert(QStringLiteral("refresh"), *refresh);
    }
    put("function", function);
    put("error", error);
    put("msg", errorMsg);
    if (errorCode) {
        json.insert(QStringLiteral("code"), *errorCode);
    }
    put("audio_transcription", audioTranscription);
    return json;
}

QString StreamMessageApiModel::toString() const
{
    return QStringLiteral("StreamMessageApiModel(content: %1, process: %2, reasoningContent: %3, finishReason: %4, refresh: %5, "
                          "function: %6, error: %7, errorMsg: %8, errorCode: %9, audioTranscription: %10)")
        .arg(textOf(content), textOf(process), textOf(reasoningContent), textOf(finishReason),
             refresh ? (*refresh ? QStringLiteral("true") : QStringLiteral("false")) : QStringLiteral("null"), textOf(function),
             textOf(error), textOf(errorMsg), errorCode ? QString::number(*errorCode) : QStringLiteral("null"))
        .arg(textOf(audioTranscription));
}

StreamMessage StreamMessageApiModel::toDomain() const
{
    StreamMessage out;
    out.content = content;
    out.process = process;
    out.reasoningContent = reasoningContent;
    out.finishReason = finishReason;
    out.refresh = refresh;
    out.function = function;
    out.error = error;
    if (errorCode) {
        out.err = Err { *errorCode, errorMsg };
    }
    out.audioTranscription = audioTranscription;
    return out;
}

size_t qHash(const StreamMessageApiModel &message, size_t seed) noexcept
{
    seed = qHashMulti(seed, QLatin1StringView("StreamMessageApiModel"), message.content.value_or(QString()),
        message.process.value_or(QString()), message.reasoningContent.value_or(QString()), message.finishReason.value_or(QString()),
        message.refresh.value_or(false), message.refresh.has_value());
    return qHashMulti(seed, message.function.value_or(QString()), message.error.value_or(QString()), message.errorMsg.value_or(QString()),
        message.errorCode.value_or(0), message.errorCode.has_value(), message.audioTranscription.value_or(QString()));
}

} // namespace vq
