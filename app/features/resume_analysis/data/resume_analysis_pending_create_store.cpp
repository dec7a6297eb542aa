#include "resume_analysis_pending_create_store.h"

#include "resume_analysis/api/resume_analysis_api_models.h"

#include "storage/shared_preferences_service.h"
#include "utils/exceptions.h"
#include "utils/json_integer.h"
#include "utils/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>

namespace vq {

namespace {

[[noreturn]] void invalidPendingCreate()
{
    throw FormatException(QStringLiteral("Invalid pending resume analysis create"));
}

// A JSON number without a fraction, within 64 bits. Qt's reader keeps no trace of how a number was
// written, so a stored 7.0 reads as 7.
std::optional<qint64> pendingIntegerOf(const QJsonValue &value)
{
    return jsonInteger<qint64>(value);
}

QString pendingNonEmptyText(const QJsonValue &value)
{
    if (!value.isString() || value.toString().isEmpty()) {
        invalidPendingCreate();
    }
    return value.toString();
}

} // namespace

ResumeAnalysisPendingCreateRecord::ResumeAnalysisPendingCreateRecord(qint64 resumeId, QString requestId, QString displayTier,
                                                                     QString backendTierId, qint64 points,
                                                                     const QList<qint64> &baselineAttemptIds)
    : m_resumeId(resumeId)
    , m_requestId(std::move(requestId))
    , m_displayTier(std::move(displayTier))
    , m_backendTierId(std::move(backendTierId))
    , m_points(points)
{
    for (qint64 id : baselineAttemptIds) {
        if (!m_baselineAttemptIds.contains(id)) {
            m_baselineAttemptIds.append(id);
        }
    }
}

QByteArray ResumeAnalysisPendingCreateRecord::toJsonText() const
{
    QList<qint64> sorted = m_baselineAttemptIds;
    std::sort(sorted.begin(), sorted.end());
    QJsonArray baseline;
    for (qint64 id : sorted) {
        baseline.append(id);
    }
    OrderedJsonObject json;
    json.add(QStringLiteral("resume_id"), m_resumeId)
        .add(QStringLiteral("request_id"), m_requestId)
        .add(QStringLiteral("display_tier"), m_displayTier)
        .add(QStringLiteral("backend_tier_id"), m_backendTierId)
        .add(QStringLiteral("points"), m_points)
        .add(QStringLiteral("baseline_attempt_ids"), baseline);
    return json.toJson();
}

ResumeAnalysisPendingCreateRecord ResumeAnalysisPendingCreateRecord::fromJson(const QJsonObject &json)
{
    const std::optional<qint64> resumeId = pendingIntegerOf(json.value(QStringLiteral("resume_id")));
    if (!resumeId || *resumeId <= 0) {
        invalidPendingCreate();
    }
    const QJsonValue requestId = json.value(QStringLiteral("request_id"));
    if (!requestId.isString() || resume_analysis_json::trimWhiteSpace(requestId.toString()).isEmpty()) {
        invalidPendingCreate();
    }
    const QString displayTier = pendingNonEmptyText(json.value(QStringLiteral("display_tier")));
    const QString backendTierId = pendingNonEmptyText(json.value(QStringLiteral("backend_tier_id")));
    const std::optional<qint64> points = pendingIntegerOf(json.value(QStringLiteral("points")));
    if (!points || *points < 0) {
        invalidPendingCreate();
    }
    const QJsonValue baselineValue = json.value(QStringLiteral("baseline_attempt_ids"));
    if (!baselineValue.isArray()) {
        invalidPendingCreate();
    }
    QList<qint64> baseline;
    for (const QJsonValue &item : baselineValue.toArray()) {
        const std::optional<qint64> id = pendingIntegerOf(item);
        if (!id || *id <= 0) {
            invalidPendingCreate();
        }
        baseline.append(*id);
    }
    return {*resumeId, requestId.toString(), displayTier, backendTierId, *points, baseline};
}

ResumeAnalysisPendingCreateRecord ResumeAnalysisPendingCreateRecord::decode(const QString &text)
{
    // Qt's reader takes only an object or a list at the top; wrapped in a list, a stored number or
    // text parses too and is then refused as not being an object.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("[") + text.toUtf8() + QByteArray("]"), &error);
    if (error.error != QJsonParseError::NoError || document.array().size() != 1) {
        QJsonParseError plain{};
        (void)QJsonDocument::fromJson(text.toUtf8(), &plain);
        throw FormatException(plain.error != QJsonParseError::NoError ? plain.errorString() : error.errorString(), text);
    }
    const QJsonValue value = document.array().first();
    if (!value.isObject()) {
        throw FormatException(QStringLiteral("Invalid pending create payload"));
    }
    return fromJson(value.toObject());
}

ResumeAnalysisPendingCreateStore::~ResumeAnalysisPendingCreateStore() = default;

QCoro::Task<Result<void>> SharedPreferencesResumeAnalysisPendingCreateStore::write(ResumeAnalysisPendingCreateRecord record)
{
    co_return co_await m_preferences.saveResumeAnalysisPendingCreate(record.resumeId(), QString::fromUtf8(record.toJsonText()));
}

QCoro::Task<Result<std::optional<ResumeAnalysisPendingCreateRecord>>> SharedPreferencesResumeAnalysisPendingCreateStore::read(qint64 resumeId)
{
    using R = Result<std::optional<ResumeAnalysisPendingCreateRecord>>;
    // no object to guard: only the answer is read after it
    const SharedPreferencesService::TextResult stored = co_await m_preferences.fetchResumeAnalysisPendingCreate(resumeId);
    if (stored.isError()) {
        co_return R::error(stored.error());
    }
    if (!stored.value()) {
        co_return R::ok(std::nullopt);
    }
    try {
        co_return R::ok(ResumeAnalysisPendingCreateRecord::decode(*stored.value()));
    } catch (const FormatException &) {
        co_return R::error(std::current_exception());
    }
}

QCoro::Task<Result<void>> SharedPreferencesResumeAnalysisPendingCreateStore::clear(qint64 resumeId)
{
    co_return co_await m_preferences.saveResumeAnalysisPendingCreate(resumeId, std::nullopt);
}

} // namespace vq
