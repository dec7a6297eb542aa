#include "resume_import_pending_store.h"

#include "interview/data/interview_default_jd_store.h"
#include "storage/shared_preferences_service.h"
#include "utils/exceptions.h"
#include "utils/ordered_json.h"
#include "utils/type_error.h"

#include <QJsonDocument>
#include <QJsonObject>


namespace vq {

namespace {


[[noreturn]] void pendingFormatError(const QString &text)
{
    throw FormatException(text);
}

// The key of every per-account record; none for a blank scope, which names no account.
std::optional<QString> pendingAccountKey(const QString &accountScope)
{
    return SharedPreferencesInterviewDefaultJdStore::accountKeyForScope(accountScope);
}

Result<void> blankScopeError()
{
    return Result<void>::error(FormatException(QStringLiteral("signed-in account identity is missing")));
}

} // namespace

QString resumeImportPaymentPolicyWire(ResumeImportPaymentPolicy policy)
{
    return policy == ResumeImportPaymentPolicy::quotaThenPoints ? QStringLiteral("quota_then_points") : QStringLiteral("quota_only");
}

ResumeImportPendingRecord ResumeImportPendingRecord::accepted(qint64 newJobId) const
{
    ResumeImportPendingRecord copy = *this;
    copy.phase = ResumeImportPendingPhase::accepted;
    copy.jobId = newJobId;
    return copy;
}

ResumeImportPendingRecord ResumeImportPendingRecord::fromJson(const QJsonValue &value)
{
    if (!value.isObject()) {
        pendingFormatError(QStringLiteral("pending resume import must be an object"));
    }
    // Keys of a parsed JSON object are always text: the "keys must be strings" rule cannot fail here.
    const QJsonObject json = value.toObject();
    const std::optional<qint64> version = jsonWholeNumber(json.value(QStringLiteral("version")));
    if (!version || (*version != 1 && *version != 2)) {
        pendingFormatError(QStringLiteral("unsupported pending resume import version"));
    }
    if (*version == 1 && (json.contains(QStringLiteral("payment_policy")) || json.contains(QStringLiteral("expected_point_price")))) {
        pendingFormatError(QStringLiteral("legacy import cannot include payment"));
    }
    ResumeImportPendingRecord record;
    if (*version == 2) {
        const QJsonValue policy = json.value(QStringLiteral("payment_policy"));
        if (policy == QJsonValue(QStringLiteral("quota_only"))) {
            record.paymentPolicy = ResumeImportPaymentPolicy::quotaOnly;
        } else if (policy == QJsonValue(QStringLiteral("quota_then_points"))) {
            record.paymentPolicy = ResumeImportPaymentPolicy::quotaThenPoints;
        } else {
            pendingFormatError(QStringLiteral("invalid resume import payment policy"));
        }
    }
    const QJsonValue price = json.value(QStringLiteral("expected_point_price"));
    if (record.paymentPolicy == ResumeImportPaymentPolicy::quotaThenPoints) {
        const auto amount = jsonWholeNumber(price);
        if (!amount || *amount <= 0) {
            pendingFormatError(QStringLiteral("invalid resume import expected price"));
        }
        record.expectedPointPrice = *amount;
    } else if (!price.isUndefined() && !price.isNull()) {
        pendingFormatError(QStringLiteral("invalid resume import expected price"));
    }

    const QJsonValue scope = json.value(QStringLiteral("account_scope"));
    const QJsonValue requestId = json.value(QStringLiteral("request_id"));
    const QJsonValue uploadRef = json.value(QStringLiteral("upload_ref"));
    const auto createdAt = jsonWholeNumber(json.value(QStringLiteral("created_at")));
    const auto expiresAt = jsonWholeNumber(json.value(QStringLiteral("expires_at")));
    const QJsonValue jobIdValue = json.value(QStringLiteral("job_id"));
    const bool jobIdGiven = !jobIdValue.isUndefined() && !jobIdValue.isNull();
    const auto jobId = jsonWholeNumber(jobIdValue);
    if (!scope.isString() || scope.toString().isEmpty() || !requestId.isString() || requestId.toString().isEmpty()
        || requestId.toString().contains(QLatin1Char('/')) || !uploadRef.isString() || uploadRef.toString().isEmpty() || !createdAt
        || *createdAt <= 0 || !expiresAt || *expiresAt <= *createdAt || (jobIdGiven && (!jobId || *jobId <= 0))) {
        pendingFormatError(QStringLiteral("invalid pending resume import"));
    }
    record.accountScope = scope.toString();
    record.requestId = requestId.toString();
    record.uploadRef = uploadRef.toString();
    record.createdAt = *createdAt;
    record.expiresAt = *expiresAt;

    const QJsonValue phase = json.value(QStringLiteral("phase"));
    if (phase == QJsonValue(QStringLiteral("awaiting_create"))) {
        record.phase = ResumeImportPendingPhase::awaitingCreate;
    } else if (phase == QJsonValue(QStringLiteral("accepted"))) {
        record.phase = ResumeImportPendingPhase::accepted;
    } else {
        const QString found = phase.isString() ? phase.toString() : QString::fromUtf8(encodeJsonValue(phase));
        pendingFormatError(QStringLiteral("invalid resume import phase: ") + found);
    }
    if (jobIdGiven && record.phase != ResumeImportPendingPhase::accepted) {
        pendingFormatError(QStringLiteral("only accepted imports can include job id"));
    }
    if (!jobIdGiven && record.phase == ResumeImportPendingPhase::accepted) {
        pendingFormatError(QStringLiteral("accepted import must include job id"));
    }
    if (jobIdGiven) {
        record.jobId = *jobId;
    }
    return record;
}

QByteArray ResumeImportPendingRecord::toJson() const
{
    OrderedJsonObject json;
    json.add(QStringLiteral("version"), 2)
        .add(QStringLiteral("account_scope"), accountScope)
        .add(QStringLiteral("request_id"), requestId)
        .add(QStringLiteral("upload_ref"), uploadRef)
        .add(QStringLiteral("phase"), phase == ResumeImportPendingPhase::accepted ? QStringLiteral("accepted") : QStringLiteral("awaiting_create"))
        .add(QStringLiteral("created_at"), createdAt)
        .add(QStringLiteral("expires_at"), expiresAt);
    if (jobId) {
        json.add(QStringLiteral("job_id"), *jobId);
    }
    json.add(QStringLiteral("payment_policy"), resumeImportPaymentPolicyWire(paymentPolicy));
    if (expectedPointPrice) {
        json.add(QStringLiteral("expected_point_price"), *expectedPointPrice);
    }
    return json.toJson();
}

ResumeImportPendingStore::~ResumeImportPendingStore() = default;

SharedPreferencesResumeImportPendingStore::SharedPreferencesResumeImportPendingStore(SharedPreferencesService &preferences)
    : m_preferences(preferences)
{
}

QCoro::Task<Result<std::optional<ResumeImportPendingRecord>>> SharedPreferencesResumeImportPendingStore::read(QString accountScope)
{
    using R = Result<std::optional<ResumeImportPendingRecord>>;
    const std::optional<QString> key = pendingAccountKey(accountScope);
    if (!key) {
        co_return R::error(blankScopeError().error());
    }
    // no object to guard: the store is the application's
    const auto stored = co_await m_preferences.fetchResumeImportPending(*key);
    if (stored.isError()) {
        co_return R::error(stored.error());
    }
    if (!stored.value()) {
        co_return R::ok(std::nullopt);
    }
    try {
        QJsonParseError parseError{};
        const QJsonDocument document = QJsonDocument::fromJson(stored.value()->toUtf8(), &parseError);
        if (parseError.error != QJsonParseError::NoError) {
            throw FormatException(QStringLiteral("pending resume import is not JSON"));
        }
        const QJsonValue root = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
        ResumeImportPendingRecord record = ResumeImportPendingRecord::fromJson(root);
        if (record.accountScope != accountScope) {
            throw FormatException(QStringLiteral("pending resume import account mismatch"));
        }
        co_return R::ok(std::move(record));
    } catch (const std::exception &) {
        co_return R::error(std::current_exception());
    }
}

QCoro::Task<Result<void>> SharedPreferencesResumeImportPendingStore::write(ResumeImportPendingRecord record)
{
    const std::optional<QString> key = pendingAccountKey(record.accountScope);
    if (!key) {
        co_return blankScopeError();
    }
    co_return co_await m_preferences.saveResumeImportPending(*key, QString::fromUtf8(record.toJson()));
}

QCoro::Task<Result<void>> SharedPreferencesResumeImportPendingStore::clear(QString accountScope)
{
    const std::optional<QString> key = pendingAccountKey(accountScope);
    if (!key) {
        co_return blankScopeError();
    }
    co_return co_await m_preferences.saveResumeImportPending(*key, std::nullopt);
}

} // namespace vq
