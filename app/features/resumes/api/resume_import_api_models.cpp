#include "resume_import_api_models.h"

#include "utils/json_integer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

namespace vq {

namespace {

[[noreturn]] void wireError(const QString &text)
{
    throw FormatException(text);
}

QJsonObject wireObject(const QJsonValue &value, const char *label)
{
    if (!value.isObject()) {
        wireError(QLatin1String(label) + QStringLiteral(" must be an object"));
    }
    // Parsed JSON object keys are always text.
    return value.toObject();
}

bool isAbsentWireValue(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

// A JSON integer, or a finite number without a fractional part, within 64 bits.
qint64 wireInteger(const QJsonValue &value, const QString &key)
{
    return requireJsonInteger<qint64>(value, key + QStringLiteral(" must be an integer"));
}

qint64 requiredPositive(const QJsonObject &json, const QString &key)
{
    const qint64 value = wireInteger(json.value(key), key);
    if (value <= 0) {
        wireError(key + QStringLiteral(" must be positive"));
    }
    return value;
}

qint64 requiredNonNegative(const QJsonObject &json, const QString &key)
{
    const qint64 value = wireInteger(json.value(key), key);
    if (value < 0) {
        wireError(key + QStringLiteral(" must not be negative"));
    }
    return value;
}

std::optional<qint64> optionalNonNegative(const QJsonObject &json, const QString &key)
{
    const QJsonValue raw = json.value(key);
    if (isAbsentWireValue(raw)) {
        return std::nullopt;
    }
    const qint64 value = wireInteger(raw, key);
    if (value < 0) {
        wireError(key + QStringLiteral(" must not be negative when present"));
    }
    return value;
}

QString requiredText(const QJsonObject &json, const QString &key)
{
    const QJsonValue raw = json.value(key);
    if (!raw.isString() || raw.toString().trimmed().isEmpty()) {
        wireError(key + QStringLiteral(" must be a non-empty string"));
    }
    return raw.toString();
}

std::optional<QString> optionalText(const QJsonObject &json, const QString &key)
{
    const QJsonValue raw = json.value(key);
    if (isAbsentWireValue(raw)) {
        return std::nullopt;
    }
    if (!raw.isString() || raw.toString().trimmed().isEmpty()) {
        wireError(key + QStringLiteral(" must be a non-empty string when present"));
    }
    return raw.toString();
}

} // namespace

ResumeImportJobApiModel ResumeImportJobApiModel::fromJson(const QJsonValue &value)
{
    const QJsonObject json = wireObject(value, "resume import job");
    ResumeImportJobApiModel job;
    const QJsonValue status = json.value(QStringLiteral("status"));
    if (!status.isString()) {
        wireError(QStringLiteral("resume import status must be a string"));
    }
    const QString statusText = status.toString();
    if (statusText == QLatin1String("queued")) {
        job.status = ResumeImportJobStatusApiModel::queued;
    } else if (statusText == QLatin1String("running")) {
        job.status = ResumeImportJobStatusApiModel::running;
    } else if (statusText == QLatin1String("succeeded")) {
        job.status = ResumeImportJobStatusApiModel::succeeded;
    } else if (statusText == QLatin1String("failed")) {
        job.status = ResumeImportJobStatusApiModel::failed;
    } else {
        wireError(QStringLiteral("unsupported resume import status: ") + statusText);
    }
    const QJsonValue resumeId = json.value(QStringLiteral("resume_id"));
    if (!isAbsentWireValue(resumeId)) {
        const qint64 id = wireInteger(resumeId, QStringLiteral("resume_id"));
        if (id <= 0) {
            wireError(QStringLiteral("resume_id must be positive when present"));
        }
        job.resumeId = id;
    }
    job.finishedAt = optionalNonNegative(json, QStringLiteral("finished_at"));
    job.billingMethod = optionalText(json, QStringLiteral("billing_method"));
    if (job.billingMethod && *job.billingMethod != QLatin1String("quota") && *job.billingMethod != QLatin1String("points")) {
        wireError(QStringLiteral("unsupported resume import billing method"));
    }
    job.billedPoints = optionalNonNegative(json, QStringLiteral("billed_points"));
    const QJsonValue error = json.value(QStringLiteral("error"));
    if (!isAbsentWireValue(error)) {
        const QJsonObject errorJson = wireObject(error, "resume import error");
        if (!errorJson.value(QStringLiteral("retryable")).isBool()) {
            wireError(QStringLiteral("retryable must be a bool"));
        }
        ResumeImportJobErrorApiModel model;
        model.retryable = errorJson.value(QStringLiteral("retryable")).toBool();
        model.code = requiredText(errorJson, QStringLiteral("code"));
        model.message = requiredText(errorJson, QStringLiteral("message"));
        job.error = model;
    }
    const bool succeeded = job.status == ResumeImportJobStatusApiModel::succeeded;
    const bool failed = job.status == ResumeImportJobStatusApiModel::failed;
    if (succeeded && !job.resumeId) {
        wireError(QStringLiteral("succeeded job must include resume_id"));
    }
    if (!succeeded && job.resumeId) {
        wireError(QStringLiteral("resume_id is only valid for succeeded jobs"));
    }
    if (failed && !job.error) {
        wireError(QStringLiteral("failed job must include error"));
    }
    if (!failed && job.error) {
        wireError(QStringLiteral("error is only valid for failed jobs"));
    }
    job.jobId = requiredPositive(json, QStringLiteral("job_id"));
    job.requestId = requiredText(json, QStringLiteral("request_id"));
    job.version = requiredPositive(json, QStringLiteral("version"));
    job.pollAfterMs = requiredPositive(json, QStringLiteral("poll_after_ms"));
    job.createdAt = requiredNonNegative(json, QStringLiteral("created_at"));
    job.updatedAt = requiredNonNegative(json, QStringLiteral("updated_at"));
    return job;
}

ResumeImportUploadTargetApiModel ResumeImportUploadTargetApiModel::fromJson(const QJsonValue &value)
{
    const QJsonObject json = wireObject(value, "resume import upload target");
    ResumeImportUploadTargetApiModel target;
    target.uploadRef = requiredText(json, QStringLiteral("upload_ref"));
    target.uploadUrl = requiredText(json, QStringLiteral("upload_url"));
    target.method = optionalText(json, QStringLiteral("method")).value_or(QStringLiteral("PUT"));
    const qint64 expiresAt = requiredPositive(json, QStringLiteral("expires_at"));
    target.expiresAt = expiresAt > 9999999999LL ? expiresAt : expiresAt * 1000;
    target.maxBytes = requiredPositive(json, QStringLiteral("max_bytes"));
    const QJsonValue headers = json.value(QStringLiteral("headers"));
    if (!isAbsentWireValue(headers)) {
        if (!headers.isObject()) {
            wireError(QStringLiteral("headers must be an object"));
        }
        const QJsonObject map = headers.toObject();
        for (auto it = map.begin(); it != map.end(); ++it) {
            if (!it.value().isString()) {
                wireError(QStringLiteral("headers must contain strings"));
            }
            target.headers.insert(it.key(), it.value().toString());
        }
    }
    return target;
}

ResumeImportJobCreateApiModel ResumeImportJobCreateApiModel::fromJson(const QJsonValue &value)
{
    const QJsonObject json = wireObject(value, "resume import create response");
    if (json.value(QStringLiteral("accepted")) != QJsonValue(true)) {
        wireError(QStringLiteral("accepted must be true"));
    }
    return {ResumeImportJobApiModel::fromJson(value)};
}

ResumeImportJobListApiModel ResumeImportJobListApiModel::fromJson(const QJsonValue &value)
{
    const QJsonObject json = wireObject(value, "resume import job list");
    const QJsonValue jobs = json.value(QStringLiteral("jobs"));
    if (!jobs.isArray()) {
        wireError(QStringLiteral("jobs must be a list"));
    }
    ResumeImportJobListApiModel list;
    for (const QJsonValue &job : jobs.toArray()) {
        list.jobs.append(ResumeImportJobApiModel::fromJson(job));
    }
    list.nextCursor = optionalText(json, QStringLiteral("next_cursor"));
    return list;
}

ResumeImportPreviewApiModel ResumeImportPreviewApiModel::fromJson(const QJsonValue &value)
{
    const QJsonObject json = wireObject(value, "resume import preview");
    ResumeImportPreviewApiModel preview;
    const QJsonValue kind = json.value(QStringLiteral("kind"));
    if (kind == QJsonValue(QStringLiteral("reset"))) {
        preview.kind = ResumeImportPreviewKindApiModel::reset;
    } else if (kind == QJsonValue(QStringLiteral("delta"))) {
        preview.kind = ResumeImportPreviewKindApiModel::delta;
    } else {
        wireError(QStringLiteral("resume import preview kind must be reset or delta"));
    }
    preview.generation = requiredPositive(json, QStringLiteral("generation"));
    preview.sequence = requiredNonNegative(json, QStringLiteral("sequence"));
    const QJsonValue delta = json.value(QStringLiteral("delta"));
    if (preview.kind == ResumeImportPreviewKindApiModel::delta) {
        if (preview.sequence <= 0 || !delta.isString() || delta.toString().isEmpty()) {
            wireError(QStringLiteral("delta preview must have a positive sequence and non-empty delta"));
        }
        preview.delta = delta.toString();
    } else if (preview.sequence != 0 || json.contains(QStringLiteral("delta"))) {
        wireError(QStringLiteral("reset preview must have sequence zero and no delta"));
    }
    return preview;
}

bool isResumeImportEventId(const QString &id)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+-[0-9]+")));
    return pattern.match(id).hasMatch();
}

ResumeImportUploadException::ResumeImportUploadException(QString code)
    : Exception(std::move(code))
{
}

QString ResumeImportUploadException::toString() const
{
    return QStringLiteral("ResumeImportUploadException(") + message() + QLatin1Char(')');
}

} // namespace vq
