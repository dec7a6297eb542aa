#pragma once

#include "fake_cloud.h"
#include "fake_cloud_jd_analysis.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace vq::test {

// Resume analysis (/api/resume-analysis): the configuration (tiers "free", "general", "good" and
// "best", whether the free analysis was used), pages of attempts (ten a page, newest first; of one
// resume, or of every resume without `resume_id`), one attempt with its report (the report's own
// "schema_version" says its schema), and the analysis request, deduplicated by its request id (the
// same id answers the same attempt, never a second one).
//
// Attempts belong to an account, the one whose login token the request carries (tokens that no
// account owns share one account of their own): another account neither lists nor reads them (a
// read is answered as for an attempt that does not exist), and a request id is deduplicated within
// its account. The demo attempts are the demo account's.
//
// A created attempt is "queued" and moves
// on the area's clock: "running" after 5 s and "succeeded" (with a schema-5 report) after 40 s,
// unless the test gives another course. The analysis is charged to the signed-in demo account when
// the token belongs to one: a balance below the tier's price is answered 410001, the "free" tier
// once that account used its free analysis 410002. Each account has a free analysis of its own (a
// token of no account shares one with every other such token); the configuration tells each
// account whether it used its own.
class FakeAnalysisCloud : public FakeCloudArea
{
public:
    static constexpr qint64 notFoundBusinessCode = 404201;
    static constexpr int attemptsPerPage = 10;

    // A report topic, as the job-description analyses have them.
    using Topic = FakeJdAnalysisCloud::Topic;
    // A status the attempt takes `afterMs` after its creation.
    struct Step {
        qint64 afterMs = 0;
        QString status;
    };
    struct Attempt {
        qint64 id = 0;
        qint64 resumeId = 0;
        QString status = QStringLiteral("succeeded");
        QString title;
        qint64 createdAt = 0;
        std::optional<QString> tierId;
        bool isStale = false;
        // Sent under "report" while the attempt has succeeded; undefined sends none.
        QJsonValue report = QJsonValue(QJsonValue::Undefined);
        std::optional<QString> errorCode;
        std::optional<QString> errorMessage;
        QList<Step> course;
        // The user id of the account it belongs to; empty for the account of unowned tokens.
        QString account;
    };

    void install(FakeCloud &cloud) override;
    void seedDemo(FakeCloud &cloud) override;

    // Where "now" comes from (milliseconds since the epoch): the test's injected clock; real time
    // until one is given (tools/devcloud).
    void setClock(std::function<qint64()> nowMs) { m_nowMs = std::move(nowMs); }

    // A schema-5 report of `topics`; an older report whose hero has this title.
    static QJsonObject reportV5(const QList<Topic> &topics, const QString &impression = QStringLiteral("整体印象不错。"));
    static QJsonObject olderReport(const QString &heroTitle);
    // A schema-5 report with every optional part in play: topics 0 and 1 without questions, topic
    // 2 with two typed questions and a think-first answer point, a quote sent in 「」, a topic
    // without answers, eleven checklist items; the impression left empty when asked.
    static QJsonObject detailedReportV5(bool withImpression = true);
    // An older report without probe map: three reality checks, a strong card, two consistency
    // flags, a next step with both actions and (when asked) limits.
    static QJsonObject detailedOlderReport(bool withLimits = true);
    // Topics whose question counts are `counts` (titles "主题 1"…, questions "问题 i-j").
    static QList<Topic> topicsWithCounts(const QList<int> &counts) { return FakeJdAnalysisCloud::topicsWithCounts(counts); }

    // An attempt of `account` (a user id; empty: the account of tokens no account owns). A
    // succeeded attempt carries a report of `schema` (5: current, else the older one).
    qint64 addResumeAttempt(qint64 resumeId, const QString &status, QList<Topic> topics = {}, int schema = 5, const QString &account = {});
    qint64 addAttempt(qint64 resumeId, const QString &status, const QJsonValue &report = QJsonValue(QJsonValue::Undefined),
                      std::optional<qint64> createdAt = std::nullopt, const QString &account = {});
    void setStatus(qint64 attemptId, const QString &status);
    [[nodiscard]] Attempt &attempt(qint64 id) { return m_attempts[id]; }
    [[nodiscard]] const QMap<qint64, Attempt> &attempts() const { return m_attempts; }

    // `freeQuotaUsed`: every account has used its free analysis already.
    [[nodiscard]] static QJsonObject defaultConfig(bool freeQuotaUsed = false);
    void setConfig(const QJsonObject &config) { m_config = config; }
    [[nodiscard]] const QJsonObject &config() const { return m_config; }
    // Whether the account of `userId` ("" for tokens of no account) has used its free analysis.
    [[nodiscard]] bool freeAnalysisUsed(const QString &userId) const;
    // The course of the next created attempts (after the creation's "queued"), and their report.
    void setCreatedCourse(QList<Step> course, const QJsonValue &report = QJsonValue(QJsonValue::Undefined));
    // The next analysis request is refused with this business code, creating nothing.
    void refuseNextAnalyze(qint64 businessCode) { m_refusals.append(businessCode); }
    // The next analysis request creates its attempt, then the connection is closed unanswered.
    void dropNextAnalyzeAfterCreating() { ++m_dropsAfterCreating; }
    // How many analysis requests arrived with this request id (refused ones too).
    [[nodiscard]] int creationRequests(const QString &requestId) const { return m_creationRequests.value(requestId); }

private:
    [[nodiscard]] qint64 now() const;
    void advance(Attempt &attempt) const;
    void advanceAll();
    [[nodiscard]] QJsonObject detailJson(const Attempt &attempt) const;
    [[nodiscard]] QJsonObject configTier(const QString &id) const;
    // The account a request's token belongs to: its user id, "" for a token of no account.
    [[nodiscard]] QString accountOf(const RecordedRequest &request) const;

    FakeCloud *m_cloud = nullptr;
    QMap<qint64, Attempt> m_attempts;
    qint64 m_nextAttempt = 501;
    QJsonObject m_config = defaultConfig();
    // The accounts that used their free analysis here.
    QSet<QString> m_freeAnalysisUsedBy;
    QList<Step> m_createdCourse{{5000, QStringLiteral("running")}, {40000, QStringLiteral("succeeded")}};
    QJsonValue m_createdReport;
    // By account and request id ("<user id>\n<request id>").
    QHash<QString, qint64> m_attemptByRequest;
    QHash<QString, int> m_creationRequests;
    QList<qint64> m_refusals;
    int m_dropsAfterCreating = 0;
    std::function<qint64()> m_nowMs;
};

} // namespace vq::test
