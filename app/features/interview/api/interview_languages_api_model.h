#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

namespace vq {

// One option of the language catalog reply. Targets carry no translation targets and no
// recommendation, whatever the reply holds.
struct InterviewLanguageOptionApiModel {
    QString code;
    QString label;
    QStringList translationTargets;
    QString recommendedTranslationTarget;

    friend bool operator==(const InterviewLanguageOptionApiModel &, const InterviewLanguageOptionApiModel &) = default;
};

// The language catalog of one recognition node, as the server sends it and as it is cached. Read
// strictly: every violation is a FormatException with a fixed text.
struct InterviewLanguagesApiModel {
    QString nodeId;
    QString revision;
    QString defaultSource;
    QList<InterviewLanguageOptionApiModel> sources;
    QList<InterviewLanguageOptionApiModel> targets;

    // The reply's `data`; anything but an object is "language catalog must be an object".
    [[nodiscard]] static InterviewLanguagesApiModel fromData(const QJsonValue &data);
    [[nodiscard]] static InterviewLanguagesApiModel fromJson(const QJsonObject &json);
    // Compact JSON, keys in the order node_id, revision, default_source, sources, targets.
    [[nodiscard]] QByteArray toJson() const;

    friend bool operator==(const InterviewLanguagesApiModel &, const InterviewLanguagesApiModel &) = default;
};

} // namespace vq
