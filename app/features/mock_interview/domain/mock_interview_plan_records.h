#pragma once

#include <QList>
#include <QString>

#include <chrono>
#include <optional>

// The records of mock-interview plans as the cloud's replies describe them: the preparation
// configuration, the three preparation steps (ensure a fit attempt, the fit, the protocol), pages
// of plans with their latest session, the hand-over of a live session and a finished session's
// detail. Plain immutable values built once by the API's readers (mock_interview_api_models.h).
namespace vq {

// How far a fit or protocol attempt (a plan's generation) has come.
enum class MockInterviewPrepStatus {
    queued,
    running,
    succeeded,
    failed,
    abandoned,
};

// The wire word ("queued", …).
[[nodiscard]] QString mockInterviewPrepStatusWire(MockInterviewPrepStatus status);
// True for every status except queued and running.
[[nodiscard]] bool isTerminal(MockInterviewPrepStatus status);

// The tiers the app knows, in the order it offers them: "free", "general", "good", "best".
[[nodiscard]] const QStringList &mockInterviewKnownTiers();

// One plan tier on offer; the app knows the tiers above.
struct MockInterviewPrepTier {
    QString id;
    QString label;
    qint64 points = 0; // price of a plan at this tier, in 砺点
};

struct MockInterviewPrepConfig {
    QList<MockInterviewPrepTier> tiers; // in the reply's order
    bool freeQuotaUsed = false;         // the account has used its free plan
};

// The fit attempt that an ensure request created or found again.
struct MockInterviewPrepEnsureResult {
    qint64 attemptId = 0;
    MockInterviewPrepStatus status = MockInterviewPrepStatus::queued;
};

struct MockInterviewFitStatus {
    MockInterviewPrepStatus status = MockInterviewPrepStatus::queued;
};

// One interview objective of a plan, by its trimmed title.
struct MockInterviewPlanTopic {
    QString title;
};

struct MockInterviewProtocolStatus {
    qint64 attemptId = 0; // the protocol attempt: the plan
    MockInterviewPrepStatus status = MockInterviewPrepStatus::queued;
    QList<MockInterviewPlanTopic> topics;
};

// The latest voice session of a plan.
struct MockInterviewPlanContinuation {
    qint64 sessionId = 0;
    QString sessionStatus; // compared exactly
    qint64 objectivesDone = 0;
    qint64 objectivesTotal = 0;
    bool continuable = false; // a new session may continue from this one

    // The session was created or is running.
    [[nodiscard]] bool isActive() const;
};

struct MockInterviewPlanSummary {
    qint64 attemptId = 0; // the protocol attempt id, the plan's identity
    MockInterviewPrepStatus status = MockInterviewPrepStatus::queued;
    qint64 ctime = 0; // only compared: larger is newer
    std::optional<QString> resumeTitle;
    std::optional<QString> jdTitle;
    std::optional<MockInterviewPlanContinuation> continuation;
};

struct MockInterviewPlanPage {
    QList<MockInterviewPlanSummary> attempts; // in the reply's order
    qint64 totalPages = 0;
};

// Where a live session's socket connects, and which session it is.
struct MockInterviewPrepareResult {
    QString wsUrl; // a path on the API origin, or a ws/wss address
    qint64 sessionId = 0;
    bool reused = false; // the server handed back a session that already existed
    bool onboardingTrial = false;
};

struct MockInterviewSessionDetail {
    QString status;
    std::optional<QString> endReason;
    std::optional<qint64> startedAtMs;  // ms since the epoch
    std::optional<qint64> finishedAtMs; // ms since the epoch
    qint64 chargedPoints = 0;

    // The session was created or is running.
    [[nodiscard]] bool isActive() const;
    // From the start to the finish, when both are known and the finish is not earlier.
    [[nodiscard]] std::optional<std::chrono::milliseconds> duration() const;
};

} // namespace vq
