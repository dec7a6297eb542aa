#pragma once

#include "resume_analysis/domain/resume_analysis_records.h"

#include "utils/exceptions.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace vq {

// The JSON of /api/resume-analysis inside the envelope's `data`. Readers ignore keys they do not
// name and raise FormatException with fixed English texts; a key read as an integer that holds a
// text, a boolean, a list or an object fails the reply too, never reading as 0.
namespace resume_analysis_json {

// Integers: a number's integer part, which must fit in 64 bits and be `minimum` or more (ids are
// 1 or more, counts and prices 0 or more); anything else is "Expected <key> to be a number".

// Its integer part ("Expected <key> to be a number").
[[nodiscard]] qint64 requiredInt(const QJsonObject &json, const QString &key,
                                 qint64 minimum = std::numeric_limits<qint64>::min());
// The key "status" as a non-empty text ("Expected status to be a non-empty string").
[[nodiscard]] QString requiredString(const QJsonObject &json);
// "queued" … "abandoned", exactly ("Unsupported resume analysis attempt status: <text>").
[[nodiscard]] ResumeAnalysisAttemptStatus attemptStatusFromWire(const QString &text);
// A text as sent, else "".
[[nodiscard]] QString readString(const QJsonObject &json, const QString &key);
// A text as sent, else none.
[[nodiscard]] std::optional<QString> optionalString(const QJsonObject &json, const QString &key);
// A number's integer part; absent or null: `fallback`; another type is malformed.
[[nodiscard]] qint64 readInt(const QJsonObject &json, const QString &key, qint64 fallback = 0,
                             qint64 minimum = std::numeric_limits<qint64>::min());
// The key "resume_id" as an id (1 or more); absent or null: none; another type is malformed.
[[nodiscard]] std::optional<qint64> optionalInt(const QJsonObject &json);
// A JSON boolean, else false (the texts "true" and "1" included).
[[nodiscard]] bool readBool(const QJsonObject &json, const QString &key);
// readString trimmed of every Unicode white space at both ends.
[[nodiscard]] QString trimmed(const QJsonObject &json, const QString &key);
// The text items of a list, in order, empty ones included.
[[nodiscard]] QStringList stringList(const QJsonValue &value);
// stringList trimmed, empty items dropped.
[[nodiscard]] QStringList trimmedList(const QJsonValue &value);
// ("Expected <key> to be an object").
[[nodiscard]] QJsonObject requiredMap(const QJsonObject &json, const QString &key);
// Trims every character of the Unicode white-space set (U+0085, U+00A0, U+3000, U+FEFF …) at both ends.
[[nodiscard]] QString trimWhiteSpace(const QString &text);

// Each object item of a list read by `reader`, in order; items of other types are skipped. The
// first item that fails fails the whole list.
template<typename F>
auto modelList(const QJsonValue &value, F reader)
{
    QList<std::invoke_result_t<F, const QJsonObject &>> out;
    if (!value.isArray()) {
        return out;
    }
    for (const QJsonValue &item : value.toArray()) {
        if (item.isObject()) {
            out.append(reader(item.toObject()));
        }
    }
    return out;
}

} // namespace resume_analysis_json

struct ResumeAnalysisTierApiModel {
    QString id;
    QString label;
    qint64 points = 0;
    bool freeQuota = false;
    static ResumeAnalysisTierApiModel fromJson(const QJsonObject &json);
};

struct ResumeAnalysisConfigApiModel {
    QList<ResumeAnalysisTierApiModel> tiers;
    bool freeQuotaUsed = false;
    static ResumeAnalysisConfigApiModel fromJson(const QJsonObject &json);
};

struct ResumeAnalysisCreateResponseApiModel {
    qint64 attemptId = 0;
    ResumeAnalysisAttemptStatus status = ResumeAnalysisAttemptStatus::queued;
    static ResumeAnalysisCreateResponseApiModel fromJson(const QJsonObject &json);
};

struct ResumeAnalysisAttemptListItemApiModel {
    qint64 attemptId = 0;
    ResumeAnalysisAttemptStatus status = ResumeAnalysisAttemptStatus::queued;
    QString title;
    qint64 resumeId = 0;
    qint64 createdAt = 0;
    qint64 updatedAt = 0;
    std::optional<QString> errorCode;
    static ResumeAnalysisAttemptListItemApiModel fromJson(const QJsonObject &json);
};

struct ResumeAnalysisAttemptListResponseApiModel {
    QList<ResumeAnalysisAttemptListItemApiModel> attempts;
    qint64 totalPages = 1;
    static ResumeAnalysisAttemptListResponseApiModel fromJson(const QJsonObject &json);
};

// The report records travel over the wire in the very shape the domain keeps (same fields, same
// order, already cleaned), so the wire twins are the domain records themselves.
using ResumeAnalysisReportV5ApiModel = ResumeAnalysisReportV5;
using ResumeAnalysisReportApiModel = ResumeAnalysisReport;

namespace resume_analysis_report {
// `schema_version` is a JSON number equal to 5 (5 and 5.0; not the text "5").
[[nodiscard]] bool isReportV5(const QJsonValue &value);
// The report, or none when `value` is not an object or reading it fails in any way; never raises.
[[nodiscard]] std::shared_ptr<const ResumeAnalysisReportV5ApiModel> reportV5FromJson(const QJsonValue &value);
[[nodiscard]] std::shared_ptr<const ResumeAnalysisReportApiModel> reportFromJson(const QJsonValue &value);
// Strict readers of one report object (the older one raises for a missing hero or next_step).
[[nodiscard]] ResumeAnalysisReportV5ApiModel reportV5Of(const QJsonObject &json);
[[nodiscard]] ResumeAnalysisReportApiModel reportOf(const QJsonObject &json);
} // namespace resume_analysis_report

struct ResumeAnalysisAttemptDetailApiModel {
    qint64 attemptId = 0;
    ResumeAnalysisAttemptStatus status = ResumeAnalysisAttemptStatus::queued;
    std::optional<QString> tierId;
    std::optional<qint64> resumeId;
    bool isStale = false;
    std::shared_ptr<const ResumeAnalysisReportApiModel> report;
    std::shared_ptr<const ResumeAnalysisReportV5ApiModel> reportV5;
    std::optional<QString> errorCode;
    std::optional<QString> errorMessage;
    static ResumeAnalysisAttemptDetailApiModel fromJson(const QJsonObject &json);
};

// The reader the API client is given: `data` must be an object.
template<typename T>
T resumeAnalysisDataFromJson(const QJsonValue &data)
{
    if (!data.isObject()) {
        throw FormatException(QStringLiteral("Expected resume analysis data to be an object"));
    }
    return T::fromJson(data.toObject());
}

} // namespace vq
