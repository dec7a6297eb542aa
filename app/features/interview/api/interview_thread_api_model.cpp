#include "interview_thread_api_model.h"

#include "interview_json.h"
#include "utils/type_error.h"

#include <QHashFunctions>
#include <QJsonArray>

#include <limits>

namespace vq {

namespace ij = interview_json;

namespace {
constexpr const char *kThread = "ThreadApiModel";

std::optional<qint64> nullableIdFromJson(const QJsonValue &value)
{
    if (value.isDouble()) {
        return ij::truncatedNumber(value);
    }
    if (value.isString()) {
        bool ok = false;
        const qint64 id = value.toString().trimmed().toLongLong(&ok, 10);
        return ok ? std::optional<qint64>(id) : std::nullopt;
    }
    return std::nullopt;
}

QJsonValue optionalNumber(const std::optional<qint64> &value)
{
    return value ? QJsonValue(*value) : QJsonValue();
}

QString optionalText(const std::optional<qint64> &value)
{
    return value ? QString::number(*value) : QStringLiteral("null");
}
} // namespace

ThreadApiModel ThreadApiModel::fromJson(const QJsonObject &json)
{
    ThreadApiModel model;
    model.id = nullableIdFromJson(json.value(QStringLiteral("id")));
    model.resumeId = nullableIdFromJson(json.value(QStringLiteral("resume_id")));
    model.legacyThreadId = nullableIdFromJson(json.value(QStringLiteral("legacy_thread_id")));
    model.title = ij::requireString(json, QStringLiteral("title"), kThread);
    model.updateAt = ij::requireTruncatedNumber(json, QStringLiteral("update_at"), kThread);
    model.contextDtime = ij::optionalTruncatedNumber(json, QStringLiteral("context_dtime"), kThread);
    const QJsonValue resume = json.value(QStringLiteral("resume"));
    if (!resume.isUndefined() && !resume.isNull()) {
        if (!resume.isObject()) {
            throw TypeError(QStringLiteral("ThreadApiModel: \"resume\" must be an object"));
        }
        model.resume = Resume::fromJson(resume.toObject());
    }
    return model;
}

ThreadApiModel ThreadApiModel::fromData(const QJsonValue &data)
{
    return fromJson(ij::requireObject(data, kThread));
}

QJsonObject ThreadApiModel::toJson() const
{
    return QJsonObject{
        {QStringLiteral("id"), optionalNumber(id)},
        {QStringLiteral("resume_id"), optionalNumber(resumeId)},
        {QStringLiteral("legacy_thread_id"), optionalNumber(legacyThreadId)},
        {QStringLiteral("title"), title},
        {QStringLiteral("update_at"), updateAt},
        {QStringLiteral("context_dtime"), optionalNumber(contextDtime)},
        {QStringLiteral("resume"), resume ? QJsonValue(resume->toJson()) : QJsonValue()},
    };
}

QString ThreadApiModel::toString() const
{
    return QStringLiteral("ThreadApiModel(id: ") + optionalText(id) + QStringLiteral(", resumeId: ")
        + optionalText(resumeId) + QStringLiteral(", legacyThreadId: ") + optionalText(legacyThreadId)
        + QStringLiteral(", title: ") + title + QStringLiteral(", updateAt: ") + QString::number(updateAt)
        + QStringLiteral(", contextDtime: ") + optionalText(contextDtime) + QStringLiteral(", resume: ")
        + (resume ? resume->toString() : QStringLiteral("null")) + QLatin1Char(')');
}

size_t qHash(const ThreadApiModel &m, size_t seed) noexcept
{
    return qHashMulti(seed, m.id.value_or(-1), m.resumeId.value_or(-1), m.legacyThreadId.value_or(-1), m.title,
                      m.updateAt, m.contextDtime.value_or(-1), m.resume ? qHash(*m.resume) : 0);
}

ListResumesResponseApiModel ListResumesResponseApiModel::fromData(const QJsonValue &data)
{
    constexpr const char *kList = "ListResumesResponseApiModel";
    const QJsonObject json = ij::requireObject(data, kList);
    ListResumesResponseApiModel model;
    const qint64 totalPages = ij::requireTruncatedNumber(json, QStringLiteral("total_pages"), kList);
    if (totalPages < 0) {
        throw TypeError(QStringLiteral("ListResumesResponseApiModel: \"total_pages\" must not be negative"));
    }
    model.totalPages = static_cast<int>(
        std::min<qint64>(totalPages, std::numeric_limits<int>::max()));
    for (const auto &element : ij::requireArray(json, QStringLiteral("resumes"), kList)) {
        if (!element.isObject()) {
            throw TypeError(QStringLiteral("ListResumesResponseApiModel: \"resumes\" entries must be objects"));
        }
        model.resumes.append(ThreadApiModel::fromJson(element.toObject()));
    }
    return model;
}

QByteArray ListResumesResponseApiModel::toJson() const
{
    QList<QByteArray> summaries;
    summaries.reserve(resumes.size());
    for (const ThreadApiModel &summary : resumes) {
        summaries.append(ij::encode(summary.toJson()));
    }
    ij::OrderedObject out;
    out.add(QStringLiteral("total_pages"), totalPages);
    out.addRaw(QStringLiteral("resumes"), ij::encodeRawArray(summaries));
    return out.toJson();
}

QString ListResumesResponseApiModel::toString() const
{
    QStringList parts;
    for (const ThreadApiModel &summary : resumes) {
        parts.append(summary.toString());
    }
    return QStringLiteral("ListResumesResponseApiModel(totalPages: ") + QString::number(totalPages)
        + QStringLiteral(", resumes: [") + parts.join(QStringLiteral(", ")) + QStringLiteral("])");
}

size_t qHash(const ListResumesResponseApiModel &model, size_t seed) noexcept
{
    size_t hash = qHashMulti(seed, QLatin1String("ListResumesResponseApiModel"), model.totalPages);
    for (const ThreadApiModel &summary : model.resumes) {
        hash = qHash(summary, hash);
    }
    return hash;
}

} // namespace vq
