#pragma once

#include "utils/exceptions.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <variant>

// The wire records of the resume-import endpoints. Every reader is strict: a missing key, a value of
// the wrong type or one inconsistent with the job's status raises FormatException with a fixed
// text, so the layers above never see a half-valid job.
namespace vq {

struct ResumeImportUploadFileApiModel {
    QString name;
    QString contentType;
    QByteArray bytes;
};

struct ResumeImportUploadTargetApiModel {
    QString uploadRef;
    QString uploadUrl;
    QString method;
    QMap<QString, QString> headers;
    qint64 expiresAt = 0; // ms; a value of at most 9,999,999,999 arrives in seconds
    qint64 maxBytes = 0;

    [[nodiscard]] static ResumeImportUploadTargetApiModel fromJson(const QJsonValue &value);
};

enum class ResumeImportJobStatusApiModel { queued, running, succeeded, failed };

struct ResumeImportJobErrorApiModel {
    QString code;
    QString message;
    bool retryable = false;
};

struct ResumeImportJobApiModel {
    qint64 jobId = 0;
    QString requestId;
    ResumeImportJobStatusApiModel status = ResumeImportJobStatusApiModel::queued;
    std::optional<qint64> resumeId;
    qint64 version = 0;
    qint64 pollAfterMs = 0;
    qint64 createdAt = 0;
    qint64 updatedAt = 0;
    std::optional<qint64> finishedAt;
    std::optional<ResumeImportJobErrorApiModel> error;
    std::optional<QString> billingMethod; // "quota" or "points"
    std::optional<qint64> billedPoints;

    [[nodiscard]] static ResumeImportJobApiModel fromJson(const QJsonValue &value);
};

struct ResumeImportJobCreateApiModel {
    ResumeImportJobApiModel job;
    // {"accepted": true, …the job's keys beside it}.
    [[nodiscard]] static ResumeImportJobCreateApiModel fromJson(const QJsonValue &value);
};

struct ResumeImportJobListApiModel {
    QList<ResumeImportJobApiModel> jobs;
    std::optional<QString> nextCursor;
    [[nodiscard]] static ResumeImportJobListApiModel fromJson(const QJsonValue &value);
};

enum class ResumeImportPreviewKindApiModel { reset, delta };

struct ResumeImportPreviewApiModel {
    ResumeImportPreviewKindApiModel kind = ResumeImportPreviewKindApiModel::delta;
    qint64 generation = 0;
    qint64 sequence = 0;
    std::optional<QString> delta;
    [[nodiscard]] static ResumeImportPreviewApiModel fromJson(const QJsonValue &value);
};

struct ResumeImportJobStreamEventApiModel {
    ResumeImportJobApiModel job;
};
struct ResumeImportPreviewStreamEventApiModel {
    QString eventId;
    ResumeImportPreviewApiModel preview;
};
using ResumeImportStreamEventApiModel = std::variant<ResumeImportJobStreamEventApiModel, ResumeImportPreviewStreamEventApiModel>;

// Two runs of decimal digits joined by a hyphen.
[[nodiscard]] bool isResumeImportEventId(const QString &id);

// The direct upload failed: "invalid_target", "transport_failed" or "http_" + the HTTP status.
class ResumeImportUploadException : public Exception
{
public:
    explicit ResumeImportUploadException(QString code);
    [[nodiscard]] const QString &code() const { return message(); }
    // "ResumeImportUploadException(<code>)".
    [[nodiscard]] QString toString() const override;
};

} // namespace vq
