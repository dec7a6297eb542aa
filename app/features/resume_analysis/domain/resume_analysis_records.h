#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

namespace vq {

// The resume analyses above the wire. Every record is built once from all its fields and never
// changed afterwards; list fields are copies taken at construction. The records have no value
// equality on purpose: callers compare attempt and resume ids, never records.

// Where an attempt stands on the service. queued and running are active (only they are polled);
// the other three are terminal and never change again.
enum class ResumeAnalysisAttemptStatus { queued, running, succeeded, failed, abandoned };
// The tiers as users choose them, offered in this order.
enum class ResumeAnalysisDisplayTier { standard, deep, precision };
// One resume's analyses as the badge and the detail header tell them.
enum class ResumeAnalysisResumeStatus { running, updating, ready, readyUpdateFailed, failed, none, unavailable };

[[nodiscard]] bool isActive(ResumeAnalysisAttemptStatus status);
[[nodiscard]] bool isTerminal(ResumeAnalysisAttemptStatus status);

// The value's name ("queued", "deep", "readyUpdateFailed" …), as the wire, the pending record and
// analytics write it.
[[nodiscard]] QString nameOf(ResumeAnalysisAttemptStatus status);
[[nodiscard]] QString nameOf(ResumeAnalysisDisplayTier tier);
[[nodiscard]] QString nameOf(ResumeAnalysisResumeStatus status);
// The enum's name, a full stop and the value's name ("ResumeAnalysisDisplayTier.deep").
[[nodiscard]] QString describe(ResumeAnalysisAttemptStatus status);
[[nodiscard]] QString describe(ResumeAnalysisDisplayTier tier);
[[nodiscard]] QString describe(ResumeAnalysisResumeStatus status);
// The values in declaration order.
[[nodiscard]] QList<ResumeAnalysisAttemptStatus> allAttemptStatuses();
[[nodiscard]] QList<ResumeAnalysisDisplayTier> allDisplayTiers();
[[nodiscard]] QList<ResumeAnalysisResumeStatus> allResumeStatuses();
// The display tier of that name, or none.
[[nodiscard]] std::optional<ResumeAnalysisDisplayTier> displayTierNamed(const QString &name);

// One tier the service offers: "free", "general", "good" or "best" are the ones the client offers.
// `points` is the price in 砺点 (0: nothing to pay); `freeQuota` marks the free first analysis.
struct ResumeAnalysisTier {
    QString id;
    QString label;
    qint64 points = 0;
    bool freeQuota = false;
};

struct ResumeAnalysisConfig {
    QList<ResumeAnalysisTier> tiers;
    bool freeQuotaUsed = false;
};

// The answer to ordering an analysis.
struct ResumeAnalysisCreateResult {
    qint64 attemptId = 0;
    ResumeAnalysisAttemptStatus status = ResumeAnalysisAttemptStatus::queued;
};

// One attempt of the attempts list. `createdAt`: milliseconds since the Unix epoch (UTC), 0 when
// the service sent none.
struct ResumeAnalysisAttemptSummary {
    qint64 attemptId = 0;
    ResumeAnalysisAttemptStatus status = ResumeAnalysisAttemptStatus::queued;
    QString title;
    qint64 resumeId = 0;
    qint64 createdAt = 0;
};

// One page of attempts in the service's order; pages count from 1 up to `totalPages`.
struct ResumeAnalysisAttemptList {
    QList<ResumeAnalysisAttemptSummary> attempts;
    qint64 totalPages = 1;
};

// The schedule by which one attempt is polled: every second for the first 30 s, every 3 s until
// 120 s, every 5 s afterwards; polling gives up after 26 minutes or three failed reads in a row.
struct ResumeAnalysisPollingPolicy {
    std::chrono::microseconds fastInterval{std::chrono::seconds(1)};
    std::chrono::microseconds mediumInterval{std::chrono::seconds(3)};
    std::chrono::microseconds slowInterval{std::chrono::seconds(5)};
    std::chrono::microseconds fastPhase{std::chrono::seconds(30)};
    std::chrono::microseconds mediumPhase{std::chrono::seconds(120)};
    std::chrono::microseconds maxDuration{std::chrono::seconds(1560)};
    int maxConsecutiveErrors = 3;

