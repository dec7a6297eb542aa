#include "shared_preferences_service.h"

#include "local_logging.h"
#include "secure_token_store.h"

namespace vq {

namespace {

const QString kTokenKey = QLatin1String(SharedPreferencesService::legacyTokenKey);

void warn(const char *text, bool attachException, const std::exception_ptr &error)
{
    if (attachException) {
        qCWarning(lcSharedPreferencesService).noquote() << text << exceptionText(error);
    } else {
        qCWarning(lcSharedPreferencesService).noquote() << text;
    }
}

QString key(const char *prefix, const QString &suffix)
{
    return QLatin1String(prefix) + suffix;
}

} // namespace

SharedPreferencesService::SharedPreferencesService(PreferencesStore &store, SecureTokenStore &tokenStore)
    : m_store(store)
    , m_tokenStore(tokenStore)
{
}

QCoro::Task<SharedPreferencesService::TextResult> SharedPreferencesService::fetchToken()
{
    qCDebug(lcSharedPreferencesService) << "Got token from SharedPreferences";
    std::exception_ptr readFailure;
    try {
        // no object to guard: the preferences service is the application's, and nothing of a page is read after it
        if (auto token = co_await m_tokenStore.read()) {
            // A token moved by an interrupted earlier run must not stay readable in the file.
            if (m_store.containsKey(kTokenKey)) {
                m_store.remove(kTokenKey);
            }
            co_return TextResult::ok(std::move(token));
        }
    } catch (const std::exception &) {
        // The protected storage could not be read (a refusal, a time-out): a legacy token, if
        // any, still signs the user in, as it does when it cannot be moved.
        readFailure = std::current_exception();
        warn("Failed to get token", true, readFailure);
    }
    try {
        const std::optional<QString> legacy = m_store.getString(kTokenKey);
        if (!legacy || legacy->isEmpty()) {
            if (legacy) {
                m_store.remove(kTokenKey);
            }
            co_return readFailure ? TextResult::error(readFailure) : TextResult::ok(std::nullopt);
        }
        if (readFailure) {
            // Left where it is: a later run whose storage answers moves it.
            co_return TextResult::ok(legacy);
        }
        // Write first: a failed write keeps the legacy token, so that it signs the user in now
        // and is moved by a later run.
        try {
            // no object to guard: as above
            co_await m_tokenStore.write(*legacy);
        } catch (const std::exception &) {
            warn("Failed to get token", true, std::current_exception());
            co_return TextResult::ok(legacy);
        }
        m_store.remove(kTokenKey);
        co_return TextResult::ok(legacy);
    } catch (const std::exception &) {
        warn("Failed to get token", true, std::current_exception());
        co_return TextResult::error(std::current_exception());
    }
}

QCoro::Task<Result<void>> SharedPreferencesService::saveToken(std::optional<QString> token)
{
    try {
        if (token && !token->isEmpty()) {
            qCDebug(lcSharedPreferencesService) << "Replaced token";
            // no object to guard: as above
            co_await m_tokenStore.write(*token);
        } else {
            qCDebug(lcSharedPreferencesService) << "Removed token";
            // The legacy key first: a logout must not leave a token that signs in the next run,
            // even when the protected storage fails.
            if (m_store.containsKey(kTokenKey)) {
                m_store.remove(kTokenKey);
            }
            // no object to guard: as above
            co_await m_tokenStore.remove();
        }
        co_return Result<void>::ok();
    } catch (const std::exception &) {
        warn("Failed to set token", true, std::current_exception());
        co_return Result<void>::error(std::current_exception());
    }
}

SharedPreferencesService::TextResult SharedPreferencesService::fetchRecord(const QString &key, const RecordLog &log)
{
    try {
        return TextResult::ok(m_store.getString(key));
    } catch (const std::exception &) {
        if (log.failureText) {
            warn(log.failureText, log.attachException, std::current_exception());
        }
        return TextResult::error(std::current_exception());
    }
}

Result<void> SharedPreferencesService::saveRecord(const QString &key, const std::optional<QString> &json, const RecordLog &log)
{
    try {
        const bool accepted = json ? m_store.setString(key, *json) : m_store.remove(key);
        if (!accepted && log.refusalText) {
            if (log.refusalLog) {
                qCWarning(lcSharedPreferencesService).noquote() << log.refusalLog;
            }
            return Result<void>::error(Exception(QLatin1String(log.refusalText)));
        }
        return Result<void>::ok();
    } catch (const std::exception &) {
        if (log.failureText) {
            warn(log.failureText, log.attachException, std::current_exception());
        }
        return Result<void>::error(std::current_exception());
    }
}

QCoro::Task<SharedPreferencesService::TextResult> SharedPreferencesService::fetchResumeImportPending(QString accountKey)
{
    co_return fetchRecord(key(resumeImportPendingPrefix, accountKey),
                          {.failureText = "Failed to get pending resume import; failure=shared_preferences_error"});
}

QCoro::Task<Result<void>> SharedPreferencesService::saveResumeImportPending(QString accountKey, std::optional<QString> json)
{
    co_return saveRecord(key(resumeImportPendingPrefix, accountKey), json,
                         {.failureText = "Failed to save pending resume import; failure=shared_preferences_error"});
}

QCoro::Task<SharedPreferencesService::TextResult> SharedPreferencesService::fetchMockInterviewPrepPending(QString accountKey)
{
    co_return fetchRecord(key(mockInterviewPrepPendingPrefix, accountKey),
                          {.failureText = "Failed to get pending mock interview prep; failure=shared_preferences_error"});
}

QCoro::Task<Result<void>> SharedPreferencesService::saveMockInterviewPrepPending(QString accountKey, std::optional<QString> json)
{
    co_return saveRecord(key(mockInterviewPrepPendingPrefix, accountKey), json,
                         {.failureText = "Failed to save pending mock interview prep; failure=shared_preferences_error",
                          .refusalText = "SharedPreferences rejected mock interview prep update",
                          .refusalLog = "Failed to save pending mock interview prep; failure=shared_preferences_rejected"});
}

QCoro::Task<SharedPreferencesService::TextResult> SharedPreferencesService::fetchOnboardingProgress(QString accountKey)
{
    co_return fetchRecord(key(onboardingProgressPrefix, accountKey),
                          {.failureText = "Failed to get onboarding progress; failure=shared_preferences_error"});
}

QCoro::Task<Result<void>> SharedPreferencesService::saveOnboardingProgress(QString accountKey, std::optional<QString> json)
{
    co_return saveRecord(key(onboardingProgressPrefix, accountKey), json,
                         {.failureText = "Failed to save onboarding progress; failure=shared_preferences_error",
                          .refusalText = "SharedPreferences rejected onboarding progress update"});
}

QCoro::Task<SharedPreferencesService::TextResult> SharedPreferencesService::fetchInterviewDefaultJd(QString accountKey)
{
    co_return fetchRecord(key(interviewDefaultJdPrefix, accountKey), {});
}

QCoro::Task<Result<void>> SharedPreferencesService::saveInterviewDefaultJd(QString accountKey, std::optional<QString> json)
{
    co_return saveRecord(key(interviewDefaultJdPrefix, accountKey), json, {.refusalText = "SharedPreferences rejected default JD"});
}

QCoro::Task<SharedPreferencesService::TextResult> SharedPreferencesService::fetchResumeAnalysisPendingCreate(qint64 resumeId)
{
    co_return fetchRecord(key(resumeAnalysisPendingCreatePrefix, QString::number(resumeId)),
                          {.failureText = "Failed to get pending resume analysis create", .attachException = true});
}

QCoro::Task<Result<void>> SharedPreferencesService::saveResumeAnalysisPendingCreate(qint64 resumeId, std::optional<QString> json)
{
    co_return saveRecord(key(resumeAnalysisPendingCreatePrefix, QString::number(resumeId)), json,
                         {.failureText = "Failed to save pending resume analysis create", .attachException = true});
}

QCoro::Task<Result<void>> SharedPreferencesService::saveVersionInfo(QString latestVersion, QString minVersion, QString latestVersionUrl)
{
    try {
        m_store.setString(QStringLiteral("APP_LATEST_VERSION"), latestVersion);
        m_store.setString(QStringLiteral("APP_MIN_VERSION"), minVersion);
        m_store.setString(QStringLiteral("APP_LATEST_VERSION_URL"), latestVersionUrl);
        qCDebug(lcSharedPreferencesService) << "Saved version info";
        co_return Result<void>::ok();
    } catch (const std::exception &) {
        warn("Failed to save version info", true, std::current_exception());
        co_return Result<void>::error(std::current_exception());
    }
}

} // namespace vq
