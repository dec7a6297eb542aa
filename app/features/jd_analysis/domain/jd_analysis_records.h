#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace vq {

// Where an analysis stands. queued and running: still in progress; succeeded, failed and
// abandoned are terminal (polling stops there).
enum class JdAnalysisAttemptStatus { queued, running, succeeded, failed, abandoned };

[[nodiscard]] bool isTerminal(JdAnalysisAttemptStatus status);
// "JdAnalysisAttemptStatus." followed by the value's name.
[[nodiscard]] QString describe(JdAnalysisAttemptStatus status);

// One row of the attempts list. Times are milliseconds since the Unix epoch, 0 when the server
// sent none.
struct JdAnalysisAttemptSummary {
    qint64 attemptId = 0;
    JdAnalysisAttemptStatus status = JdAnalysisAttemptStatus::queued;
    QString title;
    qint64 createdAt = 0;
    qint64 updatedAt = 0;
    std::optional<QString> errorCode;
    friend bool operator==(const JdAnalysisAttemptSummary &, const JdAnalysisAttemptSummary &) = default;
};

// One page of attempts (pages are numbered from 1), in the server's order.
struct JdAnalysisAttemptList {
    QList<JdAnalysisAttemptSummary> attempts;
    int totalPages = 1;
    friend bool operator==(const JdAnalysisAttemptList &, const JdAnalysisAttemptList &) = default;
};

// Schema 2, the current report. Its texts are already cleaned (no backticks, trimmed): an empty
// text stands for a missing one, an empty list for a missing list.
struct JdAnalysisRequirement {
    QString level;
    QString text;
    friend bool operator==(const JdAnalysisRequirement &, const JdAnalysisRequirement &) = default;
};

struct JdAnalysisTopicQuestion {
    QString text;
    QString type;
    friend bool operator==(const JdAnalysisTopicQuestion &, const JdAnalysisTopicQuestion &) = default;
};

struct JdAnalysisTopic {
    QString title;
    QString why;
    QList<JdAnalysisTopicQuestion> questions;
    QStringList preparePoints;
    // Quotes from the job description.
    QStringList evidence;
    friend bool operator==(const JdAnalysisTopic &, const JdAnalysisTopic &) = default;
};

struct JdAnalysisReportV2 {
    // The job description as the server read it.
    QString jdTranscript;
    QString conclusion;
    QString roleName;
    QList<JdAnalysisRequirement> requirements;
    QList<JdAnalysisTopic> topics;
    QStringList knowledgeChecklist;
    // Questions the candidate may ask the employer.
    QStringList askEmployer;

    // The job title shown for the analysis: the role name, else the first topic's title, else the
    // first 30 code points of the conclusion (a character outside the BMP counts once and is never
    // cut in half). Neither trims nor adds an ellipsis.
    [[nodiscard]] QString displayTitle() const;
    friend bool operator==(const JdAnalysisReportV2 &, const JdAnalysisReportV2 &) = default;
};

// Schema 1, the older report, still read. Texts exactly as they came.
struct JdAnalysisHero {
    QString title;
    QString subtitle;
    friend bool operator==(const JdAnalysisHero &, const JdAnalysisHero &) = default;
};
struct JdAnalysisValidationPoint {
    QString title;
    QString summary;
    QStringList evidence;
    friend bool operator==(const JdAnalysisValidationPoint &, const JdAnalysisValidationPoint &) = default;
};
struct JdAnalysisCapabilityItem {
    QString name;
    QString signal;
    QString why;
    QStringList evidence;
    friend bool operator==(const JdAnalysisCapabilityItem &, const JdAnalysisCapabilityItem &) = default;
};
struct JdAnalysisCapabilitySection {
    QString title;
    QString summary;
    QList<JdAnalysisCapabilityItem> items;
    QStringList evidence;
    friend bool operator==(const JdAnalysisCapabilitySection &, const JdAnalysisCapabilitySection &) = default;
};
struct JdAnalysisQuestionFamily {
    QString priority;
    QString title;
    QString summary;
    QStringList possibleQuestions;
    QStringList evidence;
    QString goodSignal;
    QString riskSignal;
    friend bool operator==(const JdAnalysisQuestionFamily &, const JdAnalysisQuestionFamily &) = default;
};
struct JdAnalysisPreparationCase {
    QString title;
    QString why;
    QStringList proofPoints;
    QStringList evidence;
    friend bool operator==(const JdAnalysisPreparationCase &, const JdAnalysisPreparationCase &) = default;
};
struct JdAnalysisLimit {
    QString title;
    QString description;
    friend bool operator==(const JdAnalysisLimit &, const JdAnalysisLimit &) = default;
};
struct JdAnalysisNextStep {
    QString title;
    QString description;
    QString primaryAction;
    QString secondaryAction;
    friend bool operator==(const JdAnalysisNextStep &, const JdAnalysisNextStep &) = default;
};
struct JdAnalysisReport {
    JdAnalysisHero hero;
    QList<JdAnalysisValidationPoint> validationPoints;
    QList<JdAnalysisCapabilitySection> capabilityMap;
    QList<JdAnalysisQuestionFamily> questionFamilies;
    QList<JdAnalysisPreparationCase> preparationCases;
    QList<JdAnalysisLimit> limits;
    JdAnalysisNextStep nextStep;
    friend bool operator==(const JdAnalysisReport &, const JdAnalysisReport &) = default;
};

// One attempt read by id. At most one of the two reports is present; an unreadable report leaves
// both absent. The schema-2 report is shared, not compared by value: two details are equal only
// when they hold the same schema-2 report object (or none).
struct JdAnalysisAttemptDetail {
    qint64 attemptId = 0;
    JdAnalysisAttemptStatus status = JdAnalysisAttemptStatus::queued;
    std::optional<QString> tierId;
    std::optional<JdAnalysisReport> report;
    std::shared_ptr<const JdAnalysisReportV2> reportV2;
    std::optional<QString> rawJdText;
    std::optional<QString> errorCode;
    std::optional<QString> errorMessage;
    friend bool operator==(const JdAnalysisAttemptDetail &, const JdAnalysisAttemptDetail &) = default;
};

// One analysis tier; `freeQuota` marks the free one, no longer offered once it was used.
struct JdAnalysisTier {
    QString id;
    QString label;
    qint64 points = 0;
    bool freeQuota = false;
    friend bool operator==(const JdAnalysisTier &, const JdAnalysisTier &) = default;
};
// "JdAnalysisTier(id: …, label: …, points: …, freeQuota: …)".
[[nodiscard]] QString describe(const JdAnalysisTier &tier);

struct JdAnalysisConfig {
    QList<JdAnalysisTier> tiers;
    // Most screenshots one analysis may carry; largest screenshot in bytes.
    qint64 maxImages = 0;
    qint64 maxImageBytes = 0;
    // The account has used its free analysis.
    bool freeQuotaUsed = false;
    friend bool operator==(const JdAnalysisConfig &, const JdAnalysisConfig &) = default;
};

struct JdAnalysisCreateResult {
    qint64 attemptId = 0;
    JdAnalysisAttemptStatus status = JdAnalysisAttemptStatus::queued;
    friend bool operator==(const JdAnalysisCreateResult &, const JdAnalysisCreateResult &) = default;
};

// The argument of an image upload: the whole file and "image/png" or "image/jpeg".
struct JdAnalysisImageUploadInput {
    QByteArray bytes;
    QString contentType;
    friend bool operator==(const JdAnalysisImageUploadInput &, const JdAnalysisImageUploadInput &) = default;
};

} // namespace vq