    // The wait before the next poll, `elapsed` after polling started; the phase bounds belong to
    // the slower side (exactly 30 s already waits 3 s).
    [[nodiscard]] std::chrono::microseconds intervalAt(std::chrono::microseconds elapsed) const;
};

// The current report (schema 5): an overall impression, the interview topics with their likely
// questions, and a knowledge checklist. Texts are trimmed; empty titles, questions and quotes are
// already dropped.
struct ResumeAnalysisTopicQuestion {
    QString text;
    QString type;
};

struct ResumeAnalysisEvidenceQuote {
    QString source;
    QString quote;
};

struct ResumeAnalysisTopic {
    QString title;
    QString why;
    QList<ResumeAnalysisTopicQuestion> questions;
    QStringList answerPoints;
    QString avoid;
    QList<ResumeAnalysisEvidenceQuote> evidence;
};

struct ResumeAnalysisReportV5 {
    QString impression;
    QList<ResumeAnalysisTopic> topics;
    QStringList knowledgeChecklist;
};

// The older report, kept for earlier attempts. Its texts are exactly as sent.
struct ResumeAnalysisHero {
    QString title;
    QString subtitle;
    QString strongestCard;
    QString bottomLine;
};

struct ResumeAnalysisRealityCheckItem {
    QString resumeQuote;
    QString sourceSection;
    QString whatItClaims;
    QString whatEvidenceCovers;
    QString theGap;
    QString likelyReaction;
    QString prepAnswer;
};

struct ResumeAnalysisProbeMapItem {
    QString title;
    QString severity;
    QStringList uncertaintyTags;
    QString whyProbed;
    QStringList likelyQuestions;
    QString whatHolds;
    QString prep;
    QStringList evidence;
};

struct ResumeAnalysisStrongCard {
    QString title;
    QStringList evidence;
    QString whyDefensible;
    QString stillUnproven;
    QString comesWith;
    QString howToPlay;
};

struct ResumeAnalysisConsistencyFlag {
    QString gapType;
    QString title;
    QString detail;
    QString benignReading;
    QString alignAction;
};

struct ResumeAnalysisLimit {
    QString title;
    QString description;
};

struct ResumeAnalysisNextStep {
    QString title;
    QString description;
    QString primaryAction;
    QString secondaryAction;
};

struct ResumeAnalysisReport {
    ResumeAnalysisHero hero;
    QList<ResumeAnalysisRealityCheckItem> realityCheck;
    QList<ResumeAnalysisProbeMapItem> probeMap;
    QList<ResumeAnalysisStrongCard> strongCards;
    QList<ResumeAnalysisConsistencyFlag> consistencyFlags;
    QList<ResumeAnalysisLimit> limits;
    ResumeAnalysisNextStep nextStep;
};

// One attempt with its report. At most one of `report` (older schema) and `reportV5` (current) is
// present; both are absent when the attempt carries no readable report. `resumeId` absent: the
// attempt belongs to no resume as far as a reader that checks ownership is concerned.
struct ResumeAnalysisAttemptDetail {
    qint64 attemptId = 0;
    ResumeAnalysisAttemptStatus status = ResumeAnalysisAttemptStatus::queued;
    std::optional<QString> tierId;
    std::optional<qint64> resumeId;
    bool isStale = false;
    std::shared_ptr<const ResumeAnalysisReport> report;
    std::shared_ptr<const ResumeAnalysisReportV5> reportV5;
    std::optional<QString> errorCode;
    std::optional<QString> errorMessage;
};

} // namespace vq
