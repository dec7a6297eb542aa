#pragma once

#include "jd_analysis/domain/jd_analysis_records.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vq {

// The text of a quote from the job description without its outer quotation marks: every run of
// white space, “ ” " 「 」 『 』 ‘ ’ and ' at the start and at the end is removed.
[[nodiscard]] QString jdBareQuote(const QString &text);

// The 1-based number of a checklist row, at least two digits ("01", "10", "100").
[[nodiscard]] QString jdChecklistNumber(int position);

// The price and balance line under the create form for a tier of `points` and a balance (none
// while unknown): its text and whether the balance is short of the price.
struct JdCostLine {
    QString text;
    bool isShort = false;
    friend bool operator==(const JdCostLine &, const JdCostLine &) = default;
};
[[nodiscard]] JdCostLine jdCostLine(qint64 points, std::optional<qint64> balance);

// The questions most likely to come first: the first question of each of the first three topics
// that has one, with that topic's index. At most three.
struct JdFirstQuestion {
    int topicIndex = 0;
    JdAnalysisTopicQuestion question;
    friend bool operator==(const JdFirstQuestion &, const JdFirstQuestion &) = default;
};
[[nodiscard]] QList<JdFirstQuestion> jdFirstQuestions(const JdAnalysisReportV2 &report);

// The requirements' texts in report order: bonus ones (level exactly "加分") and required ones
// (every other level).
struct JdRequirementGroups {
    QStringList required;
    QStringList bonus;
};
[[nodiscard]] JdRequirementGroups jdRequirementGroups(const QList<JdAnalysisRequirement> &requirements);

// "JD 原文（N 处）" / "1 line from the JD", "N lines from the JD".
[[nodiscard]] QString jdEvidenceLabel(int count, bool chinese);
// "最可能先被问的 N 个问题" / "The question most likely to come first", "The N questions …".
[[nodiscard]] QString jdFirstQuestionsTitle(int count, bool chinese);

// The month and day of `time` in local time ("3月5日"), with the year first ("2024年3月5日")
// when it is not the year of `now`.
[[nodiscard]] QString materialsDateLabel(const QDateTime &time, const QDateTime &now);

// The status line of an attempt row: the creation date + "添加" (only for a positive creation
// time), " · " and the status label.
[[nodiscard]] QString materialsJdAttemptSubtitle(qint64 createdAtMs, JdAnalysisAttemptStatus status, const QDateTime &now);
[[nodiscard]] QString materialsJdStatusLabel(JdAnalysisAttemptStatus status);

// A schema-2 report as the report view draws it (texts cleaned, first questions, requirement
// groups, checklist numbers, bare quotes, the job-description text and its source).
[[nodiscard]] QVariantMap jdReportV2ToVariant(const JdAnalysisReportV2 &report, const std::optional<QString> &submittedText);
// A schema-1 report as blocks of its sections, in order.
[[nodiscard]] QVariantMap jdReportToVariant(const JdAnalysisReport &report);
// Whether a schema-2 report holds anything to show: a role, a conclusion, a requirement, a topic,
// a checklist item or a question for the employer.
[[nodiscard]] bool jdReportV2HasContent(const JdAnalysisReportV2 &report);
// One attempt for the report view: its id, status, failure text, and the report it shows
// (schema 2 wins over schema 1; a schema-2 report without content counts as none).
[[nodiscard]] QVariantMap jdAttemptDetailToVariant(const JdAnalysisAttemptDetail &detail);

// What the job-description screens' QML computes through C++ (the rules above).
class JdAnalysisFormat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static QString evidenceLabel(int count, bool chinese) { return jdEvidenceLabel(count, chinese); }
    Q_INVOKABLE static QString firstQuestionsTitle(int count, bool chinese) { return jdFirstQuestionsTitle(count, chinese); }
    Q_INVOKABLE static QString attemptSubtitle(qint64 createdAtMs, int status);
    Q_INVOKABLE static QString tierLabel(const QString &label, const QString &id);
    Q_INVOKABLE static QString points(qint64 value);
};

} // namespace vq
