#pragma once

#include "utils/result.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace vq {

class SharedPreferencesService;

// An order for an analysis that was (or is about to be) sent and whose outcome is not yet known:
// the resume, the idempotency key sent as request_id, the tier and its price, and the ids of the
// resume's attempts that existed before the order. Kept per resume on the device so that neither
// a lost answer nor a restart loses the order or has it paid twice.
class ResumeAnalysisPendingCreateRecord
{
public:
    // The baseline keeps the first occurrence of every id, in the order given.
    ResumeAnalysisPendingCreateRecord(qint64 resumeId, QString requestId, QString displayTier, QString backendTierId, qint64 points,
                                      const QList<qint64> &baselineAttemptIds);

    [[nodiscard]] qint64 resumeId() const { return m_resumeId; }
    [[nodiscard]] const QString &requestId() const { return m_requestId; }
    [[nodiscard]] const QString &displayTier() const { return m_displayTier; }
    [[nodiscard]] const QString &backendTierId() const { return m_backendTierId; }
    [[nodiscard]] qint64 points() const { return m_points; }
    [[nodiscard]] const QList<qint64> &baselineAttemptIds() const { return m_baselineAttemptIds; }

    // {resume_id, request_id, display_tier, backend_tier_id, points, baseline_attempt_ids (ascending)}
    // in this order, as JSON text.
    [[nodiscard]] QByteArray toJsonText() const;
    // Validates every field; FormatException "Invalid pending resume analysis create" otherwise.
    static ResumeAnalysisPendingCreateRecord fromJson(const QJsonObject &json);
    // The stored text: not JSON (the parser's message), not an object ("Invalid pending create
    // payload") or not a valid record all raise FormatException.
    static ResumeAnalysisPendingCreateRecord decode(const QString &text);

private:
    qint64 m_resumeId;
    QString m_requestId;
    QString m_displayTier;
    QString m_backendTierId;
    qint64 m_points;
    QList<qint64> m_baselineAttemptIds;
};

class ResumeAnalysisPendingCreateStore
{
public:
    virtual ~ResumeAnalysisPendingCreateStore();

    virtual QCoro::Task<Result<void>> write(ResumeAnalysisPendingCreateRecord record) = 0;
    // Ok(none) without a stored text; Error(FormatException) for an unusable one.
    virtual QCoro::Task<Result<std::optional<ResumeAnalysisPendingCreateRecord>>> read(qint64 resumeId) = 0;
    // Removing an absent record succeeds.
    virtual QCoro::Task<Result<void>> clear(qint64 resumeId) = 0;
};

// Under "RESUME_ANALYSIS_PENDING_CREATE_<resume id>" of the preferences.
class SharedPreferencesResumeAnalysisPendingCreateStore final : public ResumeAnalysisPendingCreateStore
{
public:
    explicit SharedPreferencesResumeAnalysisPendingCreateStore(SharedPreferencesService &preferences)
        : m_preferences(preferences)
    {
    }

    QCoro::Task<Result<void>> write(ResumeAnalysisPendingCreateRecord record) override;
    QCoro::Task<Result<std::optional<ResumeAnalysisPendingCreateRecord>>> read(qint64 resumeId) override;
    QCoro::Task<Result<void>> clear(qint64 resumeId) override;

private:
    SharedPreferencesService &m_preferences;
};

} // namespace vq
