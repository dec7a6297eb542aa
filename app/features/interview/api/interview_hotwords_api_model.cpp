#include "interview_hotwords_api_model.h"

#include "interview_json.h"

namespace vq {

namespace ij = interview_json;

InterviewHotwordItemApiModel InterviewHotwordItemApiModel::fromJson(const QJsonObject &json)
{
    return InterviewHotwordItemApiModel{ij::intFromJson(json.value(QStringLiteral("id"))),
                                        ij::stringOrEmpty(json.value(QStringLiteral("text")))};
}

InterviewHotwordsResponseApiModel InterviewHotwordsResponseApiModel::fromData(const QJsonValue &data)
{
    const QJsonObject json = ij::requireObject(data, "InterviewHotwordsResponseApiModel");
    return InterviewHotwordsResponseApiModel{
        ij::intFromJson(json.value(QStringLiteral("term_count"))),
        ij::modelList<InterviewHotwordItemApiModel>(json.value(QStringLiteral("items")),
                                                    &InterviewHotwordItemApiModel::fromJson)};
}

InterviewHotwordGenerationResponseApiModel InterviewHotwordGenerationResponseApiModel::fromData(const QJsonValue &data)
{
    const QJsonObject json = ij::requireObject(data, "InterviewHotwordGenerationResponseApiModel");
    return InterviewHotwordGenerationResponseApiModel{
        ij::intFromJson(json.value(QStringLiteral("term_count"))),
        ij::intFromJson(json.value(QStringLiteral("added_count"))),
        ij::intFromJson(json.value(QStringLiteral("skipped_count"))),
        ij::modelList<InterviewHotwordItemApiModel>(json.value(QStringLiteral("items")),
                                                    &InterviewHotwordItemApiModel::fromJson)};
}

} // namespace vq
