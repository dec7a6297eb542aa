#include "onboarding_progress_store.h"

#include "interview/api/interview_json.h"
#include "interview/data/resume_import_account_scope_provider.h"
#include "storage/shared_preferences_service.h"
#include "utils/exceptions.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace vq {

namespace {

// The record of a stored text for `accountScope`; throws FormatException when it cannot be one.
OnboardingProgress decode(const QString &text, const QString &accountScope)
{
    const QByteArray utf8 = text.toUtf8();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(utf8, &error);
    if (error.error != QJsonParseError::NoError) {
        throw FormatException(QStringLiteral("onboarding progress is not JSON: ") + error.errorString());
    }
    const QJsonValue json = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    OnboardingProgress progress =
        OnboardingProgress::fromJson(json, document.isObject() ? interview_json::nonIntegerNumberMembers(utf8) : QSet<QString>{});
    if (progress.accountScope != accountScope) {
        throw FormatException(QStringLiteral("onboarding progress account mismatch"));
    }
    return progress;
}

} // namespace

OnboardingProgressStore::~OnboardingProgressStore() = default;

SharedPreferencesOnboardingProgressStore::SharedPreferencesOnboardingProgressStore(SharedPreferencesService &preferences)
    : m_preferences(preferences)
{
}

QString SharedPreferencesOnboardingProgressStore::accountKey(const QString &accountScope)
{
    return accountKeyForScope(accountScope);
}

QCoro::Task<Result<std::optional<OnboardingProgress>>> SharedPreferencesOnboardingProgressStore::read(QString accountScope)
{
    using R = Result<std::optional<OnboardingProgress>>;
    const QString key = accountKey(accountScope);
    // no object to guard: the store is the application's
    const auto stored = co_await m_preferences.fetchOnboardingProgress(key);
    if (stored.isError()) {
        co_return R::error(stored.error());
    }
    if (!stored.value()) {
        co_return R::ok(std::nullopt);
    }
    std::optional<OnboardingProgress> progress;
    try {
        progress = decode(*stored.value(), accountScope);
    } catch (const Exception &) {
        // A record this version cannot use: the flow starts afresh for the account.
    }
    if (!progress) {
        // no object to guard: nothing of the store follows
        (void)co_await m_preferences.saveOnboardingProgress(key, std::nullopt);
    }
    co_return R::ok(std::move(progress));
}

QCoro::Task<Result<void>> SharedPreferencesOnboardingProgressStore::write(OnboardingProgress progress)
{
    co_return co_await m_preferences.saveOnboardingProgress(accountKey(progress.accountScope), QString::fromUtf8(progress.toJson()));
}

QCoro::Task<Result<void>> SharedPreferencesOnboardingProgressStore::clear(QString accountScope)
{
    co_return co_await m_preferences.saveOnboardingProgress(accountKey(accountScope), std::nullopt);
}

} // namespace vq
