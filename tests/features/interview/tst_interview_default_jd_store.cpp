#include "interview/data/resume_import_account_scope_provider.h"
#include "interview/data/interview_default_jd_store.h"
#include "storage/shared_preferences_service.h"
#include "suite_main.h"

#include "await_task.h"
#include "in_memory_preferences_store.h"
#include "in_memory_secure_token_store.h"

#include <QTest>

using namespace vq;
using vq::test::InMemoryPreferencesStore;
using vq::test::InMemorySecureTokenStore;

namespace {

class FakeAccountScope final : public ResumeImportAccountScopeProvider
{
public:
    std::optional<QString> scope = QStringLiteral("account:u-42");
    bool fail = false;

    QCoro::Task<Result<std::optional<QString>>> currentAccountScope() override
    {
        if (fail) {
            co_return Result<std::optional<QString>>::error(FormatException(QStringLiteral("signed-in account identity is missing")));
        }
        co_return Result<std::optional<QString>>::ok(scope);
    }
};

// "account:u-42" in base64url without padding.
const QString kKey = QStringLiteral("INTERVIEW_DEFAULT_JD_V1_YWNjb3VudDp1LTQy");

std::optional<InterviewJdAttachment> read(InterviewDefaultJdStore &store)
{
    auto result = vq::test::awaitTask(store.read());
    if (!result) {
        qFatal("read did not complete");
    }
    return *result;
}

void write(InterviewDefaultJdStore &store, std::optional<InterviewJdAttachment> attachment)
{
    if (!vq::test::awaitTask(store.write(std::move(attachment)))) {
        qFatal("write did not complete");
    }
}

} // namespace

class TestInterviewDefaultJdStore : public QObject
{
    Q_OBJECT

private:
    InMemoryPreferencesStore m_prefs;
    InMemorySecureTokenStore m_secure;
    FakeAccountScope m_scope;
    std::unique_ptr<SharedPreferencesService> m_service;
    std::unique_ptr<SharedPreferencesInterviewDefaultJdStore> m_store;

private Q_SLOTS:
    void init()
    {
        m_prefs.values.clear();
        m_prefs.refuseWrites = false;
        m_prefs.failReads = false;
        m_prefs.writeCount = 0;
        m_scope.scope = QStringLiteral("account:u-42");
        m_scope.fail = false;
        m_service = std::make_unique<SharedPreferencesService>(m_prefs, m_secure);
        m_store = std::make_unique<SharedPreferencesInterviewDefaultJdStore>(*m_service, m_scope);
    }

    void cleanup()
    {
        m_store.reset();
        m_service.reset();
    }

    void writesAndReadsPerAccount()
    {
        write(*m_store, InterviewJdAttachment{12, QStringLiteral("后端工程师")});
        QCOMPARE(m_prefs.values.value(kKey).toString(), QStringLiteral("{\"attempt_id\":12,\"title\":\"后端工程师\"}"));
        QCOMPARE(read(*m_store), std::optional(InterviewJdAttachment{12, QStringLiteral("后端工程师")}));

        // Another account sees nothing and leaves the first one's record alone.
        m_scope.scope = QStringLiteral("account:u-7");
        QCOMPARE(read(*m_store), std::nullopt);
        write(*m_store, std::nullopt);
        QVERIFY(m_prefs.values.contains(kKey));
    }

    void accountKeyEncoding_data()
    {
        QTest::addColumn<QString>("scope");
        QTest::addColumn<std::optional<QString>>("key");
        QTest::newRow("padding removed") << "account:u-42" << std::optional<QString>(QStringLiteral("YWNjb3VudDp1LTQy"));
        QTest::newRow("url-safe alphabet") << "account:?\?>" << std::optional<QString>(QStringLiteral("YWNjb3VudDo_Pz4"));
        QTest::newRow("untrimmed scope is encoded as is") << " account:1"
                                                          << std::optional<QString>(QStringLiteral("IGFjY291bnQ6MQ"));
        QTest::newRow("blank") << "  " << std::optional<QString>();
    }

