#include "interview_default_jd_store.h"

#include "resume_import_account_scope_provider.h"
#include "interview/api/interview_json.h"
#include "interview_local_logging.h"
#include "storage/shared_preferences_service.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace vq {

InterviewDefaultJdStore::~InterviewDefaultJdStore() = default;

SharedPreferencesInterviewDefaultJdStore::SharedPreferencesInterviewDefaultJdStore(
    SharedPreferencesService &preferences, ResumeImportAccountScopeProvider &accountScope)
    : m_preferences(preferences)
    , m_accountScope(accountScope)
{
}

std::optional<QString> SharedPreferencesInterviewDefaultJdStore::accountKeyForScope(const QString &scope)
{
    if (scope.trimmed().isEmpty()) {
        return std::nullopt;
    }
    return vq::accountKeyForScope(scope);
}

QString SharedPreferencesInterviewDefaultJdStore::encode(const InterviewJdAttachment &attachment)
{
    return QString::fromUtf8(interview_json::OrderedObject()
                                 .add(QStringLiteral("attempt_id"), attachment.attemptId)
                                 .add(QStringLiteral("title"), attachment.title)
                                 .toJson());
}

std::optional<InterviewJdAttachment> SharedPreferencesInterviewDefaultJdStore::decode(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(utf8, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        return std::nullopt;
    }
    const QJsonObject json = doc.object();
    const QJsonValue attemptId = json.value(QStringLiteral("attempt_id"));
    const QJsonValue title = json.value(QStringLiteral("title"));
    // The parser keeps 12.0 as an integer; the text tells whether it was written as one.
    if (!interview_json::isInteger(attemptId) || attemptId.toInteger() <= 0 || !title.isString()
        || interview_json::nonIntegerNumberMembers(utf8).contains(QStringLiteral("attempt_id"))) {
        return std::nullopt;
    }
    return InterviewJdAttachment{attemptId.toInteger(), title.toString()};
}

QCoro::Task<std::optional<QString>> SharedPreferencesInterviewDefaultJdStore::accountKey()
{
    // no object to guard: the store is the application's
    const Result<std::optional<QString>> scope = co_await m_accountScope.currentAccountScope();
    if (scope.isError() || !scope.value()) {
        co_return std::nullopt;
    }
    co_return accountKeyForScope(*scope.value());
}

QCoro::Task<std::optional<InterviewJdAttachment>> SharedPreferencesInterviewDefaultJdStore::read()
{
    // no object to guard: as above
    const std::optional<QString> key = co_await accountKey();
    if (!key) {
        co_return std::nullopt;
    }
    // no object to guard: as above
    const auto record = co_await m_preferences.fetchInterviewDefaultJd(*key);
    if (record.isError() || !record.value()) {
        co_return std::nullopt;
    }
    auto attachment = decode(*record.value());
    if (!attachment) {
        qCInfo(lcInterviewDefaultJdStore) << "Removed an unreadable default job description record";
        // no object to guard: as above
        (void)co_await m_preferences.saveInterviewDefaultJd(*key, std::nullopt);
    }
    co_return attachment;
}

QCoro::Task<void> SharedPreferencesInterviewDefaultJdStore::write(std::optional<InterviewJdAttachment> attachment)
{
    // no object to guard: as above
    const std::optional<QString> key = co_await accountKey();
    if (!key) {
        co_return;
    }
    const std::optional<QString> text = attachment ? std::optional<QString>(encode(*attachment)) : std::nullopt;
    (void)co_await m_preferences.saveInterviewDefaultJd(*key, text); // no object to guard: nothing follows
}

} // namespace vq
