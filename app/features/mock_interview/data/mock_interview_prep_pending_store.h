#pragma once

#include "utils/result.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace vq {

class SharedPreferencesService;

// The one plan creation of an account that has started and not reached its end: written before the
// first ensure request, rewritten once the server names the fit attempt, removed at the end. With
// it the workbench finishes a creation after a restart or a lost answer without paying twice.
// Immutable.
struct MockInterviewPrepPendingRecord {
    QString accountScope;
    qint64 resumeAnalysisAttemptId = 0;
    qint64 jdAttemptId = 0;
    QString tier;      // "free", "general", "good" or "best"
    QString requestId; // sent with every ensure request of this creation (a v4 UUID)
    std::optional<qint64> fitAttemptId; // none until the server named it

    [[nodiscard]] MockInterviewPrepPendingRecord withFitAttemptId(qint64 id) const;
    friend bool operator==(const MockInterviewPrepPendingRecord &, const MockInterviewPrepPendingRecord &) = default;

    // Format version 1, members in their stored order; fit_attempt_id only when known.
    [[nodiscard]] QByteArray toJson() const;
    // Raises FormatException: "pending mock interview prep must be an object", "… keys must be
    // strings", "unsupported pending mock interview prep version" or "invalid pending mock
    // interview prep". Texts are kept untrimmed.
    [[nodiscard]] static MockInterviewPrepPendingRecord fromJson(const QJsonValue &value);
};

// At most one record per account. No lock of its own: its users chain every read-modify-write of
// one account.
class MockInterviewPrepPendingStore
{
public:
    virtual ~MockInterviewPrepPendingStore();

    // Ok(none) when nothing is stored. A stored text that does not read (damaged, another version,
    // another account's) is removed and reads as none; Error when that removal fails.
    virtual QCoro::Task<Result<std::optional<MockInterviewPrepPendingRecord>>> read(QString accountScope) = 0;
    // Under the key of the record's own scope; a record that would not read back is refused.
    virtual QCoro::Task<Result<void>> write(MockInterviewPrepPendingRecord record) = 0;
    virtual QCoro::Task<Result<void>> clear(QString accountScope) = 0;
};

// The record as JSON text under "MOCK_INTERVIEW_PREP_PENDING_V1_" + the account key.
class SharedPreferencesMockInterviewPrepPendingStore final : public MockInterviewPrepPendingStore
{
public:
    explicit SharedPreferencesMockInterviewPrepPendingStore(SharedPreferencesService &preferences);

    QCoro::Task<Result<std::optional<MockInterviewPrepPendingRecord>>> read(QString accountScope) override;
    QCoro::Task<Result<void>> write(MockInterviewPrepPendingRecord record) override;
    QCoro::Task<Result<void>> clear(QString accountScope) override;

private:
    SharedPreferencesService &m_preferences;
};

} // namespace vq
