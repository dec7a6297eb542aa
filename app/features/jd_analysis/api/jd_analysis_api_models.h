#pragma once

#include "jd_analysis/domain/jd_analysis_records.h"

#include "utils/exceptions.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

namespace vq {

// The wire records of /api/jd-analysis. Strict readers: a required key absent or of another kind,
// an optional key of another kind, a list holding the wrong kind or an unknown status fails the
// whole record (a FormatException, or JdAnalysisArgumentException for the status). Integers are
// any JSON number, truncated toward zero.

// A value outside the values an argument may take: `name` is the argument, `invalidValue` what came.
class JdAnalysisArgumentException : public FormatException
{
public:
    JdAnalysisArgumentException(QString message, QString name, QString invalidValue);
    [[nodiscard]] const QString &name() const { return m_name; }
    [[nodiscard]] const QString &invalidValue() const { return m_invalidValue; }
    // "Invalid argument (value): Unsupported JD analysis attempt status: \"Queued\"".
    [[nodiscard]] QString toString() const override;

private:
    QString m_name;
    QString m_invalidValue;
};

// The five wire texts, compared exactly; any other text is a JdAnalysisArgumentException
// "Unsupported JD analysis attempt status" for the argument `value`.
struct JdAnalysisAttemptStatusApiConverter {
    [[nodiscard]] static JdAnalysisAttemptStatus fromJson(const QString &text);
    [[nodiscard]] static QString toJson(JdAnalysisAttemptStatus status);
};

struct JdAnalysisTierApiModel {
    QString id;
    QString label;
    qint64 points = 0;
    bool freeQuota = false;
    friend bool operator==(const JdAnalysisTierApiModel &, const JdAnalysisTierApiModel &) = default;
    [[nodiscard]] static JdAnalysisTierApiModel fromJson(const QJsonObject &json);
    [[nodiscard]] QJsonObject toJson() const;
};

struct JdAnalysisConfigApiModel {
    QList<JdAnalysisTierApiModel> tiers;
    qint64 maxImages = 0;
    qint64 maxImageBytes = 0;
    bool freeQuotaUsed = false;
    friend bool operator==(const JdAnalysisConfigApiModel &, const JdAnalysisConfigApiModel &) = default;
    [[nodiscard]] static JdAnalysisConfigApiModel fromJson(const QJsonObject &json);
    [[nodiscard]] QJsonObject toJson() const;
};

struct JdAnalysisAttemptListItemApiModel {
    qint64 attemptId = 0;
    JdAnalysisAttemptStatus status = JdAnalysisAttemptStatus::queued;
    QString title;
    qint64 createdAt = 0;
    qint64 updatedAt = 0;
    std::optional<QString> errorCode;
    friend bool operator==(const JdAnalysisAttemptListItemApiModel &, const JdAnalysisAttemptListItemApiModel &) = default;
    [[nodiscard]] static JdAnalysisAttemptListItemApiModel fromJson(const QJsonObject &json);
    [[nodiscard]] QJsonObject toJson() const;
};

struct JdAnalysisAttemptListResponseApiModel {
    QList<JdAnalysisAttemptListItemApiModel> attempts;
    qint64 totalPages = 1;
    friend bool operator==(const JdAnalysisAttemptListResponseApiModel &, const JdAnalysisAttemptListResponseApiModel &) = default;
    [[nodiscard]] static JdAnalysisAttemptListResponseApiModel fromJson(const QJsonObject &json);
    [[nodiscard]] QJsonObject toJson() const;
};

// The report records travel with the very fields of the domain records; only their readers (below)
// belong to the wire.
using JdAnalysisReportApiModel = JdAnalysisReport;
using JdAnalysisReportV2ApiModel = JdAnalysisReportV2;

struct JdAnalysisAttemptDetailApiModel {
    qint64 attemptId = 0;
    JdAnalysisAttemptStatus status = JdAnalysisAttemptStatus::queued;
    std::optional<QString> tierId;
    std::optional<JdAnalysisReportApiModel> report;
    std::shared_ptr<const JdAnalysisReportV2ApiModel> reportV2;
    std::optional<QString> rawJdText;
    std::optional<QString> errorCode;
    std::optional<QString> errorMessage;
    friend bool operator==(const JdAnalysisAttemptDetailApiModel &, const JdAnalysisAttemptDetailApiModel &) = default;
    [[nodiscard]] static JdAnalysisAttemptDetailApiModel fromJson(const QJsonObject &json);
    // Every field, absent ones as null; the schema-1 report under `report`, never the schema-2 one.
    [[nodiscard]] QJsonObject toJson() const;
};

struct JdAnalysisImageUploadTargetApiModel {
    QString key;
    QString url;
    QString method = QStringLiteral("PUT");
    // Sent exactly as given (part of the target's signature).
    QMap<QString, QString> headers;
    qint64 expiresAt = 0;
    friend bool operator==(const JdAnalysisImageUploadTargetApiModel &, const JdAnalysisImageUploadTargetApiModel &) = default;
    [[nodiscard]] static JdAnalysisImageUploadTargetApiModel fromJson(const QJsonObject &json);
    [[nodiscard]] QJsonObject toJson() const;
};

struct JdAnalysisCreateResponseApiModel {
    qint64 attemptId = 0;
    JdAnalysisAttemptStatus status = JdAnalysisAttemptStatus::queued;
    friend bool operator==(const JdAnalysisCreateResponseApiModel &, const JdAnalysisCreateResponseApiModel &) = default;
    [[nodiscard]] static JdAnalysisCreateResponseApiModel fromJson(const QJsonObject &json);
    [[nodiscard]] QJsonObject toJson() const;
};

// The converter of a call: `data` must be a JSON object, read by T::fromJson.
template<typename T>
T jdAnalysisDataFromJson(const QJsonValue &data)
{
    if (!data.isObject()) {
        throw FormatException(QStringLiteral("JD analysis response data must be an object"));
    }
    return T::fromJson(data.toObject());
}

// The reports (schema mark, lenient schema 2, strict schema 1).
namespace jd_report {
// The value under `report` of an attempt detail, of any kind; undefined when absent.
[[nodiscard]] QJsonValue readReport(const QJsonObject &detail);
// `schema_version` is a JSON number equal to 2 (2 and 2.0; not the text "2").
[[nodiscard]] bool isReportV2(const QJsonObject &report);
// A schema-2 report when `value` is an object marked 2, else none; never fails.
[[nodiscard]] std::shared_ptr<const JdAnalysisReportV2ApiModel> reportV2FromJson(const QJsonValue &value);
// A schema-1 report when `value` is an object not marked 2 that keeps the schema-1 rules, else none.
[[nodiscard]] std::optional<JdAnalysisReportApiModel> reportFromJson(const QJsonValue &value);
// The strict schema-1 reader (throws FormatException) and its writer.
[[nodiscard]] JdAnalysisReportApiModel reportFromJsonStrict(const QJsonObject &json);
[[nodiscard]] QJsonObject reportToJson(const JdAnalysisReportApiModel &report);
// The lenient schema-2 reader.
[[nodiscard]] JdAnalysisReportV2ApiModel reportV2FromObject(const QJsonObject &json);
// Removes every backtick, then trims white space (Unicode White_Space and U+FEFF).
[[nodiscard]] QString plain(const QString &text);
} // namespace jd_report

} // namespace vq