    void accountKeyEncoding()
    {
        QFETCH(QString, scope);
        QFETCH(std::optional<QString>, key);
        QCOMPARE(SharedPreferencesInterviewDefaultJdStore::accountKeyForScope(scope), key);
    }

    void emptyTitleIsATitle()
    {
        m_prefs.values.insert(kKey, QStringLiteral("{\"attempt_id\":3,\"title\":\"\"}"));
        QCOMPARE(read(*m_store), std::optional(InterviewJdAttachment{3, QString()}));
    }

    void malformedRecordIsRemovedOnRead_data()
    {
        QTest::addColumn<QString>("record");
        QTest::newRow("fraction written") << "{\"attempt_id\":12.0,\"title\":\"t\"}";
        QTest::newRow("real fraction") << "{\"attempt_id\":12.5,\"title\":\"t\"}";
        QTest::newRow("zero") << "{\"attempt_id\":0,\"title\":\"t\"}";
        QTest::newRow("negative") << "{\"attempt_id\":-4,\"title\":\"t\"}";
        QTest::newRow("id as text") << "{\"attempt_id\":\"12\",\"title\":\"t\"}";
        QTest::newRow("id missing") << "{\"title\":\"t\"}";
        QTest::newRow("title missing") << "{\"attempt_id\":12}";
        QTest::newRow("title a number") << "{\"attempt_id\":12,\"title\":5}";
        QTest::newRow("not an object") << "[12,\"t\"]";
        QTest::newRow("not json") << "attempt 12";
    }

    void malformedRecordIsRemovedOnRead()
    {
        QFETCH(QString, record);
        m_prefs.values.insert(kKey, record);
        QCOMPARE(read(*m_store), std::nullopt);
        QVERIFY(!m_prefs.values.contains(kKey));
    }

    void writingNoneRemovesTheRecord()
    {
        write(*m_store, InterviewJdAttachment{5, QStringLiteral("x")});
        write(*m_store, std::nullopt);
        QVERIFY(!m_prefs.values.contains(kKey));
        const int writes = m_prefs.writeCount;
        QCOMPARE(read(*m_store), std::nullopt);
        QCOMPARE(m_prefs.writeCount, writes); // nothing left to remove
    }

    void signedOutReadsAndWritesNothing_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("no scope") << 0;
        QTest::newRow("blank scope") << 1;
        QTest::newRow("scope error") << 2;
    }

    void signedOutReadsAndWritesNothing()
    {
        QFETCH(int, how);
        m_prefs.values.insert(kKey, QStringLiteral("{\"attempt_id\":12,\"title\":\"t\"}"));
        m_scope.scope = how == 0 ? std::nullopt : std::optional<QString>(QStringLiteral("   "));
        m_scope.fail = how == 2;
        QCOMPARE(read(*m_store), std::nullopt);
        write(*m_store, InterviewJdAttachment{1, QStringLiteral("y")});
        QCOMPARE(m_prefs.writeCount, 0);
        QCOMPARE(m_prefs.values.size(), 1);
    }

    void storageFailuresAreQuiet()
    {
        m_prefs.values.insert(kKey, QStringLiteral("{\"attempt_id\":12,\"title\":\"t\"}"));
        m_prefs.failReads = true;
        QCOMPARE(read(*m_store), std::nullopt);
        m_prefs.failReads = false;
        m_prefs.refuseWrites = true;
        write(*m_store, InterviewJdAttachment{9, QStringLiteral("z")}); // dropped, no throw
        QCOMPARE(read(*m_store), std::optional(InterviewJdAttachment{12, QStringLiteral("t")}));
    }
};

VQ_TEST_GUILESS_MAIN(TestInterviewDefaultJdStore)
#include "tst_interview_default_jd_store.moc"
