#include "storage/shared_preferences_service.h"
#include "suite_main.h"

#include "in_memory_preferences_store.h"
#include "in_memory_secure_token_store.h"
#include "await_task.h"
#include "log_capture.h"

#include <QTest>

using namespace vq;
using vq::test::InMemoryPreferencesStore;
using vq::test::InMemorySecureTokenStore;
using vq::test::LogCapture;

namespace {

template<typename T>
T run(QCoro::Task<T> task)
{
    auto result = vq::test::awaitTask(std::move(task));
    if (!result) {
        qFatal("task did not complete");
    }
    return std::move(*result);
}

const QString kToken = QStringLiteral("tok-3f9a1c0e77d2");

} // namespace

class TestSharedPreferencesService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void legacyTokenMovesOnceIntoProtectedStorage()
    {
        LogCapture logs;
        InMemoryPreferencesStore prefs;
        InMemorySecureTokenStore secure;
        prefs.values.insert(QStringLiteral("TOKEN"), kToken);
        SharedPreferencesService service(prefs, secure);

        const auto first = run(service.fetchToken());
        QVERIFY(first.isOk());
        QCOMPARE(first.value(), std::optional(kToken));
        QCOMPARE(secure.stored, std::optional(kToken));
        QVERIFY(!prefs.values.contains(QStringLiteral("TOKEN")));

        const int writes = secure.writeCount;
        QCOMPARE(run(service.fetchToken()).value(), std::optional(kToken));
        QCOMPARE(secure.writeCount, writes);
        QVERIFY(!logs.mentions(kToken));
    }

    void emptyTokenIsNoToken()
    {
        InMemoryPreferencesStore prefs;
        InMemorySecureTokenStore secure;
        prefs.values.insert(QStringLiteral("TOKEN"), QString());
        secure.stored = QString();
        SharedPreferencesService service(prefs, secure);

        QCOMPARE(run(service.fetchToken()).value(), std::nullopt);
        QVERIFY(!prefs.values.contains(QStringLiteral("TOKEN")));
        QCOMPARE(secure.writeCount, 0);

        // Saving an empty token removes rather than stores it.
        QVERIFY(run(service.saveToken(QString())).isOk());
        QCOMPARE(secure.stored, std::nullopt);
    }

    void legacyKeyLeftByAnInterruptedMoveIsRemoved()
    {
        InMemoryPreferencesStore prefs;
        InMemorySecureTokenStore secure;
        secure.stored = kToken;
        prefs.values.insert(QStringLiteral("TOKEN"), kToken);
        SharedPreferencesService service(prefs, secure);
        QCOMPARE(run(service.fetchToken()).value(), std::optional(kToken));
        QVERIFY(!prefs.values.contains(QStringLiteral("TOKEN")));
    }

    // A legacy token signs the user in even when the protected storage fails: when it cannot be
    // read (it is not even tried to move the token then) and when the move's write fails. The
    // token stays in the file for a later run to move; the failure is logged without the token.
    // Without a legacy token a read failure is the Error.
    void storageFailureFallsBackToTheLegacyToken_data()
    {
        QTest::addColumn<bool>("failReads");
        QTest::addColumn<bool>("failWrites");
        QTest::addColumn<QVariant>("legacy");   // invalid: no TOKEN key
        QTest::addColumn<QString>("expected"); // "error", "none" or the token returned
        QTest::addColumn<int>("writes");
        QTest::newRow("read fails, legacy token") << true << false << QVariant(kToken) << kToken << 0;
        QTest::newRow("read fails, no legacy token") << true << false << QVariant() << "error" << 0;
        QTest::newRow("read fails, empty legacy token") << true << false << QVariant(QString()) << "error" << 0;
        QTest::newRow("move fails") << false << true << QVariant(kToken) << kToken << 1;
    }
    void storageFailureFallsBackToTheLegacyToken()
    {
        QFETCH(bool, failReads);
        QFETCH(bool, failWrites);
        QFETCH(QVariant, legacy);
        QFETCH(QString, expected);
        QFETCH(int, writes);
        LogCapture logs;
        InMemoryPreferencesStore prefs;
        InMemorySecureTokenStore secure;
        secure.failReads = failReads;
        secure.failWrites = failWrites;
        if (legacy.isValid()) {
            prefs.values.insert(QStringLiteral("TOKEN"), legacy.toString());
        }
        SharedPreferencesService service(prefs, secure);

        const auto result = run(service.fetchToken());
        if (expected == QLatin1String("error")) {
            QVERIFY(result.errorAs<SecureTokenStoreException>());
        } else {
            QVERIFY2(result.isOk(), qPrintable(result.errorText()));
            QCOMPARE(result.value(), std::optional(expected));
            QCOMPARE(prefs.values.value(QStringLiteral("TOKEN")).toString(), kToken);
        }
        QCOMPARE(secure.writeCount, writes);
        QVERIFY(logs.contains(QStringLiteral("Failed to get token")));
        QVERIFY(!logs.mentions(kToken));
    }

    // A logout removes the legacy token even when the protected storage fails, so the next run
    // does not sign in with it.
    void logoutRemovesTheLegacyTokenWhenTheStorageFails()
    {
        InMemoryPreferencesStore prefs;
        InMemorySecureTokenStore secure;
        secure.failWrites = true;
        prefs.values.insert(QStringLiteral("TOKEN"), kToken);
        SharedPreferencesService service(prefs, secure);
        QVERIFY(run(service.saveToken(std::nullopt)).isError());
        QVERIFY(!prefs.values.contains(QStringLiteral("TOKEN")));
    }

    void saveNoneRemovesTokenEverywhere()
    {
        InMemoryPreferencesStore prefs;
        InMemorySecureTokenStore secure;
        secure.stored = kToken;
        prefs.values.insert(QStringLiteral("TOKEN"), QStringLiteral("old"));
        SharedPreferencesService service(prefs, secure);
        QVERIFY(run(service.saveToken(std::nullopt)).isOk());
        QCOMPARE(secure.stored, std::nullopt);
        QVERIFY(prefs.values.isEmpty());
        // Removing what is not there is no failure.
        QVERIFY(run(service.saveToken(std::nullopt)).isOk());
    }

    void tokenStoreFailureIsAnErrorWithoutTheToken()
    {
        LogCapture logs;
        InMemoryPreferencesStore prefs;
        InMemorySecureTokenStore secure;
        secure.failWrites = true;
        SharedPreferencesService service(prefs, secure);
        const auto result = run(service.saveToken(kToken));
        QVERIFY(result.isError());
        QVERIFY(!result.errorText().contains(kToken));
        QVERIFY(logs.contains(QStringLiteral("Failed to set token")));
        QVERIFY(!logs.mentions(kToken));
    }

    void recordsOfTwoAccountsNeverMeet()
    {
        InMemoryPreferencesStore prefs;
        InMemorySecureTokenStore secure;
        SharedPreferencesService service(prefs, secure);
        QVERIFY(run(service.saveResumeImportPending(QStringLiteral("YWNjOjE"), QStringLiteral("{\"a\":1}"))).isOk());
        QVERIFY(run(service.saveOnboardingProgress(QStringLiteral("YWNjOjI"), QStringLiteral("{\"b\":2}"))).isOk());
        QVERIFY(run(service.saveResumeAnalysisPendingCreate(7, QStringLiteral("{}"))).isOk());
        QCOMPARE(prefs.values.keys(), (QStringList{QStringLiteral("ONBOARDING_PROGRESS_V1_YWNjOjI"),
                                                   QStringLiteral("RESUME_ANALYSIS_PENDING_CREATE_7"),
                                                   QStringLiteral("RESUME_IMPORT_PENDING_V1_YWNjOjE")}));
        QCOMPARE(run(service.fetchResumeImportPending(QStringLiteral("YWNjOjI"))).value(), std::nullopt);
        QCOMPARE(run(service.fetchResumeImportPending(QStringLiteral("YWNjOjE"))).value(), std::optional(QStringLiteral("{\"a\":1}")));
        QVERIFY(run(service.saveResumeImportPending(QStringLiteral("YWNjOjE"), std::nullopt)).isOk());
        QVERIFY(!prefs.values.contains(QStringLiteral("RESUME_IMPORT_PENDING_V1_YWNjOjE")));
    }

    void refusedWrites_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("isError");
        QTest::addColumn<QString>("errorText");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("mock interview prep") << "mock" << true << "SharedPreferences rejected mock interview prep update"
                                             << "Failed to save pending mock interview prep; failure=shared_preferences_rejected";
        QTest::newRow("onboarding") << "onboarding" << true << "SharedPreferences rejected onboarding progress update" << "";
        QTest::newRow("default JD") << "jd" << true << "SharedPreferences rejected default JD" << "";
        QTest::newRow("resume import ignores it") << "import" << false << "" << "";
        QTest::newRow("removal is checked too") << "mock-remove" << true << "SharedPreferences rejected mock interview prep update"
                                                << "Failed to save pending mock interview prep; failure=shared_preferences_rejected";
    }

    void refusedWrites()
    {
        QFETCH(QString, operation);
        QFETCH(bool, isError);
        QFETCH(QString, errorText);
        QFETCH(QString, logLine);
        LogCapture logs;
        InMemoryPreferencesStore prefs;
        InMemorySecureTokenStore secure;
        prefs.refuseWrites = true;
        SharedPreferencesService service(prefs, secure);
        const QString account = QStringLiteral("YWNjOjE");
        const QString json = QStringLiteral("{}");
        Result<void> result = Result<void>::ok();
        if (operation == QLatin1String("mock")) {
            result = run(service.saveMockInterviewPrepPending(account, json));
        } else if (operation == QLatin1String("mock-remove")) {
            result = run(service.saveMockInterviewPrepPending(account, std::nullopt));
        } else if (operation == QLatin1String("onboarding")) {
            result = run(service.saveOnboardingProgress(account, json));
        } else if (operation == QLatin1String("jd")) {
            result = run(service.saveInterviewDefaultJd(account, json));
        } else {
            result = run(service.saveResumeImportPending(account, json));
        }
        QCOMPARE(result.isError(), isError);
        if (isError) {
            QVERIFY(result.errorText().contains(errorText));
        }
        QCOMPARE(logs.linesOf(QStringLiteral("vq.SharedPreferencesService")).size(), logLine.isEmpty() ? 0 : 1);
        if (!logLine.isEmpty()) {
            QVERIFY(logs.contains(logLine));
        }
    }

    void storeFailureBecomesAnError()
    {
        LogCapture logs;
        InMemoryPreferencesStore prefs;
        InMemorySecureTokenStore secure;
        prefs.failReads = true;
        prefs.failWrites = true;
        SharedPreferencesService service(prefs, secure);
        const auto fetched = run(service.fetchOnboardingProgress(QStringLiteral("k")));
        QVERIFY(fetched.errorAs<PreferencesStoreException>());
        QVERIFY(logs.contains(QStringLiteral("Failed to get onboarding progress; failure=shared_preferences_error")));
        // The default JD record reports without logging.
        QVERIFY(run(service.saveInterviewDefaultJd(QStringLiteral("k"), QStringLiteral("{}"))).isError());
        QVERIFY(run(service.saveVersionInfo(QStringLiteral("2.0.0"), QStringLiteral("1.0.0"), QStringLiteral("https://x/y"))).isError());
        QVERIFY(logs.contains(QStringLiteral("Failed to save version info")));
        QCOMPARE(logs.linesOf(QStringLiteral("vq.SharedPreferencesService")).size(), 2);
    }

    void versionInfoWritesThreeKeys()
    {
        InMemoryPreferencesStore prefs;
        InMemorySecureTokenStore secure;
        SharedPreferencesService service(prefs, secure);
        QVERIFY(run(service.saveVersionInfo(QStringLiteral("2.0.0"), QStringLiteral("1.0.0"), QStringLiteral("https://x/y"))).isOk());
        QCOMPARE(prefs.values.value(QStringLiteral("APP_LATEST_VERSION")).toString(), QStringLiteral("2.0.0"));
        QCOMPARE(prefs.values.value(QStringLiteral("APP_MIN_VERSION")).toString(), QStringLiteral("1.0.0"));
        QCOMPARE(prefs.values.value(QStringLiteral("APP_LATEST_VERSION_URL")).toString(), QStringLiteral("https://x/y"));
    }
};

VQ_TEST_GUILESS_MAIN(TestSharedPreferencesService)
#include "tst_shared_preferences_service.moc"
