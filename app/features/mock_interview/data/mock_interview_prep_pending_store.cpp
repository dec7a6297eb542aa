#include "mock_interview_prep_pending_store.h"

#include "interview/data/resume_import_account_scope_provider.h"
#include "mock_interview/domain/mock_interview_plan_records.h"
#include "storage/shared_preferences_service.h"
#include "utils/exceptions.h"
#include "utils/ordered_json.h"

#include <QJsonDocument>
#include <QJsonObject>


namespace vq {

namespace {

const QString kInvalid = QStringLiteral("invalid pending mock interview prep");

bool isKnownTier(const QJsonValue &value)
{
    return value.isString() && mockInterviewKnownTiers().contains(value.toString());
}

bool isNonBlankText(const QJsonValue &value)
{
    return value.isString() && !value.toString().trimmed().isEmpty();
}

MockInterviewPrepPendingRecord decode(const QString &text)
{
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        throw FormatException(QStringLiteral("pending mock interview prep is not JSON"));
    }
    return MockInterviewPrepPendingRecord::fromJson(document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array()));
}

Result<void> blankScopeError()
{
    return Result<void>::error(FormatException(QStringLiteral("signed-in account identity is missing")));
}

} // namespace

MockInterviewPrepPendingRecord MockInterviewPrepPendingRecord::withFitAttemptId(qint64 id) const
{
    MockInterviewPrepPendingRecord copy = *this;
    copy.fitAttemptId = id;
    return copy;
}

QByteArray MockInterviewPrepPendingRecord::toJson() const
{
    OrderedJsonObject json;
    json.add(QStringLiteral("version"), 1)
        .add(QStringLiteral("account_scope"), accountScope)
        .add(QStringLiteral("resume_analysis_attempt_id"), resumeAnalysisAttemptId)
        .add(QStringLiteral("jd_attempt_id"), jdAttemptId)
        .add(QStringLiteral("tier"), tier)
        .add(QStringLiteral("request_id"), requestId);
    if (fitAttemptId) {
        json.add(QStringLiteral("fit_attempt_id"), *fitAttemptId);
    }
    return json.toJson();
}

MockInterviewPrepPendingRecord MockInterviewPrepPendingRecord::fromJson(const QJsonValue &value)
{
    if (!value.isObject()) {
        throw FormatException(QStringLiteral("pending mock interview prep must be an object"));
    }
    // A parsed JSON object's keys are always text: the "keys must be strings" rule cannot fail here.
    const QJsonObject json = value.toObject();
    if (jsonWholeNumber(json.value(QStringLiteral("version"))) != std::optional<qint64>(1)) {
        throw FormatException(QStringLiteral("unsupported pending mock interview prep version"));
    }
    const QJsonValue scope = json.value(QStringLiteral("account_scope"));
    const std::optional<qint64> resumeAttempt = jsonWholeNumber(json.value(QStringLiteral("resume_analysis_attempt_id")));
    const std::optional<qint64> jdAttempt = jsonWholeNumber(json.value(QStringLiteral("jd_attempt_id")));
    const QJsonValue tier = json.value(QStringLiteral("tier"));
    const QJsonValue requestId = json.value(QStringLiteral("request_id"));
    const QJsonValue fit = json.value(QStringLiteral("fit_attempt_id"));
    const bool fitGiven = !fit.isUndefined() && !fit.isNull();
    const std::optional<qint64> fitAttempt = jsonWholeNumber(fit);
    if (!isNonBlankText(scope) || !resumeAttempt || *resumeAttempt <= 0 || !jdAttempt || *jdAttempt <= 0 || !isKnownTier(tier)
        || !isNonBlankText(requestId) || requestId.toString().contains(QLatin1Char('/')) || (fitGiven && (!fitAttempt || *fitAttempt <= 0))) {
        throw FormatException(kInvalid);
    }
    MockInterviewPrepPendingRecord record;
    record.accountScope = scope.toString();
    record.resumeAnalysisAttemptId = *resumeAttempt;
    record.jdAttemptId = *jdAttempt;
    record.tier = tier.toString();
    record.requestId = requestId.toString();
    if (fitGiven) {
        record.fitAttemptId = *fitAttempt;
    }
    return record;
}

MockInterviewPrepPendingStore::~MockInterviewPrepPendingStore() = default;

SharedPreferencesMockInterviewPrepPendingStore::SharedPreferencesMockInterviewPrepPendingStore(SharedPreferencesService &preferences)
    : m_preferences(preferences)
{
}

QCoro::Task<Result<std::optional<MockInterviewPrepPendingRecord>>> SharedPreferencesMockInterviewPrepPendingStore::read(QString accountScope)
{
    using R = Result<std::optional<MockInterviewPrepPendingRecord>>;
    if (accountScope.trimmed().isEmpty()) {
        co_return R::error(blankScopeError().error());
    }
    const QString key = accountKeyForScope(accountScope);
    // no object to guard: the store is the application's
    const auto stored = co_await m_preferences.fetchMockInterviewPrepPending(key);
    if (stored.isError()) {
        co_return R::error(stored.error());
    }
    if (!stored.value()) {
        co_return R::ok(std::nullopt);
    }
    std::optional<MockInterviewPrepPendingRecord> record;
    try {
        record = decode(*stored.value());
        if (record->accountScope != accountScope) {
            throw FormatException(QStringLiteral("pending mock interview prep account mismatch"));
        }
    } catch (const std::exception &) {
        record.reset();
    }
    if (record) {
        co_return R::ok(std::move(record));
    }
    // A record that cannot be trusted is dropped: it would otherwise block every creation.
    // no object to guard: only the answer is read after it
    const Result<void> removed = co_await m_preferences.saveMockInterviewPrepPending(key, std::nullopt);
    if (removed.isError()) {
        co_return R::error(removed.error());
    }
    co_return R::ok(std::nullopt);
}

QCoro::Task<Result<void>> SharedPreferencesMockInterviewPrepPendingStore::write(MockInterviewPrepPendingRecord record)
{
    QString text;
    try {
        // Read back before storing, so that a record the next read would refuse is never stored.
        const QByteArray json = record.toJson();
        const MockInterviewPrepPendingRecord checked = MockInterviewPrepPendingRecord::fromJson(QJsonDocument::fromJson(json).object());
        text = QString::fromUtf8(checked.toJson());
    } catch (const std::exception &) {
        co_return Result<void>::error(std::current_exception());
    }
    co_return co_await m_preferences.saveMockInterviewPrepPending(accountKeyForScope(record.accountScope), text);
}

QCoro::Task<Result<void>> SharedPreferencesMockInterviewPrepPendingStore::clear(QString accountScope)
{
    if (accountScope.trimmed().isEmpty()) {
        co_return blankScopeError();
    }
    co_return co_await m_preferences.saveMockInterviewPrepPending(accountKeyForScope(accountScope), std::nullopt);
}

} // namespace vq
