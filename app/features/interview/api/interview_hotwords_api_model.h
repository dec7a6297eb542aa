#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace vq {

// One hotword of the hotword replies, read leniently.
struct InterviewHotwordItemApiModel {
    qint64 id = 0;
    QString text;

    [[nodiscard]] static InterviewHotwordItemApiModel fromJson(const QJsonObject &json);
};

// The reply of GET and PUT /api/interview/hotwords.
struct InterviewHotwordsResponseApiModel {
    qint64 termCount = 0;
    QList<InterviewHotwordItemApiModel> items;

    // `data` must be an object (TypeError otherwise).
    [[nodiscard]] static InterviewHotwordsResponseApiModel fromData(const QJsonValue &data);
};

// The reply of POST /api/interview/hotwords/generate.
struct InterviewHotwordGenerationResponseApiModel {
    qint64 termCount = 0;
    qint64 addedCount = 0;
    qint64 skippedCount = 0;
    QList<InterviewHotwordItemApiModel> items;

    [[nodiscard]] static InterviewHotwordGenerationResponseApiModel fromData(const QJsonValue &data);
};

} // namespace vq
