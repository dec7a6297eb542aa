#include "interview_languages_api_model.h"

#include "interview_json.h"
#include "utils/exceptions.h"

#include <QJsonArray>
#include <QSet>

namespace vq {

namespace {

[[noreturn]] void fail(const QString &message)
{
    throw FormatException(message);
}

// A text without surrounding white space; `allowEmpty` admits "".
bool isCleanText(const QJsonValue &value, bool allowEmpty)
{
    if (!value.isString()) {
        return false;
    }
    const QString text = value.toString();
    if (text.isEmpty()) {
        return allowEmpty;
    }
    return text.trimmed() == text;
}

QString cleanText(const QJsonObject &json, const QString &key, bool allowEmpty)
{
    const QJsonValue value = json.value(key);
    if (!isCleanText(value, allowEmpty)) {
        fail(QStringLiteral("invalid ") + key);
    }
    return value.toString();
}

InterviewLanguageOptionApiModel readOption(const QJsonObject &json, bool isSource)
{
    InterviewLanguageOptionApiModel option;
    option.code = cleanText(json, QStringLiteral("code"), false);
    option.label = cleanText(json, QStringLiteral("label"), false);
    if (!isSource) {
        return option;
    }
    const QJsonValue targets = json.value(QStringLiteral("translation_targets"));
    if (!targets.isArray()) {
        fail(QStringLiteral("invalid translation targets"));
    }
    QSet<QString> seen;
    for (const auto &target : targets.toArray()) {
        if (!isCleanText(target, false)) {
            fail(QStringLiteral("invalid translation targets"));
        }
        const QString code = target.toString();
        if (seen.contains(code)) {
            fail(QStringLiteral("duplicate translation target"));
        }
        seen.insert(code);
        option.translationTargets.append(code);
    }
    option.recommendedTranslationTarget = cleanText(json, QStringLiteral("recommended_translation_target"), true);
    return option;
}

QList<InterviewLanguageOptionApiModel> readOptions(const QJsonObject &json, const QString &key, bool isSource)
{
    const QJsonValue value = json.value(key);
    if (!value.isArray()) {
        fail(key + QStringLiteral(" must be an array"));
    }
    QList<InterviewLanguageOptionApiModel> options;
    QSet<QString> codes;
    for (const auto &element : value.toArray()) {
        if (!element.isObject()) {
            fail(key + QStringLiteral(" entry must be an object"));
        }
        InterviewLanguageOptionApiModel option = readOption(element.toObject(), isSource);
        if (codes.contains(option.code)) {
            fail(QStringLiteral("duplicate ") + key + QStringLiteral(" code"));
        }
        codes.insert(option.code);
        options.append(std::move(option));
    }
    return options;
}

} // namespace

InterviewLanguagesApiModel InterviewLanguagesApiModel::fromData(const QJsonValue &data)
{
    if (!data.isObject()) {
        fail(QStringLiteral("language catalog must be an object"));
    }
    return fromJson(data.toObject());
}

InterviewLanguagesApiModel InterviewLanguagesApiModel::fromJson(const QJsonObject &json)
{
    InterviewLanguagesApiModel model;
    model.nodeId = cleanText(json, QStringLiteral("node_id"), false);
    model.revision = cleanText(json, QStringLiteral("revision"), false);
    model.defaultSource = cleanText(json, QStringLiteral("default_source"), true);
    model.sources = readOptions(json, QStringLiteral("sources"), true);
    model.targets = readOptions(json, QStringLiteral("targets"), false);

    if (model.sources.isEmpty()) {
        if (!model.defaultSource.isEmpty() || !model.targets.isEmpty()) {
            fail(QStringLiteral("invalid empty catalog"));
        }
        return model;
    }
    const bool hasDefault = std::any_of(model.sources.cbegin(), model.sources.cend(),
                                        [&](const auto &source) { return source.code == model.defaultSource; });
    if (!hasDefault) {
        fail(QStringLiteral("default source is absent"));
    }
    QSet<QString> targetCodes;
    for (const auto &target : model.targets) {
        targetCodes.insert(target.code);
    }
    for (const auto &source : model.sources) {
        for (const QString &target : source.translationTargets) {
            if (target == source.code || !targetCodes.contains(target)) {
                fail(QStringLiteral("invalid translation target reference"));
            }
        }
        if (!source.recommendedTranslationTarget.isEmpty()
            && !source.translationTargets.contains(source.recommendedTranslationTarget)) {
            fail(QStringLiteral("invalid translation target reference"));
        }
    }
    return model;
}

QByteArray InterviewLanguagesApiModel::toJson() const
{
    using interview_json::OrderedObject;
    QList<QByteArray> sourceJson;
    for (const auto &source : sources) {
        sourceJson.append(OrderedObject()
                              .add(QStringLiteral("code"), source.code)
                              .add(QStringLiteral("label"), source.label)
                              .add(QStringLiteral("translation_targets"), QJsonArray::fromStringList(source.translationTargets))
                              .add(QStringLiteral("recommended_translation_target"), source.recommendedTranslationTarget)
                              .toJson());
    }
    QList<QByteArray> targetJson;
    for (const auto &target : targets) {
        targetJson.append(OrderedObject()
                              .add(QStringLiteral("code"), target.code)
                              .add(QStringLiteral("label"), target.label)
                              .toJson());
    }
    return OrderedObject()
        .add(QStringLiteral("node_id"), nodeId)
        .add(QStringLiteral("revision"), revision)
        .add(QStringLiteral("default_source"), defaultSource)
        .addRaw(QStringLiteral("sources"), interview_json::encodeRawArray(sourceJson))
        .addRaw(QStringLiteral("targets"), interview_json::encodeRawArray(targetJson))
        .toJson();
}

} // namespace vq
