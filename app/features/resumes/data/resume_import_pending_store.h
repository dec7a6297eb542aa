#pragma once

#include "utils/result.h"

#include <QJsonValue>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace vq {

class SharedPreferencesService;

// How an import may be paid for; sent with the job creation as well.
enum class ResumeImportPaymentPolicy {
    quotaOnly,       // "quota_only": only the account's free import quota
    quotaThenPoints, // "quota_then_points": the quota, else the confirmed point price (> 0)
};
QString resumeImportPaymentPolicyWire(ResumeImportPaymentPolicy policy);

enum class ResumeImportPendingPhase {
    awaitingCreate, // "awaiting_create": uploaded; the creation is about to go or went without a known outcome
    accepted,       // "accepted": the server accepted the job; the record carries its id
};

// The one local trace of an import whose file is uploaded: with it an import is finished after a
// restart, a crash or a lost answer without a second job being created. Immutable.
struct ResumeImportPendingRecord {
    QString accountScope;
    QString requestId; // the idempotency key of the job creation (a v4 UUID)
    QString uploadRef;
    ResumeImportPendingPhase phase = ResumeImportPendingPhase::awaitingCreate;
    qint64 createdAt = 0; // client clock, ms since the Unix epoch
    qint64 expiresAt = 0; // when the upload reference expires, ms since the Unix epoch
    std::optional<qint64> jobId; // exactly when accepted
    ResumeImportPaymentPolicy paymentPolicy = ResumeImportPaymentPolicy::quotaOnly;
    std::optional<qint64> expectedPointPrice; // exactly with quotaThenPoints

    [[nodiscard]] ResumeImportPendingRecord accepted(qint64 newJobId) const;

    // Raises FormatException with the first failed rule's text (version 1 and 2 are read).
    [[nodiscard]] static ResumeImportPendingRecord fromJson(const QJsonValue &value);
    // Version 2, keys in their stored order; job_id and expected_point_price only when set.
    [[nodiscard]] QByteArray toJson() const;

    friend bool operator==(const ResumeImportPendingRecord &, const ResumeImportPendingRecord &) = default;
};

// At most one pending record per account. No lock of its own: the coordinator serialises every
// read-modify-write.
class ResumeImportPendingStore
{
public:
    virtual ~ResumeImportPendingStore();

    // Ok(none) when nothing is stored; an undecodable record (another account's included) is an
    // Error and stays stored.
    virtual QCoro::Task<Result<std::optional<ResumeImportPendingRecord>>> read(QString accountScope) = 0;
    // Stored under the key of the record's own account scope.
    virtual QCoro::Task<Result<void>> write(ResumeImportPendingRecord record) = 0;
    virtual QCoro::Task<Result<void>> clear(QString accountScope) = 0;
};

// The record as JSON text under "RESUME_IMPORT_PENDING_V1_" + the account key.
class SharedPreferencesResumeImportPendingStore final : public ResumeImportPendingStore
{
public:
    explicit SharedPreferencesResumeImportPendingStore(SharedPreferencesService &preferences);

    QCoro::Task<Result<std::optional<ResumeImportPendingRecord>>> read(QString accountScope) override;
    QCoro::Task<Result<void>> write(ResumeImportPendingRecord record) override;
    QCoro::Task<Result<void>> clear(QString accountScope) override;

private:
    SharedPreferencesService &m_preferences;
};

} // namespace vq
