#pragma once

#include "preferences_store.h"
#include "utils/result.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace vq {

class SecureTokenStore;

// Typed, failure-safe access to what several subsystems keep in the preferences store: the login
// token (kept in the protected storage, with the one-time move of a token an older version left in
// the preferences), the update check's version information, and the per-account and per-resume
// records of work in flight. Every operation returns a Result and never throws an ordinary
// exception. Owners supply the account key or resume id and the record's JSON, and parse it.
class SharedPreferencesService
{
public:
    using TextResult = Result<std::optional<QString>>;

    SharedPreferencesService(PreferencesStore &store, SecureTokenStore &tokenStore);

    QCoro::Task<TextResult> fetchToken();
    // None (or an empty text) removes the token everywhere it may be.
    QCoro::Task<Result<void>> saveToken(std::optional<QString> token);

    QCoro::Task<TextResult> fetchResumeImportPending(QString accountKey);
    QCoro::Task<Result<void>> saveResumeImportPending(QString accountKey, std::optional<QString> json);
    QCoro::Task<TextResult> fetchMockInterviewPrepPending(QString accountKey);
    QCoro::Task<Result<void>> saveMockInterviewPrepPending(QString accountKey, std::optional<QString> json);
    QCoro::Task<TextResult> fetchOnboardingProgress(QString accountKey);
    QCoro::Task<Result<void>> saveOnboardingProgress(QString accountKey, std::optional<QString> json);
    QCoro::Task<TextResult> fetchInterviewDefaultJd(QString accountKey);
    QCoro::Task<Result<void>> saveInterviewDefaultJd(QString accountKey, std::optional<QString> json);
    QCoro::Task<TextResult> fetchResumeAnalysisPendingCreate(qint64 resumeId);
    QCoro::Task<Result<void>> saveResumeAnalysisPendingCreate(qint64 resumeId, std::optional<QString> json);

    QCoro::Task<Result<void>> saveVersionInfo(QString latestVersion, QString minVersion, QString latestVersionUrl);

    static constexpr auto legacyTokenKey = "TOKEN";
    static constexpr auto resumeImportPendingPrefix = "RESUME_IMPORT_PENDING_V1_";
    static constexpr auto mockInterviewPrepPendingPrefix = "MOCK_INTERVIEW_PREP_PENDING_V1_";
    static constexpr auto onboardingProgressPrefix = "ONBOARDING_PROGRESS_V1_";
    static constexpr auto interviewDefaultJdPrefix = "INTERVIEW_DEFAULT_JD_V1_";
    static constexpr auto resumeAnalysisPendingCreatePrefix = "RESUME_ANALYSIS_PENDING_CREATE_";

private:
    // How a record operation reports its failures.
    struct RecordLog {
        const char *failureText = nullptr; // warning on a store exception; none: no log
        bool attachException = false;
        const char *refusalText = nullptr; // refusal is an Error with this text; none: answer ignored
        const char *refusalLog = nullptr;  // warning on refusal; none: no log
    };

    TextResult fetchRecord(const QString &key, const RecordLog &log);
    Result<void> saveRecord(const QString &key, const std::optional<QString> &json, const RecordLog &log);

    PreferencesStore &m_store;
    SecureTokenStore &m_tokenStore;
};

} // namespace vq
