#pragma once

#include "fake_cloud.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace vq::test {

// Mock-interview plans (/api/prep) and the sessions started from them (/api/mock-interview): the
// plan configuration (tiers "free", "general", "good", "best" and whether the free plan was used),
// the ensure request, deduplicated by its request id (the same id answers the same fit attempt,
// never a second one), the fit and its protocol, each moving one step of its course per read
// (queued → running → succeeded by default), pages of plans (ten a page, newest first) with
// their latest session, and prepare, continue and a session's detail.
//
// A fit that succeeds makes its protocol attempt, which is the plan; the plan is listed from then
// on. Fits, plans and their sessions belong to an account, the one whose login token the request
// carries (tokens that no account owns share one account of their own): another account neither
// lists nor reads them, and an ensure's request id is deduplicated within its account. Failures are
// scripted through FakeCloud::script (HTTP statuses, business codes, hanging and dropped answers)
// or the area's own setters.
class FakeMockPrepCloud : public FakeCloudArea
{
public:
    static constexpr auto configPath = "/api/prep/config";
    static constexpr auto ensurePath = "/api/prep/ensure";
    static constexpr auto fitPath = "/api/prep/fit/{id}";
    static constexpr auto protocolPath = "/api/prep/fit/{id}/protocol";
    static constexpr auto plansPath = "/api/prep/protocol/attempts";
    static constexpr auto preparePath = "/api/mock-interview/prepare";
    static constexpr auto continuePath = "/api/mock-interview/continue";
    static constexpr auto sessionDetailPath = "/api/mock-interview/session/{id}";
    // The fake's own business code for an unknown fit, plan or session.
    static constexpr qint64 notFoundBusinessCode = 404801;
    static constexpr int plansPerPage = 10;

    struct Fit {
        qint64 id = 0;
        QString requestId;
        qint64 resumeAnalysisAttemptId = 0;
        qint64 jdAttemptId = 0;
        QString tier;
        QString status = QStringLiteral("queued");
        // The statuses of the next reads, in order; the last one stays.
        QStringList course;
        qint64 protocolId = 0; // once it succeeded
        // The user id of the account it belongs to; empty for the account of unowned tokens.
        QString account;
    };
    struct Plan {
        qint64 id = 0; // the protocol attempt
        qint64 fitId = 0;
        QString status = QStringLiteral("succeeded");
        QStringList course;     // statuses of the next protocol reads
        QStringList listCourse; // statuses of the next plan-list reads
        qint64 ctime = 0;
        std::optional<QString> resumeTitle;
        std::optional<QString> jdTitle;
        QStringList topics;
        qint64 sessionId = 0; // the latest session, 0 when none
        // The user id of the account it belongs to; empty for the account of unowned tokens.
        QString account;
    };
    struct Session {
        qint64 id = 0;
        qint64 planId = 0;
        QString status = QStringLiteral("created");
        qint64 objectivesDone = 0;
        qint64 objectivesTotal = 0;
        bool continuable = false;
        qint64 chargedPoints = 0;
        QStringList listCourse; // statuses of the next plan-list reads
    };

    void install(FakeCloud &cloud) override;
    void seedDemo(FakeCloud &cloud) override;

    [[nodiscard]] static QJsonArray defaultTiers();
    void setTiers(const QJsonArray &tiers) { m_tiers = tiers; }
    void setFreeQuotaUsed(bool used) { m_freeQuotaUsed = used; }

    // What new fits do: the ensure's status and the course of the fit's reads; and the course of
    // the protocols they make (after "queued").
    void setFitCourse(const QString &ensureStatus, const QStringList &reads)
    {
        m_fitEnsureStatus = ensureStatus;
        m_fitReads = reads;
    }
    void setProtocolCourse(const QStringList &reads) { m_protocolReads = reads; }
    // The next ensure request creates its fit, then the connection is closed unanswered.
    void dropNextEnsureAfterCreating() { ++m_dropsAfterCreating; }

    // A plan of `account` (a user id; empty: the account of tokens no account owns).
    qint64 addPlan(const QString &status, qint64 ctime, const QString &resumeTitle = QStringLiteral("后端简历"),
                   const QString &jdTitle = QStringLiteral("后端工程师"), const QString &account = {});
    // A session of `planId` that becomes the plan's latest.
    qint64 addSession(qint64 planId, const QString &status, qint64 done, qint64 total, bool continuable);
    [[nodiscard]] Plan &plan(qint64 id) { return m_plans[id]; }
    [[nodiscard]] Session &session(qint64 id) { return m_sessions[id]; }
    [[nodiscard]] bool hasSession(qint64 id) const { return m_sessions.contains(id); }
    [[nodiscard]] const QMap<qint64, Fit> &fits() const { return m_fits; }
    [[nodiscard]] const QMap<qint64, Plan> &plans() const { return m_plans; }

    [[nodiscard]] QJsonObject planJson(const Plan &plan) const;

    // How many ensure or prepare requests arrived with this request id.
    [[nodiscard]] int creationRequests(const QString &requestId) const { return m_creationRequests.value(requestId); }
    // Whether the account (its user id) has a session prepared as the onboarding trial that has
    // ended: the server then counts the trial and ends the first-run flow.
    [[nodiscard]] bool hasEndedTrial(const QString &account) const;

private:
    Plan &makeProtocol(Fit &fit);
    // The account a request acts for (see the rules above).
    [[nodiscard]] QString accountOf(const RecordedRequest &request) const;
    // The plan of `id` when it belongs to the request's account; null otherwise.
    [[nodiscard]] Plan *planOf(const Exchange &exchange, qint64 id);
    [[nodiscard]] QJsonObject protocolJson(const Plan &plan) const;
    [[nodiscard]] QJsonObject prepareJson(const Session &session, bool reused, bool trial) const;

    QJsonArray m_tiers = defaultTiers();
    bool m_freeQuotaUsed = false;
    QMap<qint64, Fit> m_fits;
    QMap<qint64, Plan> m_plans;
    QMap<qint64, Session> m_sessions;
    QMap<QString, qint64> m_fitByRequest;
    QHash<QString, int> m_creationRequests;
    // Session id → the account it was prepared for as the onboarding trial.
    QMap<qint64, QString> m_trialSessions;
    FakeCloud *m_cloud = nullptr;
    QString m_fitEnsureStatus = QStringLiteral("queued");
    QStringList m_fitReads{QStringLiteral("running"), QStringLiteral("succeeded")};
    QStringList m_protocolReads{QStringLiteral("running"), QStringLiteral("succeeded")};
    int m_dropsAfterCreating = 0;
    qint64 m_nextFit = 3001;
    qint64 m_nextPlan = 4001;
    qint64 m_nextSession = 5001;
    qint64 m_clockMs = 1767225600000;
};

} // namespace vq::test
